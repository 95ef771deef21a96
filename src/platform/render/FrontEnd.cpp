/*
 * Ties a window, its renderer and the engine together. The constructor registers a Hook with the
 * engine, and the engine's draw step comes back through it to onDraw(), which hands the frame to
 * the renderer. run() drives this in a loop: SDL events go to the console or the pointer, the
 * engine advances one frame, and the result is presented and swapped. The hook may outlive a front
 * end, so its owner pointer is cleared on destruction and checked before use.
 */
#include "platform/render/FrontEnd.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "platform/engine/Engine.h"

namespace render {

// Lets the engine's frame reach the front end while it lives; the engine owns it.
class FrontEnd::Hook final : public engine::System {
  public:
    void draw(engine::Engine&) override {
        if (owner) owner->onDraw();
    }
    FrontEnd* owner = nullptr;
    // Members are destroyed in reverse order, so the kept front end goes first and its destructor
    // can still clear `owner`.
    std::unique_ptr<FrontEnd> kept;  // an offscreen front end the engine keeps; after `owner`
};

// Loading the fonts or building the renderer may throw; openWindow() turns that into an error
// text.
FrontEnd::FrontEnd(engine::Engine& engine, std::unique_ptr<Window> window)
    : engine_(engine), window_(std::move(window)) {
    renderer_ = std::make_unique<Renderer>(FontAtlas::load());
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    renderer_->setFrameSize(w, h);
    // The renderer gets a pointer to a member here, which is one more reason why the destructor
    // drops the renderer first, before console_ goes.
    renderer_->setConsole(&console_);
    renderer_->setDrawEachFrame(!window_->offscreen());
    // A hook left by an earlier front end is used again, and the newest front end becomes its
    // owner.
    hook_ = engine_.system<Hook>();
    if (!hook_) hook_ = &engine_.addSystem(std::make_unique<Hook>());
    hook_->owner = this;
}

FrontEnd::~FrontEnd() {
    // Another front end may have taken over the hook since; its ownership must not be cleared.
    if (hook_ && hook_->owner == this) hook_->owner = nullptr;
    // GL deletes objects in whichever context is current, and that may by now belong to another
    // window.
    window_->makeCurrent();
    renderer_.reset();  // in its own context, while that is still there
}

std::unique_ptr<FrontEnd> FrontEnd::openWindow(engine::Engine& engine, const WindowOptions& options,
                                               std::string& error) {
    auto window = Window::open(options, error);
    if (!window) return nullptr;
    try {
        // The constructor is private, so std::make_unique could not call it.
        std::unique_ptr<FrontEnd> front(new FrontEnd(engine, std::move(window)));
        engine.log().write(std::string(options.offscreen ? "offscreen: " : "window: ") +
                           std::to_string(options.width) + "x" + std::to_string(options.height) +
                           ", OpenGL " + front->window_->glDescription());
        // Only a real window lets the game open links. SDL_OpenURL returns 0 on success, hence the
        // comparison.
        if (!options.offscreen)
            engine.app().setUrlOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
        return front;
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

std::unique_ptr<FrontEnd> FrontEnd::openOffscreen(engine::Engine& engine, int width, int height,
                                                  std::string& error) {
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.offscreen = true;
    return openWindow(engine, options, error);
}

// Null covers two cases: no hook was ever added, or its front end is gone.
FrontEnd* FrontEnd::of(engine::Engine& engine) {
    const Hook* hook = engine.system<Hook>();
    return hook ? hook->owner : nullptr;
}

// An existing front end is returned whatever its size; width and height count only when a new one
// is made.
FrontEnd* FrontEnd::ensure(engine::Engine& engine, std::string& error, int width, int height) {
    if (FrontEnd* front = of(engine)) return front;
    std::unique_ptr<FrontEnd> front = openOffscreen(engine, width, height, error);
    if (!front) return nullptr;
    FrontEnd* raw = front.get();
    // The hook is certain to exist here, since the constructor just called has found or added it.
    // Ownership passes to the engine through it, and `raw` stays usable while the hook keeps it.
    engine.system<Hook>()->kept = std::move(front);
    return raw;
}

bool FrontEnd::screenshot(const std::string& path, std::string& error) {
    return renderer_->screenshot(engine_, path, error);
}

void FrontEnd::onDraw() {
    renderer_->setHeldButton(pointer_.heldButton());
    renderer_->draw(engine_);
}

// An open console frees the cursor even if the game wants it locked. SDL is called only when the
// wanted state differs from the last one applied, so calling this every frame is cheap.
void FrontEnd::applyCursorLock() {
    const bool locked = engine_.app().cursorLocked() && !console_.isOpen();
    if (locked == cursorLocked_) return;
    cursorLocked_ = locked;
    SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
}

// Drains the SDL queue. A quit event returns at once and leaves the rest of the queue unread.
bool FrontEnd::handleEvents() {
    int windowW = 0, windowH = 0, drawW = 0, drawH = 0;
    // On a high-density display the two sizes differ: a window 1280 wide with 2560 drawable pixels
    // gives a factor of 2, so a click at x = 100 lands at 200. A zero window size falls back to 1
    // to avoid dividing by zero.
    SDL_GetWindowSize(window_->sdl(), &windowW, &windowH);
    window_->drawableSize(drawW, drawH);
    const engine::Vec2 frame{float(drawW), float(drawH)};
    // Mouse positions come in window units; the UI works in drawable pixels.
    const engine::Vec2 toPixels{windowW > 0 ? float(drawW) / float(windowW) : 1.f,
                                windowH > 0 ? float(drawH) / float(windowH) : 1.f};
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                return false;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    window_->drawableSize(drawW, drawH);
                    renderer_->setFrameSize(drawW, drawH);
                }
                break;
            case SDL_KEYDOWN: {
                const SDL_Keycode key = ev.key.keysym.sym;
                if (key == SDLK_BACKQUOTE) {
                    console_.toggle();
                    // Text input runs only while the console is open. The printable characters
                    // arrive as SDL_TEXTINPUT events, so the key handling below deals only with
                    // editing and history keys.
                    console_.isOpen() ? SDL_StartTextInput() : SDL_StopTextInput();
                } else if (console_.isOpen()) {
                    if (key == SDLK_ESCAPE)
                        console_.setOpen(false), SDL_StopTextInput();
                    else if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
                        console_.submit();
                    else if (key == SDLK_BACKSPACE)
                        console_.backspace();
                    else if (key == SDLK_UP)
                        console_.recall(-1);
                    else if (key == SDLK_DOWN)
                        console_.recall(1);
                }
                break;
            }
            case SDL_TEXTINPUT:
                if (console_.isOpen()) console_.type(ev.text.text);
                break;
            // Touches arrive as finger events; SDL's mouse copies of them are skipped.
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                {
                    const engine::Vec2 p{ev.button.x * toPixels.x, ev.button.y * toPixels.y};
                    ev.type == SDL_MOUSEBUTTONDOWN ? pointer_.pressed(engine_, p, frame)
                                                   : pointer_.released(engine_, p, frame);
                }
                break;
            case SDL_MOUSEMOTION:
                // Motion counts only while the left button is down, so plain hovering never
                // reaches the pointer input.
                if (ev.motion.which != SDL_TOUCH_MOUSEID && (ev.motion.state & SDL_BUTTON_LMASK))
                    pointer_.moved(engine_, {ev.motion.x * toPixels.x, ev.motion.y * toPixels.y}, frame);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // Finger positions run from 0 to 1 across the window, so they scale by the frame
                // size and not by toPixels: 0.5 in a frame 1280 wide is 640.
                const engine::Vec2 p{ev.tfinger.x * frame.x, ev.tfinger.y * frame.y};
                if (ev.type == SDL_FINGERDOWN)
                    pointer_.pressed(engine_, p, frame);
                else if (ev.type == SDL_FINGERUP)
                    pointer_.released(engine_, p, frame);
                else
                    pointer_.moved(engine_, p, frame);
                break;
            }
            default:
                break;
        }
    }
    return true;
}

