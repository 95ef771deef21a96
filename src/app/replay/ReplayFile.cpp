/*
 * Turns a Replay into a compact byte string and back, and moves those bytes to and from disk.
 * Encoding writes the sections one after another with Writer, then packs them behind a magic word,
 * a format byte and a size, with a checksum at the end. Decoding peels these layers off from the
 * outside and lets Reader take the sections in the same order, throwing ReplayError at the first
 * thing that does not fit. Input and checks are stored as changes, so each writer and its reader
 * must keep the same running state. Saving returns an error text, empty on success.
 */
#include "app/replay/ReplayFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>

#include "app/CommandLine.h"
#include "platform/engine/SpecialFile.h"

namespace app {
namespace {

constexpr std::string_view kMagic = "DMREPLAY";
constexpr std::size_t kCrcSize = 4;
// Limits a damaged count cannot get past: far above any real run, far below what would exhaust
// memory before the checksum or the end of the data stops the read.
constexpr std::uint64_t kMostFrames = 1ull << 32;
// Also caps the number of saved keys and of objects in one check: 65536.
constexpr std::uint64_t kMostText = 1 << 16;
// The body unpacked: far above a day of play, far below what a damaged size could make us claim.
constexpr std::uint64_t kMostBody = 1ull << 28;
// The file itself: a day of the bot's busiest play is about 13 MiB.
constexpr std::size_t kMostFileBytes = 64u << 20;
// Axis values that are whole steps of this take one or two bytes: keys (-1, 0, 1), mouse counts,
// touch pixels, an 8-bit stick's positions.
constexpr float kAxisStep = 64;

// Bits of the change mask in front of each input run.
constexpr unsigned kHeldChanged = 1u << 0;
constexpr unsigned kPressedChanged = 1u << 1;
constexpr unsigned kReleasedChanged = 1u << 2;
// Axis a has bit 3 + a, so axis 0 adds 8 to the mask and axis 1 adds 16.
constexpr unsigned kFirstAxisBit = 3;
static_assert(kFirstAxisBit + touch::kAxisCount <= 8, "the change mask is one byte");
static_assert(touch::kActionCount <= 32, "button sets are 32-bit numbers");

std::uint32_t checksum(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

using Buttons = std::array<bool, touch::kActionCount>;

// Button i becomes bit i: with buttons 0 and 3 down the result is 9. Reader::buttons() is the
// inverse.
std::uint32_t bitsOf(const Buttons& buttons) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]) bits |= 1u << i;
    return bits;
}

// Appends values to one string with no field names or types between them, so a reader has to ask
// for the same kinds in the same order.
class Writer {
  public:
    void byte(std::uint8_t b) { out_ += static_cast<char>(b); }
    void varint(std::uint64_t v) {
        // Seven bits a byte, lowest first, the high bit set on all but the last: 300 becomes 0xAC
        // 0x02.
        while (v >= 0x80) {
            byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<std::uint8_t>(v));
    }
    void word(std::uint32_t w) {
        // Low byte first, whatever the machine's own order.
        for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(w >> (8 * i)));
    }
    // The raw bits, so that -0 and a NaN come back unchanged.
    void number(float f) { word(std::bit_cast<std::uint32_t>(f)); }
    void text(std::string_view s) {
        varint(s.size());
        out_ += s;
    }
    // Whole steps of 1/kAxisStep take a byte or two; other values their four bytes.
    void axis(float f) {
        constexpr float kMostSteps = 1 << 24;
        const float steps = f * kAxisStep;  // exact: a power of two
        // A NaN fails the first test and an infinity the second; -0 is kept out because the
        // integer 0 would lose its sign.
        if (std::trunc(steps) == steps && std::abs(steps) <= kMostSteps && !(f == 0 && std::signbit(f))) {
            const auto whole = static_cast<std::int64_t>(steps);
            // Zigzag puts small negatives next to small positives: 1.0 is 64 steps and gives 128,
            // -1.0 gives 127.
            const auto zigzag = (static_cast<std::uint64_t>(whole) << 1) ^ static_cast<std::uint64_t>(whole >> 63);
            // The shift frees the low bit as a tag: even means steps, and a lone 1 says that four
            // raw bytes follow. So 1.0 is written as 256, in two bytes.
            varint(zigzag << 1);
            return;
        }
        varint(1);
        number(f);
    }
    std::string& bytes() { return out_; }

  private:
    std::string out_;
};

