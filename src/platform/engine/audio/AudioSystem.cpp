/*
 * Keeps the table of playing voices, advances their time and tells one output what changed.
 * Starts, stops and seeks reach the output at once, while pauses and parameter changes wait for
 * endFrame(), which must run once a frame. Slots are reused through a free list, and a generation
 * count in each id tells a slot's present voice from its earlier ones.
 */
#include "platform/engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioSource.h"

namespace engine {
namespace {
// Frame times are floats: sixty 1/60 s frames must end a 1 s clip.
constexpr double kEndTolerance = 1e-6;
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioOutput> output) : output_(std::move(output)) {
    if (!output_) output_ = std::make_unique<RecordingAudioOutput>();
    recording_ = dynamic_cast<RecordingAudioOutput*>(output_.get());
}

// Refused while voices live, because a new output was never told of their ids.
bool AudioSystem::setOutput(std::unique_ptr<AudioOutput> output) {
    if (!output || liveVoices_ > 0) return false;
    output_ = std::move(output);
    recording_ = dynamic_cast<RecordingAudioOutput*>(output_.get());
    return true;
}

// Null for a stale id: once slot 3 ends at generation 5 it moves on to 6, so {3, 5} no longer
// matches. The pointer holds until start() grows the table.
AudioSystem::Voice* AudioSystem::voice(VoiceId id) {
    if (!id.valid() || id.index >= voices_.size()) return nullptr;
    Voice& v = voices_[id.index];
    return v.live && v.generation == id.generation ? &v : nullptr;
}

const AudioSystem::Voice* AudioSystem::voice(VoiceId id) const {
    return const_cast<AudioSystem*>(this)->voice(id);
}

VoiceParams AudioSystem::paramsFor(const AudioSource& s, const Voice& v) const {
    VoiceParams p;
    // Scene data and game code may hand over anything; a device gets levels in [0, 1].
    const float volume = std::isfinite(s.volume) ? std::clamp(s.volume, 0.f, 1.f) : 0.f;
    // Scale has no upper bound of its own; the product is capped instead. Volume 0.5 at scale 3
    // gives 1.5, sent as 1.
    const float scale = std::isfinite(v.volumeScale) ? std::max(v.volumeScale, 0.f) : 0.f;
    p.volume = s.mute ? 0.f : std::min(volume * scale, 1.f);
    p.pitch = s.pitch;
    p.position = s.isAttached() ? s.transform().position() : Vec3(0);
    const SpatialMix mix = spatialMix(s.spatialSettings(), p.position, listener_);
    p.gain = p.volume * mix.gain;
    p.pan = mix.pan;
    p.spatialMix = s.spatialMix;
    p.dopplerLevel = s.dopplerLevel;
    p.loop = !v.oneShot && s.loop;
    p.paused = v.paused;
    p.bypassEffects = s.bypassEffects;
    p.bypassListenerEffects = s.bypassListenerEffects;
    p.bypassReverbZones = s.bypassReverbZones;
    return p;
}

// Needs a non-null clip and an attached source, since both are used unchecked. A reused slot keeps
// the generation that end() gave it.
VoiceId AudioSystem::start(AudioSource& source, AudioClipRef clip, bool oneShot, float volumeScale) {
    std::uint32_t index;
    if (!freeVoices_.empty()) {
        index = freeVoices_.back();
        freeVoices_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(voices_.size());
        voices_.emplace_back();
        // Room for every voice to end, so that ending one in a frame never allocates.
        freeVoices_.reserve(voices_.capacity());
    }
    Voice& v = voices_[index];
    v.live = true;
    v.oneShot = oneShot;
    v.paused = false;
    v.startFrame = source.engine().clock().frameCount();
    v.volumeScale = volumeScale;
    v.time = 0;
    // The owner pointer is just compared, while endFrame() reaches the source through the other
    // handle, which turns null when the source is gone.
    v.owner = &source;
    v.source = &source;
    v.clip = std::move(clip);
    ++liveVoices_;

    // A voice started before the frame's end is placed against the latest listener known.
    v.sent = paramsFor(source, v);
    const VoiceId id{index, v.generation};
    Engine& e = source.engine();
    output_->voiceStarted(
        {id, *v.clip, source, oneShot, e.clock().now(), e.clock().frameCount(), v.sent, v.clip});
    return id;
}

void AudioSystem::end(std::uint32_t index, VoiceEnd how) {
    Voice& v = voices_[index];
    if (!v.live) return;
    // Taken before the generation moves on, since the output knows the voice by this id.
    const VoiceId id{index, v.generation};
    v.live = false;
    v.owner = nullptr;
    v.source = nullptr;
    v.clip = nullptr;
    if (++v.generation == 0) v.generation = 1;  // 0 is "no voice"
    freeVoices_.push_back(index);
    --liveVoices_;
    output_->voiceEnded(id, how);
}

void AudioSystem::stop(VoiceId id, VoiceEnd how) {
    if (voice(id)) end(id.index, how);
}

void AudioSystem::stopAll(const AudioSource& source) {
    for (std::uint32_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].live && voices_[i].owner == &source) end(i, VoiceEnd::Stopped);
}

