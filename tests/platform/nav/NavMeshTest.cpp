// A mesh made from a tile's bytes: a tile that does not hold together is refused with what is
// wrong before Detour reads it (Detour trusts every count and index and reads out of bounds).
#include "platform/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <functional>
#include <vector>

#include "BoxLevel.h"

namespace nav {
namespace {

using Bytes = std::vector<unsigned char>;

// Where Detour finds each part of the box level's tile, as offsets into its bytes.
struct TileMap {
    // A private copy of the tile that tests may change, while `tile` keeps pointing at the
    // untouched original.
    Bytes bytes;
    const dtMeshTile* tile;
    // `part` must point into `tile->data`. Detour's pointers to the header, vertices, polygons and
    // so on do, so the difference is a byte offset that holds for any buffer with the same layout.
    std::ptrdiff_t offsetOf(const void* part) const {
        return static_cast<const unsigned char*>(part) - tile->data;
    }
    template <class T>
    T* at(Bytes& b, const void* part) const {
        // The offset is measured in the original tile and applied to `b`, so `b` must not yet have
        // had bytes removed ahead of `part`.
        return reinterpret_cast<T*>(b.data() + offsetOf(part));
    }
};

// The result keeps a raw pointer to the level's own tile, so that level's mesh has to outlive it.
TileMap boxTile() {
    const NavMesh& mesh = *testing::boxLevel();
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(mesh.detour()).getTile(0);
    return {Bytes(tile->data, tile->data + tile->dataSize), tile};
}

std::shared_ptr<NavMesh> meshOf(const Bytes& b, std::string& error) {
    // At least one byte is requested, so the empty case still has a buffer to hand over, while the
    // size passed on below stays 0. The buffer comes from Detour's allocator and is not freed
    // here: it goes to `fromTile`.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(std::max<std::size_t>(b.size(), 1)), DT_ALLOC_PERM));
    std::memcpy(copy, b.data(), b.size());
    return NavMesh::fromTile(copy, static_cast<int>(b.size()), {}, error);
}

// The baseline for the test below: unspoiled bytes are accepted, so a refusal there comes from the
// damage done and not from the copying.
TEST(NavMeshTile, AGoodTileMakesTheSameMeshAgain) {
    const TileMap map = boxTile();
    std::string error;
    const auto mesh = meshOf(map.bytes, error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->polygonCount(), testing::boxLevel()->polygonCount());
    EXPECT_EQ(mesh->boundsMin(), testing::boxLevel()->boundsMin());
    EXPECT_EQ(mesh->boundsMax(), testing::boxLevel()->boundsMax());
}

TEST(NavMeshTile, ATileThatDoesNotHoldTogetherIsRefusedSayingWhy) {
    const TileMap map = boxTile();
    const dtMeshTile& t = *map.tile;
    // The tree cases need an inner node to damage as well as a leaf, so a tree of a single node
    // would not do.
    ASSERT_GT(t.header->bvNodeCount, 1);
    ASSERT_LT(t.bvTree[0].i, 0);  // the root holds the tree below it
    // In Detour's tree a negative `i` is the jump past a subtree and any other value is a leaf's
    // polygon index, so this stops at the first leaf.
    int leaf = 0;
    while (t.bvTree[leaf].i < 0) ++leaf;
    struct Case {
        const char* what;
        // Changes only the copy it is given. The lambdas read their counts and offsets from `t`,
        // which stays as it was even after the copy's header has been overwritten.
        std::function<void(Bytes&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "shorter than its header"},
        {"cut short", [](Bytes& b) { b.resize(b.size() - 4); }, "but it has"},
        {"longer than its counts", [](Bytes& b) { b.resize(b.size() + 4); }, "but it has"},
        {"not a tile", [&](Bytes& b) { map.at<dtMeshHeader>(b, t.header)->magic = 0x12345678; },
         "does not start as a navigation tile"},
        {"another data version", [&](Bytes& b) { map.at<dtMeshHeader>(b, t.header)->version = 6; },
         "navigation data version 6"},
        {"a negative count", [&](Bytes& b) { map.at<dtMeshHeader>(b, t.header)->detailTriCount = -1; },
         "negative count"},
        {"another tile's place", [&](Bytes& b) { map.at<dtMeshHeader>(b, t.header)->x = 3; }, "only tile"},
        {"off-mesh links", [&](Bytes& b) { map.at<dtMeshHeader>(b, t.header)->offMeshBase = 0; },
         "off-mesh links"},
        // The next two take a whole array or entry out, so that the counts still add up to the size.
        {"no room for links",
         [&](Bytes& b) {
             // Only the copy's count becomes 0. The erase below still takes the number of links
             // from the original header, so it removes the whole array.
             map.at<dtMeshHeader>(b, t.header)->maxLinkCount = 0;
             const auto links = b.begin() + map.offsetOf(t.links);
             b.erase(links, links + t.header->maxLinkCount * static_cast<std::ptrdiff_t>(sizeof(dtLink)));
         },
         "no room for links"},
        {"a polygon without a detail mesh",
         [&](Bytes& b) {
             // The polygon count stays the same, so one polygon is left without its detail mesh
             // although the total size is right.
             map.at<dtMeshHeader>(b, t.header)->detailMeshCount -= 1;
             const auto first = b.begin() + map.offsetOf(t.detailMeshes);
             b.erase(first, first + static_cast<std::ptrdiff_t>(sizeof(dtPolyDetail)));
         },
         "detail meshes do not match"},
        {"a link in place of ground",
         [&](Bytes& b) { map.at<dtPoly>(b, t.polys)->setType(DT_POLYTYPE_OFFMESH_CONNECTION); }, "is not ground"},
        {"a corner beyond the vertices",
         [&](Bytes& b) { map.at<dtPoly>(b, t.polys)->verts[1] = static_cast<unsigned short>(t.header->vertCount); },
         "names a vertex beyond"},
        {"seven corners", [&](Bytes& b) { map.at<dtPoly>(b, t.polys)->vertCount = 7; }, "has 7 corners"},
        {"a neighbour beyond the polygons",
         [&](Bytes& b) {
             // Detour stores a neighbour as its index plus one, with 0 for none. With 10 polygons
             // the value written is 11, which names index 10, one past the last.
             map.at<dtPoly>(b, t.polys)->neis[0] = static_cast<unsigned short>(t.header->polyCount + 1);
         },
         "names a neighbour beyond"},
        {"a polygon without detail triangles",
         [&](Bytes& b) { map.at<dtPolyDetail>(b, t.detailMeshes)->triCount = 0; }, "no detail triangle on its outline"},
        {"a polygon whose detail triangles miss its outline",
         [&](Bytes& b) {
             // Read from the original tile, so the triangle range is intact while the copy is
             // changed.
             const dtPolyDetail& first = t.detailMeshes[0];
             // A detail triangle takes four bytes: three corners, then the flags saying which
             // edges lie on the polygon's outline. With `triBase` 0, the second triangle's flags
             // are at byte 4 * 1 + 3 = 7.
             for (int i = 0; i < first.triCount; ++i) map.at<unsigned char>(b, t.detailTris)[4 * (first.triBase + i) + 3] = 0;
         },
         "no detail triangle on its outline"},
        {"bounds of no width", [&](Bytes& b) { map.at<dtMeshHeader>(b, t.header)->bmax[0] = t.header->bmin[0]; },
         "bounds are out of range"},
        {"bounds beyond any level",
         [&](Bytes& b) {
             // The tiny factor keeps the quantised size small, about 3.7e19 * 1e-30 = 3.7e-11, so
             // a check of that product alone would let these bounds through.
             map.at<dtMeshHeader>(b, t.header)->bmax[2] = 3.7e19f;
             map.at<dtMeshHeader>(b, t.header)->bvQuantFactor = 1e-30f;
         },
         "bounds are out of range"},
        {"a quantisation past 16 bits",
         [&](Bytes& b) { map.at<dtMeshHeader>(b, t.header)->bvQuantFactor = 1e6f; }, "bounds are out of range"},
        {"a detail mesh past the end",
         [&](Bytes& b) {
             // The count is itself the first index past the end, so even one triangle starting
             // there lies outside the array.
             map.at<dtPolyDetail>(b, t.detailMeshes)->triBase = static_cast<unsigned int>(t.header->detailTriCount);
         },
         "runs past"},
        {"a detail triangle with two corners in one",
         [&](Bytes& b) {
             // The first two corner bytes of the first triangle are made equal, which leaves it
             // with no area. The indices themselves remain in range, so this is not the case of a
             // point beyond the polygon.
             unsigned char* tri = map.at<unsigned char>(b, t.detailTris);
             tri[1] = tri[0];
         },
         "without three corners"},
        {"a corner that is not a number",
         [&](Bytes& b) { map.at<float>(b, t.verts)[4] = std::numeric_limits<float>::quiet_NaN(); },
         "outside its bounds"},
        {"a corner far above the tile", [&](Bytes& b) { map.at<float>(b, t.verts)[1] = 1e30f; },
         "outside its bounds"},
        {"a detail triangle outside its polygon", [&](Bytes& b) { map.at<unsigned char>(b, t.detailTris)[1] = 200; },
         "names a point beyond"},
        {"a tree node that jumps out",
         [&](Bytes& b) { map.at<dtBVNode>(b, t.bvTree)->i = -(t.header->bvNodeCount + 1); }, "outside the tree"},
        {"a tree leaf beyond the polygons",
         [&](Bytes& b) { map.at<dtBVNode>(b, &t.bvTree[leaf])->i = t.header->polyCount; }, "outside the tree"},
    };
    for (const Case& c : cases) {
        // Each case starts from the good bytes again, so damage never adds up from one case to the
        // next.
        Bytes spoiled = map.bytes;
        c.spoil(spoiled);
        std::string error;
        EXPECT_EQ(meshOf(spoiled, error), nullptr) << c.what;
        // The message is checked as well as the refusal, because a tile turned down for some other
        // reason would otherwise pass unnoticed.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
}  // namespace nav