// Takes values off the front of a byte view and throws when they do not fit. It holds no copy of
// the bytes or the file name, so both must outlive it; `at_` stays within the view.
class Reader {
  public:
    Reader(std::string_view bytes, const std::string& fileName) : in_(bytes), fileName_(fileName) {}

    // The position counts within the bytes this reader was given, which for the sections is the
    // unpacked body and not the file.
    [[noreturn]] void fail(const std::string& what) const {
        throw ReplayError("replay " + fileName_ + ": " + what + " (at byte " + std::to_string(at_) + ")");
    }
    std::uint8_t byte(const char* what) {
        if (at_ >= in_.size()) fail(std::string("the file ends inside ") + what);
        return static_cast<std::uint8_t>(in_[at_++]);
    }
    std::uint64_t varint(const char* what) {
        std::uint64_t v = 0;
        // Ten bytes at most; a tenth that still asks for more is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = byte(what);
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        fail(std::string("a number in ") + what + " is too long");
    }
    std::uint64_t count(const char* what, std::uint64_t most) {
        const std::uint64_t n = varint(what);
        if (n > most) fail(std::string("the count of ") + what + " (" + std::to_string(n) + ") is impossible");
        return n;
    }
    std::uint32_t word(const char* what) {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w |= static_cast<std::uint32_t>(byte(what)) << (8 * i);
        return w;
    }
    float number(const char* what) { return std::bit_cast<float>(word(what)); }
    std::string text(const char* what) {
        const std::uint64_t n = count(what, kMostText);
        // Without this test substr() would quietly hand back a shorter text. The subtraction
        // cannot wrap, as `at_` never passes the size.
        if (n > in_.size() - at_) fail(std::string("the file ends inside ") + what);
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }
    float axis(const char* what) {
        const std::uint64_t tagged = varint(what);
        if (tagged == 1) return number(what);
        if (tagged & 1) fail(std::string("a bad axis value in ") + what);
        const std::uint64_t zigzag = tagged >> 1;
        // Undoes the zigzag: 128 gives 64 and so 1.0, while 127 gives 63 ^ -1 = -64 and so -1.0.
        const auto whole = static_cast<std::int64_t>(zigzag >> 1) ^ -static_cast<std::int64_t>(zigzag & 1);
        return static_cast<float>(whole) / kAxisStep;
    }
    Buttons buttons(const char* what) {
        const std::uint64_t bits = varint(what);
        if (bits >> touch::kActionCount) fail(std::string("an unknown button in ") + what);
        Buttons b{};
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = (bits >> i) & 1;
        return b;
    }
    bool atEnd() const { return at_ == in_.size(); }
    std::size_t remaining() const { return in_.size() - at_; }
    std::size_t position() const { return at_; }

  private:
    std::string_view in_;
    const std::string& fileName_;
    std::size_t at_ = 0;
};

// The order and kinds of these fields are the format: readStart() must match them step by step,
// and kReplayFormat is what tells files of a different layout apart.
void writeStart(Writer& w, const ReplayStart& s) {
    w.text(s.version);
    w.varint(s.seed);
    w.number(s.frameTime);
    w.text(s.scene);
    w.varint(static_cast<std::uint32_t>(s.screenWidth));
    w.varint(static_cast<std::uint32_t>(s.screenHeight));
    w.number(s.checkEvery);
    w.text(s.commandLine);
    w.varint(s.savedKeys.size());
    for (const auto& [key, value] : s.savedKeys) {
        w.text(key);
        w.byte(static_cast<std::uint8_t>(value.type));
        w.word(value.bits);
    }
}

