#pragma once
// The game's sound clips by asset name: assets/sounds/NAME.wav is the clip "NAME".
// Files are read on first lookup and kept; clips made in code can be added under
// their own names (tests, generated sounds). Every call is thread-safe: the scene
// loader resolves the clip fields of a scene on its worker thread.
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/audio/AudioClip.h"

namespace engine {

// A clip file that exists but cannot be used; the message names the file and why.
class AudioClipError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class AudioClipLibrary {
  public:
    // $DEATHMODE_ASSETS/sounds when that variable is set, else assets/sounds under the
    // working directory: where an engine's library looks until told otherwise.
    static std::filesystem::path defaultDirectory();

    explicit AudioClipLibrary(std::filesystem::path directory = defaultDirectory());
    AudioClipLibrary(const AudioClipLibrary&) = delete;
    AudioClipLibrary& operator=(const AudioClipLibrary&) = delete;

    // Clips read from the old folder are dropped; clips added in code stay.
    void setDirectory(std::filesystem::path directory);
    std::filesystem::path directory() const;

    // The clip called `name`, or null when there is none. A name is a plain
    // file stem: one with a path separator or starting with '.' names no clip.
    // Throws AudioClipError when NAME.wav exists but is not a readable clip.
    AudioClipRef find(std::string_view name);

    // Adds a clip made in code under clip->name(), replacing one of that name.
    void add(AudioClipRef clip);

    // find() as a scene loader's clip look-up; the library must outlive the loader.
    std::function<AudioClipRef(std::string_view)> lookup() {
        return [this](std::string_view name) { return find(name); };
    }

    // Every clip name there is (files in the folder and added clips), sorted.
    std::vector<std::string> names() const;

  private:
    static bool isPlainName(std::string_view name);

    mutable std::mutex mutex_;
    std::filesystem::path directory_;
    std::unordered_map<std::string, AudioClipRef> fromFiles_;
    std::unordered_map<std::string, AudioClipRef> added_;
};

}  // namespace engine
