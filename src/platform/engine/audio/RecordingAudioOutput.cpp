/*
 * Keeps a record of voices in place of sounding them. A start writes an entry in the history ring,
 * adds to the clip's count and takes the slot at the voice's index; later changes and the end
 * reach that slot through slotOf. Slots point into the ring, so a pointer must be dropped before
 * its place is reused or the ring is cleared.
 */
#include "platform/engine/audio/RecordingAudioOutput.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/audio/AudioSource.h"

namespace engine {

RecordingAudioOutput::Slot* RecordingAudioOutput::slotOf(VoiceId id) {
    // The stored id must match too: once another voice has taken the index, the earlier id finds
    // nothing.
    if (id.index >= slots_.size() || slots_[id.index].id != id) return nullptr;
    return &slots_[id.index];
}

const RecordingAudioOutput::Slot* RecordingAudioOutput::slotOf(VoiceId id) const {
    return const_cast<RecordingAudioOutput*>(this)->slotOf(id);
}

std::string PlayedSound::sourcePath() const {
    const SceneObject* o = source.get();
    return o ? o->path() : std::string();
}

PlayedSound& SoundHistory::push(std::size_t limit) {
    if (sounds_.size() < limit) {
        if (sounds_.capacity() < limit) sounds_.reserve(limit);  // once: places never move
        return sounds_.emplace_back();
    }
    PlayedSound& place = sounds_[oldest_];
    // With 4096 places and oldest_ at 0, the new sound takes place 0 and oldest_ becomes 1, so
    // index 4095 wraps round to place 0.
    oldest_ = (oldest_ + 1) % sounds_.size();
    return place = PlayedSound{};
}

std::string_view RecordingAudioOutput::keep(std::string_view name) {
    auto it = names_.find(name);
    // Set nodes stay put as the set grows, so views handed out earlier remain valid; clear()
    // leaves the names alone too.
    if (it == names_.end()) it = names_.emplace(name).first;
    return *it;
}

void RecordingAudioOutput::voiceStarted(const VoiceStart& start) {
    if (history_.size() >= kHistoryLimit) {
        const PlayedSound& oldest = history_[0];
        // The push below reuses this place. A voice still linked to it would otherwise write its
        // end into the new sound.
        if (Slot* s = slotOf(oldest.voice); s && s->sound == &oldest) s->sound = nullptr;
    }
    PlayedSound& sound = history_.push(kHistoryLimit);
    sound.voice = start.id;
    sound.heldClip = start.clipRef;
    // The view reads the name inside heldClip, which is why heldClip is set first.
    sound.clip = sound.heldClip ? std::string_view(sound.heldClip->name()) : keep(start.clip.name());
    sound.source = start.source.isAttached() ? &start.source.object() : nullptr;
    sound.oneShot = start.oneShot;
    sound.loop = start.params.loop;
    sound.volume = start.params.volume;
    sound.pitch = start.params.pitch;
    sound.spatialMix = start.params.spatialMix;
    sound.gain = start.params.gain;
    sound.gameTime = start.gameTime;
    sound.frame = start.frame;
    countStart(start.clipRef);

    if (start.id.index >= slots_.size()) slots_.resize(start.id.index + 1);
    Slot& slot = slots_[start.id.index];
    if (slot.playing) --playing_;  // cannot happen with a correct system; keeps the count honest
    slot = {start.id, &sound, start.params, true};
    ++playing_;
}

void RecordingAudioOutput::voiceChanged(VoiceId id, const VoiceParams& params) {
    if (Slot* s = slotOf(id)) s->params = params;
}

void RecordingAudioOutput::voiceEnded(VoiceId id, VoiceEnd how) {
    Slot* s = slotOf(id);
    if (!s || !s->playing) return;
    if (s->sound) s->sound->end = how;
    s->playing = false;
    --playing_;
}

void RecordingAudioOutput::countStart(const AudioClipRef& clip) {
    if (!clip) return;
    for (auto& [heard, count] : counts_)
        if (heard == clip) return void(++count);
    if (counts_.capacity() < kClipsKept) counts_.reserve(kClipsKept);
    counts_.emplace_back(clip, 1);
}

int RecordingAudioOutput::playCount(std::string_view clip) const {
    int count = 0;  // two clips may share a name (one read from a file, one made by code)
    for (const auto& [heard, starts] : counts_)
        if (heard->name() == clip) count += starts;
    return count;
}

const PlayedSound* RecordingAudioOutput::last(std::string_view clip) const {
    for (std::size_t i = history_.size(); i-- > 0;)
        if (clip.empty() || history_[i].clip == clip) return &history_[i];
    return nullptr;
}

const VoiceParams* RecordingAudioOutput::currentParams(VoiceId id) const {
    const Slot* s = slotOf(id);
    return s && s->playing ? &s->params : nullptr;
}

void RecordingAudioOutput::clear() {
    history_.clear();
    counts_.clear();
    // Voices go on playing with their parameters and playing_ intact; only their links to the
    // emptied history go.
    for (Slot& s : slots_) s.sound = nullptr;
}

}  // namespace engine