ReplayStart readStart(Reader& r) {
    ReplayStart s;
    s.version = r.text("the version");
    s.seed = r.varint("the seed");
    s.frameTime = r.number("the frame time");
    // The range the command line takes: a replay runs as the run it recorded could have.
    if (!(s.frameTime >= kLeastFrameTime && s.frameTime <= kMostFrameTime))
        r.fail("the frame time is not " + std::string(kFrameTimeRangeText));
    s.scene = r.text("the start scene");
    if (s.scene.empty()) r.fail("no start scene");
    s.screenWidth = static_cast<int>(r.count("the screen width", kMostWindowSide));
    s.screenHeight = static_cast<int>(r.count("the screen height", kMostWindowSide));
    if (s.screenWidth < kLeastWindowSide || s.screenHeight < kLeastWindowSide)
        r.fail("the screen is smaller than " + std::to_string(kLeastWindowSide) + " pixels a side");
    s.checkEvery = r.number("the check interval");
    // Written as a negation because a NaN fails the comparison and must be refused too.
    if (!(s.checkEvery > 0) || !std::isfinite(s.checkEvery)) r.fail("the check interval is not a number of seconds above 0");
    s.commandLine = r.text("the command line");
    const std::uint64_t keys = r.count("the saved keys", kMostText);
    for (std::uint64_t i = 0; i < keys; ++i) {
        std::string key = r.text("a saved key");
        const std::uint8_t type = r.byte("a saved key");
        if (type != static_cast<std::uint8_t>(engine::PrefType::Int) &&
            type != static_cast<std::uint8_t>(engine::PrefType::Float))
            r.fail("saved key '" + key + "' has no known type");
        const std::uint32_t bits = r.word("a saved key");
        s.savedKeys.emplace_back(std::move(key), engine::PrefValue{static_cast<engine::PrefType>(type), bits});
    }
    return s;
}

void writeInput(Writer& w, const std::vector<InputRun>& runs) {
    w.varint(runs.size());
    // The first run is compared with an empty frame, which readInput() starts from as well.
    touch::ActionFrame last{};
    for (const InputRun& run : runs) {
        const touch::ActionFrame& f = run.input;
        unsigned mask = 0;
        if (f.held != last.held) mask |= kHeldChanged;
        if (f.pressed != last.pressed) mask |= kPressedChanged;
        if (f.released != last.released) mask |= kReleasedChanged;
        for (std::size_t a = 0; a < touch::kAxisCount; ++a)
            if (std::bit_cast<std::uint32_t>(f.axes[a]) != std::bit_cast<std::uint32_t>(last.axes[a]))
                mask |= 1u << (kFirstAxisBit + a);
        // A first run of 120 frames that equals the empty frame takes two bytes: the length 120
        // and a mask of 0.
        w.varint(run.frames);
        w.byte(static_cast<std::uint8_t>(mask));
        if (mask & kHeldChanged) w.varint(bitsOf(f.held));
        if (mask & kPressedChanged) w.varint(bitsOf(f.pressed));
        if (mask & kReleasedChanged) w.varint(bitsOf(f.released));
        for (std::size_t a = 0; a < touch::kAxisCount; ++a)
            if (mask & (1u << (kFirstAxisBit + a))) w.axis(f.axes[a]);
        last = f;
    }
}

std::vector<InputRun> readInput(Reader& r, long long frames) {
    // Each run takes at least its length and its change mask: a count the rest of the body cannot
    // hold is damage, refused before anything is reserved for it.
    const std::uint64_t count = r.count(
        "the input frames", std::min<std::uint64_t>(static_cast<std::uint64_t>(frames), r.remaining() / 2));
    std::vector<InputRun> runs;
    runs.reserve(count);
    // Carried from run to run: a field whose mask bit is clear keeps the value of the run before.
    touch::ActionFrame f{};
    long long covered = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t length = r.count("the input frames", UINT32_MAX);
        if (length == 0) r.fail("an input run of no frames");
        const unsigned mask = r.byte("the input frames");
        if (mask >> (kFirstAxisBit + touch::kAxisCount)) r.fail("an unknown field in the input frames");
        if (mask & kHeldChanged) f.held = r.buttons("the input frames");
        if (mask & kPressedChanged) f.pressed = r.buttons("the input frames");
        if (mask & kReleasedChanged) f.released = r.buttons("the input frames");
        for (std::size_t a = 0; a < touch::kAxisCount; ++a)
            if (mask & (1u << (kFirstAxisBit + a))) f.axes[a] = r.axis("the input frames");
        runs.push_back({f, static_cast<std::uint32_t>(length)});
        // Cannot overflow: at most 2^27 runs fit in a body of 2^28 bytes, each under 2^32 frames,
        // which stays below 2^59.
        covered += static_cast<long long>(length);
    }
    if (covered != frames)
        r.fail("the input covers " + std::to_string(covered) + " frames of a run of " + std::to_string(frames));
    return runs;
}

