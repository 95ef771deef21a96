/*
 * Builds vertex and index lists on the CPU, in each shape's local space. Flat faces go through
 * addQuad; round shapes are outlined as rings, bottom to top, that lathe sweeps around the y axis.
 * These helpers append to the MeshData they are given and offset indices by the vertices already
 * there, so a cylinder's side and caps can share one mesh. primitiveMesh picks the builder, and
 * staticMesh works alone on scene data.
 */
#include "platform/render/MeshData.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace render {

namespace {

using engine::Vec3;

// The corners must follow each other around the edge: the two triangles, 0-1-2 and 0-2-3, share
// the diagonal from a to c.
void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    const auto base = std::uint32_t(m.vertices.size());
    for (const Vec3& p : {a, b, c, d}) m.vertices.push_back({p, normal});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData box() {
    MeshData m;
    const float h = 0.5f;
    // For each axis the other two span the face: axis 1 (y) gives u along z and v along x. The
    // corner order does not change with `sign`, so opposite faces wind opposite ways seen from
    // outside; SceneRenderer draws the scene with face culling off.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.f, 1.f}) {
            Vec3 n(0), u(0), v(0);
            n[axis] = sign;
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            const Vec3 c = n * h;
            addQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    return m;
}

// A surface of revolution about y: `profile` gives (radius, y, normal radius, normal y)
// rings from bottom to top.
struct Ring {
    float radius, y, nr, ny;
};

// Each ring gets segments + 1 vertices, the last one repeating the first position, so the closing
// quad can use a + 1 like the others instead of wrapping round.
void lathe(MeshData& m, const std::vector<Ring>& rings, int segments) {
    const auto base = std::uint32_t(m.vertices.size());
    for (const Ring& ring : rings)
        for (int s = 0; s <= segments; ++s) {
            const float a = glm::two_pi<float>() * float(s) / float(segments);
            const float cx = std::sin(a), cz = std::cos(a);
            m.vertices.push_back(
                {{ring.radius * cx, ring.y, ring.radius * cz}, {ring.nr * cx, ring.ny, ring.nr * cz}});
        }
    const auto stride = std::uint32_t(segments + 1);
    // Written as r + 1 < size so that an empty list makes no bands; size() - 1 would wrap. With 12
    // segments the stride is 13, so band 1 starts with a = 13, b = 14, c = 26, d = 27.
    for (std::uint32_t r = 0; r + 1 < rings.size(); ++r)
        for (std::uint32_t s = 0; s < std::uint32_t(segments); ++s) {
            const std::uint32_t a = base + r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            for (std::uint32_t i : {a, c, b, b, c, d}) m.indices.push_back(i);
        }
}

// Rings of a hemisphere of `radius` centred at height `centreY`, from its pole
// (`upper` false: the bottom pole) to the equator, or from the equator up.
void hemisphereRings(std::vector<Ring>& rings, float radius, float centreY, bool upper, int steps) {
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        // The angle runs from -90 to 0 degrees for the lower half and from 0 to 90 for the upper,
        // so its cosine and sine are also the outward normal. Half way up a lower half of radius
        // 0.5, the ring is about 0.354 wide and 0.354 below the centre.
        const float phi =
            upper ? t * glm::half_pi<float>() : -glm::half_pi<float>() + t * glm::half_pi<float>();
        rings.push_back(
            {radius * std::cos(phi), centreY + radius * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
}

MeshData sphere(bool coarse) {
    MeshData m;
    std::vector<Ring> rings;
    hemisphereRings(rings, 0.5f, 0, false, coarse ? 4 : 12);
    // Both halves produce the equator; keeping the two would add a band of zero height.
    rings.pop_back();
    hemisphereRings(rings, 0.5f, 0, true, coarse ? 4 : 12);
    lathe(m, rings, coarse ? 12 : 32);
    return m;
}

MeshData capsule(bool coarse) {
    MeshData m;
    std::vector<Ring> rings;
    // Both equators stay here: they lie at y = -0.5 and 0.5, and the band lathe puts between them
    // is the straight side. The poles reach -1 and 1.
    hemisphereRings(rings, 0.5f, -0.5f, false, coarse ? 3 : 8);
    hemisphereRings(rings, 0.5f, 0.5f, true, coarse ? 3 : 8);
    lathe(m, rings, coarse ? 10 : 24);
    return m;
}

MeshData cylinder(bool coarse) {
    MeshData m;
    const int sides = coarse ? 10 : 32;
    lathe(m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, sides);
    // Caps as flat fans.
    for (float sign : {-1.f, 1.f}) {
        // Caps have vertices of their own because their normals point along y while the side's
        // point outwards. With 10 sides the side uses vertices 0 to 21, the first cap's centre is
        // 22, its rim 23 to 33, and its last triangle 22, 32, 33.
        const auto centre = std::uint32_t(m.vertices.size());
        m.vertices.push_back({{0, sign, 0}, {0, sign, 0}});
        for (int s = 0; s <= sides; ++s) {
            const float a = glm::two_pi<float>() * float(s) / float(sides);
            m.vertices.push_back({{0.5f * std::sin(a), sign, 0.5f * std::cos(a)}, {0, sign, 0}});
        }
        for (std::uint32_t s = 0; s < std::uint32_t(sides); ++s)
            for (std::uint32_t i : {centre, centre + 1 + s, centre + 2 + s}) m.indices.push_back(i);
    }
    return m;
}

MeshData plane() {
    MeshData m;
    addQuad(m, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
    return m;
}

}  // namespace

MeshData primitiveMesh(engine::MeshRenderer::Shape shape, Detail detail) {
    const bool coarse = detail == Detail::Coarse;
    switch (shape) {
        case engine::MeshRenderer::Shape::Box:
            return box();
        case engine::MeshRenderer::Shape::Sphere:
            return sphere(coarse);
        case engine::MeshRenderer::Shape::Capsule:
            return capsule(coarse);
        case engine::MeshRenderer::Shape::Cylinder:
            return cylinder(coarse);
        case engine::MeshRenderer::Shape::Plane:
            return plane();
        case engine::MeshRenderer::Shape::Mesh:
            break;
    }
    return {};
}

MeshData staticMesh(const std::vector<engine::Vec3>& positions, const std::vector<int>& triangles) {
    MeshData m;
    const auto count = int(positions.size());
    // One or two indices left over at the end are ignored: with 7 indices, t stops after 3.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        const float len = glm::length(n);
        // A triangle without area has no direction to normalise; it is kept with an upward normal,
        // which avoids dividing by zero.
        const Vec3 normal = len > 0 ? n / len : Vec3(0, 1, 0);
        const auto base = std::uint32_t(m.vertices.size());
        for (int i : {a, b, c}) m.vertices.push_back({positions[i], normal});
        for (std::uint32_t i = 0; i < 3; ++i) m.indices.push_back(base + i);
    }
    return m;
}

}  // namespace render
