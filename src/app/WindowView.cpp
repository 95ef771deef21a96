#include "app/WindowView.h"

#include "game/looks/Emblem.h"
#include "platform/audiodevice/SdlAudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/console/ConsoleLine.h"
#include "platform/render/DebugConsole.h"
#include "platform/render/Drawing.h"
#include "platform/window/Window.h"
#include "platform/window/WindowEvents.h"

namespace app {
namespace {

class SdlWindowView final : public WindowView, private window::InputListener {
  public:
    SdlWindowView(engine::Engine& engine, std::unique_ptr<window::Window> window)
        : engine_(engine), window_(std::move(window)) {
        int w = 0, h = 0;
        window_->drawableSize(w, h);
        engine_.log().write("window: " + std::to_string(w) + "x" + std::to_string(h) + ", " +
                            window_->glDescription());
        // A phone's own density sizes the UI unless --dpi said otherwise (FrontEnd sets it after).
        if (const float dpi = window_->displayDotsPerInch(); dpi > 0 && window::Window::onHandheld())
            engine_.eventSystem().setScreenDensity(dpi);
        drawing_ = &render::Drawing::attach(engine_, w, h);  // throws when the renderer cannot start
        if (drawing_->renderer().smoothing() == render::Smoothing::EdgeFilter)
            engine_.log().write(
                "window: a software rasteriser: edges are smoothed by a filter, not multisampled");
        drawing_->renderer().setConsole(&console_);
        console_.setRunner([this](std::string_view line) { return engine::runConsoleLine(engine_, line); });
        engine_.app().setUrlOpener(&window::Window::openUrl);
        audiodevice::installDeviceSound(engine_);
    }
    ~SdlWindowView() override {
        engine_.app().setUrlOpener(nullptr);
        window_->makeCurrent();
        drawing_->detach();  // in the window's context, before it closes
    }

    bool takeInput() override {
        int w = 0, h = 0;
        window_->drawableSize(w, h);
        engine_.eventSystem().setScreenSize({float(w), float(h)});
        // A page learns the phone's cut-outs from the browser, and they move as it turns.
        if (const auto insets = window_->safeAreaInsets()) engine_.eventSystem().setSafeInsets(*insets);
        drawing_->renderer().setFrameSize(w, h);
        const bool wasOpen = console_.isOpen();
        const bool open = window::pollEvents(*window_, *this);
        if (console_.isOpen() != wasOpen) window_->setTextInput(console_.isOpen());
        return open;
    }

    void present() override {
        int w = 0, h = 0;
        window_->drawableSize(w, h);
        drawing_->renderer().present(w, h);
        window_->swap();
        // The pointer is the player's while the game asks for it, the console's while it is open,
        // and free while a full-screen ad covers the screen, so its close control can be reached.
        const bool locked =
            engine_.app().cursorLocked() && !console_.isOpen() && engine_.eventSystem().takesInput();
        if (locked != pointerLocked_) window_->setPointerLocked(pointerLocked_ = locked);
    }

  private:
    void input(const engine::InputEvent& event) override {
        if (!console_.handle(event)) engine_.eventSystem().post(event);
    }
    void text(std::string_view utf8) override {
        if (console_.isOpen()) console_.type(utf8);
    }

    engine::Engine& engine_;
    std::unique_ptr<window::Window> window_;
    render::Drawing* drawing_ = nullptr;  // owned by the engine
    render::DebugConsole console_;
    bool pointerLocked_ = false;
};

}  // namespace

bool hasDisplay() {
    return window::Window::displayPresent();
}

std::unique_ptr<WindowView> openWindowView(engine::Engine& engine, render::GlApi api, int width, int height,
                                           std::string& error) {
    constexpr int kIconSize = 64;
    const game::EmblemImage icon = game::drawEmblem(kIconSize);
    auto window = window::Window::open(
        {.width = width, .height = height, .api = api, .iconRgba = icon.rgba, .iconSize = icon.size}, error);
    if (!window) return nullptr;
    return std::make_unique<SdlWindowView>(engine, std::move(window));
}

}  // namespace app
