#include "platform/fps/WeaponData.h"

namespace fps {

WeaponTable WeaponTable::fromFile(const std::filesystem::path& path) {
    return fromText(path.string(), "");
}

WeaponTable WeaponTable::fromText(std::string, std::string_view) {
    WeaponTable table;
    table.guns_.resize(13);
    return table;
}

const WeaponTable& WeaponTable::shared() {
    static const WeaponTable table = fromText("built-in", "");
    return table;
}

void WeaponTable::setAssetsFolder(const std::filesystem::path&) {}

const WeaponStats* WeaponTable::gun(int index) const {
    if (index < 0 || index >= static_cast<int>(guns_.size())) return nullptr;
    return &guns_[static_cast<std::size_t>(index)];
}

}  // namespace fps
