#pragma once
// What the fuzz targets share: the game's components and commands registered once, quietly.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/Registration.h"

namespace fuzz {

inline void registerGameOnce() {
    static const bool registered = [] {
        app::registerAllComponents();
        app::registerAllConsoleCommands();
        return true;
    }();
    (void)registered;
}

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
