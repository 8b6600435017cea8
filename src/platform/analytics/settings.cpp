// The analytics settings file: JSON, every key optional, unknown keys refused.

#include "platform/analytics/analytics_system.h"
#include "platform/net/net.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>

namespace mv::analytics {
namespace {

using Json = nlohmann::json;

// Builds "file: path: what", where path is the JSON location of the key, as in "a.json:
// /probe/url: expected text".
Status Fail(const std::string& file, const std::string& path, const std::string& what) {
    return Status::Error(file + ": " + path + ": " + what);
}

// Holds the file name by reference, so a Reader must not outlive the string given to
// ParseAnalyticsSettings. Number, Int and Text write *out only on success. Endpoint stores the
// text before checking it, which does no harm here because the handlers write into a scratch copy.
struct Reader {
    const std::string& file;

    Status Number(const Json& j, const std::string& path, double lo, double hi, double* out) const {
        if (!j.is_number()) {
            return Fail(file, path, "expected a number");
        }
        const double v = j.get<double>();
        // Written as a negated "inside" test so that a NaN, for which both comparisons are false,
        // is refused too.
        if (!(v >= lo && v <= hi)) {
            // The bounds go through Json::dump because it prints 0.05 as 0.05, where
            // std::to_string would give 0.050000.
            return Fail(file, path,
                        "must lie in [" + Json(lo).dump() + ", " + Json(hi).dump() + "]");
        }
        *out = v;
        return Status::Ok();
    }
    Status Int(const Json& j, const std::string& path, int lo, int hi, int* out) const {
        // A number with a fraction part is refused even when it is whole: 10 passes, 10.0 does
        // not.
        if (!j.is_number_integer()) {
            return Fail(file, path, "expected a whole number");
        }
        const int64_t v = j.get<int64_t>();
        // Compared in 64 bits before the cast, so 5000000000 is refused instead of being narrowed
        // to some other int.
        if (v < lo || v > hi) {
            return Fail(file, path,
                        "must lie in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
        }
        *out = static_cast<int>(v);
        return Status::Ok();
    }
    Status Text(const Json& j, const std::string& path, std::string* out) const {
        if (!j.is_string()) {
            return Fail(file, path, "expected text");
        }
        *out = j.get<std::string>();
        return Status::Ok();
    }
    Status Endpoint(const Json& j, const std::string& path, std::string* out) const {
        if (Status s = Text(j, path, out); !s) {
            return s;
        }
        // An empty endpoint is accepted as it is and skips CheckEndpoint.
        if (out->empty()) {
            return Status::Ok();
        }
        if (Status s = net::CheckEndpoint(*out); !s) {
            return Fail(file, path, s.message());
        }
        return Status::Ok();
    }
    // Walks an object's keys through a table of handlers.
    Status
    Object(const Json& j, const std::string& path,
           const std::map<std::string, std::function<Status(const Json&, const std::string&)>>&
               keys) const {
        if (!j.is_object()) {
            return Fail(file, path.empty() ? "/" : path, "expected an object");
        }
        // Only keys present in the file reach a handler, which is what makes each one optional.
        // The first unknown key or failing handler ends the walk. A handler for a nested object
        // calls Object again with the longer path, so errors read "/probe/url".
        for (const auto& [key, value] : j.items()) {
            const auto it = keys.find(key);
            if (it == keys.end()) {
                return Fail(file, path + "/" + key, "unknown key");
            }
            if (Status s = it->second(value, path + "/" + key); !s) {
                return s;
            }
        }
        return Status::Ok();
    }
};

} // namespace

Status ParseAnalyticsSettings(const std::string& text, const std::string& file,
                              AnalyticsSettings* out) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        return Status::Error(file + ": not valid JSON: " + e.what());
    }
    // Works on a copy of the caller's settings: absent keys keep the values already in *out, and a
    // failure part way leaves *out untouched.
    AnalyticsSettings s = *out;
    const Reader r{file};
    using Handler = std::function<Status(const Json&, const std::string&)>;
    auto service = [&](Service which) -> Handler {
        // which is captured by value because service has returned by the time this handler runs. s
        // and r are captured by reference, as they live until the parse ends.
        return [&, which](const Json& j, const std::string& path) {
            std::map<std::string, Handler> keys = {
                {"endpoint",
                 [&, which](const Json& v, const std::string& p) {
                     return r.Endpoint(v, p, &s.endpoints[static_cast<size_t>(which)]);
                 }},
            };
            // The extra keys are added only for their own service, so "enabled" under "primary" is
            // refused as an unknown key.
            if (which == Service::Second) {
                keys["enabled"] = [&](const Json& v, const std::string& p) {
                    if (!v.is_boolean()) {
                        return Fail(file, p, "expected true or false");
                    }
                    s.second_enabled = v.get<bool>();
                    return Status::Ok();
                };
            }
            if (which == Service::Hits) {
                keys["site_id"] = [&](const Json& v, const std::string& p) {
                    return r.Int(v, p, 1, 1000000, &s.hits_site_id);
                };
            }
            return r.Object(j, path, keys);
        };
    };
    const std::map<std::string, Handler> top = {
        {"primary", service(Service::Primary)},
        {"second", service(Service::Second)},
        {"hits", service(Service::Hits)},
        {"social", service(Service::Social)},
        {"probe",
         [&](const Json& j, const std::string& path) {
             return r.Object(j, path,
                             {{"url",
                               [&](const Json& v, const std::string& p) {
                                   if (Status st = r.Text(v, p, &s.probe_url); !st) {
                                       return st;
                                   }
                                   // rfind from position 0 is a prefix test. It is case-sensitive,
                                   // and unlike an endpoint the probe URL may not be empty.
                                   if (s.probe_url.rfind("https://", 0) != 0) {
                                       return Fail(file, p, "the probe speaks https only");
                                   }
                                   return Status::Ok();
                               }},
                              {"timeout_seconds", [&](const Json& v, const std::string& p) {
                                   return r.Number(v, p, 0.05, 60.0, &s.probe_timeout_seconds);
                               }}});
         }},
        {"batch_size",
         [&](const Json& v, const std::string& p) { return r.Int(v, p, 1, 1000, &s.batch_size); }},
        {"retry_min_seconds",
         [&](const Json& v, const std::string& p) {
             return r.Number(v, p, 0.01, 3600.0, &s.retry_min_seconds);
         }},
        {"retry_max_seconds",
         [&](const Json& v, const std::string& p) {
             return r.Number(v, p, 0.01, 86400.0, &s.retry_max_seconds);
         }},
        {"request_timeout_seconds",
         [&](const Json& v, const std::string& p) {
             return r.Number(v, p, 0.05, 120.0, &s.request_timeout_seconds);
         }},
        {"queue_cap", [&](const Json& v,
                          const std::string& p) { return r.Int(v, p, 1, 1000000, &s.queue_cap); }},
    };
    if (Status st = r.Object(root, "", top); !st) {
        return st;
    }
    // Checked after the walk because the two keys may come in either order, or one may be missing.
    // A file that sets only retry_min_seconds to 600 is refused if the maximum already in *out is
    // 300. Equal values pass.
    if (s.retry_max_seconds < s.retry_min_seconds) {
        return Fail(file, "/retry_max_seconds", "is less than retry_min_seconds");
    }
    *out = s;
    return Status::Ok();
}

} // namespace mv::analytics
