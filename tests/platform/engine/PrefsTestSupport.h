#pragma once
// Helpers shared by the preferences store's tests: a temporary folder and a captured log.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/PrefsTypes.h"

namespace engine::prefs_test {

// A fresh folder under the system's temp folder, removed with its contents afterwards.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "deathmode-prefs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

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
