// A navigation mesh baked ahead: read back it is the baked mesh, byte for byte and path for path;
// a file that is not whole or not current is refused, saying why.
#include "platform/nav/NavMeshFile.h"

#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BoxLevel.h"
#include "platform/engine/Random.h"
#include "platform/nav/NavQuery.h"
#include "support/TempFolder.h"

namespace nav {
namespace {

using engine::Vec3;
using Status = BakedMeshRead::Status;

// Hashed together with the geometry. boxLevel() is baked without them, so in these tests they
// matter to the hash alone.
const std::vector<Vec3> kSeeds{{-5, 0, 5}};

// The hash stored in each file written here and expected when it is read back. It is computed
// afresh on every call, so the tests also rely on equal input giving an equal hash.
std::uint64_t boxInput() {
    return bakeInputHash(testing::boxLevelGeometry(), kSeeds);
}

TEST(NavMeshFile, ALoadedMeshIsTheBakedOneAndFindsTheSamePaths) {
    const std::shared_ptr<NavMesh> baked = testing::boxLevel();
    const test::TempFolder folder("navmesh");
    const auto file = bakedMeshPath(folder.path(), "Box Level");
    EXPECT_EQ(file.filename(), "Box Level.navmesh");
    // Writing reports failure as text; an empty string means the file was written.
    ASSERT_EQ(writeNavMeshFile(file, *baked, boxInput()), "");
    const BakedMeshRead read = readNavMeshFile(file, {}, boxInput());
    ASSERT_EQ(read.status, Status::Loaded) << read.why;
    const auto a = baked->tileData(), b = read.mesh->tileData();
    // The form of std::equal that takes both ends also fails on different lengths, so a shortened
    // tile cannot pass as a matching prefix.
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
    EXPECT_LT(std::filesystem::file_size(file), a.size() / 2);  // stored deflated

    // Paths across the level, round the wall and the crate, from both meshes.
    const NavQuery fromBake(baked), fromFile(read.mesh);
    // A fixed seed, so a failing pair of points comes up again on the next run.
    engine::Random random(17);
    std::vector<Vec3> bakedCorners, loadedCorners;
    for (int i = 0; i < 200; ++i) {
        // Up to 19 on a floor that reaches 20. A point may still land in the wall or the crate, so
        // the loop does not demand a path, only the same answer from both meshes.
        const Vec3 from{random.range(-19.f, 19.f), 0, random.range(-19.f, 19.f)};
        const Vec3 to{random.range(-19.f, 19.f), 0, random.range(-19.f, 19.f)};
        ASSERT_EQ(fromBake.findPath(from, to, bakedCorners), fromFile.findPath(from, to, loadedCorners));
        // Exact equality of floats is fair here: the same query code runs over identical tile
        // bytes.
        ASSERT_EQ(bakedCorners, loadedCorners) << "from " << from.x << ", " << from.z;
    }
}

TEST(NavMeshFile, TheBakeInputHashSeesAnyChangeOfGeometryOrSeeds) {
    NavGeometry moved = testing::boxLevelGeometry();
    moved.addBox({0, 0.5f, 15}, {1, 0.5f, 1});
    std::vector<Vec3> otherSeeds = kSeeds;
    // Moves the seed by the smallest step a float can take, from -5 to its neighbour nearer 0,
    // which a hash of rounded coordinates would miss.
    otherSeeds[0].x = std::nextafter(otherSeeds[0].x, 0.f);
    EXPECT_EQ(boxInput(), bakeInputHash(testing::boxLevelGeometry(), kSeeds));
    EXPECT_NE(boxInput(), bakeInputHash(moved, kSeeds));
    EXPECT_NE(boxInput(), bakeInputHash(testing::boxLevelGeometry(), otherSeeds));
    EXPECT_NE(boxInput(), bakeInputHash(testing::boxLevelGeometry(), {}));
}

TEST(NavMeshFile, AFileThatIsNotWholeOrCurrentIsRefusedSayingWhy) {
    // The unspoilt bytes must load first; otherwise the cases below could be refused for some
    // reason other than the one change each makes.
    const std::string good = encodeNavMeshFile(*testing::boxLevel(), boxInput());
    ASSERT_EQ(decodeNavMeshFile(good, "Box.navmesh", {}, boxInput()).status, Status::Loaded);
    // The header's fields add up to 96 bytes, and the stored tile follows. So flipped(80) lands in
    // the header and flipped(kHeader + 40), byte 136, in the tile.
    constexpr std::size_t kHeader = 8 + 4 + 4 + 14 * 4 + 8 + 4 + 4 + 4 + 4;
    // Returns a copy of the good file with a single bit changed at the given byte.
    auto flipped = [&](std::size_t at) {
        std::string bytes = good;
        bytes[at] ^= 0x04;
        return bytes;
    };
    BakeSettings coarser;
    coarser.cellSize = 0.3f;
    // A tile that does not hold together (its corner names a vertex beyond the tile's) in a file
    // whose checksums hold: only the tile check stands between it and Detour.
    const auto tile = testing::boxLevel()->tileData();
    // A copy, because boxLevel() is shared by every test in the program and must not be spoilt.
    std::vector<unsigned char> badTile(tile.begin(), tile.end());
    // The cast to const picks Detour's public getTile; the overload for a non-const mesh is
    // private.
    const dtMeshTile& laidOut = *static_cast<const dtNavMesh&>(testing::boxLevel()->detour()).getTile(0);
    // The polygons lie inside the tile's own bytes, so their distance from its start gives the
    // same place in the copy.
    reinterpret_cast<dtPoly*>(badTile.data() + (reinterpret_cast<const unsigned char*>(laidOut.polys) - tile.data()))
        ->verts[0] = 0xffff;
    struct Case {
        const char* what;
        std::string bytes;
        BakeSettings settings;
        std::uint64_t input;
        Status status;
        const char* message;
    };
    // Flipping bit 0x04 of byte 8 turns format 1 into 5. That also spoils the header's checksum,
    // yet the answer must be Stale, so the format has to be judged before the checksum. The
    // 12-byte start keeps the 8 leading bytes, hence "cut short" and not "not a navigation mesh
    // file".
    const Case cases[] = {
        {"empty", "", {}, boxInput(), Status::Damaged, "damaged: it is not a navigation mesh file"},
        {"another kind of file", "PK\x03\x04 a zip", {}, boxInput(), Status::Damaged, "not a navigation mesh file"},
        {"only the start", good.substr(0, 12), {}, boxInput(), Status::Damaged, "cut short in its header"},
        {"a flipped bit in the header", flipped(80), {}, boxInput(), Status::Damaged, "header's checksum"},
        {"cut short in the tile", good.substr(0, good.size() - 10), {}, boxInput(), Status::Damaged,
         "damaged: it is cut short"},
        {"bytes after the tile", good + "x", {}, boxInput(), Status::Damaged, "bytes after its tile"},
        {"a flipped bit in the tile", flipped(kHeader + 40), {}, boxInput(), Status::Damaged, "tile's checksum"},
        {"a tile that does not hold together", encodeNavMeshFile(badTile, {}, boxInput()), {}, boxInput(),
         Status::Damaged, "damaged: polygon 0"},
        {"a newer format", flipped(8), {}, boxInput(), Status::Stale, "stale: it is of format 5, the game reads 1"},
        {"other settings", good, coarser, boxInput(), Status::Stale, "stale: it was baked with cellSize 0.2, not 0.3"},
        {"another level", good, {}, boxInput() + 1, Status::Stale,
         "stale: the level's geometry or its soldiers' places changed since it was baked"},
    };
    for (const Case& c : cases) {
        // A refused file must leave the mesh null, stale ones included, even where the bytes
        // themselves are whole.
        const BakedMeshRead read = decodeNavMeshFile(c.bytes, "Box.navmesh", c.settings, c.input);
        EXPECT_EQ(read.status, c.status) << c.what;
        EXPECT_EQ(read.mesh, nullptr) << c.what;
        EXPECT_NE(read.why.find("the navigation mesh baked ahead in Box.navmesh is "), std::string::npos) << c.what;
        EXPECT_NE(read.why.find(c.message), std::string::npos) << c.what << ": " << read.why;
    }
    const test::TempFolder folder("navmesh");
    // The folder exists but the file does not: an absent file has a status of its own, apart from
    // Damaged and Stale.
    const BakedMeshRead missing = readNavMeshFile(folder.path() / "None.navmesh", {}, boxInput());
    EXPECT_EQ(missing.status, Status::Missing);
    EXPECT_NE(missing.why.find("there is no navigation mesh baked ahead in "), std::string::npos);
}

}  // namespace
}  // namespace nav
