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
// The app adds the system once, before the first scene; game code finds it with
// find() and treats its absence as "no ads".
#include "platform/adservice/AdService.h"
#include "platform/engine/System.h"

namespace engine {
class Engine;
}

namespace adservice {

class AdServiceSystem final : public engine::System {
  public:
    // The service draws load failures from the engine's seeded generator.
    AdServiceSystem(engine::Engine& engine, AdServiceOptions options);

    AdService& service() { return service_; }

    void sampleInput(engine::Engine& engine) override;

    // The engine's ad service, or nullptr when none was added.
    static AdService* find(const engine::Engine& engine);

  private:
    AdService service_;
};

}  // namespace adservice
