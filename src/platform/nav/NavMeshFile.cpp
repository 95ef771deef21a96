/*
 * Turns a baked mesh into the bytes of a file and back, and decides whether such a file may stand
 * in for a fresh bake. Writing goes from the mesh's tile and settings through encodeNavMeshFile,
 * then by way of a temporary file into place. Reading runs the other way through
 * decodeNavMeshFile, which lets a file go at the first check it fails and hands the tile to
 * NavMesh::fromTile only at the end. Both directions must walk the header fields in the same
 * order, since nothing in the file names them.
 */
#include "platform/nav/NavMeshFile.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <zlib.h>

#include <array>
#include <bit>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>
#include <system_error>
#include <type_traits>

#include "platform/engine/Name.h"

// Why the tile is stored deflated: Detour's tile is mostly small integers and
// repeated floats (DeathMode 1: 1,145 polygons in 180 KB), which deflate to about a
// third; inflating it costs about a millisecond, far less than reading it from a
// cold disk would.
//
// Why a checksum of the header and another of the tile: the header's says whether
// the numbers that decide staleness can be trusted at all (a flipped bit in the
// hash would otherwise read as "stale" and hide the damage); the tile's is checked
// after inflating, on exactly the bytes Detour gets. The tile is then checked again
// for holding together (NavMesh::fromTile), since a checksum only tells damage from
// an intact file, not a well-made file from a badly made one.

namespace nav {

namespace {

constexpr std::string_view kMagic = "DMNAVMSH";
// Inflating more than this is refused before anything is allocated.
constexpr std::uint32_t kMaxTileSize = 64u << 20;

// The starting value 0 is zlib's own for a new checksum. The size is passed as a uInt, so a buffer
// has to be shorter than 4 GiB.
std::uint32_t crc32Of(const void* data, std::size_t size) {
    return static_cast<std::uint32_t>(
        crc32(0, static_cast<const Bytef*>(data), static_cast<uInt>(size)));
}

// Builds the header byte by byte, low byte first, so the file is the same whatever the machine's
// byte order: 0x01020304 is stored as 04 03 02 01.
class Writer {
  public:
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        u32(static_cast<std::uint32_t>(v));
        u32(static_cast<std::uint32_t>(v >> 32));
    }
    std::string& bytes() { return bytes_; }

  private:
    std::string bytes_;
};

// Mirror of Writer over bytes it does not own, so they must outlive it. A short read sets a flag
// instead of throwing, which lets the caller read a whole header and ask ok() once.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    // False once a read ran past the end; every value read after that is 0.
    bool ok() const { return ok_; }
    std::size_t offset() const { return at_; }
    std::uint32_t u32() {
        // The subtraction cannot wrap because at_ never passes the end. A failed read moves at_ to
        // the end, so later reads fail as well and do not pick up leftover bytes.
        if (bytes_.size() - at_ < 4) {
            ok_ = false;
            at_ = bytes_.size();
            return 0;
        }
        std::uint32_t v = 0;
        // Without the cast to unsigned char, a byte such as 0xFF could be sign-extended and set
        // all the bits above it.
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<unsigned char>(bytes_[at_ + i])} << (8 * i);
        at_ += 4;
        return v;
    }
    std::uint64_t u64() {
        // The low half is read in a statement of its own because the operands of | have no fixed
        // order of evaluation; two u32() calls in one expression could swap the halves.
        const std::uint64_t low = u32();
        return low | (std::uint64_t{u32()} << 32);
    }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// Each setting takes four bytes, a float as its exact bit pattern, so that a value read back
// compares equal to the one baked with. Adding, removing or reordering settings moves every field
// after them, and then kNavMeshFileFormat has to change too.
void writeSettings(Writer& w, const BakeSettings& settings) {
    forEachSetting(settings, [&](const char*, const auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool>)
            w.u32(value ? 1 : 0);
        else
            w.u32(std::bit_cast<std::uint32_t>(value));
    });
}

BakeSettings readSettings(Reader& r) {
    BakeSettings settings;
    forEachSetting(settings, [&](const char*, auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool>)
            value = r.u32() != 0;
        else
            value = std::bit_cast<float>(r.u32());
    });
    return settings;
}

std::string settingText(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}
std::string settingText(bool v) {
    return v ? "true" : "false";
}

