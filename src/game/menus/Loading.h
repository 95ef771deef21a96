#pragma once
// The start-up scene's controller. On the very first launch it shows the privacy consent panel
// and waits for the accept button; on every later launch it goes straight to the loading screen
// and loads "Main Menu" in the background, showing the load's progress every frame.
//
// Creation: creates "Privacy" (0) when missing; shows the consent panel unless it reads 1.
// Start: target frame rate 60 (for every later scene too); with consent, starts the load.
// Every frame: fills the bar and the percentage while the load runs.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sequence.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace game {

class Loading : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> PrivacyPanel;        // notice, privacy-page button, accept button
    engine::Ref<engine::SceneObject> LoadingScreen;       // hidden until a load starts
    engine::Ref<engine::Image> fillimage;                 // filled image, 0..1
    engine::Ref<engine::Text> progrestext;                // "45%"
    std::shared_ptr<engine::SceneLoad> Loadingoperation;  // run time: the running load, if any

    void describe(engine::FieldVisitor& v) override;

    // Consent panel buttons.
    void Privacy();    // opens the privacy-policy page; changes nothing
    void AcceptBtn();  // stores consent, swaps the panel for the loading screen, starts the load

    // Starts loading "Main Menu" in the background, keeps the load, ends a frame later.
    engine::Sequence LoadAsyncrounsly();

  protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

  private:
    void showLoadingScreenAndLoad();
};

}  // namespace game
