/*
 * Turns key presses and typed text into an editable command line with history and a bounded list
 * of output lines. Keys arrive through handle() and characters through type(); Enter passes the
 * finished line to the runner, whose answer goes back through print().
 */
#include "platform/render/DebugConsole.h"

namespace render {

void DebugConsole::setOpen(bool open) {
    open_ = open;
    // One past the newest entry means no history line is selected, so the first Up recalls the
    // latest command.
    historyPos_ = history_.size();
}

bool DebugConsole::handle(const engine::InputEvent& event) {
    using engine::Key;
    if (event.kind != engine::InputEvent::Kind::KeyDown) return false;
    if (event.key == Key::Backquote) {
        toggle();
        return true;
    }
    if (!open_) return false;
    switch (event.key) {
        case Key::Escape:
            setOpen(false);
            break;
        case Key::Enter:
            submit();
            break;
        case Key::Backspace:
            backspace();
            break;
        case Key::Up:
            recall(-1);
            break;
        case Key::Down:
            recall(1);
            break;
        // Other keys do nothing here but are still reported as taken, which keeps them from the
        // game.
        default:
            break;
    }
    return true;
}

void DebugConsole::type(std::string_view text) {
    for (char c : text)
        if (c != '`' && c != '\n' && c != '\r') input_.push_back(c);
}

void DebugConsole::backspace() {
    // Drop a whole UTF-8 character.
    while (!input_.empty()) {
        // UTF-8 continuation bytes look like 10xxxxxx. For "é" (C3 A9), A9 is removed and the loop
        // goes on, then C3 is removed and ends it.
        const unsigned char last = static_cast<unsigned char>(input_.back());
        input_.pop_back();
        if ((last & 0xC0) != 0x80) break;
    }
}

void DebugConsole::print(std::string line) {
    // Multi-line answers show line by line.
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find('\n', start);
        if (end == std::string::npos) end = line.size();
        // Empty pieces are skipped except at the very start: "a\n\nb" gives two lines, while an
        // empty string still gives one blank line.
        if (end > start || start == 0) lines_.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    if (lines_.size() > kKeptLines) lines_.erase(lines_.begin(), lines_.end() - kKeptLines);
}

void DebugConsole::submit() {
    const std::string line = input_;
    input_.clear();
    if (line.find_first_not_of(" \t") == std::string::npos) return;
    history_.push_back(line);
    historyPos_ = history_.size();
    print("> " + line);
    if (!runner_) return print("no console commands in this build");
    const std::string answer = runner_(line);
    if (!answer.empty()) print(answer);
}

// The position runs from 0 to the history's size, where the input is blank. After "a" and "b", Up
// gives "b", then "a", and stays there; Down gives "b", then an empty line.
void DebugConsole::recall(int direction) {
    if (history_.empty()) return;
    if (direction < 0 && historyPos_ > 0) --historyPos_;
    if (direction > 0 && historyPos_ < history_.size()) ++historyPos_;
    input_ = historyPos_ < history_.size() ? history_[historyPos_] : std::string();
}

}  // namespace render
