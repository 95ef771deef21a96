/*
 * Turns WAV bytes into clips of float samples and writes clips back as 16-bit PCM. readWavFile()
 * loads the file and hands it to readWav(), whose Reader walks the chunks, checks the format and
 * decodes the samples. Input it rejects ends in an AudioClipError that names the file. Sample data
 * is only noted during the walk and decoded afterwards, so the 'fmt ' and 'data' chunks may come
 * in either order.
 */
#include "platform/engine/audio/Wav.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxSampleRate = 384000;

// Puts the value together from single bytes, low byte first, so neither the machine's byte order
// nor the pointer's alignment matters. The caller makes sure that the bytes exist.
std::uint16_t u16(const std::byte* p) {
    return static_cast<std::uint16_t>(std::to_integer<unsigned>(p[0]) | std::to_integer<unsigned>(p[1]) << 8);
}
std::uint32_t u32(const std::byte* p) {
    return static_cast<std::uint32_t>(u16(p)) | static_cast<std::uint32_t>(u16(p + 2)) << 16;
}
// The array has five elements because of the literal's terminator; only the four id characters are
// compared.
bool idIs(const std::byte* p, const char (&id)[5]) {
    return std::memcmp(p, id, 4) == 0;
}
// Unprintable bytes become '?' so that a damaged id cannot garble the error message.
std::string idText(const std::byte* p) {
    std::string s(reinterpret_cast<const char*>(p), 4);
    for (char& c : s)
        if (c < 32 || c > 126) c = '?';
    return s;
}

// The fields of a 'fmt ' chunk once readFormat() has accepted them: tag is then PCM or float, and
// blockAlign is the bytes of one frame across its channels.
struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
};

// Holds views, not copies, so the bytes and the file name must outlive it; readWav() uses it
// within a single expression.
class Reader {
  public:
    Reader(std::span<const std::byte> bytes, std::string_view fileName) : bytes_(bytes), file_(fileName) {}

    [[noreturn]] void fail(const std::string& why) const {
        throw AudioClipError("'" + std::string(file_) + "': " + why);
    }

    AudioClip read(std::string clipName) {
        if (bytes_.size() < 12)
            fail("too short to be a WAV file (" + std::to_string(bytes_.size()) + " bytes)");
        const std::byte* b = bytes_.data();
        if (!idIs(b, "RIFF")) fail("not a WAV file (it does not start with 'RIFF')");
        if (!idIs(b + 8, "WAVE")) fail("a RIFF file of type '" + idText(b + 8) + "', not 'WAVE'");

        // The RIFF size is often wrong in files from simple tools; the chunks are what counts.
        std::optional<Format> format;
        std::span<const std::byte> data;
        bool haveData = false;
        std::size_t at = 12;
        // A chunk header takes 8 bytes; fewer left over at the end are ignored. The condition also
        // keeps the subtraction for left from wrapping below zero.
        while (at + 8 <= bytes_.size()) {
            const std::byte* chunk = b + at;
            const std::size_t size = u32(chunk + 4);
            const std::size_t left = bytes_.size() - at - 8;
            if (idIs(chunk, "data")) {
                if (haveData) fail("more than one 'data' chunk");
                if (size > left)
                    fail("the 'data' chunk declares " + std::to_string(size) + " bytes but only " +
                         std::to_string(left) + " follow (the file is cut short)");
                data = bytes_.subspan(at + 8, size);
                haveData = true;
            } else {
                if (size > left)
                    fail("chunk '" + idText(chunk) + "' at byte " + std::to_string(at) +
                         " runs past the end of the file");
                if (idIs(chunk, "fmt ")) {
                    if (format) fail("more than one 'fmt ' chunk");
                    format = readFormat(chunk + 8, size);
                }
            }
            // A chunk of 5 bytes moves on by 8 + 5 + 1 = 14. If the last chunk lacks its padding
            // byte, the position passes the end and the loop simply stops.
            at += 8 + size + (size & 1);  // chunks are padded to an even size
        }
        if (!format) fail("no 'fmt ' chunk");
        if (!haveData) fail("no 'data' chunk");
        // blockAlign cannot be 0 here, since readFormat() lets through only 2, 4 or 8. An empty
        // 'data' chunk passes and gives no samples.
        if (data.size() % format->blockAlign != 0)
            fail("the 'data' chunk of " + std::to_string(data.size()) + " bytes is not a whole number of " +
                 std::to_string(format->blockAlign) + "-byte frames");
        return AudioClip(std::move(clipName), format->channels, format->sampleRate, decode(*format, data));
    }

