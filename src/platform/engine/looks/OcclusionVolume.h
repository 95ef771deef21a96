#pragma once
// Ambient occlusion baked for the still shapes of a map: the dark where boxes meet the ground
// and each other (the foot of a wall, the floor beside a crate, the corner of two walls), and
// the dimmer light under a roof or in a tunnel, where little of the sky can be seen.
//
// It sits on a map's root and covers the still shapes below it: boxes, cylinders (as their
// boxes) and planes (the floor under the whole grid) that are lit, opaque and carry a world
// surface material (isWorldSurface: soldiers and effects are left out). A grid of cells over their
// bounds holds per cell
//   - the distance to the nearest such surface, up to kMostDistance; a point whose distances a
//     little way out along its normal are short sits in a corner (the renderer compares them);
//   - how open the sky above it is, 0 under a roof to 1 in the open, softened sideways as a cone
//     of sky would be.
// Baked the first time it is asked for (the renderer asks when it first draws the map), so a
// run that never draws never bakes; the shapes are taken as they stand then.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Roster.h"

namespace engine {

struct OcclusionGrid {
    static constexpr float kMostDistance = 2;  // world units; farther reads as this

    Vec3 origin{0};  // the corner of cell (0, 0, 0), world units
    float cellSize = 0.5f;
    int sizeX = 0, sizeY = 0, sizeZ = 0;
    // Two bytes per cell, x fastest, then y, then z: the distance (0..255 over 0..kMostDistance)
    // and the sky's openness (0..255 over 0..1), sampled at the cells' centres.
    std::vector<std::uint8_t> cells;

    bool empty() const { return cells.empty(); }
    float distanceAt(int x, int y, int z) const;  // world units
    float skyAt(int x, int y, int z) const;       // 0..1
    // The cell whose centre is nearest `world`, clamped into the grid.
    void cellOf(const Vec3& world, int& x, int& y, int& z) const;
};

// A unit box (-0.5..0.5 on each axis) placed in the world by `model`.
struct OccluderBox {
    Mat4 model{1};
};

// The grid over `boxes` with cells `cellSize` across, reaching a margin of kMostDistance past
// them; at most `mostCellsPerAxis` cells along an axis (coarser cells otherwise). Each of
// `groundHeights` is a level floor under the whole grid. No boxes: empty.
OcclusionGrid bakeOcclusion(std::span<const OccluderBox> boxes, std::span<const float> groundHeights,
                            float cellSize, int mostCellsPerAxis = 320);

class OcclusionVolume : public Component {
  public:
    float cellSize = 0.5f;  // world units, > 0

    void describe(FieldVisitor& v) override;

    // The grid of the shapes below the object, baked at the first call.
    const OcclusionGrid& grid() const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    std::size_t rosterPlace_ = Roster<OcclusionVolume>::kNotListed;
    mutable OcclusionGrid grid_;
    mutable bool baked_ = false;
};

}  // namespace engine
