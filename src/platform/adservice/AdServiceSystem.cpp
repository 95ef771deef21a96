#include "platform/adservice/AdServiceSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace adservice {

AdServiceSystem::AdServiceSystem(engine::Engine& engine, AdServiceOptions options)
    : engine_(engine), service_(options, engine.random()) {
    engine.eventSystem().addLayer(*this);
}

// The engine's systems go before its event system, so the event system is still there.
AdServiceSystem::~AdServiceSystem() {
    engine_.eventSystem().removeLayer(*this);
}

void AdServiceSystem::sampleInput(engine::Engine& engine) {
    service_.advance(engine.clock().unscaledFrameTime());
    service_.deliverEvents();
}

namespace {

const engine::Color kBannerColor{0.93f, 0.93f, 0.9f, 1};
const engine::Color kScreenColor{0.02f, 0.02f, 0.03f, 1};
const engine::Color kCardColor{0.16f, 0.2f, 0.3f, 1};
const engine::Color kBarColor{0.95f, 0.75f, 0.2f, 1};

}  // namespace

// Its size in units, scaled to the window's height, at its position.
engine::Rect AdServiceSystem::bannerRect(AdSize size, BannerPosition position, engine::Vec2 window) {
    const float scale = pixelsPerUnit(window.y);
    const float w = static_cast<float>(size.width) * scale, h = static_cast<float>(size.height) * scale;
    const float left = 0, centre = (window.x - w) / 2, right = window.x - w;
    const float top = 0, middle = (window.y - h) / 2, bottom = window.y - h;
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

void AdServiceSystem::panels(engine::Vec2 window, std::vector<engine::LayerPanel>& out) {
    service_.adsOnScreen(onScreen_);
    captions_.resize(onScreen_.size());
    for (std::size_t i = 0; i < onScreen_.size(); ++i) {
        const AdOnScreen& ad = onScreen_[i];
        std::string& caption = captions_[i];
        if (ad.format == AdFormat::Banner) {
            caption = "AD";
            out.push_back({bannerRect(ad.size, ad.position, window), kBannerColor, caption});
            continue;
        }
        // The full-screen ad: the whole window, a card with what it is and how long it runs on.
        const int left = static_cast<int>(std::max(0.0, ad.secondsLength - ad.secondsUp) + 0.999);
        caption = ad.format == AdFormat::Rewarded ? "REWARDED VIDEO AD" : "AD";
        caption += ad.watchedToEnd ? "  -  closing" : "  -  " + std::to_string(left) + " s";
        out.push_back({{0, 0, window.x, window.y}, kScreenColor, {}});
        const engine::Rect card{window.x * 0.2f, window.y * 0.3f, window.x * 0.6f, window.y * 0.4f};
        out.push_back({card, kCardColor, caption});
        const float done =
            ad.secondsLength > 0 ? static_cast<float>(std::min(1.0, ad.secondsUp / ad.secondsLength)) : 1.f;
        out.push_back({{card.x, card.y + card.height, card.width * done, window.y * 0.02f}, kBarColor, {}});
    }
}

AdService* AdServiceSystem::find(const engine::Engine& engine) {
    AdServiceSystem* system = engine.system<AdServiceSystem>();
    return system ? &system->service() : nullptr;
}

}  // namespace adservice
