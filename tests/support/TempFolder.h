#pragma once
// A fresh folder under the system's temp folder, removed with its contents when the
// test is done. Tests write the files they need into it.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace test {

class TempFolder {
  public:
    explicit TempFolder(std::string_view label = "test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("deathmode-" + std::string(label) + "-XXXXXX"))
                .string();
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
    // Writes `bytes` to path/relative, making the folders on the way; returns the file.
    std::filesystem::path write(std::string_view relative, std::string_view bytes) const {
        const auto file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    std::filesystem::path write(std::string_view relative, const std::vector<std::byte>& bytes) const {
        return write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

  private:
    std::filesystem::path path_;
};

}  // namespace test
