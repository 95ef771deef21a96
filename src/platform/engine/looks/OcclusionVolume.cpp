/*
 * Turns the boxes and floors below an object into a grid that tells, per cell, how near a surface
 * is and how much sky is open above. grid() gathers the shapes on its first call and hands them to
 * bakeOcclusion, which measures the boxes, sizes the grid, fills the distances and then derives
 * the sky from them, so those steps can't be swapped. The accessors of OcclusionGrid read the
 * packed bytes back and rely on the same cell order and on samples lying at cell centres.
 */
#include "platform/engine/looks/OcclusionVolume.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/FieldVisitor.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/looks/MeshRenderer.h"

namespace engine {

namespace {

// A box as the bake measures it: its centre, its axes as unit vectors and its half size along
// each, in world units (placements without shear, as the scene's are).
struct Measured {
    Vec3 centre{0};
    Vec3 axis[3];
    Vec3 half{0};
    Vec3 reachLo{0}, reachHi{0};  // its bounds in the world
};

// Since the box is a unit box, each column of its matrix is one full edge in the world: a column
// (0, 3, 0) gives the axis (0, 1, 0) and a half size of 1.5.
Measured measure(const OccluderBox& box) {
    Measured m;
    m.centre = Vec3(box.model[3]);
    Vec3 extent{0};
    for (int i = 0; i < 3; ++i) {
        const Vec3 column = Vec3(box.model[i]);
        const float length = glm::length(column);
        // A column of zero length gets a zero axis, since dividing by it would put NaN into the
        // distances.
        m.axis[i] = length > 0 ? column / length : Vec3{0};
        m.half[i] = 0.5f * length;
        // Adding the absolute half edges bounds a turned box too: sides of 2 turned by 45 degrees
        // reach 0.707 + 0.707 = 1.414 from the centre.
        extent += glm::abs(column) * 0.5f;
    }
    m.reachLo = m.centre - extent;
    m.reachHi = m.centre + extent;
    return m;
}

float distanceTo(const Measured& m, const Vec3& p) {
    const Vec3 d = p - m.centre;
    Vec3 outside;
    // Measured along the box's own axes, with negative values cut to 0, so a point inside is at
    // distance 0. Points 3 past one face and 4 past another are 5 away.
    for (int i = 0; i < 3; ++i) outside[i] = std::max(std::abs(glm::dot(d, m.axis[i])) - m.half[i], 0.f);
    return glm::length(outside);
}

std::uint8_t toByte(float value01) {
    // The clamp comes first because a value past 255 would wrap around in the byte.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value01, 0.f, 1.f) * 255.f));
}

}  // namespace

float OcclusionGrid::distanceAt(int x, int y, int z) const {
    // Nothing is checked here: x, y and z must lie inside the grid. In a grid 4 wide and 3 high,
    // cell (1, 2, 1) is number 12 + 8 + 1 = 21, so its distance is byte 42 and its sky byte 43.
    const std::size_t i = 2 * (std::size_t(z) * sizeY * sizeX + std::size_t(y) * sizeX + std::size_t(x));
    return cells[i] / 255.f * kMostDistance;
}

float OcclusionGrid::skyAt(int x, int y, int z) const {
    const std::size_t i = 2 * (std::size_t(z) * sizeY * sizeX + std::size_t(y) * sizeX + std::size_t(x));
    return cells[i + 1] / 255.f;
}

void OcclusionGrid::cellOf(const Vec3& world, int& x, int& y, int& z) const {
    // Taking off half a cell puts whole numbers at the centres: with cells of 0.5, a point 0.7
    // from the origin gives 0.9, which rounds to cell 1, centred at 0.75.
    const Vec3 at = (world - origin) / cellSize - 0.5f;
    // The inner max keeps the clamp's range valid for an empty grid; the 0 it then gives has no
    // cell behind it.
    x = std::clamp(int(std::lround(at.x)), 0, std::max(sizeX - 1, 0));
    y = std::clamp(int(std::lround(at.y)), 0, std::max(sizeY - 1, 0));
    z = std::clamp(int(std::lround(at.z)), 0, std::max(sizeZ - 1, 0));
}

OcclusionGrid bakeOcclusion(std::span<const OccluderBox> boxes, std::span<const float> groundHeights, float cellSize,
                            int mostCellsPerAxis) {
    OcclusionGrid grid;
    // Written as a negation so that a NaN cell size is refused as well.
    if (boxes.empty() || !(cellSize > 0) || mostCellsPerAxis < 1) return grid;
    constexpr float kFar = OcclusionGrid::kMostDistance;

    std::vector<Measured> measured;
    measured.reserve(boxes.size());
    Vec3 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    for (const OccluderBox& box : boxes) {
        measured.push_back(measure(box));
        lo = glm::min(lo, measured.back().reachLo);
        hi = glm::max(hi, measured.back().reachHi);
    }
    lo -= Vec3{kFar};
    hi += Vec3{kFar};
    const Vec3 span = hi - lo;
    // One size serves all three axes, so the longest decides: a span of 400 with at most 320 cells
    // makes them 1.25 across even if 0.5 was asked for.
    cellSize = std::max(cellSize, std::max({span.x, span.y, span.z}) / float(mostCellsPerAxis));
    grid.origin = lo;
    grid.cellSize = cellSize;
    grid.sizeX = std::max(1, int(std::ceil(span.x / cellSize)));
    grid.sizeY = std::max(1, int(std::ceil(span.y / cellSize)));
    grid.sizeZ = std::max(1, int(std::ceil(span.z / cellSize)));
    const int nx = grid.sizeX, ny = grid.sizeY, nz = grid.sizeZ;
    const auto index = [&](int x, int y, int z) { return (std::size_t(z) * ny + y) * nx + x; };
    const auto centreOf = [&](int x, int y, int z) {
        return lo + (Vec3{float(x), float(y), float(z)} + 0.5f) * cellSize;
    };

    // Distances: each box lowers the cells within reach of it.
    std::vector<float> distance(std::size_t(nx) * ny * nz, kFar);
    for (const Measured& m : measured) {
        // The box's reach in cell numbers, rounded outward and cut to the grid. Cells left out are
        // at least kFar away, so the value they started with already holds.
        const Vec3 from = (m.reachLo - kFar - lo) / cellSize - 0.5f;
        const Vec3 to = (m.reachHi + kFar - lo) / cellSize - 0.5f;
        const int x0 = std::max(0, int(std::floor(from.x))), x1 = std::min(nx - 1, int(std::ceil(to.x)));
        const int y0 = std::max(0, int(std::floor(from.y))), y1 = std::min(ny - 1, int(std::ceil(to.y)));
        const int z0 = std::max(0, int(std::floor(from.z))), z1 = std::min(nz - 1, int(std::ceil(to.z)));
        for (int z = z0; z <= z1; ++z)
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    float& d = distance[index(x, y, z)];
                    d = std::min(d, distanceTo(m, centreOf(x, y, z)));
                }
    }
    // A ground is a surface under the whole grid.
    for (const float top : groundHeights)
        for (int z = 0; z < nz; ++z)
            for (int y = 0; y < ny; ++y) {
                // Height doesn't depend on x, so one value serves the row. Cells below the floor
                // get 0 and so count as solid in the sky pass.
                const float height = std::max(centreOf(0, y, z).y - top, 0.f);
                for (int x = 0; x < nx; ++x) {
                    float& d = distance[index(x, y, z)];
                    d = std::min(d, height);
                }
            }

