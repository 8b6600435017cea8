#include "app/trace_writer.h"

#include "platform/core/world.h"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

namespace mv {
namespace {

using json = nlohmann::ordered_json;

// Values are kept as set; nested blocks are kept apart and merged when the
// line is written, so no reference into a growing JSON value is ever held.
class JsonBlock final : public TraceBlock {
public:
    void Set(std::string_view key, bool value) override { value_[std::string(key)] = value; }
    void Set(std::string_view key, int64_t value) override { value_[std::string(key)] = value; }
    void Set(std::string_view key, double value) override { value_[std::string(key)] = value; }
    void Set(std::string_view key, std::string_view value) override {
        value_[std::string(key)] = std::string(value);
    }
    TraceBlock& Child(std::string_view key) override {
        for (auto& [k, child] : children_) {
            if (k == key) {
                return *child;
            }
        }
        children_.emplace_back(std::string(key), std::make_unique<JsonBlock>());
        return *children_.back().second;
    }
    TraceBlock& Append(std::string_view list_key) override {
        lists_.emplace_back(std::string(list_key), std::make_unique<JsonBlock>());
        return *lists_.back().second;
    }
    json ToJson() const {
        json out = value_.is_null() ? json::object() : value_;
        for (const auto& [k, child] : children_) {
            out[k] = child->ToJson();
        }
        for (const auto& [k, item] : lists_) {
            json& list = out[k];
            if (!list.is_array()) {
                list = json::array();
            }
            list.push_back(item->ToJson());
        }
        return out;
    }

private:
    json value_;
    std::vector<std::pair<std::string, std::unique_ptr<JsonBlock>>> children_;
    std::vector<std::pair<std::string, std::unique_ptr<JsonBlock>>> lists_;
};

} // namespace

TraceWriter::~TraceWriter() { (void)Close(); }

Status TraceWriter::Open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) {
        return Status::Error("--trace: cannot write \"" + path + "\": " + std::strerror(errno));
    }
    return Status::Ok();
}

void TraceWriter::WriteLine(const std::string& text) {
    if (file_ == nullptr) {
        return;
    }
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() ||
        std::fputc('\n', file_) == EOF) {
        failed_ = true;
    }
}

void TraceWriter::WriteLog(int64_t frame, const LogLine& line) {
    json j;
    j["frame"] = frame;
    j["log"] = line.level == LogLevel::Error     ? "error"
               : line.level == LogLevel::Verbose ? "verbose"
                                                 : "info";
    j["text"] = line.text;
    WriteLine(j.dump(-1, ' ', false, json::error_handler_t::replace));
}

void TraceWriter::WriteFrame(World& world) {
    json j;
    j["frame"] = world.FrameCount();
    j["time"] = world.GameTimeExact();
    j["real_time"] = world.RealTimeExact();
    j["scale"] = world.TimeScale();
    j["physics_steps"] = world.PhysicsStepCount();
    j["objects"] = world.ObjectCount();
    const Input& input = world.GetInput();
    j["pointer"] = {{"held", input.PointerHeld()},
                    {"x", input.PointerPosition().x},
                    {"y", input.PointerPosition().y}};
    for (const TraceSource& source : world.Registry().TraceSources()) {
        JsonBlock block;
        if (source.provider(world, block)) {
            j[source.name] = block.ToJson();
        }
    }
    WriteLine(j.dump(-1, ' ', false, json::error_handler_t::replace));
}

bool TraceWriter::Close() {
    if (file_ == nullptr) {
        return !failed_;
    }
    const bool flushed = std::fclose(file_) == 0;
    file_ = nullptr;
    return flushed && !failed_;
}

} // namespace mv
