#pragma once
// The ad service as an engine system: it owns the service and, once per frame in
// the input phase, moves the service clock on by the unscaled frame time and
// hands the events that the service thread raised to their handlers.
//
// Why the input phase: like a touch, an ad event is something from outside the
// game that the frame then reacts to. Handled before the per-frame hooks, what a
// handler changes (coins, the next rewarded ad) is seen by every component in the
// same frame, and the keys it writes go to the preferences writer at that frame's
// end. The active scene is already the frame's scene by then (scene changes come
// first in a frame), and the selected UI object is the last one pressed.
//
// While a full-screen ad is up the system covers the screen in the engine's event
// system: input reaches only the ad.
//
// The app adds the system once, before the first scene; game code finds it with
// find() and treats its absence as "no ads".
#include "platform/adservice/AdService.h"
#include "platform/engine/System.h"
#include "platform/engine/ui/EventSystem.h"

namespace engine {
class Engine;
}

namespace adservice {

class AdServiceSystem final : public engine::System, private engine::ScreenCover {
  public:
    // The service draws load failures from the engine's seeded generator.
    AdServiceSystem(engine::Engine& engine, AdServiceOptions options);
    ~AdServiceSystem() override;
    AdServiceSystem(const AdServiceSystem&) = delete;
    AdServiceSystem& operator=(const AdServiceSystem&) = delete;

    AdService& service() { return service_; }

    void sampleInput(engine::Engine& engine) override;

    // The engine's ad service, or nullptr when none was added.
    static AdService* find(const engine::Engine& engine);

  private:
    bool isUp() const override { return service_.isShowingAd(); }
    const char* describeCover() const override { return "a full-screen ad"; }

    engine::Engine& engine_;
    AdService service_;
};

}  // namespace adservice
