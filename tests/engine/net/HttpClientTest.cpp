#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/net/HttpClient.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestGame.h"

using engine::HttpClient;
using engine::HttpResponse;
using testing_support::LoopbackHttpServer;
using testing_support::runFramesUntil;
using testing_support::TestEngine;

namespace {

using namespace std::chrono_literals;

struct HttpClientTest : ::testing::Test {
    TestEngine t;
    engine::Engine& e() { return *t.engine; }

    // The answer as the callback saw it, and whether it ran on this (the loop's) thread.
    struct Seen {
        std::optional<HttpResponse> response;
        int calls = 0;
        bool onLoop = true;
    };
    // The returned callback writes through a reference, so the Seen must outlive the request. The
    // thread id is taken when recordInto is called, which therefore has to happen on the loop's
    // thread. onLoop is and-ed over all calls: one call on a wrong thread leaves it false for
    // good.
    static std::function<void(const HttpResponse&)> recordInto(Seen& seen) {
        auto main = std::this_thread::get_id();
        return [&seen, main](const HttpResponse& r) {
            seen.response = r;
            ++seen.calls;
            seen.onLoop = seen.onLoop && std::this_thread::get_id() == main;
        };
    }
    // Returns at the first call, so a second one arriving later is not waited for; pumpFor gives
    // strays their time.
    bool pumpUntil(const Seen& seen) {
        return runFramesUntil(e(), [&] { return seen.calls > 0; });
    }
    // Runs frames for a little real time, long enough for a stray answer to arrive.
    void pumpFor(std::chrono::milliseconds d) {
        auto until = std::chrono::steady_clock::now() + d;
        while (std::chrono::steady_clock::now() < until) {
            // Frames must go on during the wait: completions are delivered on the loop's thread,
            // so sleeping alone would hide a stray one.
            e().frame();
            std::this_thread::sleep_for(2ms);
        }
    }
};

TEST_F(HttpClientTest, AnswersReachTheLoopWithStatusAndBody) {
    struct Case {
        int status;
        const char* body;
    };
    const Case cases[] = {{200, "{\"is_request_in_eea_or_unknown\":false}"}, {404, "not here"}, {200, ""}};
    LoopbackHttpServer server;
    HttpClient client;
    for (const Case& c : cases) {
        server.setReply(LoopbackHttpServer::body(c.body, c.status));
        Seen seen;
        engine::HttpRequest req = client.get(e().scheduler(), server.baseUrl() + "/getconfig/pubvendors", recordInto(seen));
        EXPECT_FALSE(req.done()) << "nothing arrives inside the call";
        ASSERT_TRUE(pumpUntil(seen)) << c.status;
        EXPECT_TRUE(seen.onLoop) << "the completion runs on the loop's thread";
        EXPECT_EQ(seen.calls, 1);
        EXPECT_FALSE(seen.response->networkError) << seen.response->error;
        EXPECT_EQ(seen.response->status, c.status);
        EXPECT_EQ(seen.response->body, c.body);
        EXPECT_TRUE(req.done());
        EXPECT_EQ(req.response().body, c.body);
    }
    EXPECT_EQ(server.paths(), std::vector<std::string>(3, "/getconfig/pubvendors"));
}

TEST_F(HttpClientTest, WhatGivesNoAnswerIsANetworkError) {
    LoopbackHttpServer server;
    HttpClient::Limits limits;
    limits.timeLimit = 300ms;
    limits.maxBodyBytes = 64 * 1024;
    HttpClient client(limits);
    struct Case {
        const char* what;
        LoopbackHttpServer::Reply reply;
        std::string url;
        const char* error;  // part of the reason
    };
    const Case cases[] = {
        {"refused", {}, LoopbackHttpServer::refusedBaseUrl() + "/x", ""},
        {"stall", LoopbackHttpServer::stall(20), server.baseUrl() + "/x", "300 ms"},
        {"huge", LoopbackHttpServer::huge(50u << 20), server.baseUrl() + "/x", "larger than 65536 bytes"},
        {"cap plus one", LoopbackHttpServer::body(std::string(64 * 1024 + 1, 'x')), server.baseUrl() + "/x", "larger"},
        {"not http", {}, "file:///etc/hostname", ""},
        {"no address", {}, "", ""},
    };
    for (const Case& c : cases) {
        server.setReply(c.reply);
        Seen seen;
        engine::HttpRequest req = client.get(e().scheduler(), c.url, recordInto(seen));
        ASSERT_TRUE(pumpUntil(seen)) << c.what;
        EXPECT_EQ(seen.calls, 1) << c.what;
        EXPECT_TRUE(seen.response->networkError) << c.what;
        EXPECT_TRUE(seen.response->body.empty()) << c.what;
        EXPECT_FALSE(seen.response->error.empty()) << c.what;
        EXPECT_NE(seen.response->error.find(c.error), std::string::npos) << c.what << ": " << seen.response->error;
    }
}

TEST_F(HttpClientTest, ABodyAtTheCapIsKept) {
    HttpClient::Limits limits;
    limits.maxBodyBytes = 64 * 1024;
    HttpClient client(limits);
    LoopbackHttpServer server(LoopbackHttpServer::body(std::string(64 * 1024, 'y')));
    Seen seen;
    auto req = client.get(e().scheduler(), server.baseUrl() + "/", recordInto(seen));
    ASSERT_TRUE(pumpUntil(seen));
    EXPECT_FALSE(seen.response->networkError) << seen.response->error;
    EXPECT_EQ(seen.response->body.size(), 64u * 1024);
}

TEST_F(HttpClientTest, AGivenUpRequestDeliversNothing) {
    LoopbackHttpServer server(LoopbackHttpServer::body("late"));
    HttpClient client;
    Seen dropped, cancelled;
    { auto req = client.get(e().scheduler(), server.baseUrl() + "/a", recordInto(dropped)); }
    auto req = client.get(e().scheduler(), server.baseUrl() + "/b", recordInto(cancelled));
    req.cancel();
    // A third one, answered, shows that the others had their time.
    Seen third;
    auto last = client.get(e().scheduler(), server.baseUrl() + "/c", recordInto(third));
    ASSERT_TRUE(pumpUntil(third));
    pumpFor(100ms);
    EXPECT_EQ(dropped.calls, 0);
    EXPECT_EQ(cancelled.calls, 0);
    EXPECT_FALSE(req.done());
    EXPECT_TRUE(req.response().networkError);
}

TEST_F(HttpClientTest, TheClientGoingMidTransferJoinsAndDeliversNothing) {
    LoopbackHttpServer server(LoopbackHttpServer::stall(60));
    Seen seen;
    engine::HttpRequest req;
    {
        HttpClient client;
        req = client.get(e().scheduler(), server.baseUrl() + "/", recordInto(seen));
        ASSERT_TRUE(runFramesUntil(e(), [&] { return !server.paths().empty(); }));
        EXPECT_EQ(client.workers(), 1u);
    }  // gives the transfer up and joins its thread
    pumpFor(50ms);
    EXPECT_EQ(seen.calls, 0);
    EXPECT_FALSE(req.done());
}

// Awaits a GET from a routine, as the consent lookup does.
class Fetcher : public engine::Component {
public:
    HttpClient* client = nullptr;
    std::string url;
    std::optional<HttpResponse> got;
    void onStart() override { startRoutine(fetch()); }
    engine::Routine fetch() {
        engine::HttpRequest req = client->get(engine().scheduler(), url);
        const HttpResponse& r = co_await req;
        got = r;
    }
};

TEST_F(HttpClientTest, ARoutineAwaitsTheAnswer) {
    LoopbackHttpServer server(LoopbackHttpServer::body("{}", 503));
    HttpClient client;
    Fetcher* f = nullptr;
    e().registerScreen("S", [&](engine::Object& root) {
        f = &root.createChild("F").add<Fetcher>();
        f->client = &client;
        f->url = server.baseUrl() + "/";
    });
    e().start("S");
    ASSERT_TRUE(runFramesUntil(e(), [&] { return f->got.has_value(); }));
    EXPECT_FALSE(f->got->networkError);
    EXPECT_EQ(f->got->status, 503);
    EXPECT_EQ(f->got->body, "{}");
}

TEST(HttpClientLifetimeTest, TheEngineGoingFirstEndsTheRoutineAndItsRequest) {
    LoopbackHttpServer server(LoopbackHttpServer::stall(60));
    HttpClient client;  // outlives the engine, as in the game
    {
        // The engine lives in the inner block, so it goes at the closing brace with the transfer
        // still stalled, while client and server remain.
        TestEngine t;
        Fetcher* f = nullptr;
        t.engine->registerScreen("S", [&](engine::Object& root) {
            f = &root.createChild("F").add<Fetcher>();
            f->client = &client;
            f->url = server.baseUrl() + "/";
        });
        t.engine->start("S");
        ASSERT_TRUE(runFramesUntil(*t.engine, [&] { return !server.paths().empty(); }));
    }
    // The worker posts nothing into the gone engine; the client then joins it.
    std::this_thread::sleep_for(50ms);
}

}  // namespace
