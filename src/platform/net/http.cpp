// HTTP over libcurl: one easy handle per request, made and freed on the
// calling (background) thread.

#include "platform/net/net.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace mv::net {
namespace {

constexpr size_t kMaxBody = size_t{64} * 1024;

struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Requests can start on several threads, and libcurl's global setup must not run twice at once, so
// call_once makes later callers wait for the first. HttpSend reaches it through CheckEndpoint,
// before any handle is made.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl allocates the text, so it is copied and then released with curl_free. A part that is
// absent gives "", which CheckEndpoint reads as no host.
std::string Part(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) {
        return "";
    }
    std::string out(text);
    curl_free(text);
    return out;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") {
        return true;
    }
    // 127.0.0.0/8 written as four decimal parts
    if (host.rfind("127.", 0) != 0) {
        return false;
    }
    int dots = 0;
    for (const char c : host) {
        if (c == '.') {
            ++dots;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return dots == 3;
}

// libcurl takes any return other than the size it handed over as a write error and ends the
// transfer, so the full n is returned even when bytes are dropped. With 65000 bytes held and 1000
// arriving, 536 are appended and 1000 returned.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const size_t n = size * count;
    if (body->size() < kMaxBody) {
        body->append(data, std::min(n, kMaxBody - body->size()));
    }
    return n;
}

int Progress(void* user, curl_off_t /*dltotal*/, curl_off_t /*dlnow*/, curl_off_t /*ultotal*/,
             curl_off_t /*ulnow*/) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel->load() ? 1 : 0; // non-zero aborts the transfer
}

} // namespace

bool TlsAvailable() {
    GlobalInit();
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info != nullptr && (info->features & CURL_VERSION_SSL) != 0;
}

// The error goes first because a failed transfer leaves status at 0, which would read "HTTP 0".
std::string HttpResponse::Describe() const {
    if (!error.empty()) {
        return error;
    }
    return "HTTP " + std::to_string(status);
}

Status CheckEndpoint(std::string_view url) {
    GlobalInit();
    const std::string text(url);
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    // With flags 0 libcurl wants a scheme in the text, so "example.com/x" is refused here rather
    // than completed by a guess.
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return Status::Error("\"" + text + "\" is not a url");
    }
    const std::string scheme = Part(parsed.get(), CURLUPART_SCHEME);
    const std::string host = Part(parsed.get(), CURLUPART_HOST);
    if (host.empty()) {
        return Status::Error("\"" + text + "\" names no host");
    }
    if (scheme == "https") {
        return Status::Ok();
    }
    if (scheme == "http") {
        if (IsLoopbackHost(host)) {
            return Status::Ok();
        }
        return Status::Error("\"" + text + "\": plain http only to a loopback host; use https");
    }
    return Status::Error("\"" + text + "\": scheme \"" + scheme + "\" is not http or https");
}

HttpResponse HttpSend(const HttpRequest& request) {
    HttpResponse response;
    if (Status s = CheckEndpoint(request.url); !s) {
        response.error = s.message();
        return response;
    }
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) {
        response.error = "libcurl could not make a handle";
        return response;
    }
    CURL* c = curl.get();
    std::unique_ptr<curl_slist, ListDeleter> headers;
    for (const std::string& h : request.headers) {
        // Append returns the list's head, usually the pointer already owned, so ownership is
        // released before the reset; resetting alone would free the list just grown. On null the
        // old list is still owned and gets freed on return.
        curl_slist* grown = curl_slist_append(headers.get(), h.c_str());
        if (grown == nullptr) {
            response.error = "out of memory for headers";
            return response;
        }
        (void)headers.release();
        headers.reset(grown);
    }
    // Zero would mean no time limit to libcurl, hence the floor of 1 ms: 0.0004 s truncates to 0
    // and becomes 1, while 10.0 s gives 10000.
    const long timeout_ms = std::max(1L, static_cast<long>(request.timeout_seconds * 1000.0));
    char error_text[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect could lead to an address CheckEndpoint never saw; a 302 is returned to the caller
    // as the status instead.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L); // no SIGALRM from a background thread
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Marrowvale/0.1");
    if (request.cancel != nullptr) {
        // libcurl calls the progress function only while NOPROGRESS is 0.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, request.cancel);
    }
    if (headers) {
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    }
    if (request.method == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying, so the caller's request must stay unchanged
        // until the transfer ends. The explicit size lets the body hold zero bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    }
    const CURLcode rc = curl_easy_perform(c);
    // Status stays 0 here, though the body may already hold part of an answer.
    if (rc != CURLE_OK) {
        response.error = error_text[0] != '\0' ? error_text : curl_easy_strerror(rc);
        return response;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    return response;
}

} // namespace mv::net
