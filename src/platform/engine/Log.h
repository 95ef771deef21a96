#pragma once
// The engine's log: every line goes to stderr (unless quiet) and into an in-memory
// list that tests and scenario checks read.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
  public:
    using Sink = std::function<void(std::string_view)>;

    void write(std::string_view message);

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view substring) const;
    void clear() { lines_.clear(); }

    // Quiet logs keep the in-memory list but print nothing (tests).
    void setQuiet(bool quiet) { quiet_ = quiet; }
    // Extra listeners (the debug console, a scenario recorder).
    void addSink(Sink sink) { sinks_.push_back(std::move(sink)); }

  private:
    std::vector<std::string> lines_;
    std::vector<Sink> sinks_;
    bool quiet_ = false;
};

}  // namespace engine
