// The per-frame trace of a headless run: each component family may add one
// named block of values to every frame's line (see docs/trace.md).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

class World;

// One block of a frame's trace line; written by a family's trace provider.
class TraceBlock {
public:
    virtual ~TraceBlock() = default;
    virtual void Set(std::string_view key, bool value) = 0;
    virtual void Set(std::string_view key, int64_t value) = 0;
    virtual void Set(std::string_view key, double value) = 0;
    virtual void Set(std::string_view key, std::string_view value) = 0;
    void Set(std::string_view key, int value) { Set(key, static_cast<int64_t>(value)); }
    void Set(std::string_view key, float value) { Set(key, static_cast<double>(value)); }
    void Set(std::string_view key, const char* value) { Set(key, std::string_view(value)); }
    // A nested block (an object) or one entry of a list under key.
    virtual TraceBlock& Child(std::string_view key) = 0;
    virtual TraceBlock& Append(std::string_view list_key) = 0;
};

// Called once per traced frame, after the frame; writes the family's block.
// Return false to leave the block out of this frame (the family is absent).
using TraceProvider = std::function<bool(World& world, TraceBlock& block)>;

struct TraceSource {
    std::string name;
    TraceProvider provider;
};

} // namespace mv
