#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

// Runs the real game binary headless, as the automation driver's users do.
namespace testing_support {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The rest of line after prefix, or the empty text when line does not start with it.
inline std::string after(const std::string& line, const std::string& prefix) {
    return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : std::string();
}

inline fs::path scriptPath(const std::string& name) { return fs::path(VANTOR_SOURCE_DIR) / "tests/scripts" / name; }

struct Played {
    int code = -1;  // the exit code, -1 when it did not exit by itself
    std::string out;
    std::string err;
};

// A temporary folder of the test's own, gone with it.
struct ScratchDir {
    fs::path path;
    explicit ScratchDir(const std::string& tag) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = fs::temp_directory_path() /
               ("vantor-" + tag + "-" + std::to_string(getpid()) + "-" + (info ? info->name() : "x"));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchDir() { fs::remove_all(path); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

// `vantor-boxes ARGS` run in dir (relative paths in a script land there), output collected.
inline Played runGame(const fs::path& dir, const std::string& args) {
    // The picture cache lives in the test's folder too, never in the user's.
    const std::string cmd = "cd '" + dir.string() + "' && XDG_CACHE_HOME='" + (dir / "cache").string() + "' '" +
                            VANTOR_BINARY + "' " + args + " >'" +
                            (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    const int status = std::system(cmd.c_str());
    Played p;
    p.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    p.out = slurp(dir / "out");
    p.err = slurp(dir / "err");
    return p;
}

// Plays a script headless on the profile dir/p.db.
inline Played playScript(const fs::path& dir, const fs::path& script, const std::string& extra = "") {
    return runGame(dir, "--headless --script '" + script.string() + "' --profile '" + (dir / "p.db").string() +
                            "' " + extra);
}

}  // namespace testing_support
