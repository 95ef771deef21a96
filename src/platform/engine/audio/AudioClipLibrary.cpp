/*
 * Finds clips by name, first among those added in code, then among files already read, and last on
 * disk. One mutex guards the folder and both maps, so a lookup cannot mix an old folder with a new
 * cache. Listing names looks at the folder without reading the clips in it.
 */
#include "platform/engine/audio/AudioClipLibrary.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/audio/Wav.h"

namespace engine {

std::filesystem::path AudioClipLibrary::defaultDirectory() {
    // A variable that is set but empty counts as unset.
    if (const char* assets = std::getenv("DEATHMODE_ASSETS"); assets && *assets)
        return std::filesystem::path(assets) / "sounds";
    return std::filesystem::path("assets") / "sounds";
}

AudioClipLibrary::AudioClipLibrary(std::filesystem::path directory) : directory_(std::move(directory)) {}

void AudioClipLibrary::setDirectory(std::filesystem::path directory) {
    std::lock_guard lock(mutex_);
    directory_ = std::move(directory);
    // Clips kept from the old folder would otherwise hide files of the same name in the new one.
    fromFiles_.clear();
}

std::filesystem::path AudioClipLibrary::directory() const {
    std::lock_guard lock(mutex_);
    return directory_;
}

bool AudioClipLibrary::isPlainName(std::string_view name) {
    // Names come from scene files: they must not reach outside the sounds folder.
    if (name.empty() || name.front() == '.') return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}

AudioClipRef AudioClipLibrary::find(std::string_view name) {
    const std::string key(name);
    std::lock_guard lock(mutex_);
    if (auto it = added_.find(key); it != added_.end()) return it->second;
    if (auto it = fromFiles_.find(key); it != fromFiles_.end()) return it->second;
    // Checked after the maps, since add() accepts other names too; the check guards the path built
    // below.
    if (!isPlainName(name)) return nullptr;
    const std::filesystem::path path = directory_ / (key + ".wav");
    std::error_code ec;
    // With ec, a file system error reads as no clip instead of throwing. A miss is not stored, so
    // a file that appears later is found.
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    // Read under the lock: two threads asking for one clip read it once, and clips are small.
    auto clip = std::make_shared<const AudioClip>(readWavFile(path));
    fromFiles_.emplace(key, clip);
    return clip;
}

void AudioClipLibrary::add(AudioClipRef clip) {
    if (!clip) return;
    std::lock_guard lock(mutex_);
    // std::move is only a cast here, so the name is read before the assignment empties clip.
    added_[clip->name()] = std::move(clip);
}

std::vector<std::string> AudioClipLibrary::names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [name, clip] : added_) out.push_back(name);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
        const auto& p = it->path();
        if (p.extension() == ".wav" && isPlainName(p.stem().string())) out.push_back(p.stem().string());
    }
    std::sort(out.begin(), out.end());
    // unique drops neighbours only, so it needs the sort; a clip both added and on disk is listed
    // once.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace engine