// The first setting that differs, as "cellSize 0.3, not 0.2".
std::string firstDifference(const BakeSettings& found, const BakeSettings& wanted) {
    // Both lists are filled in forEachSetting's order, so one index means the same setting in
    // each. The texts are compared, not the values: %g keeps six significant digits, so two floats
    // that differ beyond those look alike and reach the last return.
    std::vector<std::string> a, b, names;
    forEachSetting(found, [&](const char* name, const auto& v) {
        names.emplace_back(name);
        a.push_back(settingText(v));
    });
    forEachSetting(wanted, [&](const char*, const auto& v) { b.push_back(settingText(v)); });
    for (std::size_t i = 0; i < names.size(); ++i)
        if (a[i] != b[i]) return names[i] + " " + a[i] + ", not " + b[i];
    return "settings that differ in their last digits";
}

// Leaves `mesh` null, which is how callers tell a refused file from a loaded one.
BakedMeshRead fault(BakedMeshRead::Status status, const std::string& fileName, const std::string& what) {
    BakedMeshRead read;
    read.status = status;
    read.why = "the navigation mesh baked ahead in " + fileName + " is " +
               (status == BakedMeshRead::Status::Stale ? "stale: " : "damaged: ") + what;
    return read;
}

}  // namespace

// The name must be a plain file name: with an absolute path the / operator would drop `folder`.
// The ending is appended as text, so a dot in the name survives: "level.1" gives
// "level.1.navmesh".
std::filesystem::path bakedMeshPath(const std::filesystem::path& folder, std::string_view sceneName) {
    return folder / (std::string(sceneName) + ".navmesh");
}

std::uint64_t bakeInputHash(const NavGeometry& geometry, const std::vector<engine::Vec3>& seeds) {
    auto bytesOf = [](const auto& items) {
        // Views a list's raw memory, so its element type must have no padding bytes, or equal
        // input could hash differently. Order counts too: the same triangles or seeds listed in
        // another order give another hash. An empty list is fine, as sizeof does not evaluate
        // items[0].
        return std::string_view(reinterpret_cast<const char*>(std::data(items)), std::size(items) * sizeof(items[0]));
    };
    // Counts first, so that the same bytes split otherwise between the lists differ.
    const std::array<std::uint64_t, 6> parts = {geometry.vertices().size(), geometry.triangles().size(), seeds.size(),
                                   engine::Name::hashOf(bytesOf(geometry.vertices())),
                                   engine::Name::hashOf(bytesOf(geometry.triangles())),
                                   engine::Name::hashOf(bytesOf(seeds))};
    return engine::Name::hashOf(bytesOf(parts));
}

std::string encodeNavMeshFile(const NavMesh& mesh, std::uint64_t inputHash) {
    return encodeNavMeshFile(mesh.tileData(), mesh.settings(), inputHash);
}

