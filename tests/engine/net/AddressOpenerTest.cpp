#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/net/AddressOpener.h"

namespace fs = std::filesystem;

namespace {

// A stand-in for the system's handler that writes each argument it gets on a line of its own.
struct AddressOpenerTest : ::testing::Test {
    fs::path dir;
    fs::path out;
    fs::path program;
    void SetUp() override {
        // The process id keeps test runs going on side by side out of each other's directory.
        dir = fs::temp_directory_path() / ("vantor-opener-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        out = dir / "args";
        program = dir / "handler";
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete before it is run.
        std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << out.string()
                               << "'; done\nprintf 'end\\n' >> '" << out.string() << "'\n";
        fs::permissions(program, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Polls for about five seconds at most. The closing "end" line tells a finished record from a
    // partial one; an empty string means time ran out.
    std::string waitForArgs() {
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(out);
            std::stringstream ss;
            ss << in.rdbuf();
            std::string s = ss.str();
            if (s.size() >= 4 && s.compare(s.size() - 4, 4, "end\n") == 0) return s;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "";
    }
};

TEST_F(AddressOpenerTest, TheAddressIsOneArgumentAndNoShellReadsIt) {
    engine::SystemAddressOpener opener(program.string());
    // Read by a shell, this would split into several commands and create the two files.
    const std::string address = "https://vantor.example/privacy?a=1&b=2;touch " + (dir / "pwned").string() +
                                " $(touch " + (dir / "pwned2").string() + ") 'q'";
    ASSERT_TRUE(opener.open(address));
    EXPECT_EQ(waitForArgs(), address + "\nend\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned2"));
}

TEST_F(AddressOpenerTest, AnEmptyAddressOrAMissingHandlerOpensNothing) {
    engine::SystemAddressOpener opener(program.string());
    EXPECT_FALSE(opener.open(""));
    // Gives a handler started by mistake time to write before its absence is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(out));
    engine::SystemAddressOpener missing((dir / "no-such-handler").string());
    EXPECT_FALSE(missing.open("https://vantor.example/"));
}

TEST_F(AddressOpenerTest, TheLastOpenSaysWhetherTheHandlerFoundAWay) {
    using Outcome = engine::AddressOpener::Outcome;
    // A handler that ends as told: 0 opened it, anything else found nothing to open it with.
    auto handler = [&](const char* name, const char* body) {
        const fs::path p = dir / name;
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(p, fs::perms::owner_all);
        return p.string();
    };
    auto settle = [](engine::SystemAddressOpener& o) {
        for (int i = 0; i < 500 && o.lastOutcome() == Outcome::Opening; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return o.lastOutcome();
    };
    engine::SystemAddressOpener fine(handler("fine", "exit 0"));
    ASSERT_TRUE(fine.open("https://vantor.example/"));
    EXPECT_EQ(settle(fine), Outcome::Opened);
    engine::SystemAddressOpener none(handler("none", "exit 3"));
    ASSERT_TRUE(none.open("https://vantor.example/"));
    EXPECT_EQ(settle(none), Outcome::Failed);
    engine::SystemAddressOpener staying(handler("staying", "sleep 3"));
    ASSERT_TRUE(staying.open("https://vantor.example/"));
    EXPECT_EQ(staying.lastOutcome(), Outcome::Opening) << "still running: handed over";
    engine::SystemAddressOpener missing((dir / "no-such-handler").string());
    EXPECT_FALSE(missing.open("https://vantor.example/"));
    EXPECT_EQ(missing.lastOutcome(), Outcome::Failed);
}

}  // namespace
