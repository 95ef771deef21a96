#include "platform/engine/scenefile/Json.h"

#include <charconv>
#include <cstdlib>

namespace engine {

Json jsonOfFloat(float value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return static_cast<double>(value);
    *end = '\0';
    return std::strtod(buffer, nullptr);
}

std::string describeJson(const Json& value) {
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "boolean " + text;
        case Json::value_t::string:
            return "string " + text;
        case Json::value_t::array:
            return "list " + text;
        case Json::value_t::object:
            return "object " + text;
        default:
            return "number " + text;
    }
}

}  // namespace engine
