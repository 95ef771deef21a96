#pragma once
// The engine's log. Every line has a severity: info (what happened), warning (something
// was wrong and was handled: a fallback, a default), error (something failed: a scene
// that does not load, a sequence that threw). Every line goes to stderr (unless quiet;
// warnings and errors say so in front) and to the extra sinks; memory keeps the latest
// kRecentLines for tests, scenario checks and the console, and counts every severity
// over the whole run.
#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Severity : unsigned char { Info, Warning, Error };
std::string_view severityName(Severity severity);  // "info", "warning", "error"

class Log {
  public:
    using Sink = std::function<void(std::string_view)>;
    static constexpr std::size_t kRecentLines = 2000;

    void write(Severity severity, std::string_view message);
    void write(std::string_view message) { write(Severity::Info, message); }
    void info(std::string_view message) { write(Severity::Info, message); }
    void warning(std::string_view message) { write(Severity::Warning, message); }
    void error(std::string_view message) { write(Severity::Error, message); }

    // The latest lines, oldest first, as written (no severity in front).
    const std::deque<std::string>& lines() const { return lines_; }
    // The severity of lines()[i].
    Severity severityOf(std::size_t i) const { return severities_[i]; }
    // Lines of that severity since the start or the last clear(), also those no longer kept.
    std::size_t count(Severity severity) const { return counts_[static_cast<std::size_t>(severity)]; }
    bool contains(std::string_view substring) const;
    void clear();

    // Quiet logs keep the lines in memory but print nothing (tests).
    void setQuiet(bool quiet) { quiet_ = quiet; }
    // Extra listeners (the debug console, a scenario recorder); they get every line.
    void addSink(Sink sink) { sinks_.push_back(std::move(sink)); }

  private:
    std::deque<std::string> lines_;
    std::deque<Severity> severities_;
    std::array<std::size_t, 3> counts_{};
    std::vector<Sink> sinks_;
    bool quiet_ = false;
};

}  // namespace engine
