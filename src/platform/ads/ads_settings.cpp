/*
 * Loads the ad settings from a JSON file and refuses the whole file at the first mistake, with a
 * message that names the file and the place in it. LoadAdsSettings parses the text, checks the
 * top-level fields through an ObjectReader, then hands the mediation object to ReadMediation,
 * which makes a further reader for each network and creative. An optional field that is absent
 * keeps the default its struct already holds. The caller's pointer is set only after every check
 * has passed.
 */
#include "platform/ads/ads_settings.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>
#include <vector>

namespace mv {
namespace {

using json = nlohmann::json;

// One checked object: every key must be one the table names, every value of
// the named kind and range. Errors carry "file: /json/path: what".
class ObjectReader {
public:
    // Keeps a reference to the JSON, not a copy, so the parsed document must outlive the reader.
    // The path is empty for the root object, and nested readers carry the full path from the root.
    ObjectReader(const json& j, std::string file, std::string path)
        : j_(j), file_(std::move(file)), path_(std::move(path)) {}

    // With path "/mediation/networks/0" and key "name" the place reads
    // "/mediation/networks/0/name"; at the root it is just "/sdkKey".
    Status Error(const std::string& key, const std::string& what) const {
        return Status::Error(file_ + ": " + path_ + "/" + key + ": " + what);
    }
    std::string Path(const std::string& key) const { return path_ + "/" + key; }
    const std::string& File() const { return file_; }

    // Refuses keys outside `known`.
    Status OnlyKeys(const std::vector<std::string>& known) const {
        // Without this check a misspelt optional key would pass unnoticed and its default would
        // stay in force. The iterator's key() works on objects alone, which is why callers test
        // is_object before they get here.
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            bool found = false;
            for (const std::string& k : known) {
                found = found || k == it.key();
            }
            if (!found) {
                return Error(it.key(), "unknown field");
            }
        }
        return Status::Ok();
    }
    bool Has(const std::string& key) const { return j_.contains(key); }
    const json& At(const std::string& key) const { return j_.at(key); }

    // When the key is optional and absent, *out is left as it was. A key present with null is not
    // absent: it fails as "expected text". An optional text may be empty, a required one may not.
    Status Text(const std::string& key, std::string* out, bool required) const {
        if (!j_.contains(key)) {
            return required ? Error(key, "missing (an ad unit must be named)") : Status::Ok();
        }
        const json& v = j_.at(key);
        if (!v.is_string()) {
            return Error(key, "expected text");
        }
        if (required && v.get<std::string>().empty()) {
            return Error(key, "empty (an ad unit must be named)");
        }
        *out = v.get<std::string>();
        return Status::Ok();
    }
    // Both bounds are inclusive, and the comparison is made in double before the value is narrowed
    // to float. An absent key succeeds and leaves *out alone, so callers pass a field that already
    // holds its default.
    Status Number(const std::string& key, float* out, float lo, float hi) const {
        if (!j_.contains(key)) {
            return Status::Ok();
        }
        const json& v = j_.at(key);
        if (!v.is_number() || !std::isfinite(v.get<double>())) {
            return Error(key, "expected a number");
        }
        const double d = v.get<double>();
        if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) {
            // A stream prints the value in short form, "1.5 is outside 2 to 3600", where
            // std::to_string would pad it with zeros.
            std::ostringstream msg;
            msg << d << " is outside " << lo << " to " << hi;
            return Error(key, msg.str());
        }
        *out = static_cast<float>(d);
        return Status::Ok();
    }
    Status Int(const std::string& key, int32_t* out, int32_t lo, int32_t hi) const {
        if (!j_.contains(key)) {
            return Status::Ok();
        }
        const json& v = j_.at(key);
        // The parser stores 2.0 as a floating-point number, so it is refused here even though its
        // value is whole.
        if (!v.is_number_integer()) {
            return Error(key, "expected a whole number");
        }
        // Read as 64 bits so that 3000000000 meets the range check as itself instead of wrapping
        // when narrowed to int32_t.
        const int64_t i = v.get<int64_t>();
        if (i < lo || i > hi) {
            return Error(key, std::to_string(i) + " is outside " + std::to_string(lo) + " to " +
                                  std::to_string(hi));
        }
        *out = static_cast<int32_t>(i);
        return Status::Ok();
    }
    Status Bool(const std::string& key, bool* out) const {
        if (!j_.contains(key)) {
            return Status::Ok();
        }
        if (!j_.at(key).is_boolean()) {
            return Error(key, "expected true or false");
        }
        *out = j_.at(key).get<bool>();
        return Status::Ok();
    }

private:
    const json& j_;
    std::string file_;
    std::string path_;
};

