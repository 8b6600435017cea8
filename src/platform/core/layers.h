// Layers and sets of layers. An object is on one of 32 layers, named by index
// in content/project.json; queries, contacts and the navigation build take a
// mask of layers. A component field of type LayerSet is a mask a designer
// writes as a list of layer names (["Level", "Npc"]); the content loader
// resolves the names through the project's layer table once, at load, and
// refuses a raw number, so reordering project.json cannot silently change
// what a mask means.
#pragma once

#include <cstdint>

namespace mv {

constexpr int kLayerCount = 32;
using LayerMask = uint32_t;

struct LayerSet {
    LayerMask mask = 0;

    static constexpr LayerSet All() { return {0xFFFFFFFFu}; }
    // Whether the layer (0 to 31) is in the set; false for any other number.
    constexpr bool Has(int layer) const {
        return layer >= 0 && layer < kLayerCount &&
               ((mask >> static_cast<unsigned>(layer)) & 1u) != 0;
    }
    friend constexpr bool operator==(LayerSet a, LayerSet b) = default;
};

} // namespace mv
