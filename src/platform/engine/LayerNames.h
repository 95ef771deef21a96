#pragma once
// The game's named layers, declared once. Every scene object sits on one layer (0..31); physics
// queries select layers by mask (physics/Layers.h), and scene files name a layer by its name
// here (a number is still read, so older files load). A layer not in this table has no name and
// is written as its number.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

struct NamedLayer {
    std::string_view name;
    int index;
};

namespace layers {
inline constexpr NamedLayer kWorld{"World", 0};           // level geometry; where every object starts
inline constexpr NamedLayer kUI{"UI", 5};                 // canvases and their widgets
inline constexpr NamedLayer kPlayer{"Player", 8};         // the player's capsule and lean collider
inline constexpr NamedLayer kTerrain{"Terrain", 10};      // ground, rock and slopes
inline constexpr NamedLayer kBuildings{"Buildings", 11};  // walls, houses, containers
inline constexpr NamedLayer kHitBoxes{"HitBoxes", 13};    // the NPCs' hit colliders
inline constexpr NamedLayer kProps{"Props", 20};  // crates, barrels, vehicles: cover that stops a look
}  // namespace layers

inline constexpr std::array kNamedLayers{layers::kWorld,     layers::kUI,       layers::kPlayer, layers::kTerrain,
                                         layers::kBuildings, layers::kHitBoxes, layers::kProps};

// Each name and each index once, every index a layer.
consteval bool layerTableIsSound() {
    for (std::size_t i = 0; i < kNamedLayers.size(); ++i) {
        if (kNamedLayers[i].index < 0 || kNamedLayers[i].index > 31 || kNamedLayers[i].name.empty())
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (kNamedLayers[i].name == kNamedLayers[j].name ||
                kNamedLayers[i].index == kNamedLayers[j].index)
                return false;
    }
    return true;
}
static_assert(layerTableIsSound(), "a layer's name or index is used twice, or an index is not in 0..31");

// The layer called `name`, or nothing when no layer has that name.
constexpr std::optional<int> layerIndex(std::string_view name) {
    for (const NamedLayer& layer : kNamedLayers)
        if (layer.name == name) return layer.index;
    return std::nullopt;
}

// The name of `layer`, or "" when it has none.
constexpr std::string_view layerName(int layer) {
    for (const NamedLayer& named : kNamedLayers)
        if (named.index == layer) return named.name;
    return {};
}

// A set of layers held in a component's field: bit i selects layer i. It is a type of its own,
// not an int, so that scene files and the console show it as the list of its layers' names
// (["World", "Props"]) rather than a number nobody can read. It converts to and from the plain
// 32-bit mask that physics queries take.
struct LayerMask {
    std::uint32_t bits = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(std::uint32_t mask) : bits(mask) {}  // NOLINT: a mask is its bits
    constexpr operator std::uint32_t() const { return bits; }  // NOLINT: as physics takes it
};

}  // namespace engine
