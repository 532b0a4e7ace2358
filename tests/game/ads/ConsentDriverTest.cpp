/*
 * Plays the game binary from a script with chosen options and judges each run by its exit code: 0
 * for a script that passes, 2 for options that are refused. Where a run should pass, its error
 * output is printed if it does not. The runs of one test share a scratch directory, so whatever
 * one run stores is there for the next unless the test deletes it.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PlayGame.h"

namespace fs = std::filesystem;
using testing_support::LoopbackHttpServer;

namespace {

// The game binary, headless, on an empty profile, with the consent endpoint on a loopback
// server of the test's own.
struct ConsentDriverTest : ::testing::Test {
    testing_support::ScratchDir scratch{"consent"};
    const fs::path& dir = scratch.path;

    int play(const std::string& scriptName, const std::string& options, std::string* err = nullptr) {
        auto played = testing_support::playScript(dir, testing_support::scriptPath(scriptName), options);
        if (err) *err = played.err;
        return played.code;
    }
};

TEST_F(ConsentDriverTest, TheEndpointOptionReachesTheLookup) {
    struct Case {
        const char* script;
        const char* body;
    };
    const Case cases[] = {
        {"consent_asked.txt", R"({"is_request_in_eea_or_unknown":true})"},
        {"consent_asked.txt", "not json"},
        {"consent_outside.txt", R"({"is_request_in_eea_or_unknown":false})"},
    };
    for (const Case& c : cases) {
        // A consent state stored by the previous case would be answered without a lookup, and the
        // server would then see no request.
        fs::remove(dir / "p.db");
        LoopbackHttpServer server(LoopbackHttpServer::body(c.body));
        std::string err;
        EXPECT_EQ(play(c.script, "--consent-endpoint " + server.baseUrl() + "/ --ads-latency 0.25", &err), 0)
            << c.body << "\n" << err;
        // The endpoint was given with a trailing slash, and the path must still start with a
        // single one. The server is new for each case, so exactly one request belongs to this run.
        EXPECT_EQ(server.paths(), std::vector<std::string>{"/getconfig/pubvendors"});
    }
}

TEST_F(ConsentDriverTest, AnUnreachableEndpointAsksThePlayerAndNoFillMeansNoBanner) {
    std::string err;
    EXPECT_EQ(play("consent_asked.txt", "--consent-endpoint " + LoopbackHttpServer::refusedBaseUrl(), &err), 0) << err;
    fs::remove(dir / "p.db");
    EXPECT_EQ(play("ads_no_fill.txt", "--ads-fill 0", &err), 0) << err;
}

TEST_F(ConsentDriverTest, BadAdvertOptionsAreRefused) {
    // A fill of 0 is accepted in the test above, so -0.1 checks the lower edge. The nan needs a
    // check of its own kind, since every ordering comparison with it is false and a plain "less
    // than zero" test would let it through.
    for (const char* bad : {"--consent-endpoint ftp://127.0.0.1", "--consent-endpoint", "--ads-fill 1.5",
                            "--ads-fill -0.1", "--ads-fill x", "--ads-latency -1", "--ads-latency nan"})
        EXPECT_EQ(play("ads_no_fill.txt", bad), 2) << bad;
}

TEST_F(ConsentDriverTest, PrivacyShowsTheChoiceAndCanBeLeftWithoutChangingIt) {
    std::string err;
    EXPECT_EQ(play("consent_privacy.txt", "", &err), 0) << err;
    EXPECT_TRUE(fs::exists(dir / "consent_privacy.png"));
}

}  // namespace
