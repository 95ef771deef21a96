/*
 * Checks web addresses and passes accepted ones to the installed opener, or just logs them when
 * there is none.
 */
#include "platform/engine/Application.h"

#include <cctype>

#include "platform/engine/Log.h"

namespace engine {

bool Application::isWebAddress(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    // No whitespace or control characters: the address goes to another program.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Application::openUrl(std::string_view url) {
    if (!isWebAddress(url)) {
        log_.write("refused to open '" + std::string(url) + "': only http and https addresses are opened");
        return false;
    }
    // Stored before the opener runs, so it holds the last accepted address even if opening fails.
    lastOpenedUrl_ = std::string(url);
    if (!opener_) {
        log_.write("open url: " + lastOpenedUrl_);
        return true;
    }
    return opener_(lastOpenedUrl_);
}

}  // namespace engine
