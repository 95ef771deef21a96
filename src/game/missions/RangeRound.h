#pragma once
// The shooting range against the clock: every target of the range (the NPCs under this object)
// must be down before `seconds` of game time run out. The last one down wins the round as a
// mission is won (victory banner, the coins of every target and head shot, the result panel);
// the clock running out first fails it as a mission is failed (defeat banner, the failed panel,
// nothing paid). While the round runs, its HUD panel shows the time left ("0:42") and the
// targets down ("7 / 16"). A paused or frozen game stops the clock (game time).
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class Text;
}

namespace game {

class RangeRound : public engine::Component {
  public:
    float seconds = 60;                      // the round's length, game seconds
    engine::Ref<engine::SceneObject> panel;  // the range's HUD panel, shown while it runs
    engine::Ref<engine::Text> clockText;     // "0:42"
    engine::Ref<engine::Text> targetsText;   // "7 / 16"

    void describe(engine::FieldVisitor& v) override;

    int targets() const { return targets_; }
    int down() const { return down_; }
    bool over() const { return over_; }

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    int countDown() const;
    void show(engine::Text* text, const std::string& value);

    double startTime_ = 0;
    int targets_ = 0;
    int down_ = 0;
    bool over_ = false;
    int shownSeconds_ = -1;    // what the clock shows
    bool countShown_ = false;  // the targets text was written
};

}  // namespace game
