#pragma once
// An assets folder in the system's temp folder, removed afterwards; tests write
// the scene and prefab files they need into it.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::test {

class TempAssets {
  public:
    TempAssets() {
        std::string pattern = (std::filesystem::temp_directory_path() / "deathmode-assets-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "prefabs");
    }
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // Writes `text` to root/relative ("scenes/Main Menu.json").
    void write(std::string_view relative, std::string_view text) const {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void scene(std::string_view name, std::string_view text) const {
        write("scenes/" + std::string(name) + ".json", text);
    }
    void prefab(std::string_view name, std::string_view text) const {
        write("prefabs/" + std::string(name) + ".json", text);
    }

  private:
    std::filesystem::path root_;
};

}  // namespace engine::test
