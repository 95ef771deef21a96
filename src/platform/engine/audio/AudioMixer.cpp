/*
 * Mixes playing voices into interleaved stereo at the device rate. apply() takes a batch of
 * changes in order and starts, adjusts, seeks or ends voices by id; mix() then advances each
 * active voice and adds it to the output. A voice that finishes is only marked done in mix() and
 * stays in the list until the next apply(), even one with no changes, removes it.
 */
#include "platform/engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer::Voice* AudioMixer::find(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

void AudioMixer::apply(const std::vector<Change>& changes) {
    for (const Change& c : changes) {
        switch (c.kind) {
            case Change::Kind::Start:
                // A clip without samples gets no voice, so later changes for its id find nothing
                // and are ignored.
                if (c.clip && c.clip->hasSamples()) voices_.push_back({c.id, c.clip, c.params, 0, false});
                break;
            case Change::Kind::Params:
                if (Voice* v = find(c.id)) v->params = c.params;
                break;
            case Change::Kind::Seek:
                // Positions are in clip frames: 0.5 s at 44100 is frame 22050. Seeking to the end
                // lets mix() finish the voice, or wrap it if it loops.
                if (Voice* v = find(c.id))
                    v->position = std::clamp(double(c.seconds) * v->clip->sampleRate(), 0.0,
                                             double(v->clip->frameCount()));
                break;
            case Change::Kind::End:
                if (Voice* v = find(c.id)) v->done = true;
                break;
        }
    }
    // Ended voices leave here, on the main thread, so their clips are never freed by the mixer.
    std::erase_if(voices_, [](const Voice& v) { return v.done; });
}

std::size_t AudioMixer::playingVoices() const {
    return std::size_t(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.done; }));
}

void AudioMixer::mix(float* out, int frames) {
    std::fill(out, out + std::size_t(frames) * 2, 0.f);
    for (Voice& v : voices_) {
        // A skipped voice keeps its position and resumes from there.
        if (v.done || v.params.paused || v.params.pitch <= 0) continue;
        const AudioClip& clip = *v.clip;
        const auto samples = clip.samples();
        const auto length = double(clip.frameCount());
        const int channels = clip.channels();
        // Clip frames per output frame: a 22050 clip on a 44100 device at pitch 1 advances by 0.5.
        const double step = double(clip.sampleRate()) / deviceRate_ * v.params.pitch;
        // Balance: centred plays both sides at full gain, a pan fades the far side out.
        const float pan = std::clamp(v.params.pan, -1.f, 1.f);
        // Pan 0.5 gives left 0.5 and right 1 times the gain.
        const float left = v.params.gain * std::min(1.f, 1.f - pan);
        const float right = v.params.gain * std::min(1.f, 1.f + pan);
        for (int f = 0; f < frames; ++f) {
            if (v.position >= length) {
                if (!v.params.loop || length <= 0) {
                    v.done = true;
                    break;
                }
                // fmod keeps the overshoot, so 100.5 in a clip of 100 frames goes on at 0.5 and
                // the loop does not drift.
                v.position = std::fmod(v.position, length);
            }
            const auto i0 = std::size_t(v.position);
            // The last frame blends into frame 0 when looping, else into itself, which keeps the
            // index in range.
            const std::size_t i1 = i0 + 1 < clip.frameCount() ? i0 + 1 : (v.params.loop ? 0 : i0);
            const auto t = float(v.position - double(i0));
            float l = samples[i0 * channels] * (1 - t) + samples[i1 * channels] * t;
            float r = l;
            if (channels == 2) r = samples[i0 * 2 + 1] * (1 - t) + samples[i1 * 2 + 1] * t;
            out[f * 2] += l * left;
            out[f * 2 + 1] += r * right;
            v.position += step;
        }
    }
    // Clamped after summing: two voices at 0.8 make 1.6, which becomes 1.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace engine