  private:
    Format readFormat(const std::byte* p, std::size_t size) const {
        if (size < 16) fail("the 'fmt ' chunk is " + std::to_string(size) + " bytes, at least 16 expected");
        Format f;
        f.tag = u16(p);
        f.channels = u16(p + 2);
        const std::uint32_t rate = u32(p + 4);
        f.blockAlign = u16(p + 12);
        f.bitsPerSample = u16(p + 14);
        // The extensible form keeps the real format tag further back, so the chunk must be long
        // enough to hold it. The tag is replaced here so that the checks below and decode() see
        // plain PCM or float.
        if (f.tag == kFormatExtensible) {
            if (size < 40)
                fail("an extensible 'fmt ' chunk of " + std::to_string(size) + " bytes, 40 expected");
            f.tag = u16(p + 24);  // the first two bytes of the sub-format's GUID
        }
        if (f.channels != 1 && f.channels != 2)
            fail(std::to_string(f.channels) + " channels; only mono and stereo are supported");
        // Checked while still unsigned; converted to int first, a huge rate could turn negative
        // and slip under the limit.
        if (rate == 0 || rate > static_cast<std::uint32_t>(kMaxSampleRate))
            fail("sample rate " + std::to_string(rate) + " Hz is out of range");
        f.sampleRate = static_cast<int>(rate);
        const bool pcm16 = f.tag == kFormatPcm && f.bitsPerSample == 16;
        const bool float32 = f.tag == kFormatFloat && f.bitsPerSample == 32;
        if (!pcm16 && !float32) {
            const std::string kind = f.tag == kFormatPcm     ? std::to_string(f.bitsPerSample) + "-bit PCM"
                                     : f.tag == kFormatFloat ? std::to_string(f.bitsPerSample) + "-bit float"
                                                             : "format " + std::to_string(f.tag);
            fail(kind + " samples; only 16-bit PCM and 32-bit float are supported");
        }
        // 16-bit stereo must give 2 * 16 / 8 = 4 bytes. read() divides the data into frames by
        // this value, so a mismatch would misplace the frame borders.
        if (f.blockAlign != f.channels * f.bitsPerSample / 8)
            fail("block size " + std::to_string(f.blockAlign) + " does not match " +
                 std::to_string(f.channels) + " channels of " + std::to_string(f.bitsPerSample) + " bits");
        return f;
    }

    // Relies on the checks in readFormat() and on data holding whole frames. Channels stay
    // interleaved as in the file. PCM is divided by 32768, so -32768 becomes exactly -1 and 32767
    // just under 1.
    static std::vector<float> decode(const Format& f, std::span<const std::byte> data) {
        std::vector<float> samples(data.size() / (f.bitsPerSample / 8));
        const std::byte* p = data.data();
        if (f.tag == kFormatPcm) {
            for (std::size_t i = 0; i < samples.size(); ++i, p += 2)
                samples[i] = static_cast<float>(static_cast<std::int16_t>(u16(p))) / 32768.f;
        } else {
            for (std::size_t i = 0; i < samples.size(); ++i, p += 4) {
                const std::uint32_t bits = u32(p);
                float v;
                // Copying the bits is the well-defined way to read them as a float; a pointer cast
                // would break the aliasing rules.
                std::memcpy(&v, &bits, sizeof v);
                // A damaged float file must not feed NaN or huge values to the mixer.
                samples[i] = std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f;
            }
        }
        return samples;
    }

    std::span<const std::byte> bytes_;
    std::string_view file_;
};

// Low byte first, the counterpart of u16().
void put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void put32(std::vector<char>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

AudioClip readWav(std::span<const std::byte> bytes, std::string clipName, std::string_view fileName) {
    return Reader(bytes, fileName).read(std::move(clipName));
}

AudioClip readWavFile(const std::filesystem::path& path) {
    const std::string file = path.string();
    std::error_code ec;
    // The overload with an error code does not throw filesystem_error, so a missing file is
    // reported as an AudioClipError like the other failures.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) throw AudioClipError("'" + file + "': cannot read: " + ec.message());
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxWavBytes)
        throw AudioClipError("'" + file + "': " + std::to_string(size) + " bytes, more than the " +
                             std::to_string(kMaxWavBytes >> 20) + " MiB a clip may have");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::byte> bytes(size);
    // Reading fewer bytes than asked for sets the stream's fail state, so a file that shrank after
    // its size was taken is an error, not a clip with zeros at the end.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        throw AudioClipError("'" + file + "': cannot read: " + std::strerror(errno));
    // The clip is named after the file without folder and extension: sounds/door.wav gives "door".
    return readWav(bytes, path.stem().string(), file);
}

// Builds the whole file in memory before opening the target, so a clip without samples is refused
// before an existing file is emptied.
void writeWavFile(const std::filesystem::path& path, const AudioClip& clip) {
    const std::string file = path.string();
    if (!clip.hasSamples()) throw AudioClipError("'" + file + "': clip '" + clip.name() + "' has no samples");
    const auto channels = static_cast<std::uint16_t>(clip.channels());
    // Two bytes per sample make the size even, so the 'data' chunk needs no padding byte.
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples().size() * 2);
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own id and size field: 44 header bytes less 8. For 100 samples
    // it is 36 + 200 = 236.
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, kFormatPcm);
    put16(out, channels);
    put32(out, static_cast<std::uint32_t>(clip.sampleRate()));
    // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400.
    put32(out, static_cast<std::uint32_t>(clip.sampleRate()) * channels * 2);
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    for (float s : clip.samples()) {
        // Clamping keeps the scaled value within ±32767, which fits 16 bits. Reading divides by
        // 32768, so a sample of 1 comes back as about 0.99997.
        const float v = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.f))));
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    // The flush brings out errors in data still buffered, such as a full disk; left to the
    // destructor, they would go unnoticed.
    if (!f || !f.write(out.data(), static_cast<std::streamsize>(out.size())) || !f.flush())
        throw AudioClipError("'" + file + "': cannot write: " + std::strerror(errno));
}

}  // namespace engine
