// A tiny HTTP server on 127.0.0.1 for tests: it answers every request with
// the reply the test set (or holds the connection and never answers), and
// keeps the bodies it got. Only loopback; it stops when destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mv::test {

// Accepts connections on a background thread and handles them one at a time: Run takes a
// connection, Serve reads one request from it, stores the body and sends the current reply. The
// test's thread steers this through the setters; the mutex guards the reply and the bodies, while
// atomics carry the mode, the stop flag and the count. Set the reply or mode before the client
// connects, or the previous one may still be used.
class LoopbackServer {
public:
    enum class Mode { Answer, Silent };

    LoopbackServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, so tests running side by side don't clash;
        // getsockname below reads back which one it was.
        addr.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr); // NOLINT
        ::listen(fd_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len); // NOLINT
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~LoopbackServer() {
        // The order matters: the flag ends Run, the join waits for it, and after that the worker
        // no longer touches held_ or fd_. An idle worker notices the flag within about 20 ms.
        stop_ = true;
        thread_.join();
        for (int c : held_) {
            ::close(c);
        }
        ::close(fd_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The raw bytes sent back after each request, e.g. "HTTP/1.1 500 ...".
    void SetReply(std::string raw) {
        std::lock_guard<std::mutex> lock(mutex_);
        reply_ = std::move(raw);
    }
    void SetStatus(int status) {
        SetReply("HTTP/1.1 " + std::to_string(status) +
                 " X\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    }
    void SetMode(Mode mode) { mode_ = mode; }
    std::vector<std::string> Bodies() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return bodies_;
    }
    int Requests() const { return requests_.load(); }

private:
    void Run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) {
                continue;
            }
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) {
                continue;
            }
            if (mode_ == Mode::Silent) {
                held_.push_back(c); // never answered until the server goes
                requests_.fetch_add(1);
                continue;
            }
            Serve(c);
            ::close(c);
        }
    }
    void Serve(int c) {
        std::string in;
        char buf[4096];
        size_t body_at = std::string::npos;
        size_t length = 0;
        while (true) {
            pollfd p{c, POLLIN, 0};
            // A client silent for 300 ms is dropped: Run closes the connection, and no body, count
            // or reply comes of it.
            if (::poll(&p, 1, 300) <= 0) {
                return;
            }
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) {
                return;
            }
            in.append(buf, static_cast<size_t>(n));
            if (body_at == std::string::npos) {
                // Searches all the bytes so far, not just the new ones, as the blank line may be
                // split between two reads.
                const size_t end = in.find("\r\n\r\n");
                if (end == std::string::npos) {
                    continue;
                }
                body_at = end + 4;
                std::string head = in.substr(0, end);
                for (char& ch : head) {
                    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                }
                const size_t cl = head.find("content-length:");
                if (cl != std::string::npos) {
                    // 15 is the length of "content-length:", and stoul skips the space after it.
                    // Without that header the length stays 0 and the request ends at the blank
                    // line.
                    length = std::stoul(head.substr(cl + 15));
                }
            }
            if (in.size() >= body_at + length) {
                break;
            }
        }
        std::string reply;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            bodies_.push_back(in.substr(body_at, length));
            reply = reply_;
        }
        // Counted after the body is stored and before the reply goes out, so a client that has its
        // answer finds both in place.
        requests_.fetch_add(1);
        ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<Mode> mode_{Mode::Answer};
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    std::string reply_ = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    std::vector<std::string> bodies_;
    std::vector<int> held_;
    std::thread thread_;
};

} // namespace mv::test
