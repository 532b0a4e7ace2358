/*
 * Checks that painted pictures are saved to a folder and loaded from it by a later start. A new
 * start is imitated by making another PictureCache on the same folder and drawing a fresh picture
 * through it, while the fixture's paints counts how often the painter really ran. Other tests
 * damage the saved entry between two starts, use awkward keys or an impossible folder, and check
 * the default folder. The last one runs the game itself twice and reads its printed counts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/PictureCache.h"
#include "tests/support/PlayGame.h"

namespace {

namespace fs = std::filesystem;
using engine::PictureCache;
using engine::PixelBuffer;

struct PictureCacheTest : ::testing::Test {
    testing_support::ScratchDir dir{"picture-cache"};
    int paints = 0;

    engine::Picture::Painter painter() {
        return [this](PixelBuffer& px) {
            ++paints;
            // Seven is odd, so the 128 bytes of an 8 x 4 picture all differ, and a shifted or
            // swapped byte shows up in a comparison.
            for (std::size_t i = 0; i < px.rgba.size(); ++i) px.rgba[i] = static_cast<std::uint8_t>(i * 7 + 3);
        };
    }

    // A fresh picture (as a new start makes one) drawn through cache.
    PixelBuffer draw(PictureCache& cache, const std::string& key = "icon-coin") {
        PictureCache::setActive(&cache);
        engine::Picture pic("coin", 8, 4, painter());
        pic.cacheKey = key;
        PixelBuffer px = pic.pixels();
        // The active cache is a shared pointer to an object local to the test, so it is cleared
        // before that cache goes out of scope.
        PictureCache::setActive(nullptr);
        return px;
    }
};

TEST_F(PictureCacheTest, ASecondStartPaintsNothing) {
    PictureCache first(dir.path.string(), "art-1");
    const PixelBuffer painted = draw(first);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(first.painted(), 1u);

    PictureCache second(dir.path.string(), "art-1");
    const PixelBuffer loaded = draw(second);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(second.loaded(), 1u);
    EXPECT_EQ(loaded.rgba, painted.rgba);
    // Saving may leave nothing but entries in the folder, so a temporary file that stays behind
    // fails here.
    for (const auto& e : fs::directory_iterator(dir.path))
        EXPECT_EQ(e.path().extension(), ".pic") << "left behind: " << e.path();
}

TEST_F(PictureCacheTest, AStaleOrDamagedEntryIsPaintedAgainAndReplaced) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        const char* version;  // of the second start
    };
    auto flipByte = [](std::uintmax_t at) {
        return [at](const fs::path& p) {
            std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
            f.seekg(static_cast<std::streamoff>(at));
            char c = 0;
            f.get(c);
            // Reading moved the position on by one, and a file stream must be repositioned between
            // a read and a write, so this goes back to the same byte.
            f.seekp(static_cast<std::streamoff>(at));
            f.put(static_cast<char>(c ^ 0x40));
        };
    };
    const Case cases[] = {
        {"another art version", [](const fs::path&) {}, "art-2"},
        {"a pixel changed", flipByte(40), "art-1"},
        {"the header's width changed", flipByte(16), "art-1"},
        {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 5); }, "art-1"},
        {"grown", [](const fs::path& p) { std::ofstream(p, std::ios::app | std::ios::binary) << "xx"; }, "art-1"},
        {"emptied", [](const fs::path& p) { fs::resize_file(p, 0); }, "art-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.path);
        paints = 0;
        PictureCache first(dir.path.string(), "art-1");
        const PixelBuffer good = draw(first);
        c.spoil(first.entryPath("icon-coin", 8, 4));

        PictureCache second(dir.path.string(), c.version);
        EXPECT_EQ(draw(second).rgba, good.rgba);
        // One paint came from first and one from second: the spoilt entry was painted again, not
        // loaded.
        EXPECT_EQ(paints, 2);
        EXPECT_EQ(second.loaded(), 0u);

        // The entry written again serves the next start.
        PictureCache third(dir.path.string(), c.version);
        draw(third);
        EXPECT_EQ(paints, 2);
        EXPECT_EQ(third.loaded(), 1u);
    }
}

TEST_F(PictureCacheTest, OnlyPicturesWithAKeyAndOddKeysStayInTheFolder) {
    PictureCache cache(dir.path.string(), "art-1");
    PictureCache::setActive(&cache);
    engine::Picture plain("plain", 4, 4, painter());
    plain.pixels();
    PictureCache::setActive(nullptr);
    // The picture still gets its pixels, but painted() counts only what goes through the cache,
    // and without a key nothing does.
    EXPECT_EQ(cache.painted(), 0u);
    // is_empty throws on a missing path, so existence has to be asked first.
    EXPECT_TRUE(!fs::exists(dir.path) || fs::is_empty(dir.path));

    draw(cache, "../../escape/me");
    ASSERT_EQ(cache.painted(), 1u);
    for (const auto& e : fs::recursive_directory_iterator(dir.path))
        EXPECT_EQ(e.path().parent_path(), dir.path) << e.path();
}

TEST_F(PictureCacheTest, AnUnwritableFolderOnlyCostsARepaint) {
    // A plain file stands where the parent folder would be, so the cache's folder cannot be
    // created, whatever rights the user running the test has.
    std::ofstream(dir.path / "file") << "not a folder";
    PictureCache cache((dir.path / "file" / "cache").string(), "art-1");
    EXPECT_EQ(draw(cache).rgba.size(), 8u * 4 * 4);
    EXPECT_EQ(draw(cache).rgba.size(), 8u * 4 * 4);
    EXPECT_EQ(paints, 2);
}

TEST(PictureCacheDirectoryTest, FollowsXdgCacheHome) {
    const char* oldX = std::getenv("XDG_CACHE_HOME");
    const char* oldH = std::getenv("HOME");
    // Copied at once because setenv may invalidate what getenv returned. After that oldX and oldH
    // only tell a variable that was unset from one that was empty.
    const std::string keepX = oldX ? oldX : "", keepH = oldH ? oldH : "";
    setenv("XDG_CACHE_HOME", "/x/cache", 1);
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(PictureCache::defaultDirectory("vantor-boxes"), "/x/cache/vantor-boxes");
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(PictureCache::defaultDirectory("vantor-boxes"), "/home/p/.cache/vantor-boxes");
    setenv("XDG_CACHE_HOME", "relative", 1);  // a relative one is to be ignored
    EXPECT_EQ(PictureCache::defaultDirectory("vantor-boxes"), "/home/p/.cache/vantor-boxes");
    if (oldX) setenv("XDG_CACHE_HOME", keepX.c_str(), 1); else unsetenv("XDG_CACHE_HOME");
    if (oldH) setenv("HOME", keepH.c_str(), 1); else unsetenv("HOME");
}

// The real binary: a second start on the same cache paints no picture.
TEST(PictureCacheGameTest, TheSecondStartPaintsNothing) {
    testing_support::ScratchDir dir{"picture-cache-game"};
    std::ofstream(dir.path / "s.txt") << "draw\npictures\npress AcceptButton\ntype NameInput Pic\npress SaveButton\ndraw\npictures\n";
    auto first = testing_support::runGame(dir.path, "--headless --script s.txt --profile p.db");
    ASSERT_EQ(first.code, 0) << first.err;
    // The search covers the whole output, so neither of the script's two reports may say that
    // nothing was painted.
    EXPECT_EQ(first.out.find("pictures painted=0"), std::string::npos) << first.out;
    std::ofstream(dir.path / "t.txt") << "draw\npictures\n";
    auto second = testing_support::runGame(dir.path, "--headless --script t.txt --profile p.db");
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.out.rfind("pictures painted=0 cached=", 0), 0u) << second.out;
    // Without this, a run that needed no pictures at all would pass too.
    EXPECT_NE(second.out, "pictures painted=0 cached=0\n");
}

}  // namespace