    // The sky from the top down: a cell at a surface sees none; below, a cell sees what the
    // cells above it saw, spread over its neighbours (a cone of sky, so a roof's shade is soft
    // at its edges and a tunnel darkens away from its mouths).
    std::vector<float> sky(distance.size(), 1.f);
    std::vector<float> layer(std::size_t(nx) * nz), spread(layer.size());
    const float solid = 0.5f * cellSize;
    // Each layer reads the finished one above it, so the order must be downward.
    for (int y = ny - 1; y >= 0; --y) {
        if (y == ny - 1) {
            std::fill(layer.begin(), layer.end(), 1.f);
        } else {
            for (int z = 0; z < nz; ++z)
                for (int x = 0; x < nx; ++x) layer[std::size_t(z) * nx + x] = sky[index(x, y + 1, z)];
            // Beyond the grid lies open sky.
            const auto at = [&](const std::vector<float>& l, int x, int z) {
                return x < 0 || z < 0 || x >= nx || z >= nz ? 1.f : l[std::size_t(z) * nx + x];
            };
            // Two passes of three, along x and then z, average a 3 by 3 patch. Under one dark cell
            // in an open layer the first pass gives 2/3 in three cells, the second 8/9 in nine.
            // Each pass writes to a buffer other than the one it reads, or it would average its
            // own results.
            for (int z = 0; z < nz; ++z)
                for (int x = 0; x < nx; ++x)
                    spread[std::size_t(z) * nx + x] = (at(layer, x - 1, z) + at(layer, x, z) + at(layer, x + 1, z)) / 3;
            for (int z = 0; z < nz; ++z)
                for (int x = 0; x < nx; ++x)
                    layer[std::size_t(z) * nx + x] = (at(spread, x, z - 1) + at(spread, x, z) + at(spread, x, z + 1)) / 3;
        }
        for (int z = 0; z < nz; ++z)
            for (int x = 0; x < nx; ++x)
                sky[index(x, y, z)] = distance[index(x, y, z)] < solid ? 0.f : layer[std::size_t(z) * nx + x];
    }

