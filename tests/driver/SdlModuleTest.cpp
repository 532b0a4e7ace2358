#include <dlfcn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "SdlModuleBuild.h"
#include "tests/support/PlayGame.h"

// The game opens its SDL module from its own folder when it first wants a window or a
// controller. Without it, or with a file there that is not it, the program says which file and
// why, and exits; it never crashes. Headless without a controller it never opens it.
namespace {

namespace fs = std::filesystem;
using testing_support::Played;
using testing_support::slurp;

// The game program alone in a folder of its own, under the build folder (a hard link when the
// file system allows it: the program finds its module from the path it was started by).
struct LoneProgram {
    fs::path dir;
    fs::path program;
    LoneProgram() {
        dir = fs::path(VANTOR_BINARY).parent_path() / ("module-test-" + std::to_string(getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        program = dir / "vantor-boxes";
        std::error_code ec;
        fs::create_hard_link(VANTOR_BINARY, program, ec);
        if (ec) fs::copy_file(VANTOR_BINARY, program);
    }
    ~LoneProgram() { fs::remove_all(dir); }

    Played run(const std::string& args) const {
        const std::string cmd = "cd '" + dir.string() + "' && XDG_CACHE_HOME='" + (dir / "cache").string() + "' '" +
                                program.string() + "' " + args + " >out 2>err";
        const int status = std::system(cmd.c_str());
        Played p;
        p.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        p.out = slurp(dir / "out");
        p.err = slurp(dir / "err");
        return p;
    }
};

// This build's module with another build's mark in it.
void writeModuleOfAnotherBuild(const fs::path& to) {
    std::string bytes = slurp(fs::path(VANTOR_BINARY).parent_path() / "vantor-boxes-sdl.so");
    const std::string mark = kSdlModuleBuild;
    const std::size_t at = bytes.find(mark);
    ASSERT_NE(at, std::string::npos);
    bytes[at] = bytes[at] == '0' ? '1' : '0';
    std::ofstream(to, std::ios::binary) << bytes;
}

// A real shared library that is not the module: SQLite's, as this test program has it loaded.
fs::path someOtherLibrary() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&sqlite3_libversion), &info) == 0 || !info.dli_fname) return {};
    return fs::canonical(info.dli_fname);
}

TEST(SdlModule, AMissingOrForeignModuleIsNamedAndTheGameExits) {
    struct Case {
        const char* what;
        const char* says;  // what the message tells of the file
    };
    for (const Case& c : {Case{"none", "is missing"}, Case{"garbage", "could not be loaded"},
                          Case{"another library", "is not one"},
                          Case{"another build", "was built with another version of the game"}}) {
        SCOPED_TRACE(c.what);
        LoneProgram lone;
        const fs::path module = lone.dir / "vantor-boxes-sdl.so";
        if (std::string(c.what) == "garbage") {
            std::ofstream(module) << "not a library at all\n";
        } else if (std::string(c.what) == "another library") {
            const fs::path other = someOtherLibrary();
            ASSERT_FALSE(other.empty());
            fs::copy_file(other, module);
        } else if (std::string(c.what) == "another build") {
            writeModuleOfAnotherBuild(module);
        }
        std::ofstream(lone.dir / "pad.txt") << "pad a\n";
        // A controller headless, and a window (no display is asked for: the module is first).
        for (const std::string& args : {std::string("--headless --script pad.txt --profile p.db"),
                                        std::string("--profile p.db")}) {
            SCOPED_TRACE(args);
            const Played p = lone.run(args);
            EXPECT_EQ(p.code, 1) << p.err;
            EXPECT_NE(p.err.find((lone.dir / "vantor-boxes-sdl.so").string()), std::string::npos) << p.err;
            EXPECT_NE(p.err.find(c.says), std::string::npos) << p.err;
        }
    }
}

TEST(SdlModule, AHeadlessScriptWithoutAControllerPlaysWithNoModuleThere) {
    LoneProgram lone;
    std::ofstream(lone.dir / "play.txt") << "press AcceptButton\ntype NameInput Ana\npress SaveButton\n"
                                            "draw\nscreenshot hub.png\nscreen\n";
    const Played p = lone.run("--headless --script play.txt --profile p.db");
    EXPECT_EQ(p.code, 0) << p.err;
    EXPECT_NE(p.out.find("screen Scene3"), std::string::npos) << p.out;
    EXPECT_GT(fs::file_size(lone.dir / "hub.png"), 0u);
}

TEST(SdlModule, TheProgramBesideItsModulePlaysAController) {
    testing_support::ScratchDir dir("module-pad");
    std::ofstream(dir.path / "pad.txt") << "pad a\nscreen\n";
    const Played p = testing_support::playScript(dir.path, dir.path / "pad.txt");
    EXPECT_EQ(p.code, 0) << p.err;
    EXPECT_NE(p.out.find("screen "), std::string::npos) << p.out;
}

}  // namespace
