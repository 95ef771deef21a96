#include "platform/engine/audio/RecordingAudioOutput.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/audio/AudioSource.h"

namespace engine {

RecordingAudioOutput::Slot* RecordingAudioOutput::slotOf(VoiceId id) {
    if (id.index >= slots_.size() || slots_[id.index].id != id) return nullptr;
    return &slots_[id.index];
}

const RecordingAudioOutput::Slot* RecordingAudioOutput::slotOf(VoiceId id) const {
    return const_cast<RecordingAudioOutput*>(this)->slotOf(id);
}

void RecordingAudioOutput::voiceStarted(const VoiceStart& start) {
    if (history_.size() >= kHistoryLimit) {
        if (Slot* s = slotOf(history_.front().voice); s && s->sound == &history_.front()) s->sound = nullptr;
        history_.pop_front();
    }
    PlayedSound& sound = history_.emplace_back();
    sound.voice = start.id;
    sound.clip = start.clip.name();
    sound.source = start.source.isAttached() ? start.source.object().path() : std::string();
    sound.oneShot = start.oneShot;
    sound.loop = start.params.loop;
    sound.volume = start.params.volume;
    sound.pitch = start.params.pitch;
    sound.spatialMix = start.params.spatialMix;
    sound.gain = start.params.gain;
    sound.gameTime = start.gameTime;
    sound.frame = start.frame;
    ++counts_[sound.clip];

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

int RecordingAudioOutput::playCount(std::string_view clip) const {
    auto it = counts_.find(clip);
    return it == counts_.end() ? 0 : it->second;
}

const PlayedSound* RecordingAudioOutput::last(std::string_view clip) const {
    for (auto it = history_.rbegin(); it != history_.rend(); ++it)
        if (clip.empty() || it->clip == clip) return &*it;
    return nullptr;
}

const VoiceParams* RecordingAudioOutput::currentParams(VoiceId id) const {
    const Slot* s = slotOf(id);
    return s && s->playing ? &s->params : nullptr;
}

void RecordingAudioOutput::clear() {
    history_.clear();
    counts_.clear();
    for (Slot& s : slots_) s.sound = nullptr;
}

}  // namespace engine
