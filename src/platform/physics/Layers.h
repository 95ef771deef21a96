#pragma once
// Physics layers and the masks that select them. Every collider sits on one of 32
// layers (its scene object's layer); every query names the layers it wants as a
// 32-bit mask, built from the layers' names (engine/LayerNames.h).
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "platform/engine/LayerNames.h"

namespace physics {

using LayerMask = std::uint32_t;

inline constexpr int kLayerCount = 32;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr LayerMask kNoLayers = 0u;

// Mask with only `layer` set; an out-of-range layer selects nothing.
constexpr LayerMask layerBit(int layer) {
    return layer >= 0 && layer < kLayerCount ? LayerMask{1} << layer : kNoLayers;
}

constexpr bool maskHasLayer(LayerMask mask, int layer) {
    return (mask & layerBit(layer)) != 0;
}

// The mask of the named layers, made while compiling: an unknown name does not compile.
consteval LayerMask layerMask(std::initializer_list<std::string_view> names) {
    LayerMask mask = kNoLayers;
    for (std::string_view name : names) {
        const std::optional<int> layer = engine::layerIndex(name);
        if (!layer) throw std::invalid_argument("no layer is called that");
        mask |= layerBit(*layer);
    }
    return mask;
}

// Whether a query sees trigger colliders. `WorldDefault` follows the world's
// `queriesHitTriggers` setting (on unless a scene turns it off).
enum class TriggerHits : std::uint8_t { WorldDefault, Ignore, Collide };

}  // namespace physics
