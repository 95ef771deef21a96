/*
 * Times the attack lines and the joke from the clock value that callers pass in. callOut shares
 * one timestamp between alerts and taunts, so either one delays the next taunt. jokePress records
 * when the joke began, and lineFree compares that with the clip's length.
 */
#include "game/npc/NpcSpeech.h"

#include "game/npc/NpcRules.h"
#include "platform/engine/Random.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/fps/NpcAgent.h"

namespace game {

using namespace npcrules;

void NpcSpeech::enable(const engine::AudioClipRef& jokeFx) {
    // Puts the start far enough back for lineFree at time 0: a 3 s clip gives -6, and 6 is more
    // than 3.
    if (jokeFx) jokePlaying_ = -2.0 * jokeFx->length();
}

// `clips` must not be empty, since the pick indexes it; callOut checks that first.
void NpcSpeech::sayFrom(engine::AudioSource& voice, const std::vector<engine::AudioClipRef>& clips,
                        float volume, engine::Random& random) {
    voice.volume = volume;
    voice.pitch = random.range(fps::NpcAgent::kVoicePitchMin, 1.f);
    voice.spatialMix = 1;
    const int pick = random.range(0, static_cast<int>(clips.size()));
    voice.clip = clips[static_cast<std::size_t>(pick)];
    voice.play();
}

void NpcSpeech::callOut(double now, const CallOuts& lines, engine::AudioSource* voice,
                        engine::Random& random) {
    if (now > lastTauntTime_ + lines.tauntDelay) {
        const float r = random.value();
        // While an alert is still due no taunt can pass, so one call says at most one line. A
        // failed roll leaves the time alone, and the next pass rolls again.
        if (r < lines.tauntChance && (alertTaunt_ || lines.alerts.empty()) && !lines.taunts.empty()) {
            if (voice) sayFrom(*voice, lines.taunts, lines.tauntVol, random);
            lastTauntTime_ = now;
        }
    }
    if (!alertTaunt_ && !lines.alerts.empty()) {
        if (voice) sayFrom(*voice, lines.alerts, lines.alertVol, random);
        lastTauntTime_ = now;
        alertTaunt_ = true;
    }
}

bool NpcSpeech::lineFree(double now, const engine::AudioClipRef& jokeFx) const {
    return !jokeFx || now - jokePlaying_ > jokeFx->length();
}

bool NpcSpeech::jokePress(double now, int jokeActivate) {
    if (jokeCount_ == 0) talkedTime_ = now;
    bool told = false;
    if (now < talkedTime_ + kJokePressGap) {
        talkedTime_ = now;
        // With jokeActivate 3, three quick presses only count and the fourth tells the joke.
        jokeCount_ += 1;
        if (jokeCount_ <= jokeActivate) return false;
        jokePlaying_ = now;
        told = true;
    }
    // Reached after the joke or by a late press; the late press is not counted itself.
    jokeCount_ = 0;
    return told;
}

}  // namespace game
