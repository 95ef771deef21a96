/*
 * Runs the ad service inside the engine's frame and draws its ads as a screen layer. Each frame
 * the input phase advances the service and delivers its events; drawing then asks the service what
 * is on screen and turns that into coloured panels with captions. Pointer input is matched against
 * the same close control rectangle that is drawn, and a full press and release there asks the
 * service to close the ad. The list of ads and the caption strings are reused buffers, so panels
 * point into storage that the next drawing overwrites.
 */
#include "platform/adservice/AdServiceSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "platform/engine/Engine.h"

namespace adservice {

AdServiceSystem::AdServiceSystem(engine::Engine& engine, AdServiceOptions options)
    : engine_(engine), service_(options, engine.random()) {
    // The event system refers to this object from here on, which is why copying is deleted and the
    // destructor has to take the layer out again.
    engine.eventSystem().addLayer(*this);
}

// The engine's systems go before its event system, so the event system is still there.
AdServiceSystem::~AdServiceSystem() {
    engine_.eventSystem().removeLayer(*this);
}

void AdServiceSystem::sampleInput(engine::Engine& engine) {
    // The clock moves first, so events that fall due in this frame are queued before the delivery
    // below. The other way round, handlers would run a frame late.
    service_.advance(engine.clock().unscaledFrameTime());
    service_.deliverEvents();
}

namespace {

const engine::Color kBannerColor{0.93f, 0.93f, 0.9f, 1};
const engine::Color kScreenColor{0.02f, 0.02f, 0.03f, 1};
const engine::Color kCardColor{0.16f, 0.2f, 0.3f, 1};
const engine::Color kBarColor{0.95f, 0.75f, 0.2f, 1};
const engine::Color kWaitColor{0.25f, 0.27f, 0.3f, 1};
const engine::Color kCloseColor{0.92f, 0.92f, 0.92f, 1};

}  // namespace

// Its size in units at its position in the safe area.
engine::Rect AdServiceSystem::bannerRect(AdSize size, BannerPosition position, const engine::Screen& screen) {
    // For a 320 by 50 banner at 2 pixels per unit in a 1280 by 720 safe area at the origin, w is
    // 640 and h is 100, so Bottom puts it at x 320, y 620.
    const float scale = screen.pixelsPerUnit();
    const engine::Rect area = screen.safeArea();
    const float w = static_cast<float>(size.width) * scale, h = static_cast<float>(size.height) * scale;
    const float left = area.x, centre = area.x + (area.width - w) / 2, right = area.x + area.width - w;
    const float top = area.y, middle = area.y + (area.height - h) / 2, bottom = area.y + area.height - h;
    switch (position) {
        case BannerPosition::Top:
            return {centre, top, w, h};
        case BannerPosition::TopLeft:
            return {left, top, w, h};
        case BannerPosition::TopRight:
            return {right, top, w, h};
        case BannerPosition::Bottom:
            return {centre, bottom, w, h};
        case BannerPosition::BottomLeft:
            return {left, bottom, w, h};
        case BannerPosition::BottomRight:
            return {right, bottom, w, h};
        case BannerPosition::Center:
            return {centre, middle, w, h};
    }
    return {left, top, w, h};
}

engine::Rect AdServiceSystem::closeControlRect(const engine::Screen& screen) {
    const float unit = screen.pixelsPerUnit();
    // Units are scaled to pixels here, so the control keeps its size relative to banners on every
    // screen.
    const float side = 36 * unit, margin = 10 * unit;  // a thumb's width, clear of the edge
    const engine::Rect area = screen.safeArea();
    return {area.x + area.width - margin - side, area.y + margin, side, side};
}

bool AdServiceSystem::showsCloseControl() const {
    // This refills the shared list, so it must not be called while panels() is walking it: the ad
    // reference in use there would be overwritten or left dangling.
    service_.adsOnScreen(onScreen_);
    // The full-screen ad comes after the banners, so looking at the last element is enough. The
    // empty test has to stand before back().
    return !onScreen_.empty() && onScreen_.back().format != AdFormat::Banner && onScreen_.back().closable;
}

std::string_view AdServiceSystem::caption(const char* format, ...) {
    char text[96];
    va_list args;
    va_start(args, format);
    // Text beyond 95 characters is cut off rather than written past the buffer.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Calls take slots 0 to 3 in turn, and any further call reuses slot 3, changing the text an
    // earlier panel points at. One full-screen ad takes at most two, for its title and its
    // countdown.
    std::string& stored = captions_[std::min(captionsUsed_++, captions_.size() - 1)];
    stored.assign(text);  // keeps its capacity: no allocation once grown
    return stored;
}

void AdServiceSystem::panels(const engine::Screen& screen, std::vector<engine::LayerPanel>& out) {
    service_.adsOnScreen(onScreen_);
    // Starting again at the first slot invalidates the captions of the previous call, so its
    // panels must no longer be in use.
    captionsUsed_ = 0;
    for (const AdOnScreen& ad : onScreen_) {
        if (ad.format == AdFormat::Banner)
            out.push_back({bannerRect(ad.size, ad.position, screen), kBannerColor, "AD"});
        else
            fullScreenPanels(ad, screen, out);
    }
}

// The whole window, a card saying what it is and how long it runs on, a bar of how much
// has run, and the close control's corner: a countdown to when it may be closed, then the
// control itself. A rewarded ad says what closing it before its end costs.
void AdServiceSystem::fullScreenPanels(const AdOnScreen& ad, const engine::Screen& screen,
                                       std::vector<engine::LayerPanel>& out) {
    const engine::Vec2 window = screen.pixels;
    const bool rewarded = ad.format == AdFormat::Rewarded;
    // Rounds up, so 3.2 seconds left shows 4. The thousandth taken off first keeps rounding noise
    // from adding a second: 3.0004 shows 3. Negative times count as 0.
    const auto wholeSeconds = [](double s) { return static_cast<int>(std::ceil(std::max(0.0, s) - 1e-3)); };
    const char* what = rewarded ? "REWARDED VIDEO" : "AD";
    out.push_back({{0, 0, window.x, window.y}, kScreenColor, {}});
    const engine::Rect area = screen.safeArea();
    const engine::Rect card{area.x + area.width * 0.2f, area.y + area.height * 0.3f, area.width * 0.6f,
                            area.height * 0.4f};
    const std::string_view title =
        ad.watchedToEnd ? caption("%s  -  %s", what, rewarded ? "reward earned" : "over")
                        : caption("%s  -  %d s", what, wholeSeconds(ad.secondsLength - ad.secondsUp));
    out.push_back({card, kCardColor, title, window.y * 0.02f});
    // Capped at 1 because an ad can stay up past its length. A length of 0 gives a full bar and
    // avoids dividing by zero; 2 seconds of 5 gives 0.4.
    const float done =
        ad.secondsLength > 0 ? static_cast<float>(std::min(1.0, ad.secondsUp / ad.secondsLength)) : 1.f;
    const engine::Rect bar{card.x, card.y + card.height + window.y * 0.02f, card.width, window.y * 0.015f};
    out.push_back({bar, kWaitColor, {}});
    out.push_back({{bar.x, bar.y, bar.width * done, bar.height}, kBarColor, {}});

    const engine::Rect close = closeControlRect(screen);
    if (!ad.closable) {
        const double closableIn = service_.closableAfter() - ad.secondsUp;
        // At least 1 is shown while closing is still refused, so the countdown never reads 0
        // beside a control that does not work yet.
        out.push_back({close, kWaitColor, caption("%d", std::max(1, wholeSeconds(closableIn))), close.width / 2});
        return;
    }
    out.push_back({close, kCloseColor, "X", close.width / 2});
    // The warning is shown only while closing would really cost the reward. Its background has
    // zero alpha, leaving just the text above the card.
    if (rewarded && !ad.watchedToEnd)
        out.push_back({{card.x, card.y - window.y * 0.1f, card.width, window.y * 0.08f},
                       {0, 0, 0, 0},
                       "Closing now gives no reward"});
}

void AdServiceSystem::pointer(const engine::InputEvent& event, const engine::Screen& screen) {
    using Kind = engine::InputEvent::Kind;
    const bool mouse = event.kind == Kind::MouseDown || event.kind == Kind::MouseUp;
    // The mouse gets id -1 so that it can share the pressed-pointer field with touches, which
    // relies on no touch having that id.
    const std::int64_t id = mouse ? -1 : event.touch;
    const bool down = event.kind == Kind::MouseDown || event.kind == Kind::TouchDown;
    const bool onControl = closeControlRect(screen).contains(event.position);
    if (down) {
        // The control must be showing at the press as well, so a finger held there since the
        // countdown does not close the ad when it lifts.
        if (onControl && showsCloseControl()) closePressedBy_ = id;
        return;
    }
    // An empty field differs from every id, so a release without a press on the control, or from
    // another pointer, ends here.
    if (closePressedBy_ != id) return;
    // Cleared wherever the release falls, so sliding off the control before letting go cancels the
    // close.
    closePressedBy_.reset();
    if (onControl) service_.closeShowingAd();  // refused, and nothing happens, if it may not close yet
}

AdService* AdServiceSystem::find(const engine::Engine& engine) {
    AdServiceSystem* system = engine.system<AdServiceSystem>();
    // The pointer leads into the system, so it is valid only as long as the system exists.
    return system ? &system->service() : nullptr;
}

}  // namespace adservice
