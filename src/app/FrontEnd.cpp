#include "app/FrontEnd.h"

#include <chrono>
#include <exception>
#include <thread>

#include "app/Session.h"
#include "platform/adservice/AdServiceSystem.h"
#include "platform/engine/Engine.h"
#include "platform/render/Drawing.h"

namespace app {

FrontEnd::FrontEnd(engine::Engine& engine, const RunOptions& options, std::unique_ptr<WindowView> view)
    : engine_(engine),
      options_(options),
      view_(std::move(view)),
      fixedSteps_(!view_ || options_.script || options_.autoplay) {}

FrontEnd::~FrontEnd() = default;

std::unique_ptr<FrontEnd> FrontEnd::open(engine::Engine& engine, const RunOptions& options,
                                         std::string& error) {
    const render::GlApi api = options.gles ? render::GlApi::Es : render::GlApi::Desktop;
    render::Drawing::setOffscreenApi(engine, api);
    render::Drawing::setOffscreenSize(engine, options.windowWidth, options.windowHeight);
    engine.eventSystem().setScreenSize({float(options.windowWidth), float(options.windowHeight)});
    engine.eventSystem().setSafeInsets(options.safeArea);
    render::Drawing::setShowFrameStats(engine, options.showFps);
    std::unique_ptr<WindowView> view;
    if (!options.headless) {
        std::string why;
        if (!hasDisplay()) {
            engine.log().write("no display: running headless");
        } else {
            try {
                view = openWindowView(engine, api, options.windowWidth, options.windowHeight, why);
            } catch (const std::exception& e) {
                // An empty window is no game: say why rather than play on unseen.
                error = std::string("the window cannot draw: ") + e.what();
                return nullptr;
            }
            if (!view && !options.playsByItself()) {
                // Headless, a run that nothing plays or ends would go on for ever showing nothing.
                error = "no window (" + why + ")";
                return nullptr;
            }
            if (!view) engine.log().write("no window (" + why + "): running headless");
        }
    }
    if (options.dotsPerInch > 0) engine.eventSystem().setScreenDensity(options.dotsPerInch);
    if (!view && options.screenshot && !render::Drawing::ensure(engine, error)) {
        error = "the --screenshot cannot be taken: no offscreen drawing (" + error + ")";
        return nullptr;
    }
    // A person at a window closes the full-screen ads with their close control; a script
    // (a window's screenshots too) keeps the viewer that closes each at its end.
    if (view && !options.script)
        if (adservice::AdService* ads = adservice::AdServiceSystem::find(engine)) ads->setAutoClose(false);
    // Without a window, frames run as fast as they can; a load then has to move in
    // lock-step with them for a script to see it end at the same frame every run. A script
    // or the bot in a window wants the same frames as its headless run.
    engine.setDeterministicLoads(!view || options.screenshot.has_value() || options.script || options.autoplay);
    return std::unique_ptr<FrontEnd>(new FrontEnd(engine, options, std::move(view)));
}

bool FrontEnd::takeScreenshotWhenDue(Session& session) {
    if (!options_.screenshot || engine_.clock().unscaledNow() + 1e-9 < options_.screenshotAt) return false;
    std::string error;
    render::Drawing* drawing = render::Drawing::ensure(engine_, error);
    if (!drawing || !drawing->screenshot(engine_, options_.screenshot->string(), error))
        session.fail("deathmode: " + error);
    engine_.app().quit();
    return true;
}

bool FrontEnd::frame(Session& session) {
    if (view_ && !view_->takeInput()) return false;
    if (!session.beforeFrame()) return false;
    const auto now = Clock::now();
    if (fixedSteps_) {
        engine_.step();
    } else {
        // Real frame times; the engine's clock cuts frames that stalled (a drag of the window).
        engine_.frame(std::chrono::duration<float>(now - lastFrame_).count());
    }
    lastFrame_ = now;
    if (view_) view_->present();
    session.afterFrame();
    takeScreenshotWhenDue(session);  // the run ends at the next frame's check
    return true;
}

void FrontEnd::run(Session& session) {
    for (;;) {
        const auto started = Clock::now();
        if (!frame(session)) break;
        if (!view_ || engine_.app().quitRequested()) continue;
        // Keep to real time: the fixed step's pace for a driven run, else the target rate.
        const int fps = engine_.app().targetFrameRate();
        const double period = fixedSteps_ ? engine_.options().fixedFrameTime : fps > 0 ? 1.0 / fps : 0.0;
        const auto next = started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
        if (period > 0 && next > Clock::now()) std::this_thread::sleep_until(next);
    }
}

}  // namespace app