void writeCommands(Writer& w, const std::vector<ReplayCommand>& commands) {
    w.varint(commands.size());
    long long frame = 0;
    for (const ReplayCommand& c : commands) {
        // Stored as the gap since the command before: frames 60, 60 and 200 become 60, 0 and 140.
        // They have to be in ascending order, as a negative gap would turn into a huge number.
        w.varint(static_cast<std::uint64_t>(c.frame - frame));
        w.text(c.line);
        frame = c.frame;
    }
}

std::vector<ReplayCommand> readCommands(Reader& r, long long frames) {
    const std::uint64_t count = r.count("the commands", kMostFrames);
    // Nothing is reserved, because the count is bounded loosely; a false one stops at the end of
    // the data, since each turn takes bytes.
    std::vector<ReplayCommand> commands;
    long long frame = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        frame += static_cast<long long>(r.count("the commands", kMostFrames));
        // One past the last frame is allowed, for what ran after it. Testing each turn also keeps
        // the sum from growing without bound.
        if (frame > frames + 1) r.fail("a command after the end of the run");
        commands.push_back({frame, r.text("the commands")});
    }
    return commands;
}

// An object's digest is written only when it changed since the last check that had that name.
void writeChecks(Writer& w, const std::vector<ReplayCheck>& checks) {
    w.varint(checks.size());
    // `names` lists objects by first appearance, and `lastDigest` runs parallel to it.
    // readChecks() rebuilds both in the same order, so an index means the same on both sides.
    std::vector<std::string> names;
    std::vector<std::optional<std::uint32_t>> lastDigest;
    long long frame = 0;
    for (const ReplayCheck& check : checks) {
        w.varint(static_cast<std::uint64_t>(check.frame - frame));
        frame = check.frame;
        w.varint(check.objects.size());
        for (const ObjectDigest& o : check.objects) {
            std::size_t index = 0;
            while (index < names.size() && names[index] != o.name) ++index;
            const bool known = index < names.size();
            const bool same = known && lastDigest[index] == o.digest;
            // The low bit says the digest is unchanged. Object 0 is written as 0 with a name and
            // four bytes when new, as 0 with four bytes when changed, and as the single byte 1
            // when unchanged.
            w.varint((static_cast<std::uint64_t>(index) << 1) | (same ? 1 : 0));
            if (!known) {
                w.text(o.name);
                names.push_back(o.name);
                lastDigest.emplace_back();
            }
            if (!same) w.word(o.digest);
            lastDigest[index] = o.digest;
        }
    }
}

std::vector<ReplayCheck> readChecks(Reader& r, long long frames) {
    const std::uint64_t count = r.count("the state checks", kMostFrames);
    std::vector<ReplayCheck> checks;
    std::vector<std::string> names;
    std::vector<std::optional<std::uint32_t>> lastDigest;
    long long frame = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const long long step = static_cast<long long>(r.count("the state checks", kMostFrames));
        if (i > 0 && step == 0) r.fail("two state checks of one frame");
        frame += step;
        if (frame > frames + 1) r.fail("a state check after the end of the run");
        ReplayCheck check{frame, {}};
        const std::uint64_t objects = r.count("a state check", kMostText);
        for (std::uint64_t k = 0; k < objects; ++k) {
            const std::uint64_t tagged = r.varint("a state check");
            const std::uint64_t index = tagged >> 1;
            const bool same = tagged & 1;
            // An index equal to the table's size introduces a name; a larger one would skip an
            // entry.
            if (index > names.size()) r.fail("a state check names an object it never introduced");
            if (index == names.size()) {
                names.push_back(r.text("a state check"));
                lastDigest.emplace_back();
            }
            // The optional is still empty when the name came just now, and there is nothing to
            // repeat.
            if (same && !lastDigest[index]) r.fail("a state check repeats a digest it never gave");
            const std::uint32_t digest = same ? *lastDigest[index] : r.word("a state check");
            lastDigest[index] = digest;
            check.objects.push_back({names[index], digest, {}});
        }
        checks.push_back(std::move(check));
    }
    return checks;
}

