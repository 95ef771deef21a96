/*
 * Builds a recording's input list, decides which console commands belong in it and spells them as
 * lines. Input is run-length coded as frames arrive; words are quoted and escaped so that their
 * bounds stay clear within one line.
 */
#include "app/replay/Replay.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "platform/engine/console/ConsoleCommand.h"

namespace app {

bool sameInput(const touch::ActionFrame& a, const touch::ActionFrame& b) {
    // Buttons compare by value, axes by their bytes, so a NaN matches itself.
    return a.held == b.held && a.pressed == b.pressed && a.released == b.released &&
           std::memcmp(a.axes.data(), b.axes.data(), sizeof a.axes) == 0;
}

void Replay::addInput(const touch::ActionFrame& frame) {
    ++frames;
    // A run at the counter's limit is left as it is and the frame opens a new one, so the count
    // cannot wrap to 0.
    if (!input.empty() && input.back().frames < UINT32_MAX && sameInput(input.back().input, frame))
        ++input.back().frames;
    else
        input.push_back({frame, 1});
}

namespace {

constexpr std::array<std::string_view, 8> kNotRecorded = {"hold", "release", "tap",        "move",
                                                          "wait", "frames",  "screenshot", "quit"};
// Every check of the console is named so ("expect-int", "expect-scene", ...).
constexpr std::string_view kCheckPrefix = "expect-";

bool needsQuotes(std::string_view word) {
    // An empty word would otherwise leave no trace in the line but a space.
    if (word.empty() || word.front() == '#') return true;
    for (const char c : word)
        if (c == ' ' || c == '\t' || c == '"' || c == '\\') return true;
    return false;
}

}  // namespace

bool isRecordedCommand(const engine::ConsoleCommand& command) {
    return !command.name.starts_with(kCheckPrefix) &&
           std::find(kNotRecorded.begin(), kNotRecorded.end(), command.name) == kNotRecorded.end();
}

std::string consoleLineOf(const std::string& name, const std::vector<std::string>& words) {
    std::string line = name;
    for (const std::string& word : words) {
        line += ' ';
        if (!needsQuotes(word)) {
            line += word;
            continue;
        }
        line += '"';
        for (const char c : word) {
            // The word a"b comes out as "a\"b".
            if (c == '"' || c == '\\') line += '\\';
            line += c;
        }
        line += '"';
    }
    return line;
}

}  // namespace app
