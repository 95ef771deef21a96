// A sound file from outside: any bytes are either a clip or an AudioClipError naming the file.
#include <cstddef>
#include <span>

#include "FuzzSupport.h"
#include "platform/engine/audio/Wav.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        engine::readWav(std::as_bytes(std::span(data, size)), "fuzz", "fuzz.wav");
    } catch (const engine::AudioClipError&) {
    }
    return 0;
}
