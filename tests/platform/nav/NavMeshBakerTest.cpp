/*
 * Bakes the box level under various settings and probes the result with point queries, polygon
 * counts and debug lines. Most checks share the mesh baked once with default settings; tests that
 * change the settings, the seeds or the geometry bake their own. Failures come back as a false
 * BakeResult with an error text, so tests check the result before they query its mesh.
 */
#include "platform/nav/NavMeshBaker.h"

#include <gtest/gtest.h>

#include "BoxLevel.h"
#include "platform/nav/NavDebugLines.h"
#include "platform/nav/NavQuery.h"

#include <glm/gtc/matrix_transform.hpp>

namespace nav {
namespace {

using engine::Vec3;
using testing::boxLevel;
using testing::kCrate;

TEST(NavMeshBake, FloorIsOnTheMeshButBoxesAndTheAirAreNot) {
    ASSERT_TRUE(boxLevel());
    NavQuery query(boxLevel());
    struct Case {
        const char* where;
        Vec3 point;
        bool onMesh;
    };
    // Points near an edge are set against the agent's clearance. The crate's side is at z = -7, so
    // -7.6 leaves 0.6 m and is on the mesh; the wall's face is at z = 0.25, so 0.35 leaves 0.1 m
    // and is not.
    const Case cases[] = {
        {"floor in the open", {-5, 0, 5}, true},
        {"floor behind the wall", {-5, 0, -5}, true},
        {"floor a little above", {8, 0.3f, 8}, true},
        {"floor beside the crate", {5, 0, -7.6f}, true},
        {"inside the wall", {0, 1, 0}, false},
        {"on top of the wall", {0, 3, 0}, false},
        {"inside the crate", {5, 0.5f, -5}, false},
        {"on top of the crate", {5, 1, -5}, false},
        {"10 m above the floor", {-5, 10, 5}, false},
        {"hugging the wall, inside the agent radius", {0, 0, 0.35f}, false},
        {"beyond the floor's edge", {25, 0, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(query.isOnMesh(c.point), c.onMesh) << c.where;
}

TEST(NavMeshBake, CrateTopsStayWhenIslandsAreKeptOrSeeded) {
    BakeSettings keepAll;
    // By default a small piece that cannot be reached from the floor is dropped, as the crate top
    // is. Keeping such pieces also raises the polygon count above the shared mesh's.
    keepAll.removeUnreachable = false;
    auto all = testing::bakeBoxLevel(keepAll);
    ASSERT_TRUE(all);
    EXPECT_TRUE(NavQuery(all).isOnMesh(kCrate + Vec3{0, 0.5f, 0}));
    EXPECT_GT(all->polygonCount(), boxLevel()->polygonCount());

    // A seed point keeps the piece it lies on even with default settings. It is 0.2 m off the
    // crate's centre, so it need not match the point queried, and the floor has to survive as
    // well.
    BakeResult seeded = bakeNavMesh(testing::boxLevelGeometry(), {}, {kCrate + Vec3{0.2f, 0.5f, 0}});
    ASSERT_TRUE(seeded) << seeded.error;
    NavQuery query(seeded.mesh);
    EXPECT_TRUE(query.isOnMesh(kCrate + Vec3{0, 0.5f, 0}));
    EXPECT_TRUE(query.isOnMesh({-5, 0, 5}));
}

TEST(NavMeshBake, LargeSeparatePiecesAreKept) {
    NavGeometry geometry = testing::boxLevelGeometry();
    // Spans x = 85 to 115 while the main floor ends at 20. No seed is given, so its 30 x 30 m size
    // has to save it, where the 4 x 4 m crate top is dropped.
    geometry.addBox({100, -0.5f, 0}, {15, 0.5f, 15});  // another map, out of reach
    BakeResult result = bakeNavMesh(geometry);
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(NavQuery(result.mesh).isOnMesh({100, 0, 0}));
}

TEST(NavMeshBake, ReportsWhyItFailed) {
    struct Case {
        const char* what;
        NavGeometry geometry;
        const char* expected;
    };
    NavGeometry wallOnly;
    // An upright triangle in the plane x = 0: there is geometry, so the bake gets past the "no
    // static geometry" error and fails for want of a walkable surface.
    wallOnly.addTriangle({0, 0, 0}, {0, 3, 0}, {0, 0, 3});
    NavGeometry huge;
    // addBox takes half extents, so 1000 makes a 2000 m side, or 10,000 cells of 0.2 m each way.
    huge.addBox({0, -0.5f, 0}, {1000, 0.5f, 1000});
    const Case cases[] = {
        {"nothing", NavGeometry{}, "navigation mesh bake failed: the level has no static geometry"},
        {"only a wall", wallOnly,
         "navigation mesh bake failed: nothing in the level is walkable for the agent"},
        {"2 km square", huge,
         "navigation mesh bake failed: the level is 2000.0 by 2000.0 m, too large for one mesh at a cell "
         "size of "
         "0.2 m"},
    };
    for (const Case& c : cases) {
        BakeResult result = bakeNavMesh(c.geometry);
        EXPECT_FALSE(result) << c.what;
        EXPECT_EQ(result.error, c.expected) << c.what;
    }
}

TEST(NavMeshBake, ReportsProgressUpToTheEnd) {
    std::vector<float> reported;
    BakeResult result =
        bakeNavMesh(testing::boxLevelGeometry(), {}, {}, [&](float p) { reported.push_back(p); });
    ASSERT_TRUE(result);
    ASSERT_GE(reported.size(), 3u);
    // Equal neighbours pass; only a step backwards fails. The last report has to be exactly 1, so
    // a progress bar can rely on it to finish.
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.back(), 1.f);
}

TEST(NavMeshBake, DebugLinesOutlineTheWalkableArea) {
    std::vector<DebugLine> lines;
    appendMeshLines(*boxLevel(), lines);
    ASSERT_FALSE(lines.empty());
    int outline = 0;
    for (const DebugLine& line : lines) {
        // The crate top is at y = 1, far outside this band, so a line drawn there would fail.
        EXPECT_NEAR(line.from.y, 0.05f, 0.2f);  // all on the floor, none on the crate
        if (line.color == kMeshEdgeColor) ++outline;
    }
    EXPECT_GT(outline, 8);  // the floor's edge, round the wall and round the crate
}

TEST(NavGeometry, MeshesArePlacedAndBadIndicesSkipped) {
    NavGeometry geometry;
    const std::vector<Vec3> quad = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    // The last triple names vertex 9 of a four-vertex mesh. Only that triangle is dropped and the
    // two good ones stay.
    geometry.addMesh(quad, {0, 1, 2, 0, 2, 3, 0, 2, 9}, glm::translate(engine::Mat4{1.f}, Vec3{10, 2, 0}));
    EXPECT_EQ(geometry.triangleCount(), 2);
    // vertices() is a flat list of x, y, z floats, so the first two entries are the first corner,
    // (0, 0, 0), moved by the matrix to x = 10 and y = 2.
    EXPECT_FLOAT_EQ(geometry.vertices()[0], 10.f);
    EXPECT_FLOAT_EQ(geometry.vertices()[1], 2.f);
}

}  // namespace
}  // namespace nav
