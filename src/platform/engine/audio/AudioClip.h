#pragma once
// A sound asset: a name, a length in seconds and, when it came from a WAV file
// or was made in code, its samples. Clips never change once made and are shared
// between threads as AudioClipRef (the scene loader builds scenes off the main thread).
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
  public:
    // A clip with samples: `samples` is interleaved by channel, each in [-1, 1].
    // channels is 1 or 2; sampleRate in frames per second (> 0).
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);
    // A clip known only by its length (tests, placeholders): it plays as silence.
    AudioClip(std::string name, float lengthSeconds);

    static AudioClipRef make(std::string name, int channels, int sampleRate, std::vector<float> samples) {
        return std::make_shared<const AudioClip>(std::move(name), channels, sampleRate, std::move(samples));
    }
    static AudioClipRef silent(std::string name, float lengthSeconds) {
        return std::make_shared<const AudioClip>(std::move(name), lengthSeconds);
    }

    const std::string& name() const { return name_; }
    float length() const { return length_; }  // seconds
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }  // 0 for a clip without samples
    std::size_t frameCount() const { return channels_ ? samples_.size() / channels_ : 0; }
    bool hasSamples() const { return !samples_.empty(); }
    std::span<const float> samples() const { return samples_; }

  private:
    std::string name_;
    int channels_ = 1;
    int sampleRate_ = 0;
    float length_ = 0;
    std::vector<float> samples_;
};

}  // namespace engine