// Returns from the enclosing function on the first failed Status, so it fits only functions that
// return Status. The do/while wrapper makes it one statement, and expr is evaluated once.
#define MV_TRY(expr)                                                                               \
    do {                                                                                           \
        if (Status s_ = (expr); !s_) {                                                             \
            return s_;                                                                             \
        }                                                                                          \
    } while (false)

constexpr float kLongest = 3600.0f; // no ad timing is ever an hour

// The three timings that may be switched off accept values down to -1, so a file can spell out the
// "never" default as well as leave the key out.
Status ReadBehaviour(const ObjectReader& r, AdNetworkBehaviour* b) {
    MV_TRY(r.Number("fill_rate", &b->fill_rate, 0.0f, 1.0f));
    MV_TRY(r.Number("load_latency", &b->load_latency, 0.0f, kLongest));
    MV_TRY(r.Int("load_error_code", &b->load_error_code, -100000, 100000));
    MV_TRY(r.Bool("display_failure", &b->display_failure));
    MV_TRY(r.Number("close_early_after", &b->close_early_after, -1.0f, kLongest));
    MV_TRY(r.Number("click_after", &b->click_after, -1.0f, kLongest));
    MV_TRY(r.Number("watch_to_close", &b->watch_to_close, -1.0f, kLongest));
    return Status::Ok();
}

// The key must be present, because At throws on a missing one; the caller checks Has first. A
// medium rectangle has no name in this table, so a creative cannot ask for that format.
Status ReadFormat(const ObjectReader& r, const std::string& key, AdFormat* out) {
    const json& v = r.At(key);
    static const std::pair<const char*, AdFormat> kNames[] = {
        {"interstitial", AdFormat::Interstitial},
        {"rewarded", AdFormat::Rewarded},
        {"banner", AdFormat::Banner},
    };
    if (v.is_string()) {
        for (const auto& [name, format] : kNames) {
            if (v.get<std::string>() == name) {
                *out = format;
                return Status::Ok();
            }
        }
    }
    return r.Error(key, "expected \"interstitial\", \"rewarded\" or \"banner\"");
}

// Alpha is optional and defaults to opaque: [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6, 1). Channels
// are fractions, so [255, 0, 0] is refused. The colour is written only after every channel has
// passed.
Status ReadColour(const ObjectReader& r, const std::string& key, Color* out) {
    if (!r.Has(key)) {
        return Status::Ok();
    }
    const json& v = r.At(key);
    if (!v.is_array() || v.size() < 3 || v.size() > 4) {
        return r.Error(key, "expected a colour [r, g, b] or [r, g, b, a]");
    }
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number() || v[i].get<double>() < 0.0 || v[i].get<double>() > 1.0) {
            return r.Error(key, "colour channels are numbers from 0 to 1");
        }
        c[i] = v[i].get<float>();
    }
    *out = Color{c[0], c[1], c[2], c[3]};
    return Status::Ok();
}

