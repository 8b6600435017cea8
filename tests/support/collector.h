// Runs tools/analytics_collector.py on a free loopback port for a test, and
// reads back what it kept. The collector is stopped (SIGTERM) when this goes.
#pragma once

#include "platform/net/net.h"

#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifndef MV_SOURCE_DIR
#error "MV_SOURCE_DIR must name the source tree"
#endif

namespace mv::test {

class Collector {
public:
    // dir holds the port file and the store of kept events (kept across a
    // restart, so de-duplication spans it). extra: fault options.
    explicit Collector(std::filesystem::path dir, std::vector<std::string> extra = {})
        : dir_(std::move(dir)) {
        Start(std::move(extra));
    }
    ~Collector() { Stop(); }
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    // Starts again on the same port with the same store.
    void Start(std::vector<std::string> extra = {}) {
        Stop();
        const std::string port_file = (dir_ / "collector.port").string();
        std::filesystem::remove(port_file);
        std::vector<std::string> argv = {
            "python3",     MV_SOURCE_DIR "/tools/analytics_collector.py",
            "--port",      std::to_string(port_),
            "--port-file", port_file,
            "--store",     (dir_ / "collector.jsonl").string(),
            "--quiet"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        pid_ = fork();
        if (pid_ == 0) {
            std::vector<char*> raw;
            for (std::string& a : argv) {
                raw.push_back(a.data());
            }
            raw.push_back(nullptr);
            execvp("python3", raw.data());
            _exit(127);
        }
        const auto t0 = std::chrono::steady_clock::now();
        while (!std::filesystem::exists(port_file) &&
               std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::ifstream in(port_file);
        in >> port_;
    }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    bool Running() const { return pid_ > 0 && port_ > 0; }
    int Port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    nlohmann::json Get(const std::string& path) const {
        net::HttpRequest r;
        r.method = "GET";
        r.url = Url(path);
        r.timeout_seconds = 5.0;
        const net::HttpResponse response = net::HttpSend(r);
        return nlohmann::json::parse(response.body, nullptr, false);
    }
    nlohmann::json Events() const { return Get("/events"); }
    nlohmann::json Stats() const { return Get("/stats"); }

private:
    std::filesystem::path dir_;
    int port_ = 0;
    pid_t pid_ = -1;
};

// A fresh directory under the system's temp dir, removed at the end.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mv-analytics-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace mv::test