// The magic bytes and the format, which is all that the first bytes of a file need to say.
void checkHeader(std::string_view bytes, const std::string& fileName) {
    const std::string name = "replay " + fileName + ": ";
    if (!bytes.starts_with(kMagic))
        throw ReplayError(name + "not a deathmode replay (it does not start with \"" + std::string(kMagic) +
                          "\")");
    // Fewer than eight bytes already fail the test above, so this is the magic with nothing after
    // it.
    if (bytes.size() < kMagic.size() + 1) throw ReplayError(name + "the file is cut short");
    const auto format = static_cast<std::uint8_t>(bytes[kMagic.size()]);
    if (format != kReplayFormat)
        throw ReplayError(name + "written in replay format " + std::to_string(format) +
                          "; this build reads format " + std::to_string(kReplayFormat));
}

// Closes the descriptor on every way out of the scope, exceptions included. A copy would close it
// a second time.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() { ::close(fd); }
};

// Reads until `size` bytes are in or the file ends; the count read.
template <class Refuse>
std::size_t readUpTo(int fd, char* out, std::size_t size, const Refuse& refuse) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, out + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw refuse("reading it failed (" + std::string(std::strerror(errno)) + ")");
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

}  // namespace

std::string encodeReplay(const Replay& replay) {
    Writer body;
    writeStart(body, replay.start);
    // Written before the input because the readers of all later sections take the frame count as
    // their bound.
    body.varint(static_cast<std::uint64_t>(replay.frames));
    writeInput(body, replay.input);
    writeCommands(body, replay.commands);
    writeChecks(body, replay.checks);

    return packReplayBody(body.bytes());
}

std::string packReplayBody(std::string_view body) {
    Writer w;
    w.bytes() += kMagic;
    w.byte(kReplayFormat);
    // The unpacked size goes first, so that decodeReplay() can make its buffer before unpacking.
    w.varint(body.size());
    uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(body.data()), static_cast<uLong>(body.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw std::logic_error("the recording could not be packed");  // only when out of memory
    packed.resize(packedSize);
    w.bytes() += packed;
    // Must come last: it covers the magic, the format, the size and the packed data.
    w.word(checksum(w.bytes()));
    return std::move(w.bytes());
}

Replay decodeReplay(std::string_view bytes, const std::string& fileName) {
    const std::string name = "replay " + fileName + ": ";
    checkHeader(bytes, fileName);
    // At least 8 + 1 + 4 = 13 bytes, so that the subtraction below cannot wrap.
    if (bytes.size() < kMagic.size() + 1 + kCrcSize) throw ReplayError(name + "the file is cut short");
    const std::string_view covered = bytes.substr(0, bytes.size() - kCrcSize);
    Reader crcReader(bytes.substr(covered.size()), fileName);
    if (crcReader.word("the checksum") != checksum(covered))
        throw ReplayError(name + "the file is damaged or cut short (its checksum does not match)");

    Reader header(covered.substr(kMagic.size() + 1), fileName);
    const std::uint64_t size = header.count("the body's size", kMostBody);
    // The size takes as many bytes as its varint needs: for a body of 300 bytes that is two, and
    // the packed data begins at byte 8 + 1 + 2 = 11.
    const std::string_view packed = covered.substr(kMagic.size() + 1 + header.position());
    std::string unpacked(size, '\0');
    // Goes in as the buffer's capacity and comes back as the length produced; a body shorter than
    // stated is refused as well as a longer one.
    uLongf unpackedSize = static_cast<uLongf>(size);
    if (uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &unpackedSize,
                   reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())) != Z_OK ||
        unpackedSize != size)
        throw ReplayError(name + "the file is damaged (its body does not unpack)");

    Reader r(unpacked, fileName);
    Replay replay;
    replay.start = readStart(r);
    replay.frames = static_cast<long long>(r.count("the frame count", kMostFrames));
    if (replay.frames == 0) r.fail("a run of no frames");
    replay.input = readInput(r, replay.frames);
    replay.commands = readCommands(r, replay.frames);
    replay.checks = readChecks(r, replay.frames);
    // The sections must use up the body exactly; leftovers mean that the counts and the data
    // disagree.
    if (!r.atEnd()) r.fail("data after the state checks");
    return replay;
}

