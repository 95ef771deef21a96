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
// It is also the ads' screen layer in the engine's event system: it draws the
// visible banners and the full-screen ad over the game's UI, and while a
// full-screen ad is up it covers the screen, so input reaches only the ad: its
// close control, drawn once the ad allows closing, closes it when a pointer goes
// down and comes up on it.
// Banner sizes are in the service's units, density-independent pixels: a 160th
// of an inch where the screen's density is known, else a 360th of the safe
// area's height (a landscape phone is 360 of them high). Banners and the close
// control keep to the screen's safe area; the full-screen ad covers all of it.
//
// The app adds the system once, before the first scene; game code finds it with
// find() and treats its absence as "no ads".
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adservice/AdService.h"
#include "platform/engine/System.h"
#include "platform/engine/ui/EventSystem.h"

namespace engine {
class Engine;
}

namespace adservice {

class AdServiceSystem final : public engine::System, private engine::ScreenLayer {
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

    // Where a banner of `size` at `position` sits on `screen`, pixels (origin top-left).
    static engine::Rect bannerRect(AdSize size, BannerPosition position, const engine::Screen& screen);
    // The full-screen ad's close control on `screen`: the safe area's top-right corner.
    static engine::Rect closeControlRect(const engine::Screen& screen);
    // Whether the full-screen ad that is up shows its close control now.
    bool showsCloseControl() const;

  private:
    bool coversScreen() const override { return service_.isShowingAd(); }
    const char* describeCover() const override { return "a full-screen ad"; }
    void panels(const engine::Screen& screen, std::vector<engine::LayerPanel>& out) override;
    void pointer(const engine::InputEvent& event, const engine::Screen& screen) override;
    void fullScreenPanels(const AdOnScreen& ad, const engine::Screen& screen,
                          std::vector<engine::LayerPanel>& out);
    // Formats the next full-screen caption into storage that lives until the next panels() call.
    std::string_view caption(const char* format, ...) __attribute__((format(printf, 2, 3)));

    engine::Engine& engine_;
    AdService service_;
    mutable std::vector<AdOnScreen> onScreen_;  // kept between frames: drawing allocates nothing
    std::array<std::string, 4> captions_;  // what the full-screen captions point into; never moves
    std::size_t captionsUsed_ = 0;
    // The pointer that went down on the close control; the ad closes when it comes up there.
    std::optional<std::int64_t> closePressedBy_;
};

}  // namespace adservice
