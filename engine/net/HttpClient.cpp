/*
 * Fetches URLs without blocking the loop. HttpClient::get starts one worker per request, a thread
 * running libcurl or, in a browser build, the page's fetch; deliver then posts the answer to the
 * Scheduler, where the exchange is filled in and onDone runs. The request, the worker and the
 * posted function share one HttpExchange, so whichever lets go last frees it. Giving up, by a
 * request or by the client's destructor, first cuts the link to the loop and then asks the
 * transfer to stop.
 */
#include "engine/net/HttpClient.h"

#ifdef __EMSCRIPTEN__
#include "engine/net/WebNet.h"
#else
#include <curl/curl.h>
#include <dlfcn.h>
#endif

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>

#include "engine/core/Scheduler.h"

namespace engine {

namespace detail {
struct HttpExchange {
    // Shared with the worker thread, under m.
    std::mutex m;
    Scheduler* loop = nullptr;  // cut when the answer is given up: the worker then posts nothing
    std::atomic<bool> abort{false};  // read by the transfer's progress callback

    // Main thread only.
    bool done = false;
    bool cancelled = false;
    HttpResponse response;
    std::function<void(const HttpResponse&)> onDone;

    // Waits for a deliver that is under way, since that posts under the same lock; once this
    // returns, the worker no longer touches the scheduler.
    void cut() {
        std::lock_guard<std::mutex> lock(m);
        loop = nullptr;
    }
    bool live() {
        std::lock_guard<std::mutex> lock(m);
        return loop != nullptr;
    }
};
}  // namespace detail

using detail::HttpExchange;

namespace {

#ifndef __EMSCRIPTEN__
struct Sink {
    std::string body;
    std::size_t cap = 0;
    bool overCap = false;
};

// Our own cap, so a huge answer is cut off while it streams in, whatever the headers claim.
std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    std::size_t n = size * count;
    // The body never grows past cap, so the subtraction cannot wrap. With a cap of 100 and 90
    // bytes held, 10 more fit and 11 end the transfer.
    if (n > sink->cap - sink->body.size()) {
        sink->overCap = true;
        return 0;  // anything but n fails the transfer
    }
    sink->body.append(data, n);
    return n;
}

// Returning 1 makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which is how abort reaches a
// transfer that is inside easyPerform.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// libcurl and the many libraries behind it are loaded on the first request, not at start:
// most runs never look anything up, and loading them costs every start time and memory.
struct CurlApi {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    std::string failure;

    bool ready() const { return failure.empty(); }
};

const CurlApi& curlApi() {
    // A local static is initialised once while other threads wait, so first requests may race here
    // without loading twice. A failed load is kept too: later requests report the same failure.
    static const CurlApi api = [] {
        CurlApi a;
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) lib = dlopen("libcurl.so", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            a.failure = std::string("libcurl is not available: ") + (why ? why : "unknown");
            return a;
        }
        auto sym = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            if (!fn && a.failure.empty()) a.failure = std::string("libcurl lacks ") + name;
        };
        sym(a.globalInit, "curl_global_init");
        sym(a.easyInit, "curl_easy_init");
        sym(a.easySetopt, "curl_easy_setopt");
        sym(a.easyPerform, "curl_easy_perform");
        sym(a.easyGetinfo, "curl_easy_getinfo");
        sym(a.easyCleanup, "curl_easy_cleanup");
        sym(a.easyStrerror, "curl_easy_strerror");
        if (a.ready()) a.globalInit(CURL_GLOBAL_DEFAULT);
        return a;
    }();
    return api;
}