// Fills *m as it goes, so a failure can leave it half filled; the caller then drops the whole
// settings object. The list of networks is required, the creatives are not.
Status ReadMediation(const ObjectReader& r, const std::set<std::string>& networks,
                     const AdsTemplateSource& templates, AdMediationSettings* m) {
    MV_TRY(r.OnlyKeys({"networks", "creatives", "rewarded_countdown", "interstitial_countdown",
                       "fullscreen_view", "banner_view", "seed"}));
    MV_TRY(r.Number("rewarded_countdown", &m->rewarded_countdown, 0.0f, 60.0f));
    MV_TRY(r.Number("interstitial_countdown", &m->interstitial_countdown, 0.0f, 60.0f));
    // Int writes an int32_t while the setting is 64 bits wide, hence the local. The lower bound of
    // 0 keeps the cast from turning a negative into a huge seed.
    int32_t seed = 1;
    MV_TRY(r.Int("seed", &seed, 0, 1 << 30));
    m->seed = static_cast<uint64_t>(seed);
    // The key also picks the destination field at the end of the loop, where anything but
    // "fullscreen_view" goes to banner_view; a third view key would need that choice extended.
    for (const char* key : {"fullscreen_view", "banner_view"}) {
        std::string file;
        MV_TRY(r.Text(key, &file, false));
        // A view that is absent or named by an empty text keeps its null pointer and is not an
        // error.
        if (file.empty()) {
            continue;
        }
        Status s = Status::Ok();
        // The settings keep only a raw pointer, so whoever supplies the template must keep it
        // alive for as long as they are used. A source that tests false counts as a failed load.
        const Template* t = templates ? templates(file, &s) : nullptr;
        if (t == nullptr) {
            return r.Error(key, "template " + file + " does not load: " + s.message());
        }
        (std::string(key) == "fullscreen_view" ? m->fullscreen_view : m->banner_view) = t;
    }
    // An empty list is refused too, since a waterfall with no network could never fill a load.
    if (!r.Has("networks") || !r.At("networks").is_array() || r.At("networks").empty()) {
        return r.Error("networks", "expected a list of at least one network");
    }
    const json& list = r.At("networks");
    for (size_t i = 0; i < list.size(); ++i) {
        // The index becomes part of the path, so an error in the second network points at
        // "/mediation/networks/1".
        const std::string path = r.Path("networks") + "/" + std::to_string(i);
        if (!list[i].is_object()) {
            return Status::Error(r.File() + ": " + path + ": expected an object");
        }
        ObjectReader n(list[i], r.File(), path);
        MV_TRY(
            n.OnlyKeys({"name", "fill_rate", "load_latency", "load_error_code", "display_failure",
                        "close_early_after", "click_after", "watch_to_close"}));
        AdNetworkSettings net;
        MV_TRY(n.Text("name", &net.name, true));
        // Names are matched exactly against the set the caller passes in, so a plugged-in network
        // must be in that set before the file is loaded.
        if (networks.count(net.name) == 0) {
            return n.Error("name", "unknown network \"" + net.name + "\"");
        }
        MV_TRY(ReadBehaviour(n, &net.behaviour));
        // File order is kept, and it is the order in which the networks are asked.
        m->networks.push_back(std::move(net));
    }
    if (r.Has("creatives")) {
        const json& cs = r.At("creatives");
        if (!cs.is_array()) {
            return r.Error("creatives", "expected a list");
        }
        for (size_t i = 0; i < cs.size(); ++i) {
            const std::string path = r.Path("creatives") + "/" + std::to_string(i);
            if (!cs[i].is_object()) {
                return Status::Error(r.File() + ": " + path + ": expected an object");
            }
            ObjectReader c(cs[i], r.File(), path);
            MV_TRY(c.OnlyKeys({"id", "format", "title", "body", "image", "background"}));
            AdCreative creative;
            MV_TRY(c.Text("id", &creative.id, true));
            // Checked here because ReadFormat would throw on a missing key instead of returning an
            // error.
            if (!c.Has("format")) {
                return c.Error("format", "missing");
            }
            MV_TRY(ReadFormat(c, "format", &creative.format));
            MV_TRY(c.Text("title", &creative.title_key, false));
            MV_TRY(c.Text("body", &creative.body_key, false));
            MV_TRY(c.Text("image", &creative.image, false));
            MV_TRY(ReadColour(c, "background", &creative.background));
            m->creatives.push_back(std::move(creative));
        }
    }
    return Status::Ok();
}

} // namespace

