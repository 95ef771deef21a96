#include "platform/engine/SpecialFile.h"

#include <sys/stat.h>

namespace engine {

const char* specialFileKind(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

std::optional<std::string> specialFileAt(const std::filesystem::path& path, Links links) {
    struct stat info {};
    const int rc = links == Links::Follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    // Absent (or a dangling link followed): nothing is there to block or to replace.
    if (rc != 0) return std::nullopt;
    if (const char* kind = specialFileKind(info.st_mode)) return kind;
    return std::nullopt;
}

}  // namespace engine
