// The wire: measurement-protocol JSON batches for the primary, second and
// social services, Matomo's bulk tracking request for the hit service.
// docs/analytics.md describes both.

#include "platform/analytics/analytics_system.h"

#include <nlohmann/json.hpp>

namespace mv::analytics {
namespace {

using Json = nlohmann::ordered_json;

// RFC 3986 unreserved characters stay, everything else is %XX.
std::string Escape(const std::string& text) {
    // Works byte by byte, so a multi-byte UTF-8 character becomes several escapes: "é" is C3 A9
    // and comes out as "%C3%A9". The cast to unsigned char matters where char is signed: without
    // it such a byte would be negative and kHex[c >> 4] would index before the table.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

// With exceptions switched off, text that does not parse gives a discarded value, which is no
// object. A damaged payload therefore yields {} and the rest of the batch is still built.
Json Payload(const StoredEvent& e) {
    Json params = Json::parse(e.payload, nullptr, false);
    return params.is_object() ? params : Json::object();
}

std::string MatomoQuery(const StoredEvent& e, const std::string& client_id, int site_id) {
    const Json hit = Payload(e);
    // The visitor id is the first 16 characters of the client id without its dashes:
    // "01234567-89ab-4cde-8f01-..." gives "0123456789ab4cde".
    std::string visitor;
    for (const char c : client_id) {
        if (c != '-' && visitor.size() < 16) {
            visitor += c;
        }
    }
    auto text = [&hit](const char* key) {
        const auto it = hit.find(key);
        return it != hit.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    std::string q = "?idsite=" + std::to_string(site_id) + "&rec=1&apiv=1&_id=" + visitor +
                    "&uid=" + Escape(client_id) + "&e_c=" + Escape(text("e_c")) +
                    "&e_a=" + Escape(text("e_a")) + "&e_n=" + Escape(text("e_n"));
    // e_v is sent in any case: a missing value, or one that is no integer such as 2.5, counts as
    // 0.
    const auto v = hit.find("e_v");
    q += "&e_v=" +
         std::to_string(v != hit.end() && v->is_number_integer() ? v->get<int64_t>() : int64_t{0});
    const auto nv = hit.find("new_visit");
    if (nv != hit.end() && nv->is_boolean() && nv->get<bool>()) {
        q += "&new_visit=1";
    }
    q += "&event_id=" + Escape(e.event_id);
    return q;
}

} // namespace

const char* ServiceName(Service service) {
    switch (service) {
    case Service::Primary: return "primary";
    case Service::Second: return "second";
    case Service::Hits: return "hits";
    case Service::Social: return "social";
    }
    // Reached for a value outside the enum, which a cast from the queue's service column can
    // produce.
    return "?";
}

const char* CheckStatusName(CheckStatus status) {
    switch (status) {
    case CheckStatus::Available: return "Available";
    case CheckStatus::UnavailableDisabled: return "UnavailableDisabled";
    case CheckStatus::UnavailableInvalid: return "UnavailableInvalid";
    case CheckStatus::UnavailableMissing: return "UnavailableMissing";
    case CheckStatus::UnavailableOther: return "UnavailableOther";
    }
    return "?";
}

UploadBody BuildUploadBody(Service service, const std::vector<StoredEvent>& batch,
                           const std::string& client_id, int hits_site_id) {
    if (service == Service::Hits) {
        // Starting from array() makes an empty batch serialize as [] where a default Json would
        // give null.
        Json requests = Json::array();
        for (const StoredEvent& e : batch) {
            requests.push_back(MatomoQuery(e, client_id, hits_site_id));
        }
        return {"application/json", Json{{"requests", requests}}.dump()};
    }
    Json events = Json::array();
    for (const StoredEvent& e : batch) {
        // The event_id comes from the stored row, so a batch that is built again carries the same
        // ids as before.
        events.push_back(Json{{"name", e.name},
                              {"params", Payload(e)},
                              {"event_id", e.event_id},
                              {"timestamp_micros", e.time_us}});
    }
    Json body{{"client_id", client_id}, {"service", ServiceName(service)}, {"events", events}};
    return {"application/json", body.dump()};
}

} // namespace mv::analytics