Status LoadAdsSettings(const std::string& content_dir, const std::string& file,
                       const std::set<std::string>& networks, const AdsTemplateSource& templates,
                       std::unique_ptr<AdsSettings>* out) {
    std::ifstream in(content_dir + "/" + file, std::ios::binary);
    if (!in) {
        return Status::Error(file + ": cannot be read (looked for " + content_dir + "/" + file +
                             ")");
    }
    std::ostringstream text;
    text << in.rdbuf();
    // A number past a double's range or a nesting past sense is a parse
    // failure here, never an exception out of the loader.
    const json j = json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        return Status::Error(file + ": not valid JSON");
    }
    // Valid JSON may still be a list or a bare number, on which the reader's key lookups would
    // throw.
    if (!j.is_object()) {
        return Status::Error(file + ": /: expected an object");
    }
    // Filled apart from *out, so any early return below frees it and leaves the caller's pointer
    // untouched.
    auto s = std::make_unique<AdsSettings>();
    s->SetFile(file);
    const ObjectReader r(j, file, "");
    MV_TRY(r.OnlyKeys({"sdkKey", "rewardedIdAndroid", "rewardedIdIOS", "rewardedLoadDelay",
                       "editorRewardedReady", "editorRewardedWatchTime", "interstitialIdAndroid",
                       "interstitialIdIOS", "f_InterstitialDelay", "minInterstitialLevel",
                       "interstitialLoadDelay", "editorInterstitialReady",
                       "editorInterstitialWatchTime", "bannerIdAndroid", "bannerIdIOS",
                       "bannerCreateDelay", "bannerShowHideDelay", "loadRetryCap", "mediation"}));
    // A missing or empty key still loads; it is the SDK that later declines to initialise with it.
    MV_TRY(r.Text("sdkKey", &s->sdkKey, false));
    // Both platforms' units are required whatever the build, so a file that names only the Android
    // ones is refused.
    for (const auto& [key, field] : std::initializer_list<std::pair<const char*, std::string*>>{
             {"rewardedIdAndroid", &s->rewardedIdAndroid},
             {"rewardedIdIOS", &s->rewardedIdIOS},
             {"interstitialIdAndroid", &s->interstitialIdAndroid},
             {"interstitialIdIOS", &s->interstitialIdIOS},
             {"bannerIdAndroid", &s->bannerIdAndroid},
             {"bannerIdIOS", &s->bannerIdIOS}}) {
        MV_TRY(r.Text(key, field, true));
    }
    MV_TRY(r.Number("rewardedLoadDelay", &s->rewardedLoadDelay, 0.0f, kLongest));
    MV_TRY(r.Bool("editorRewardedReady", &s->editorRewardedReady));
    MV_TRY(r.Number("editorRewardedWatchTime", &s->editorRewardedWatchTime, 0.0f, kLongest));
    MV_TRY(r.Number("f_InterstitialDelay", &s->f_InterstitialDelay, 0.0f, kLongest));
    MV_TRY(r.Int("minInterstitialLevel", &s->minInterstitialLevel, 0, 1000000));
    MV_TRY(r.Number("interstitialLoadDelay", &s->interstitialLoadDelay, 0.0f, kLongest));
    MV_TRY(r.Bool("editorInterstitialReady", &s->editorInterstitialReady));
    MV_TRY(
        r.Number("editorInterstitialWatchTime", &s->editorInterstitialWatchTime, 0.0f, kLongest));
    MV_TRY(r.Number("bannerCreateDelay", &s->bannerCreateDelay, 0.0f, kLongest));
    MV_TRY(r.Number("bannerShowHideDelay", &s->bannerShowHideDelay, 0.0f, kLongest));
    // Gives negative numbers their own message before the range check: -3 stops here, while 1.5
    // goes on to Number and fails as outside 2 to 3600. A value that is not a number also falls
    // through, to be refused there by type.
    if (r.Has("loadRetryCap") && r.At("loadRetryCap").is_number() &&
        r.At("loadRetryCap").get<double>() < 0.0) {
        return r.Error("loadRetryCap", "a back-off cannot be negative");
    }
    MV_TRY(r.Number("loadRetryCap", &s->loadRetryCap, 2.0f, kLongest));
    if (!r.Has("mediation") || !r.At("mediation").is_object()) {
        return r.Error("mediation", "expected an object with the networks");
    }
    // The temporary reader lives until the call returns, and the JSON it refers to belongs to j,
    // which lasts to the end of this function.
    MV_TRY(ReadMediation(ObjectReader(r.At("mediation"), file, "/mediation"), networks, templates,
                         &s->mediation));
    *out = std::move(s);
    return Status::Ok();
}

} // namespace mv
