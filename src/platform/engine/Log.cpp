#include "platform/engine/Log.h"

#include <cstdio>

namespace engine {

void Log::write(std::string_view message) {
    lines_.emplace_back(message);
    if (!quiet_) std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    for (auto& sink : sinks_) sink(message);
}

bool Log::contains(std::string_view substring) const {
    for (const auto& line : lines_)
        if (line.find(substring) != std::string::npos) return true;
    return false;
}

}  // namespace engine