std::string encodeNavMeshFile(std::span<const unsigned char> tile, const BakeSettings& settings,
                              std::uint64_t inputHash) {
    // Goes in as the room available and comes back from compress2 as the bytes used, to which the
    // string is then cut.
    uLongf storedSize = compressBound(static_cast<uLong>(tile.size()));
    std::string stored(storedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(stored.data()), &storedSize, tile.data(),
                  static_cast<uLong>(tile.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::bad_alloc();  // the only way it fails into a buffer of compressBound's size
    stored.resize(storedSize);

    Writer w;
    w.bytes() += kMagic;
    w.u32(kNavMeshFileFormat);
    w.u32(static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
    writeSettings(w, settings);
    w.u64(inputHash);
    w.u32(static_cast<std::uint32_t>(tile.size()));
    w.u32(static_cast<std::uint32_t>(stored.size()));
    w.u32(crc32Of(tile.data(), tile.size()));
    // Covers everything written so far, the magic and the tile's checksum included, so it must be
    // the last header field written.
    w.u32(crc32Of(w.bytes().data(), w.bytes().size()));
    w.bytes() += stored;
    // bytes() returns a reference to a member, so without the move the whole file would be copied.
    return std::move(w.bytes());
}

BakedMeshRead decodeNavMeshFile(std::string_view bytes, const std::string& fileName, const BakeSettings& settings,
                                std::uint64_t inputHash) {
    using Status = BakedMeshRead::Status;
    if (!bytes.starts_with(kMagic)) return fault(Status::Damaged, fileName, "it is not a navigation mesh file");
    Reader r(bytes.substr(kMagic.size()));
    const std::uint32_t format = r.u32();
    // Checked ahead of the header's checksum because another format may lay out its header
    // differently, and the checksum would then be looked for in the wrong place.
    if (r.ok() && format != kNavMeshFileFormat)
        return fault(Status::Stale, fileName,
                     "it is of format " + std::to_string(format) + ", the game reads " +
                         std::to_string(kNavMeshFileFormat));
    const std::uint32_t detourVersion = r.u32();
    const BakeSettings baked = readSettings(r);
    const std::uint64_t bakedHash = r.u64();
    const std::uint32_t tileSize = r.u32();
    const std::uint32_t storedSize = r.u32();
    const std::uint32_t tileCrc = r.u32();
    // Taken before the checksum itself is read, since the checksum covers only the bytes ahead of
    // it.
    const std::size_t headerSize = kMagic.size() + r.offset();
    const std::uint32_t headerCrc = r.u32();
    if (!r.ok()) return fault(Status::Damaged, fileName, "it is cut short in its header");
    if (headerCrc != crc32Of(bytes.data(), headerSize))
        return fault(Status::Damaged, fileName, "its header's checksum does not match");

    // From here on the header is known to be intact, so a mismatch means the file is out of date
    // and not damaged.
    if (detourVersion != static_cast<std::uint32_t>(DT_NAVMESH_VERSION))
        return fault(Status::Stale, fileName,
                     "its tile is of navigation data version " + std::to_string(detourVersion) + ", the game reads " +
                         std::to_string(DT_NAVMESH_VERSION));
    if (!(baked == settings))
        return fault(Status::Stale, fileName, "it was baked with " + firstDifference(baked, settings));
    if (bakedHash != inputHash)
        return fault(Status::Stale, fileName, "the level's geometry or its soldiers' places changed since it was baked");

    // Skips the four bytes of the header's checksum. The ok() test above proved they are there, so
    // substr cannot throw.
    const std::string_view stored = bytes.substr(headerSize + 4);
    if (stored.size() != storedSize)
        return fault(Status::Damaged, fileName,
                     stored.size() < storedSize ? "it is cut short" : "it has bytes after its tile");
    // Runs before the allocation, so a bad size never asks for memory. The limit of 64 MiB also
    // keeps the size within the int that fromTile takes.
    if (tileSize == 0 || tileSize > kMaxTileSize)
        return fault(Status::Damaged, fileName, "its tile size " + std::to_string(tileSize) + " is out of range");
    // Memory from dtAlloc has to be given back with dtFree, not with free or delete.
    auto* tile = static_cast<unsigned char*>(dtAlloc(tileSize, DT_ALLOC_PERM));
    if (!tile) return fault(Status::Damaged, fileName, "there is no memory for its tile");
    uLongf inflated = tileSize;
    const int status = uncompress(tile, &inflated, reinterpret_cast<const Bytef*>(stored.data()),
                                  static_cast<uLong>(stored.size()));
    // A tile larger than stated makes uncompress fail for lack of room; a smaller one succeeds but
    // leaves `inflated` short, hence the separate test of the length.
    if (status != Z_OK || inflated != tileSize || crc32Of(tile, tileSize) != tileCrc) {
        dtFree(tile);
        return fault(Status::Damaged, fileName, "its tile's checksum does not match");
    }
    BakedMeshRead read;
    std::string problem;
    read.mesh = NavMesh::fromTile(tile, static_cast<int>(tileSize), settings, problem);
    if (!read.mesh) return fault(Status::Damaged, fileName, problem);
    read.status = Status::Loaded;
    return read;
}

BakedMeshRead readNavMeshFile(const std::filesystem::path& path, const BakeSettings& settings,
                              std::uint64_t inputHash) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        // The status keeps its default, Missing. exists() also returns false when the lookup
        // itself fails, so that case ends here too.
        BakedMeshRead read;
        read.why = "there is no navigation mesh baked ahead in " + path.string();
        return read;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return fault(BakedMeshRead::Status::Damaged, path.string(), "it cannot be read");
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return decodeNavMeshFile(bytes, path.string(), settings, inputHash);
}

std::string writeNavMeshFile(const std::filesystem::path& path, const NavMesh& mesh, std::uint64_t inputHash) {
    const std::string bytes = encodeNavMeshFile(mesh, inputHash);
    std::filesystem::path temporary = path;
    // += adds to the file name, giving "NAME.navmesh.partial" in the same folder. Staying in that
    // folder keeps the rename within one file system, where it can replace the old file in one
    // step.
    temporary += ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes what is still buffered, so a full disk may show only now; the stream is
        // tested after this for that reason.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return "cannot write " + temporary.string();
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return "cannot put " + path.string() + " in place: " + error.message();
    }
    return {};
}

}  // namespace nav
