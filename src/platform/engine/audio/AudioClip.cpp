/*
 * Builds a clip from samples or from a bare length.
 */
#include "platform/engine/audio/AudioClip.h"

#include <cassert>

namespace engine {

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {
    assert((channels == 1 || channels == 2) && "a clip is mono or stereo");
    assert(sampleRate > 0 && "a clip with samples needs a sample rate");
    // Length counts frames, not floats: 44100 stereo floats are 22050 frames, 0.5 s at 44100.
    length_ = static_cast<float>(static_cast<double>(frameCount()) / sampleRate_);
}

// A negative or NaN length fails the comparison and becomes 0.
AudioClip::AudioClip(std::string name, float lengthSeconds)
    : name_(std::move(name)), length_(lengthSeconds > 0 ? lengthSeconds : 0) {}

}  // namespace engine
