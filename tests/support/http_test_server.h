/*
 * Serves scripted HTTP replies to code under test, using one accepting thread and one worker
 * thread per connection. A worker reads a single request, records it, looks up the reply for its
 * path, sends it and closes the connection. The routes, the recorded requests and the worker list
 * are shared between threads and guarded by mutex_. Waiting is done in short slices that check
 * expired(), so shutdown is never held up by a long scripted delay. A route has to be set before
 * its request arrives, or the client gets a 404.
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests: scripted replies per path, every request
// recorded. It stops when destroyed or after its lifetime, whichever comes first.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HttpTestServer {
public:
    // Describes one answer, including the ways it can go wrong. Left at its defaults it is an
    // immediate 200 with an empty body.
    struct Reply {
        int status = 200;
        // Given without a line ending, which serve() adds.
        std::vector<std::string> headers;  // whole lines
        std::string body;
        int delayMs = 0;              // wait before answering
        bool dropConnection = false;  // close without answering
        // A negative value means the body's real size. With a 3-byte body and 10 here, the client
        // is promised 7 bytes that never come.
        long declaredLength = -1;     // Content-Length to claim (>= body: truncated)
        int holdOpenMs = 0;           // keep the connection open after the reply (a stall)
    };
    struct Received {
        std::string method;
        std::string target;  // path and query
        std::vector<std::string> headers;
        std::string body;
        // Returns the first header of that name, ignoring case. An absent header and one with an
        // empty value both give "".
        std::string header(const std::string& name) const {
            for (const auto& h : headers) {
                auto colon = h.find(':');
                // The colon's position is the length of the header's name, so unequal lengths are
                // ruled out before any letters are compared.
                if (colon == std::string::npos || colon != name.size()) continue;
                bool same = true;
                for (size_t i = 0; i < colon && same; ++i)
                    same = std::tolower(static_cast<unsigned char>(h[i])) ==
                           std::tolower(static_cast<unsigned char>(name[i]));
                if (!same) continue;
                size_t start = h.find_first_not_of(' ', colon + 1);
                return start == std::string::npos ? "" : h.substr(start);
            }
            return "";
        }
    };

    // If bind or listen fails, it returns early with port() still 0 and no thread started.
    explicit HttpTestServer(double lifetimeSeconds = 60) {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname() reads back below, so
        // servers in parallel tests don't collide.
        addr.sin_port = 0;
        if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listenFd_, 16) != 0)
            return;
        socklen_t len = sizeof addr;
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        deadline_ = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<long>(lifetimeSeconds * 1000));
        // Started last, because the thread reads listenFd_ and deadline_ without a lock.
        acceptThread_ = std::thread([this] { acceptLoop(); });
    }

    // The order matters: once the accepting thread has been joined no worker can be added, and the
    // listening socket is closed only when nothing polls it any more.
    ~HttpTestServer() {
        stop_ = true;
        if (acceptThread_.joinable()) acceptThread_.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The workers are moved out under the lock but joined without it, since a worker needs
            // mutex_ in serve() and would otherwise deadlock with this thread.
            workers.swap(workers_);
        }
        for (auto& w : workers) w.join();
        if (listenFd_ >= 0) ::close(listenFd_);
    }

    // The running threads hold this object's address, so it can't be copied.
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(port_) + target;
    }
    // Replies for a path (the target without its query); unknown paths get 404.
    void route(const std::string& path, Reply reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = std::move(reply);
    }
    // Returns a copy, so a test can walk the list while workers add to it.
    std::vector<Received> received() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

    // A port on the loopback address where nothing listens.
    static int closedPort() {
        // bind() makes the system choose a port and listen() is never called, so a connection to
        // it is refused.
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }

private:
    // stop_ is atomic because the destructor sets it from another thread; deadline_ doesn't change
    // once the threads run.
    bool expired() const { return stop_ || std::chrono::steady_clock::now() > deadline_; }

    void acceptLoop() {
        while (!expired()) {
            pollfd p{listenFd_, POLLIN, 0};
            // Waits at most 20 ms, so the loop soon gets back to expired(). A timeout and an error
            // both just try again.
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            // serve() has several early returns, so the socket is closed here, after whichever one
            // is taken.
            workers_.emplace_back([this, fd] {
                serve(fd);
                ::close(fd);
            });
        }
    }

    // Reads until the predicate holds on the data, the peer closes, or 2 s pass.
    template <class Done>
    bool readUntil(int fd, std::string& data, Done done) {
        // The limit covers the whole call, not each recv(), so a client that trickles bytes can't
        // extend it.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done(data)) {
            if (expired() || std::chrono::steady_clock::now() > until) return false;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buffer[4096];
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            data.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }

    void serve(int fd) {
        std::string data;
        // Tests all the data gathered so far, so an end-of-head mark split over two reads is still
        // found. The data may already hold part of the body.
        if (!readUntil(fd, data, [](const std::string& d) {
                return d.find("\r\n\r\n") != std::string::npos;
            }))
            return;
        size_t headEnd = data.find("\r\n\r\n");
        Received req;
        std::string head = data.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        std::string requestLine = head.substr(0, lineEnd);
        // "GET /a?b=1 HTTP/1.1" has its first space at 3 and its last at 10, giving the target
        // "/a?b=1". With only one space both are equal, and the request is given up unrecorded.
        size_t s1 = requestLine.find(' '), s2 = requestLine.rfind(' ');
        if (s1 == std::string::npos || s2 <= s1) return;
        req.method = requestLine.substr(0, s1);
        req.target = requestLine.substr(s1 + 1, s2 - s1 - 1);
        size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            size_t e = head.find("\r\n", pos);
            // The last header has no line ending, as the head was cut just before it; pos then
            // passes the end and stops the loop.
            if (e == std::string::npos) e = head.size();
            req.headers.push_back(head.substr(pos, e - pos));
            pos = e + 2;
        }
        size_t length = 0;
        std::string lengthText = req.header("Content-Length");
        if (!lengthText.empty()) length = std::stoul(lengthText);
        size_t bodyStart = headEnd + 4;
        // The result is not checked: if the body stops short, whatever arrived is recorded.
        readUntil(fd, data, [&](const std::string& d) { return d.size() >= bodyStart + length; });
        req.body = data.substr(bodyStart, length);

        Reply reply;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Recorded before any answer goes out, so a client that has its reply can count on
            // finding the request in received(). Unknown paths and dropped connections are
            // recorded too.
            received_.push_back(req);
            std::string path = req.target.substr(0, req.target.find('?'));
            auto it = routes_.find(path);
            if (it != routes_.end()) {
                // Copied, so the delay and the sending run without holding the lock.
                reply = it->second;
            } else {
                reply.status = 404;
                reply.body = "not found";
            }
        }
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.delayMs);
        while (std::chrono::steady_clock::now() < until && !expired())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Returning here makes the worker close the connection with no byte sent.
        if (reply.dropConnection || expired()) return;
        long declared =
            reply.declaredLength >= 0 ? reply.declaredLength : static_cast<long>(reply.body.size());
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Scripted\r\n";
        out += "Content-Length: " + std::to_string(declared) + "\r\nConnection: close\r\n";
        for (const auto& h : reply.headers) out += h + "\r\n";
        out += "\r\n" + reply.body;
        size_t sent = 0;
        // send() may take only part of the data, so it goes on from the bytes already sent.
        // MSG_NOSIGNAL turns a vanished client into an error return instead of a SIGPIPE that
        // would end the test process.
        while (sent < out.size()) {
            ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
        // The connection stays open after the full reply, so a client still waiting for more sees
        // a stall, not a close.
        auto hold = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.holdOpenMs);
        while (std::chrono::steady_clock::now() < hold && !expired())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    int listenFd_ = -1;
    int port_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<bool> stop_{false};
    std::thread acceptThread_;
    // Mutable so that the const received() can lock it.
    mutable std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::map<std::string, Reply> routes_;
    std::vector<Received> received_;
};
