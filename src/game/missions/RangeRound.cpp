/*
 * Runs a timed round: the start stamps the game clock and counts the targets once, then each frame
 * recounts the dead and refreshes the two texts. When all are down or the time is out, the outcome
 * goes to Gameplay1 and over_ ends the updates.
 */
#include "game/missions/RangeRound.h"

#include <algorithm>
#include <cmath>

#include "game/missions/Gameplay1.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/ui/Text.h"
#include "platform/fps/NpcDamage.h"

namespace game {
namespace {

// Whole seconds left, rounded up: the clock reads 0:00 only when the time is out.
int wholeSecondsLeft(double secondsLeft) {
    // 41.2 s left shows 42. The epsilon keeps rounding noise just above 42 from showing 43, and
    // the clamp holds an overdue clock at 0.
    return static_cast<int>(std::ceil(std::max(0.0, secondsLeft) - engine::kTimeEpsilon));
}

// "1:05".
std::string clockFace(int seconds) {
    const int minutes = seconds / 60, rest = seconds % 60;
    return std::to_string(minutes) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

}  // namespace

void RangeRound::describe(engine::FieldVisitor& v) {
    v.field("seconds", seconds);
    v.field("panel", panel);
    v.field("clockText", clockText);
    v.field("targetsText", targetsText);
    // Run-time state, for the console and scripts.
    v.field("targets", targets_);
    v.field("down", down_);
    v.field("over", over_);
}

void RangeRound::onStart() {
    startTime_ = engine().clock().now();
    targets_ = 0;
    object().forEachComponentInTree<fps::NpcDamage>([this](const fps::NpcDamage&) { ++targets_; });
    if (engine::SceneObject* p = panel.get()) p->setActive(true);
}

int RangeRound::countDown() const {
    int down = 0;
    // Recounted from the tree, so a dead target counts only while it stays under this object.
    object().forEachComponentInTree<fps::NpcDamage>([&down](const fps::NpcDamage& d) { down += d.isDead(); });
    return down;
}

// The texts change once a second and once a target: a steady frame writes nothing.
void RangeRound::onUpdate() {
    if (over_) return;
    const double left = seconds - (engine().clock().now() - startTime_);
    const int down = countDown();
    // shownSeconds_ starts at -1, which no clamped time equals, so the first frame writes the
    // clock.
    if (const int shown = wholeSecondsLeft(left); shown != shownSeconds_) {
        shownSeconds_ = shown;
        show(clockText.get(), clockFace(shown));
    }
    // down_ starts at 0, so countShown_ is what gets the opening "0 / 16" written.
    if (down != down_ || !countShown_) {
        down_ = down;
        countShown_ = true;
        show(targetsText.get(), std::to_string(down_) + " / " + std::to_string(targets_));
    }
    // Without the first test an empty range would win at once, as 0 >= 0. A last target falling in
    // the frame the time runs out still wins.
    const bool cleared = targets_ > 0 && down_ >= targets_;
    if (!cleared && left > engine::kTimeEpsilon) return;
    Gameplay1* mission = Gameplay1::instance(engine());
    // over_ is still false here, so the next frame tries again.
    if (!mission) return;
    over_ = true;
    if (cleared)
        mission->completeMission();
    else
        mission->failMission();
}

void RangeRound::show(engine::Text* text, const std::string& value) {
    if (text && text->text != value) text->text = value;
}

}  // namespace game