// Sets the flag alone; endFrame() sees the parameters differ and tells the output.
void AudioSystem::setPaused(const AudioSource& source, bool paused) {
    for (Voice& v : voices_)
        if (v.live && v.owner == &source) v.paused = paused;
}

bool AudioSystem::isPlaying(VoiceId id) const {
    const Voice* v = voice(id);
    return v && !v->paused;
}

float AudioSystem::time(VoiceId id) const {
    const Voice* v = voice(id);
    return v ? static_cast<float>(v->time) : 0.f;
}

void AudioSystem::seek(VoiceId id, float seconds) {
    Voice* v = voice(id);
    if (!v) return;
    const float length = v->clip->length();
    // Seeking to 5 in a 2 s clip lands on 2, so the next advance ends the voice or wraps it.
    v->time = std::isfinite(seconds) ? std::clamp(seconds, 0.f, length) : 0.f;
    output_->voiceSeek(id, static_cast<float>(v->time));
}

void AudioSystem::placeListener(Engine& engine) {
    const SceneObject* camera = engine.mainCamera();
    ListenerPlacement placed;
    if (camera) placed = {true, camera->transform().position(), camera->transform().rotation()};
    // The sent flag lets the first placement through even when it equals the default one.
    if (placed == listener_ && listenerSent_) return;
    listener_ = placed;
    listenerSent_ = true;
    output_->listenerMoved(listener_);
}

void AudioSystem::endFrame(Engine& engine) {
    // Done before the loop because each voice's gain and pan are worked out against this listener.
    if (liveVoices_ > 0) placeListener(engine);
    const float dt = engine.clock().unscaledFrameTime();
    const long long frame = engine.clock().frameCount();
    for (std::uint32_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (!v.live) continue;
        AudioSource* source = v.source.get();
        if (!source) {
            end(i, VoiceEnd::SourceGone);
            continue;
        }
        // Compares references, not contents. One-shots carry their own clip, so a new one on the
        // source leaves them alone.
        if (!v.oneShot && source->clip != v.clip) {
            end(i, VoiceEnd::Stopped);
            continue;
        }
        const bool loops = !v.oneShot && source->loop;
        // A voice started in frame 10 stays at 0 through that frame's end and first moves in frame
        // 11, so it isn't charged for time before it began.
        if (v.startFrame < frame && !v.paused && source->pitch > 0) {
            v.time += static_cast<double>(dt) * source->pitch;
            const double length = v.clip->length();
            if (v.time >= length - kEndTolerance) {
                // A loop of almost no length ends too, as fmod by zero would give NaN.
                if (!loops || length <= kEndTolerance) {
                    end(i, VoiceEnd::Finished);
                    continue;
                }
                // Keeps the overshoot so loops stay in time: a 1 s clip reaching 1.15 goes on from
                // 0.15. A time just short of the end survives fmod and is set to 0 below.
                v.time = std::fmod(v.time, length);
                if (v.time >= length - kEndTolerance) v.time = 0;
            }
        }
        const VoiceParams p = paramsFor(*source, v);
        if (p != v.sent) {
            v.sent = p;
            output_->voiceChanged({i, v.generation}, p);
        }
    }
    // Called even with no voice left, so that ends reported earlier in the frame are handed over
    // too.
    output_->endFrame();
}

}  // namespace engine
