/*
 * Keeps the latest lines and their severities in two parallel queues and a running count per
 * severity, and passes each new line on to stderr and the sinks.
 */
#include "platform/engine/Log.h"

#include <cstdio>

namespace engine {

std::string_view severityName(Severity severity) {
    switch (severity) {
        case Severity::Info:
            return "info";
        case Severity::Warning:
            return "warning";
        case Severity::Error:
            return "error";
    }
    return "info";
}

void Log::write(Severity severity, std::string_view message) {
    // Both queues drop their oldest entry together, so that one index still means the same line in
    // each; counts_ keeps counting the dropped line.
    if (lines_.size() >= kRecentLines) {
        lines_.pop_front();
        severities_.pop_front();
    }
    lines_.emplace_back(message);
    severities_.push_back(severity);
    ++counts_[static_cast<std::size_t>(severity)];
    if (!quiet_) {
        if (severity == Severity::Info)
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
        else
            std::fprintf(stderr, "%s: %.*s\n", std::string(severityName(severity)).c_str(),
                         static_cast<int>(message.size()), message.data());
    }
    for (auto& sink : sinks_) sink(message);
}

// Searches only the kept lines: a text followed by 2000 later lines is no longer found.
bool Log::contains(std::string_view substring) const {
    for (const auto& line : lines_)
        if (line.find(substring) != std::string::npos) return true;
    return false;
}

void Log::clear() {
    lines_.clear();
    severities_.clear();
    counts_ = {};
}

}  // namespace engine