void FrontEnd::run(const RunOptions& options) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // Makes an offscreen front end draw every frame too, once it is run as a loop.
    renderer_->setDrawEachFrame(true);
    for (;;) {
        if (!handleEvents()) break;
        // Ending here skips the engine frame, so nothing more is drawn or shown.
        if (options.beforeFrame && !options.beforeFrame()) break;
        const auto now = Clock::now();
        // The engine's clock cuts frames that stalled (a drag of the window).
        engine_.frame(std::chrono::duration<float>(now - last).count());
        last = now;
        // Read again each time, since the window may have changed size since the last frame.
        int w = 0, h = 0;
        window_->drawableSize(w, h);
        renderer_->present(w, h);
        window_->swap();
        // Comes after the engine frame, so a lock or release the game asked for in it takes effect
        // before the next input is read.
        applyCursorLock();
        if (options.afterFrame) options.afterFrame();
        // Checked last, so the frame in which the game quits is still shown and reported to
        // afterFrame.
        if (engine_.app().quitRequested()) break;
        // The wait counts from the start of the frame, so work is included: at 60 frames a second
        // a frame lasts 16.7 ms, and 10 ms of work leaves about 6.7 ms to sleep. A late frame does
        // not sleep, and a rate of 0 or less means no cap.
        if (const int fps = engine_.app().targetFrameRate(); fps > 0) {
            const auto next =
                now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            if (next > Clock::now()) std::this_thread::sleep_until(next);
        }
    }
}

}  // namespace render
