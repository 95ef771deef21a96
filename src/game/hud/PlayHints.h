#pragma once
// The HUD's word to a newcomer, on the HUD beside PlayerHud:
//   - the controls of the device he plays with (the input hub's mode: the touch layout's, or the
//     keyboard's and mouse's), for `controlsSeconds` of play, the first time he plays: once shown,
//     the saved "ControlsHintShown" keeps it from showing again; the text follows the device if he
//     changes it while it shows;
//   - auto-fire's start, a banner for `autoFireSeconds` when the auto-fire switch turns on (the
//     mission turns it on five seconds in).
// Every widget is optional. Times are game seconds: a pause holds them.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class Text;
}

namespace game {

class PlayHints : public engine::Component {
  public:
    // --- settings ------------------------------------------------------------------------
    engine::Ref<engine::SceneObject> controlsHint;  // the panel the controls show on
    engine::Ref<engine::Text> controlsText;
    std::string touchControls;     // the text while the touch layout is in use
    std::string keyboardControls;  // and while the keyboard and mouse are
    float controlsSeconds = 8;
    engine::Ref<engine::SceneObject> autoFireBanner;
    float autoFireSeconds = 2.5f;

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    bool touchInUse() const;

    double controlsUntil_ = -1;
    double autoFireUntil_ = -1;
    int autoFireSeen_ = -1;
};

}  // namespace game
