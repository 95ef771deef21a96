#include "platform/fps/HitBox.h"

#include <glm/geometric.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/fps/FpsKeys.h"
#include "platform/fps/Mission.h"
#include "platform/fps/NpcAgent.h"
#include "platform/fps/NpcDamage.h"

namespace fps {
namespace {
constexpr int kCoinsPerHeadShot = 200;
constexpr float kHeadShotRange = 15;  // a head shot counts from strictly closer than this
}  // namespace

void HitBox::describe(engine::FieldVisitor& v) {
    v.field("damageMultiplier", damageMultiplier);
    v.field("headShotSound", headShotSound);
}

HitResult HitBox::applyHit(const Hit& hit) {
    NpcDamage* damage = object().findInAncestry<NpcDamage>();
    if (!damage) return HitResult::Ignored;
    // Where the box was when the shot landed; a death may move the body.
    const engine::Vec3 struckAt = transform().position();
    Hit scaled = hit;
    scaled.damage *= damageMultiplier;
    const HitResult result = damage->applyDamage(scaled);
    if (result != HitResult::Killed) return result;

    const NpcAgent* agent = damage->object().getComponent<NpcAgent>();
    const bool friendly = agent && agent->followPlayer;
    engine::add(engine().prefs(), friendly ? keys::kEnemyScore : keys::kPlayerScore, 1);

    if (hit.fromPlayer && !hit.explosion && headShotSound && !scoredHeadShot &&
        glm::distance(struckAt, hit.attackerPosition) < kHeadShotRange)
        scoreHeadShot();
    return result;
}

void HitBox::onReuse() {
    voice_.renew();
}

void HitBox::scoreHeadShot() {
    playHeadShotSound();
    scoredHeadShot = true;
    Mission* mission = currentMission(engine());
    if (mission) mission->showHeadShotIcon();
    // Paying is the rule; only a mission that says otherwise keeps the coins.
    if (!mission || mission->headShotsPay())
        engine::add(engine().prefs(), keys::kHeadshotReward, kCoinsPerHeadShot);
}

// A head box's source, heard where the head is, is made as the soldier comes into play rather
// than at the first head shot in the middle of a fight.
void HitBox::onStart() {
    if (headShotSound) giveVoice();
}

void HitBox::giveVoice() {
    if (voice_) return;
    auto& source = object().addComponent<engine::AudioSource>();
    source.playsWhenEnabled = false;
    source.spatialMix = 1;
    voice_ = &source;
}

void HitBox::playHeadShotSound() {
    giveVoice();  // a sound given after the start
    if (engine::AudioSource* source = voice_.get()) source->playOnce(headShotSound);
}

}  // namespace fps
