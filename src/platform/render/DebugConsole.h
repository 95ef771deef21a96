#pragma once
// The in-game debug console: backquote opens a line at the top of the window
// that takes the same commands as a scenario script. What a command answers
// (or the error it reports) shows above the line. Knows nothing of SDL or GL:
// the window hands it keys and text before the game sees them, the renderer
// draws it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input/InputEvent.h"

namespace render {

class DebugConsole {
  public:
    // Runs one command line and returns what to show: its output, or what went wrong.
    using Runner = std::function<std::string(std::string_view line)>;
    static constexpr std::size_t kKeptLines = 64;

    void setRunner(Runner runner) { runner_ = std::move(runner); }
    bool hasRunner() const { return static_cast<bool>(runner_); }

    bool isOpen() const { return open_; }
    void setOpen(bool open);
    void toggle() { setOpen(!open_); }

    // Takes the keys it uses: backquote (open or close) at any time, and every
    // key press while open (Escape closes, Enter runs, Backspace, Up and Down
    // walk the history). True when the game must not see the event; key
    // releases always reach the game, so no key stays held there.
    bool handle(const engine::InputEvent& event);

    // Typed text (UTF-8). A backquote is the toggle key, never part of a command.
    void type(std::string_view text);
    void backspace();
    // Runs the line; empty lines are ignored.
    void submit();
    // Walks through earlier lines: -1 older, +1 newer.
    void recall(int direction);

    const std::string& input() const { return input_; }
    const std::vector<std::string>& lines() const { return lines_; }
    void print(std::string line);

  private:
    Runner runner_;
    bool open_ = false;
    std::string input_;
    std::vector<std::string> lines_;
    std::vector<std::string> history_;
    std::size_t historyPos_ = 0;
};

}  // namespace render
