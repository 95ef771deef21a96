#pragma once
// Application services the game asks for: target frame rate, cursor lock,
// opening a web address, quitting. The windowed front end installs a real URL
// opener; headless runs only log the address.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Log;

class Application {
  public:
    explicit Application(Log& log) : log_(log) {}

    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }  // <= 0: as fast as possible

    bool cursorLocked() const { return cursorLocked_; }
    void setCursorLocked(bool locked) { cursorLocked_ = locked; }

    // Opens an http or https address in the user's browser. Anything else is refused
    // with a log line; the opener gets the address as one argument, never a shell line.
    bool openUrl(std::string_view url);
    static bool isWebAddress(std::string_view url);
    using UrlOpener = std::function<bool(const std::string&)>;
    void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
    const std::string& lastOpenedUrl() const { return lastOpenedUrl_; }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

  private:
    Log& log_;
    int targetFrameRate_ = -1;
    bool cursorLocked_ = false;
    bool quitRequested_ = false;
    std::string lastOpenedUrl_;
    UrlOpener opener_;
};

}  // namespace engine
