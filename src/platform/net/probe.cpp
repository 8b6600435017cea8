// The web probe: one GET on a thread of its own.

#include "platform/net/net.h"

namespace mv::net {

WebProbe::~WebProbe() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool WebProbe::Start(const std::string& url, double timeout_seconds) {
    if (state_.load() == kRunning) {
        return false;
    }
    if (thread_.joinable()) {
        thread_.join(); // finished: its state is already set
    }
    state_.store(kRunning);
    HttpRequest request;
    request.method = "GET";
    request.url = url;
    request.timeout_seconds = timeout_seconds > 0.0 ? timeout_seconds : 5.0;
    thread_ = std::thread([this, request] {
        // yes only over https: a plain answer from a captive portal proves nothing
        const bool https = request.url.rfind("https://", 0) == 0;
        const HttpResponse r = https ? HttpSend(request) : HttpResponse{0, "", "not https"};
        state_.store(r.error.empty() && r.status > 0 ? kYes : kNo);
    });
    return true;
}

std::optional<bool> WebProbe::Result() const {
    const int s = state_.load();
    if (s == kYes) {
        return true;
    }
    if (s == kNo) {
        return false;
    }
    return std::nullopt;
}

} // namespace mv::net
