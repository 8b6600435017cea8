// The house network: the game's own promotions. It fills from the creatives
// of the asked format in turn, answers after its load latency, and fails as
// its behaviour says (a fill-rate draw, a fixed error code).
#include "platform/ads/ads.h"
#include "platform/core/random.h"

#include <utility>
#include <vector>

namespace mv {
namespace {

class HouseNetwork final : public IAdNetwork {
public:
    HouseNetwork(const AdNetworkSettings& settings, const std::vector<AdCreative>& creatives,
                 uint64_t seed)
        : name_(settings.name), behaviour_(settings.behaviour), creatives_(creatives),
          random_(seed) {}

    const std::string& Name() const override { return name_; }
    const AdNetworkBehaviour& Behaviour() const override { return behaviour_; }

    void Load(AdFormat format, const std::string& unit,
              std::function<void(const LoadResult&)> done) override {
        pending_.push_back(Pending{format, unit, behaviour_.load_latency, std::move(done)});
    }

    void Step(float real_dt) override {
        // Answers go out after the loop: an answer may start a new load.
        std::vector<std::pair<std::function<void(const LoadResult&)>, LoadResult>> answers;
        for (auto it = pending_.begin(); it != pending_.end();) {
            it->left -= real_dt;
            if (it->left > 0.0f) {
                ++it;
                continue;
            }
            answers.emplace_back(std::move(it->done), Answer(it->format));
            it = pending_.erase(it);
        }
        for (auto& [done, result] : answers) {
            done(result);
        }
    }

private:
    struct Pending {
        AdFormat format;
        std::string unit;
        float left;
        std::function<void(const LoadResult&)> done;
    };

    LoadResult Answer(AdFormat format) {
        LoadResult r;
        if (behaviour_.load_error_code != 0) {
            r.error_code = behaviour_.load_error_code;
            return r;
        }
        // A banner and a rectangle draw from the same stock of small creatives.
        const AdFormat stock = format == AdFormat::MRec ? AdFormat::Banner : format;
        std::vector<const AdCreative*> fitting;
        for (const AdCreative& c : creatives_) {
            if (c.format == stock) {
                fitting.push_back(&c);
            }
        }
        const bool draw_fills =
            behaviour_.fill_rate >= 1.0f ||
            (behaviour_.fill_rate > 0.0f && random_.Range(0.0f, 1.0f) < behaviour_.fill_rate);
        if (fitting.empty() || !draw_fills) {
            r.error_code = kAdErrorNoFill;
            return r;
        }
        r.filled = true;
        r.creative = *fitting[next_++ % fitting.size()];
        return r;
    }

    std::string name_;
    AdNetworkBehaviour behaviour_;
    std::vector<AdCreative> creatives_;
    Random random_;
    std::vector<Pending> pending_;
    size_t next_ = 0;
};

} // namespace

std::unique_ptr<IAdNetwork> MakeHouseNetwork(const AdNetworkSettings& settings,
                                             const std::vector<AdCreative>& creatives,
                                             uint64_t seed) {
    return std::make_unique<HouseNetwork>(settings, creatives, seed);
}

} // namespace mv
