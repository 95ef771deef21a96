/*
 * Builds WAV files in memory from plain fields, so that a test can set one field wrong and leave
 * the rest consistent. The fields go into a format chunk, the chunks are joined behind a RIFF
 * header, and small helpers append the numbers in little-endian order. The chunk and file builders
 * can also be called directly, to leave out, reorder or add chunks.
 */
#pragma once
// Shared by the audio tests: WAV bytes built field by field (so a test can break
// one of them), a temporary folder, and a scene with an engine that has sound.
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "support/TempFolder.h"

namespace engine::audio_test {

struct WavBytes {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t sampleRate = 8000;
    std::uint16_t bits = 16;
    // Negative means that the value is worked out from channels and bits; 0 or more is written as
    // given, even when it contradicts them.
    std::int32_t blockAlignOverride = -1;
    std::vector<std::byte> data;  // the data chunk's payload

    std::vector<std::byte> fmtChunkBody() const {
        std::vector<std::byte> b;
        put16(b, format);
        put16(b, channels);
        put32(b, sampleRate);
        // Mono at 16 bits gives 1 * 16 / 8 = 2 bytes per frame. An override also changes the byte
        // rate written next.
        const std::uint16_t align =
            blockAlignOverride >= 0 ? static_cast<std::uint16_t>(blockAlignOverride) : channels * bits / 8;
        put32(b, sampleRate * align);
        put16(b, align);
        put16(b, bits);
        return b;
    }
    // RIFF header, then the chunks as given.
    static std::vector<std::byte> file(const std::vector<std::vector<std::byte>>& chunks) {
        std::vector<std::byte> out;
        putId(out, "RIFF");
        // The RIFF size counts what follows it: 4 bytes for "WAVE", then the chunks with their
        // headers and padding.
        std::uint32_t size = 4;
        for (const auto& c : chunks) size += static_cast<std::uint32_t>(c.size());
        put32(out, size);
        putId(out, "WAVE");
        for (const auto& c : chunks) out.insert(out.end(), c.begin(), c.end());
        return out;
    }
    static std::vector<std::byte> chunk(const char* id, const std::vector<std::byte>& body,
                                        std::int64_t declaredSize = -1) {
        std::vector<std::byte> out;
        putId(out, id);
        // A declared size of 0 or more replaces the real one, so a chunk can claim more or fewer
        // bytes than it holds.
        put32(out, static_cast<std::uint32_t>(declaredSize >= 0 ? declaredSize : body.size()));
        out.insert(out.end(), body.begin(), body.end());
        // RIFF chunks start at even offsets. The padding byte is not counted in the chunk's size
        // field.
        if (body.size() & 1) out.push_back(std::byte{0});
        return out;
    }
    std::vector<std::byte> bytes() const {
        return file({chunk("fmt ", fmtChunkBody()), chunk("data", data)});
    }

    static void put16(std::vector<std::byte>& b, std::uint16_t v) {
        b.push_back(std::byte(v & 0xFF));
        b.push_back(std::byte(v >> 8));
    }
    static void put32(std::vector<std::byte>& b, std::uint32_t v) {
        put16(b, static_cast<std::uint16_t>(v & 0xFFFF));
        put16(b, static_cast<std::uint16_t>(v >> 16));
    }
    static void putFloat(std::vector<std::byte>& b, float f) {
        std::uint32_t v;
        // Copies the bit pattern, as a cast would convert the value to a whole number.
        std::memcpy(&v, &f, 4);
        put32(b, v);
    }
    static void putId(std::vector<std::byte>& b, const char* id) {
        // Reads exactly four characters, so a shorter id needs trailing spaces, as in "fmt ".
        for (int i = 0; i < 4; ++i) b.push_back(std::byte(id[i]));
    }
};

using TempFolder = ::test::TempFolder;

}  // namespace engine::audio_test