Replay readReplayFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    auto refuse = [&](const std::string& why) { return ReplayError("replay " + name + ": " + why); };
    // Non-blocking, so that a FIFO with no writer is refused below instead of hanging the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw refuse("cannot be read (" + std::string(std::strerror(errno)) + ")");
    // Held from here on, since the steps below can throw.
    const FileDescriptor file{fd};
    struct stat info {};
    if (fstat(fd, &info) != 0) throw refuse("cannot be read (" + std::string(std::strerror(errno)) + ")");
    if (const char* kind = engine::specialFileKind(info.st_mode))
        throw refuse(std::string("is ") + kind + ", not a replay file");
    if (static_cast<std::uint64_t>(info.st_size) > kMostFileBytes)
        throw refuse("it holds " + std::to_string(info.st_size) + " bytes; a replay is at most " +
                     std::to_string(kMostFileBytes >> 20) + " MiB");
    // The header first: anything else is refused before the rest of it is read.
    std::string bytes(kMagic.size() + 1, '\0');
    // Shrinks to what was read, so a file of fewer than nine bytes reaches checkHeader() at its
    // true length.
    bytes.resize(readUpTo(fd, bytes.data(), bytes.size(), refuse));
    checkHeader(bytes, name);
    // Up to one byte past the limit, in case the file grew since it was measured.
    const std::size_t header = bytes.size();
    // With the header's 9 bytes included, the buffer has one byte more than the limit; if that
    // fills, the file is too long.
    bytes.resize(kMostFileBytes + 1);
    bytes.resize(header + readUpTo(fd, bytes.data() + header, bytes.size() - header, refuse));
    if (bytes.size() > kMostFileBytes)
        throw refuse("it holds more than " + std::to_string(kMostFileBytes >> 20) +
                     " MiB; a replay is at most that");
    return decodeReplay(bytes, name);
}

std::string recordTargetProblem(const std::filesystem::path& path) {
    // A rename replaces whatever has the name: a device, a FIFO or a link would be gone.
    if (auto kind = engine::specialFileAt(path, engine::Links::AreSpecial))
        return path.string() + " is " + *kind + "; a recording goes to a new file or replaces a regular one";
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::error_code ec;
    // The error code overload does not throw; a folder that cannot be examined counts as absent.
    if (!std::filesystem::is_directory(folder, ec)) return "there is no folder " + folder.string();
    return {};
}

// Writes beside the target and renames at the end, so a recording already at `path` stays whole
// until the new one is complete.
std::string writeReplayFile(const std::filesystem::path& path, const Replay& replay) {
    if (std::string problem = recordTargetProblem(path); !problem.empty()) return problem;
    const std::string bytes = encodeReplay(replay);
    std::filesystem::path temporary = path;
    temporary += ".part";
    // A leftover of an interrupted run is ours to replace; anything else by that name is not.
    if (auto kind = engine::specialFileAt(temporary, engine::Links::AreSpecial))
        return temporary.string() + " is " + *kind + ", in the way of the recording";
    ::unlink(temporary.c_str());
    // O_EXCL makes the open fail if something took the name after the unlink, rather than write
    // into it.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot write " + temporary.string() + " (" + std::strerror(errno) + ")";
    std::size_t written = 0;
    {
        const FileDescriptor file{fd};
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (n < 0 && errno == EINTR) continue;
            // A write of 0 ends the loop too, which would otherwise spin.
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
    }
    // Kept before remove(), which can change errno.
    const int writeError = errno;
    std::error_code ec;
    if (written != bytes.size()) {
        std::filesystem::remove(temporary, ec);
        return "writing " + temporary.string() + " failed (" + std::strerror(writeError) + ")";
    }
    // Same folder, hence same file system, where a rename replaces the target in one step.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // A second code, so that the message still tells why the rename failed.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return "cannot move the recording to " + path.string() + " (" + ec.message() + ")";
    }
    return {};
}

}  // namespace app
