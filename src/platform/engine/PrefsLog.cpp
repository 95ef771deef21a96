#include "platform/engine/PrefsLog.h"

#include <cstring>
#include <vector>

namespace engine::prefs_log {
namespace {

// The layout of a -wal (SQLite's file format, "The Write-Ahead Log"): a 32-byte header, then
// frames of a 24-byte header and one page. Numbers are big-endian.
constexpr std::size_t kLogHeader = 32;
constexpr std::size_t kFrameHeader = 24;
constexpr std::uint32_t kMagicLittle = 0x377f0682;  // checksums over little-endian words
constexpr std::uint32_t kMagicBig = 0x377f0683;     // over big-endian words
constexpr std::uint32_t kLogVersion = 3007000;
// The database file's own header keeps its page size at byte 16 (1 meaning 65536).
constexpr std::size_t kFilePageSizeAt = 16;

std::uint32_t bigEndian(std::string_view bytes, std::size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

bool isPageSize(std::uint32_t size) {
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

struct Checksum {
    std::uint32_t s0 = 0, s1 = 0;
    bool operator==(const Checksum&) const = default;
};

// SQLite's running checksum over 8-byte steps of `bytes` (a multiple of 8 long).
Checksum extend(Checksum sum, std::string_view bytes, bool bigWords) {
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
        std::uint32_t x0, x1;
        if (bigWords) {
            x0 = bigEndian(bytes, i);
            x1 = bigEndian(bytes, i + 4);
        } else {
            std::memcpy(&x0, bytes.data() + i, 4);
            std::memcpy(&x1, bytes.data() + i + 4, 4);
        }
        sum.s0 += x0 + sum.s1;
        sum.s1 += x1 + sum.s0;
    }
    return sum;
}

struct Frame {
    std::uint32_t page;
    std::uint32_t pagesAfterCommit;  // 0 unless it ends a commit
    std::string_view data;
    bool ofThisRun;  // salts of the log's run
};

// Applies `frames` up to and including the last commit among them onto the main file's pages.
// A page number or size past what the file and the log could hold between them is damage: left
// out rather than grown into.
std::string applied(std::string_view file, const std::vector<Frame>& frames, std::size_t pageSize,
                    std::size_t logFrames) {
    const std::size_t mostPages = file.size() / pageSize + logFrames;
    std::size_t end = 0;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].pagesAfterCommit) end = i + 1;
    std::string image(file);
    for (std::size_t i = 0; i < end; ++i) {
        const Frame& f = frames[i];
        if (f.page == 0 || f.page > mostPages) continue;
        const std::size_t at = (f.page - 1) * pageSize;
        if (image.size() < at + pageSize) image.resize(at + pageSize, '\0');
        image.replace(at, pageSize, f.data);
        if (f.pagesAfterCommit && f.pagesAfterCommit <= mostPages)
            image.resize(std::size_t{f.pagesAfterCommit} * pageSize, '\0');
    }
    return image;
}

}  // namespace

std::optional<DamagedLog> findDamage(std::string_view file, std::string_view log) {
    if (log.size() < kLogHeader) return std::nullopt;  // SQLite takes it as empty; nothing is in it
    const std::uint32_t magic = bigEndian(log, 0);
    const bool bigWords = magic == kMagicBig;
    const Checksum headerSum{bigEndian(log, 24), bigEndian(log, 28)};
    const bool headerGood = (magic == kMagicLittle || magic == kMagicBig) &&
                            bigEndian(log, 4) == kLogVersion && isPageSize(bigEndian(log, 8)) &&
                            extend({}, log.substr(0, 24), bigWords) == headerSum;
    // A damaged header may also have lost the page size: the file's own says it then.
    std::size_t pageSize = bigEndian(log, 8);
    if (!headerGood && file.size() >= kFilePageSizeAt + 2) {
        const auto* b = reinterpret_cast<const unsigned char*>(file.data() + kFilePageSizeAt);
        pageSize = b[0] << 8 | b[1];
        if (pageSize == 1) pageSize = 65536;
    }
    if (!isPageSize(static_cast<std::uint32_t>(pageSize))) pageSize = 4096;
    const std::size_t frameSize = kFrameHeader + pageSize;
    const std::size_t frameCount = (log.size() - kLogHeader) / frameSize;
    if (frameCount == 0) return std::nullopt;

    // The log's run is told by its salts: the header's, or, when the header is damaged, the first
    // frame's (a log's first frame is always of its current run).
    std::uint32_t salt1 = bigEndian(log, 16), salt2 = bigEndian(log, 20);
    if (!headerGood) {
        salt1 = bigEndian(log, kLogHeader + 8);
        salt2 = bigEndian(log, kLogHeader + 12);
    }
    std::vector<Frame> frames;
    std::size_t replayedFrames = 0;  // the frames SQLite reads before it stops
    std::optional<std::size_t> firstBad;
    Checksum running = headerSum;
    for (std::size_t i = 0; i < frameCount; ++i) {
        const std::string_view frame = log.substr(kLogHeader + i * frameSize, frameSize);
        const bool ofThisRun = bigEndian(frame, 8) == salt1 && bigEndian(frame, 12) == salt2;
        frames.push_back({bigEndian(frame, 0), bigEndian(frame, 4), frame.substr(kFrameHeader), ofThisRun});
        if (firstBad) continue;
        running = extend(extend(running, frame.substr(0, 8), bigWords), frame.substr(kFrameHeader), bigWords);
        const Checksum stored{bigEndian(frame, 16), bigEndian(frame, 20)};
        if (headerGood && ofThisRun && frames.back().page != 0 && running == stored)
            ++replayedFrames;
        else
            firstBad = i;
    }

    std::vector<Frame> ofThisRun;
    for (const Frame& f : frames)
        if (f.ofThisRun) ofThisRun.push_back(f);
    std::size_t unreplayed = 0;  // frames of this run past where SQLite stops
    for (std::size_t i = replayedFrames; i < frames.size(); ++i) unreplayed += frames[i].ofThisRun;
    if (headerGood && unreplayed == 0) return std::nullopt;

    DamagedLog damage;
    if (!headerGood)
        damage.reason = "its header does not check out, so none of its " + std::to_string(ofThisRun.size()) +
                        " frames would be replayed";
    else
        damage.reason = "frame " + std::to_string(replayedFrames + 1) + " of " + std::to_string(frameCount) +
                        " does not check out, so " + std::to_string(unreplayed) +
                        " frames of its commits would not be replayed";
    frames.resize(replayedFrames);
    damage.replayed = applied(file, frames, pageSize, frameCount);
    damage.forced = applied(file, ofThisRun, pageSize, frameCount);
    return damage;
}

}  // namespace engine::prefs_log
