#include "fuzz/FuzzTargets.h"

#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Driver.h"
#include "engine/backend/Backend.h"
#include "engine/backend/FtTextLigatures.h"
#include "engine/runtime/Engine.h"
#include "engine/store/ProfileStore.h"
#include "game/ads/GDPRInfo.h"
#include "game/profile/Counts.h"
#include "game/profile/Ownership.h"
#include "game/profile/Profile.h"
#include "game/screens/Screens.h"

namespace fuzz {

namespace {

std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A line the harness leaves out: it would wait on the wall clock, write a file, or run more
// game time than one input should cost (the bound itself is still reached by huge values
// that do not parse, and by the tests).
bool tooSlow(std::string_view line) {
    auto arg = [&](std::string_view verb) -> std::optional<std::string_view> {
        if (line.substr(0, verb.size()) != verb || line.size() <= verb.size() || line[verb.size()] != ' ')
            return std::nullopt;
        return line.substr(verb.size() + 1);
    };
    if (arg("wait") || arg("screenshot") || line == "wait" || line == "screenshot") return true;
    if (auto a = arg("frames")) {
        long n = 0;
        const auto r = std::from_chars(a->data(), a->data() + a->size(), n);
        return r.ec == std::errc() && n > 600;
    }
    if (auto a = arg("seconds")) {
        double s = 0;
        const auto r = std::from_chars(a->data(), a->data() + a->size(), s);
        return r.ec == std::errc() && s > 10 && s <= 86400;
    }
    return false;
}

}  // namespace

int consentBody(const std::uint8_t* data, std::size_t size) {
    const auto info = game::GDPRInfo::CreateFromJSON(text(data, size));
    if (info && text(data, size).find('\0') != std::string_view::npos) std::abort();
    return 0;
}

int counts(const std::uint8_t* data, std::size_t size) {
    const std::string_view in = text(data, size);
    // Two fields split at the first newline: a count or record text, and a second value.
    const auto nl = in.find('\n');
    const std::string_view a = in.substr(0, nl);
    const std::string_view b = nl == std::string_view::npos ? std::string_view() : in.substr(nl + 1);

    if (auto v = game::parseCount(a)) {
        // What parses prints back as the same number.
        if (game::parseCount(std::to_string(*v)) != v) std::abort();
        if (auto w = game::parseCount(b)) (void)game::checkedAdd(*v, *w);
    }
    (void)game::isOwnedRecord(a, b);

    engine::ProfileStore store(":memory:", nullptr);
    store.setString("coins", a);
    store.setString("Dravik2", b);
    try {
        game::addToCount(store, "coins", 5);
    } catch (const game::CountError&) {
        if (store.getString("coins") != a) std::abort();  // a failed add writes nothing
    }
    (void)game::isOwned(store, "Dravik");
    return 0;
}

int script(const std::uint8_t* data, std::size_t size) {
    static engine::Log& log = *[] {
        auto* l = new engine::Log;  // lives for the whole run
        l->setEcho(false);
        return l;
    }();
    static std::unique_ptr<engine::Backend> backend = engine::makeHeadlessBackend(540, 960);
    std::string kept;
    std::istringstream lines(std::string(text(data, size)));
    for (std::string line; std::getline(lines, line);) {
        if (!tooSlow(line)) kept += line + "\n";
    }
    engine::ProfileStore store(":memory:", nullptr);
    engine::Engine engine(*backend, store, log);
    game::registerScreens(engine);
    engine.start(game::kProfileScreen);
    std::ostringstream out, err;
    app::Driver driver(engine, out, err);
    std::istringstream in(kept);
    driver.run(in, "fuzz");
    return 0;
}

int storeFile(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("vantor-fuzz-store-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    const fs::path file = dir / "profile.db";
    {
        std::ofstream o(file, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        engine::ProfileStore store(file.string(), nullptr);
        const bool setAside = store.setAsidePath().has_value();
        (void)store.entries();
        store.setString("coins", "1");
        store.commitGroup();
        // Opened as it was, the file must have passed every check; else it was set aside.
        if (!setAside && store.schemaVersion() <= 0) std::abort();
    } catch (const engine::StoreError&) {
        // refused with a message (a layout from a newer game, say): fine
    }
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
    return 0;
}

int fontTable(const std::uint8_t* data, std::size_t size) {
    const engine::ft::Ligatures ligatures(std::span<const std::uint8_t>(data, size));
    // Counts that point at the same bytes over and over still keep no more than the bytes.
    if (ligatures.glyphsKept() > size) std::abort();
    // The glyphs: the table's own 16-bit words, so the ids it lists come up.
    std::vector<FT_UInt> glyphs;
    for (std::size_t i = 0; i + 1 < size && glyphs.size() < 64; i += 2)
        glyphs.push_back(static_cast<FT_UInt>(data[i] << 8 | data[i + 1]));
    const std::size_t before = glyphs.size();
    ligatures.apply(glyphs);
    if (glyphs.size() > before) std::abort();  // a ligature only ever joins glyphs
    return 0;
}

}  // namespace fuzz
