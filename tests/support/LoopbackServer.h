// A small HTTP server on 127.0.0.1 and a free port, inside the test process, for the web
// client's and the cross-promotion feed's tests. Each connection is served on a thread of its
// own by a handler that writes whatever bytes it likes (a well-formed reply, a slow drip, a
// reset mid-body, nothing at all), so a test can play the hostile server as well as the good
// one. Only the request line is read; every reply ends its connection.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace rf::test {

class LoopbackConnection {
public:
    LoopbackConnection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}

    // False once the client went or the server stops.
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }
    // A whole reply with its length.
    void reply(int status, std::string_view contentType, std::string_view body,
               std::string_view extraHeaders = {}) {
        send(head(status, contentType, body.size(), extraHeaders));
        send(body);
    }
    static std::string head(int status, std::string_view contentType, size_t length,
                            std::string_view extraHeaders = {}) {
        std::string h = "HTTP/1.1 " + std::to_string(status) +
                        " X\r\nContent-Type: " + std::string(contentType) +
                        "\r\nContent-Length: " + std::to_string(length) +
                        "\r\nConnection: close\r\n" + std::string(extraHeaders) + "\r\n";
        return h;
    }
    void redirect(std::string_view location) {
        send("HTTP/1.1 302 Found\r\nLocation: " + std::string(location) +
             "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
    // Ends the connection with a reset rather than an orderly close.
    void reset() {
        linger hard{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ::close(fd_);
        fd_ = -1;
    }
    bool stopping() const { return stopping_.load(); }
    // Waits while the server runs, up to `ms`; false once it stops.
    bool pause(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (stopping()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !stopping();
    }
    int fd() const { return fd_; }

private:
    int fd_;
    const std::atomic<bool>& stopping_;
};

class LoopbackServer {
public:
    using Handler = std::function<void(const std::string& path, LoopbackConnection& c)>;

    explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 64);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~LoopbackServer() {
        stopping_ = true;
        acceptor_.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            workers.swap(workers_);
        }
        for (std::thread& w : workers) w.join();
        ::close(listener_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t port() const { return port_; }
    std::string url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    // How many requests asked for `path` so far.
    int hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }
    int connections() const { return connections_.load(); }

private:
    void acceptLoop() {
        while (!stopping_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            ++connections_;
            std::lock_guard lock(mutex_);
            workers_.emplace_back([this, fd] { serve(fd); });
        }
    }
    void serve(int fd) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
            pollfd p{fd, POLLIN, 0};
            if (stopping_ || ::poll(&p, 1, 20) < 0) break;
            if (!(p.revents & POLLIN)) continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
        }
        const size_t start = request.find(' ');
        const size_t end = request.find(' ', start + 1);
        const std::string path = start == std::string::npos || end == std::string::npos
                                     ? std::string()
                                     : request.substr(start + 1, end - start - 1);
        {
            std::lock_guard lock(mutex_);
            ++hits_[path];
        }
        LoopbackConnection connection(fd, stopping_);
        handler_(path, connection);
        if (connection.fd() >= 0) {
            ::shutdown(connection.fd(), SHUT_WR);
            ::close(connection.fd());
        }
    }

    Handler handler_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::map<std::string, int> hits_;
};

}  // namespace rf::test