// Runs on the worker and blocks until the transfer ends; failures come back as networkError with a
// text. An HTTP error status such as 404 is an answer, not a failure: libcurl returns CURLE_OK and
// the body is kept.
HttpResponse transfer(const std::string& url, const HttpClient::Limits& limits,
                      std::atomic<bool>& abort) {
    HttpResponse r;
    const CurlApi& api = curlApi();
    if (!api.ready()) {
        r.networkError = true;
        r.error = api.failure;
        return r;
    }
    CURL* c = api.easyInit();
    if (!c) {
        r.networkError = true;
        r.error = "could not start a transfer";
        return r;
    }
    Sink sink;
    sink.cap = limits.maxBodyBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    const long ms = static_cast<long>(limits.timeLimit.count());
    api.easySetopt(c, CURLOPT_URL, url.c_str());
    // curl_easy_setopt is variadic and reads numbers as long, so the L suffixes and the casts are
    // required.
    api.easySetopt(c, CURLOPT_HTTPGET, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
    api.easySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    api.easySetopt(c, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    // Timeouts by signal do not mix with threads.
    api.easySetopt(c, CURLOPT_NOSIGNAL, 1L);
    api.easySetopt(c, CURLOPT_TIMEOUT_MS, ms);
    api.easySetopt(c, CURLOPT_CONNECTTIMEOUT_MS, ms);
    api.easySetopt(c, CURLOPT_WRITEFUNCTION, writeBody);
    api.easySetopt(c, CURLOPT_WRITEDATA, &sink);
    api.easySetopt(c, CURLOPT_NOPROGRESS, 0L);
    api.easySetopt(c, CURLOPT_XFERINFOFUNCTION, progress);
    api.easySetopt(c, CURLOPT_XFERINFODATA, &abort);
    api.easySetopt(c, CURLOPT_ERRORBUFFER, errorText);

    CURLcode code = api.easyPerform(c);
    long status = 0;
    // Must come before the cleanup, which frees the handle; status stays 0 when no response
    // arrived.
    api.easyGetinfo(c, CURLINFO_RESPONSE_CODE, &status);
    api.easyCleanup(c);

    r.status = status;
    if (code == CURLE_OK) {
        r.body = std::move(sink.body);
        return r;
    }
    r.networkError = true;
    if (sink.overCap)
        r.error = "the answer is larger than " + std::to_string(limits.maxBodyBytes) + " bytes";
    else if (code == CURLE_OPERATION_TIMEDOUT)
        r.error = "no answer within " + std::to_string(ms) + " ms";
    else if (code == CURLE_ABORTED_BY_CALLBACK)
        r.error = "given up";
    else
        r.error = errorText[0] ? errorText : api.easyStrerror(code);
    return r;
}

#endif

// On the worker: hands the answer to the loop, unless it was given up.
void deliver(const std::shared_ptr<HttpExchange>& x, HttpResponse r) {
    std::lock_guard<std::mutex> lock(x->m);
    if (!x->loop) return;
    // Posted while the lock is held, so cut cannot return between the check and the use of the
    // loop.
    x->loop->post([x, r = std::move(r)]() mutable {
        // The answer may have been posted before the request was cancelled or the client
        // destroyed; then it is dropped here.
        if (x->cancelled || !x->live()) return;
        x->done = true;
        x->response = std::move(r);
        if (x->onDone) {
            // Moved out first, so what the callback captured is released after the call, not kept
            // as long as the exchange.
            auto f = std::move(x->onDone);
            x->onDone = nullptr;
            f(x->response);
        }
    });
}

}  // namespace

// ---- HttpRequest ---------------------------------------------------------------------------

HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
    if (this != &other) {
        cancel();
        x_ = std::move(other.x_);
    }
    return *this;
}

HttpRequest::~HttpRequest() { cancel(); }

bool HttpRequest::done() const { return !x_ || x_->done; }

const HttpResponse& HttpRequest::response() const {
    static const HttpResponse none{true, 0, "", "no request"};
    return x_ ? x_->response : none;
}

void HttpRequest::cancel() {
    if (!x_ || x_->done || x_->cancelled) return;
    // Cut before the abort, so the failure the abort causes is not posted.
    x_->cut();
    x_->abort = true;
    x_->cancelled = true;
    x_->onDone = nullptr;
    x_->response = HttpResponse{true, 0, "", "given up"};
}

void HttpRequest::await_suspend(Routine::Handle h) {
    auto x = x_;
    h.promise().wait = RoutineWait{RoutineWait::Kind::Until, 0.0,
                                   [x] { return !x || x->done || x->cancelled; }};
}

// ---- HttpClient ----------------------------------------------------------------------------

struct HttpClient::Worker {
    std::thread thread;
    std::shared_ptr<HttpExchange> exchange;
    std::atomic<bool> finished{false};
    int fetch = 0;  // the page's: the browser's fetch instead of a thread
};

HttpClient::HttpClient() : HttpClient(Limits{}) {}

HttpClient::HttpClient(Limits limits) : limits_(limits) {}

HttpClient::~HttpClient() {
    // Each transfer is told to stop before the first join, so their endings overlap instead of
    // adding up.
    for (auto& w : workers_) {
        w->exchange->cut();
        w->exchange->abort = true;
    }
    for (auto& w : workers_) {
#ifdef __EMSCRIPTEN__
        if (!w->finished) web::cancelFetch(w->fetch);
#endif
        if (w->thread.joinable()) w->thread.join();
    }
}

// The caller must keep the returned request: its destructor cancels an unanswered one, and onDone
// then never runs. The loop must stay alive until the answer is posted, the request is cancelled
// or the client is destroyed.
HttpRequest HttpClient::get(Scheduler& loop, std::string url,
                            std::function<void(const HttpResponse&)> onDone) {
    reapFinished();
    auto x = std::make_shared<HttpExchange>();
    x->loop = &loop;
    x->onDone = std::move(onDone);
    auto w = std::make_unique<Worker>();
    w->exchange = x;
    Worker* raw = w.get();
#ifdef __EMSCRIPTEN__
    w->fetch = web::fetch(url, limits_, [raw, x](HttpResponse r) {
        raw->finished = true;
        deliver(x, std::move(r));
    });
#else
    w->thread = std::thread([raw, x, url = std::move(url), limits = limits_] {
        deliver(x, transfer(url, limits, x->abort));
        // Set last, so reapFinished joins only threads that are about to end and get does not wait
        // for a transfer. raw stays valid because the Worker is freed after the join.
        raw->finished = true;
    });
#endif
    workers_.push_back(std::move(w));
    return HttpRequest(std::move(x));
}

void HttpClient::reapFinished() {
    std::erase_if(workers_, [](std::unique_ptr<Worker>& w) {
        if (!w->finished) return false;
        if (w->thread.joinable()) w->thread.join();
        return true;
    });
}

// Includes finished workers until reapFinished, which get runs first, collects them.
std::size_t HttpClient::workers() const { return workers_.size(); }

}  // namespace engine
