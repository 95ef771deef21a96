#pragma once
// The replay file: binary, little-endian, with a versioned header and a checksum.
//
//   "DMREPLAY" format-version(1 byte) body-size  deflated(start frames input-runs commands checks)
//   crc32 of all before it (4 bytes)
//
// Binary rather than text because a minute of play is 3600 input frames: as runs of unchanged
// frames with only the changed fields written, axes in whole 1/64 steps (keys, mouse counts, an
// 8-bit stick) as one- or two-byte numbers, and a digest that did not change since the last
// check as one byte, then deflated, a minute of play takes a few kilobytes; the checksum tells a
// damaged file from a run that went another way. Numbers are LEB128 varints (zig-zag for signed
// ones), floats their four bytes, strings a length and their bytes.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/replay/Replay.h"

namespace app {

// A format number also moves when the same input plays out otherwise, so that an old file is
// refused by name instead of going another way halfway: 3 (layout of 2) came with colliders
// that keep their shape through a scale's last-bit wobble, 4 with soldiers who keep their path
// and speed when they turn, who sample no avoidance while they stand, and whose replacements are
// the fallen taken back (their bodies leave the state digest when they rise), 5 with the
// levels' soldiers retuned, 6 with auto-fire holding while a squad mate stands in its spread, 7
// with team deathmatch at eight a side and red holding its spawn.
inline constexpr std::uint8_t kReplayFormat = 7;

// A file that is not a replay this build can read: what is wrong, naming the file.
class ReplayError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

std::string encodeReplay(const Replay& replay);
// The file around a body already written: header, deflated body and checksum (what encodeReplay
// ends with; the fuzz target wraps bytes of its own in it to reach the body's reader).
std::string packReplayBody(std::string_view body);
// `fileName` names the file in errors. Throws ReplayError.
Replay decodeReplay(std::string_view bytes, const std::string& fileName);

// Throws ReplayError when the file cannot be read or is not a good replay: not a regular file (a
// folder, a FIFO, a device), over 64 MiB, not starting as a replay of this format, damaged.
Replay readReplayFile(const std::filesystem::path& path);
// Why a recording could not be written to `path`, before the run: no such folder, or something
// there that is not a regular file. Empty when it can.
std::string recordTargetProblem(const std::filesystem::path& path);
// Writes through a temporary beside it, so a failed write leaves no half file, and replaces only
// a regular file; the reason on failure.
std::string writeReplayFile(const std::filesystem::path& path, const Replay& replay);

}  // namespace app
