#pragma once
// Telling a regular file from the other things a path can name, before opening it: a FIFO blocks
// an open (for reading, until something writes) for ever, a device reads without end or takes
// whatever is written, a folder cannot be read as a file. Files that the game reads or replaces
// (its save, a replay, a recording's target) must be regular files, or absent.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// "a folder", "a FIFO", "a device", "a socket" or "a symbolic link"; nullptr for a regular file.
const char* specialFileKind(mode_t mode);

enum class Links { Follow, AreSpecial };

// What `path` is when it exists and is not a regular file ("a FIFO"); none when it is a regular
// file or nothing is there. With Links::AreSpecial a symbolic link counts as special itself
// (for a file to be replaced by a rename, which would replace the link, not what it points to).
std::optional<std::string> specialFileAt(const std::filesystem::path& path, Links links = Links::Follow);

}  // namespace engine
