/*
 * Builds a shared triangle tree from plain vertex and index lists and gives it to the collider as
 * its shape. setMesh builds from the new lists before replacing anything, while onEnable builds
 * only if no tree is present, so one handed over earlier is used as it stands. Broken geometry
 * surfaces as std::invalid_argument, which both turn into a log line. appendWorldTriangles reads
 * the raw lists instead of the tree, so it does its own index checks.
 */
#include "platform/physics/MeshCollider.h"

#include <stdexcept>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"

namespace physics {

void MeshCollider::describe(engine::FieldVisitor& v) {
    Collider::describe(v);
    v.field("vertices", vertices);
    v.field("triangles", triangles);
    v.field("navigationStatic", navigationStatic);
}

std::shared_ptr<const TriangleMesh> MeshCollider::build(const std::vector<engine::Vec3>& vertices,
                                                        const std::vector<int>& triangles) {
    std::vector<std::uint32_t> indices;
    indices.reserve(triangles.size());
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        // Must come before the cast: -1 would turn into 4294967295 and the message could no longer
        // show the real value.
        if (triangles[i] < 0)
            throw std::invalid_argument("triangle index " + std::to_string(i) + " is negative (" +
                                        std::to_string(triangles[i]) + ")");
        indices.push_back(static_cast<std::uint32_t>(triangles[i]));
    }
    return std::make_shared<const TriangleMesh>(vertices, std::move(indices));
}

bool MeshCollider::setMesh(std::vector<engine::Vec3> newVertices, std::vector<int> newTriangles) {
    std::shared_ptr<const TriangleMesh> made;
    try {
        // build only reads the lists, so a throw here leaves the old vertices, triangles and tree
        // untouched and still matching.
        made = build(newVertices, newTriangles);
    } catch (const std::invalid_argument& e) {
        if (isAttached()) engine().log().write("MeshCollider on '" + object().path() + "': " + e.what());
        return false;
    }
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    mesh_ = std::move(made);
    return true;  // an enabled collider takes the new shape at the next simulation step
}

void MeshCollider::onEnable() {
    if (!mesh_) {
        try {
            mesh_ = build(vertices, triangles);
        } catch (const std::invalid_argument& e) {
            engine().log().write("MeshCollider on '" + object().path() + "' has no collision: " + e.what());
            // Returning here skips the base class's enable; mesh_ stays null, so the next enable
            // tries the build again.
            return;
        }
    }
    Collider::onEnable();
}

bool MeshCollider::shapeIs(const Shape& sent) const {
    const auto* mesh = std::get_if<MeshShape>(&sent);
    // Compares tree pointers, not geometry: setMesh with identical lists still makes a new tree
    // and counts as a change.
    return mesh && mesh->mesh == mesh_;
}

void MeshCollider::appendWorldTriangles(std::vector<engine::Vec3>& worldVertices,
                                        std::vector<std::uint32_t>& indices) const {
    const engine::Mat4& toWorld = transform().localToWorld();
    // Offset for this mesh's indices in the shared list: with 8 vertices already there, triangle
    // 0, 1, 2 is written as 8, 9, 10.
    const auto base = static_cast<std::uint32_t>(worldVertices.size());
    for (const engine::Vec3& v : vertices) worldVertices.emplace_back(toWorld * engine::Vec4(v, 1.f));
    // An incomplete last triangle is dropped: 7 indices give triangles at 0 and 3 only.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        const int n = static_cast<int>(vertices.size());
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        indices.insert(indices.end(),
                       {base + static_cast<std::uint32_t>(a), base + static_cast<std::uint32_t>(b),
                        base + static_cast<std::uint32_t>(c)});
    }
}

}  // namespace physics
