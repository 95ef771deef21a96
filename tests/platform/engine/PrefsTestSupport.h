#pragma once
// Helpers shared by the preferences store's tests: a temporary folder and a captured log.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/PrefsTypes.h"
#include "support/TempFolder.h"

namespace engine::prefs_test {

using TempFolder = ::test::TempFolder;

struct LogLines {
    std::vector<std::string> lines;

    PrefsLogSink sink() {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
    int count(std::string_view part) const {
        int n = 0;
        for (const auto& line : lines) n += line.find(part) != std::string::npos;
        return n;
    }
};

}  // namespace engine::prefs_test
