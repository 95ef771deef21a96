#pragma once
// WAV files: RIFF/WAVE with 16-bit integer or 32-bit float samples, mono or
// stereo (also in the extensible header that some tools write). Anything else
// is refused with a message that names the file and what was found.
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioClipLibrary.h"

namespace engine {

// Files larger than this are refused rather than read into memory: the game's
// clips are short effects and loops.
inline constexpr std::size_t kMaxWavBytes = 64u << 20;

// Reads a clip called `clipName` from the bytes of a WAV file; `fileName` is
// only used in messages. Throws AudioClipError.
AudioClip readWav(std::span<const std::byte> bytes, std::string clipName, std::string_view fileName);
// Reads a file; the clip is named after the file's stem. Throws AudioClipError.
AudioClip readWavFile(const std::filesystem::path& path);

// Writes a clip with samples as 16-bit PCM (samples are clamped to [-1, 1]).
// Throws AudioClipError when the clip has no samples or the file cannot be written.
void writeWavFile(const std::filesystem::path& path, const AudioClip& clip);

}  // namespace engine
