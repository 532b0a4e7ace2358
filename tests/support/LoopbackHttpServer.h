#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/Engine.h"

namespace testing_support {

// A small HTTP server on 127.0.0.1, on a free port, for tests of code that fetches. It answers
// every request with the reply it is set to, one connection at a time. It stops within a tenth
// of a second when destroyed, and by itself after two minutes, so a test cannot hang on it.
class LoopbackHttpServer {
public:
    struct Reply {
        enum class Kind { Body, Stall, Huge };
        Kind kind = Kind::Body;
        int status = 200;
        std::string body;
        double stallSeconds = 0;  // Stall: keep the connection open and say nothing
        std::size_t hugeBytes = 0;  // Huge: stream a body of this many bytes
    };
    static Reply body(std::string b, int status = 200) { return {Reply::Kind::Body, status, std::move(b), 0, 0}; }
    static Reply stall(double seconds = 30) { return {Reply::Kind::Stall, 200, "", seconds, 0}; }
    static Reply huge(std::size_t bytes) { return {Reply::Kind::Huge, 200, "", 0, bytes}; }

    explicit LoopbackHttpServer(Reply reply = body("{}")) : reply_(std::move(reply)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listen_ < 0) throw std::runtime_error("socket failed");
        int on = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a = loopback(0);
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 8) != 0) {
            ::close(listen_);
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        port_ = portOf(listen_);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttpServer() {
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void setReply(Reply r) {
        std::lock_guard<std::mutex> lock(m_);
        reply_ = std::move(r);
    }
    int port() const { return port_; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The request targets seen, in order.
    std::vector<std::string> paths() const {
        std::lock_guard<std::mutex> lock(m_);
        return paths_;
    }
    void clearPaths() {
        std::lock_guard<std::mutex> lock(m_);
        paths_.clear();
    }

    // A loopback address on which nothing listens, so connecting is refused.
    static std::string refusedBaseUrl() {
        int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = loopback(0);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        int port = portOf(s);
        ::close(s);
        return "http://127.0.0.1:" + std::to_string(port);
    }

private:
    static sockaddr_in loopback(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    static int portOf(int s) {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        return ntohs(a.sin_port);
    }
    bool expired() const { return stop_ || std::chrono::steady_clock::now() > deadline_; }

    // Waits for the socket, a tenth of a second at a time, while the server runs.
    bool ready(int fd, short events) {
        while (!expired()) {
            pollfd p{fd, events, 0};
            int n = ::poll(&p, 1, 50);
            if (n > 0) return true;
            if (n < 0) return false;
        }
        return false;
    }
    bool sendAll(int fd, const char* data, std::size_t n) {
        while (n > 0) {
            if (!ready(fd, POLLOUT)) return false;
            ssize_t sent = ::send(fd, data, n, MSG_NOSIGNAL);
            if (sent <= 0) return false;
            data += sent;
            n -= static_cast<std::size_t>(sent);
        }
        return true;
    }

    void serve() {
        while (!expired()) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            handle(c);
            ::close(c);
        }
    }

    void handle(int c) {
        std::string head;
        char buf[4096];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            if (!ready(c, POLLIN)) return;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            head.append(buf, static_cast<std::size_t>(n));
        }
        Reply r;
        {
            std::lock_guard<std::mutex> lock(m_);
            auto sp1 = head.find(' ');
            auto sp2 = head.find(' ', sp1 + 1);
            paths_.push_back(sp1 == std::string::npos ? "" : head.substr(sp1 + 1, sp2 - sp1 - 1));
            r = reply_;
        }
        auto header = [&](std::size_t length) {
            return "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
                   std::to_string(length) + "\r\nConnection: close\r\n\r\n";
        };
        switch (r.kind) {
            case Reply::Kind::Body: {
                std::string all = header(r.body.size()) + r.body;
                sendAll(c, all.data(), all.size());
                break;
            }
            case Reply::Kind::Stall: {
                auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(r.stallSeconds);
                while (!expired() && std::chrono::steady_clock::now() < until) {
                    pollfd p{c, POLLIN, 0};
                    if (::poll(&p, 1, 50) > 0 && ::recv(c, buf, sizeof buf, 0) <= 0) break;  // the client left
                }
                break;
            }
            case Reply::Kind::Huge: {
                std::string h = header(r.hugeBytes);
                if (!sendAll(c, h.data(), h.size())) break;
                std::string chunk(64 * 1024, ' ');
                for (std::size_t left = r.hugeBytes; left > 0;) {
                    std::size_t n = std::min(left, chunk.size());
                    if (!sendAll(c, chunk.data(), n)) break;  // the client gave up
                    left -= n;
                }
                break;
            }
        }
    }

    mutable std::mutex m_;
    Reply reply_;
    std::vector<std::string> paths_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    const std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    std::thread thread_;
};

// Runs frames (with a short real pause between them) until pred holds or `seconds` of real
// time have passed; true when it held. For answers that come in real time, not game time.
template <class Pred>
bool runFramesUntil(engine::Engine& e, Pred pred, double seconds = 20.0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        e.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace testing_support
