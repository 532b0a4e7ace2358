#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Scheduler;

// What a GET brought back. networkError means there is no answer to read: the address could not
// be reached, the time limit ran out, or the body passed the size cap. The status is not judged.
struct HttpResponse {
    bool networkError = false;
    long status = 0;
    std::string body;   // empty after a network error
    std::string error;  // why, after a network error
};

namespace detail {
struct HttpExchange;
}

// One GET in flight. Destroying the handle (or cancel()) gives the answer up: no completion runs
// after that, so a routine that owns the handle can end at any time.
//
// In a routine, `const HttpResponse& r = co_await request;` resumes in the first frame after the
// answer has reached the loop.
class HttpRequest {
public:
    HttpRequest() = default;
    HttpRequest(HttpRequest&&) noexcept = default;
    HttpRequest& operator=(HttpRequest&& other) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest();

    // Main thread only, like everything below.
    bool done() const;
    const HttpResponse& response() const;
    void cancel();

    bool await_ready() const { return done(); }
    void await_suspend(Routine::Handle h);
    const HttpResponse& await_resume() const { return response(); }

private:
    friend class HttpClient;
    explicit HttpRequest(std::shared_ptr<detail::HttpExchange> x) : x_(std::move(x)) {}
    std::shared_ptr<detail::HttpExchange> x_;
};

// HTTP GET on libcurl. Each transfer runs on a worker thread; its completion is handed to the
// frame loop with Scheduler::post and runs there, in step 5 of a coming frame.
class HttpClient {
public:
    struct Limits {
        std::chrono::milliseconds timeLimit{5000};  // for the whole transfer, connecting included
        std::size_t maxBodyBytes = 1024 * 1024;
    };

    HttpClient();
    explicit HttpClient(Limits limits);
    // Gives up every transfer in flight and joins its thread; no completion runs afterwards.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET of url (http or https only). onDone, if given, runs on loop's thread with the
    // answer, unless the request was given up first. The handle must not outlive loop: keep it
    // in a routine or component of that engine, which ends before the engine does.
    HttpRequest get(Scheduler& loop, std::string url, std::function<void(const HttpResponse&)> onDone = {});

    const Limits& limits() const { return limits_; }
    // Transfers whose thread has not been joined yet.
    std::size_t workers() const;

private:
    struct Worker;
    void reapFinished();

    Limits limits_;
    std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace engine
