/*
 * Asks the shared box level for paths and nearest points and compares them with distances known
 * from its measurements. A goal off the mesh is first moved to a mesh point nearby; only when none
 * is near does the path query fail. The text for the console is checked for a point on the mesh,
 * near it, far from it, and with no mesh at all.
 */
#include "platform/nav/NavQuery.h"

#include <gtest/gtest.h>

#include "BoxLevel.h"

namespace nav {
namespace {

using engine::Vec3;

// Sums the legs between neighbouring corners; an empty or one-corner path gives 0.
float length(const std::vector<Vec3>& corners) {
    float total = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
    return total;
}

TEST(NavQuery, PathGoesRoundTheWall) {
    NavQuery query(testing::boxLevel());
    std::vector<Vec3> corners;
    ASSERT_EQ(query.findPath({0, 0, 5}, {0, 0, -5}, corners), PathStatus::Complete);
    // The start, the goal and at least one bend, as the wall blocks the straight line.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(corners.front().z, 5.f, 0.1f);
    EXPECT_NEAR(corners.back().z, -5.f, 0.1f);
    // Round an end of the wall (x = ±12) plus the agent's clearance.
    bool pastAnEnd = false;
    for (const Vec3& c : corners) pastAnEnd = pastAnEnd || std::abs(c.x) > 12.f;
    EXPECT_TRUE(pastAnEnd);
    EXPECT_GT(length(corners), 2 * std::hypot(12.f, 5.f) - 0.5f);
}

TEST(NavQuery, PathToAnUnreachableSpotEndsAsCloseAsItGets) {
    NavQuery query(testing::boxLevel());
    std::vector<Vec3> corners;
    // The crate top is gone from the mesh; the nearest mesh point is at its foot.
    EXPECT_EQ(query.findPath({-5, 0, -5}, testing::kCrate + Vec3{0, 0.5f, 0}, corners), PathStatus::Complete);
    // Measured from the crate's centre at floor level: 2 m to its side, and the rest for the
    // agent's clearance.
    EXPECT_LT(glm::length(corners.back() - (testing::kCrate + Vec3{0, -0.5f, 0})), 2.6f);
    EXPECT_EQ(query.findPath({-5, 0, -5}, {0, 30, 0}, corners), PathStatus::None);
    // `corners` still held the path found above, so this shows that a failed query clears it.
    EXPECT_TRUE(corners.empty());
}

TEST(NavQuery, NearestPointAndTheConsoleLine) {
    NavQuery query(testing::boxLevel());
    const auto nearest = query.nearestPoint({0, 0, 0.2f}, {1, 1, 1});
    // 0.2 lies inside the wall, whose face is at 0.25, so the answer has to be moved out to
    // walkable floor.
    ASSERT_TRUE(nearest);
    EXPECT_NEAR(nearest->position.z, 0.7f, 0.15f);  // wall face at 0.25, the radius, a voxel
    EXPECT_FALSE(query.nearestPoint({0, 20, 0}, {1, 1, 1}));

    EXPECT_EQ(describeNavPoint(&query, {-5, 0, 5}), "(-5.00, 0.00, 5.00) is on the navigation mesh");
    EXPECT_EQ(describeNavPoint(&query, {-5, 40, 5}),
              "(-5.00, 40.00, 5.00) is off the navigation mesh, none within 10 m");
    const std::string off = describeNavPoint(&query, {-5, 3, 5});
    // rfind with position 0 matches only at the very start. The prefix stops after x, leaving the
    // mesh point's exact height and the distance free.
    EXPECT_EQ(off.rfind("(-5.00, 3.00, 5.00) is off the navigation mesh; the nearest mesh point (-5.00, ", 0),
              0u)
        << off;
    EXPECT_NE(off.find(" m away"), std::string::npos) << off;
    EXPECT_EQ(describeNavPoint(nullptr, {1, 2, 3}),
              "(1.00, 2.00, 3.00): no navigation mesh is baked for this scene");
}

}  // namespace
}  // namespace nav