    grid.cells.resize(distance.size() * 2);
    for (std::size_t i = 0; i < distance.size(); ++i) {
        grid.cells[2 * i] = toByte(distance[i] / kFar);
        grid.cells[2 * i + 1] = toByte(sky[i]);
    }
    return grid;
}

void OcclusionVolume::onEnable() {
    Roster<OcclusionVolume>::join(*this, rosterPlace_);
}
void OcclusionVolume::onDisable() {
    Roster<OcclusionVolume>::leave(*this, rosterPlace_);
}

void OcclusionVolume::describe(FieldVisitor& v) {
    // The baked grid is left out, as it follows from this size and the shapes; changing the size
    // after the bake has no effect.
    v.field("cellSize", cellSize);
}

const OcclusionGrid& OcclusionVolume::grid() const {
    if (baked_) return grid_;
    // Set apart from the grid itself, so that an empty result is remembered too and the tree isn't
    // searched on every call.
    baked_ = true;
    using Shape = MeshRenderer::Shape;
    std::vector<OccluderBox> boxes;
    object().forEachComponentInTree<MeshRenderer>([&](const MeshRenderer& r) {
        if (!r.enabled() || !r.lit || r.color.a < 1 || !isWorldSurface(r.material)) return;
        const Mat4& model = r.transform().localToWorld();
        switch (r.shape) {
            case Shape::Box:
                boxes.push_back({model});
                break;
            case Shape::Cylinder:  // 2 tall, 1 across: its box
                // The scale stands on the right, so it stretches the unit box before the model
                // places it.
                boxes.push_back({model * glm::scale(Mat4{1}, Vec3{1, 2, 1})});
                break;
            default:
                break;
        }
    });
    // The ground under them: what a plane holds up is the floor everywhere under the grid
    // (the plane itself reaches far past, to the horizon).
    std::vector<float> grounds;
    // Only the height of a plane's position counts, not its turn or size. Planes without any box
    // still give an empty grid.
    object().forEachComponentInTree<MeshRenderer>([&](const MeshRenderer& r) {
        if (r.enabled() && r.shape == Shape::Plane && isWorldSurface(r.material))
            grounds.push_back(r.transform().position().y);
    });
    grid_ = bakeOcclusion(boxes, grounds, cellSize);
    return grid_;
}

}  // namespace engine
