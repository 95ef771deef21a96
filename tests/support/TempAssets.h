#pragma once
// An assets folder in the system's temp folder, removed afterwards; tests write
// the scene and prefab files they need into it.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/TempFolder.h"

namespace engine::test {

class TempAssets {
  public:
    TempAssets() {
        std::filesystem::create_directories(folder_.path() / "scenes");
        std::filesystem::create_directories(folder_.path() / "prefabs");
    }

    const std::filesystem::path& root() const { return folder_.path(); }
    // Writes `text` to root/relative ("scenes/Main Menu.json").
    void write(std::string_view relative, std::string_view text) const { folder_.write(relative, text); }
    void scene(std::string_view name, std::string_view text) const {
        write("scenes/" + std::string(name) + ".json", text);
    }
    void prefab(std::string_view name, std::string_view text) const {
        write("prefabs/" + std::string(name) + ".json", text);
    }

  private:
    ::test::TempFolder folder_{"assets"};
};

}  // namespace engine::test
