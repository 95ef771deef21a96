#pragma once
// The menu's three look-quality buttons (low, medium, high): pressing one saves the player's
// choice at once (LookQuality.h says what each costs) and marks it; the mark follows the saved
// choice from creation on, so a visit of the menu shows what the game draws with.
//
// Button i is quality i; its child 0 is the marker of the chosen one.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class SceneObject;
}

namespace game {

class LookQualityChoice : public engine::Component {
  public:
    std::vector<engine::Ref<engine::SceneObject>> buttons;

    void describe(engine::FieldVisitor& v) override;

    // A button: 0 low, 1 medium, 2 high; another number is logged and ignored.
    void Choose(int quality);

  protected:
    void onCreate() override;

  private:
    void showChosen();
};

}  // namespace game
