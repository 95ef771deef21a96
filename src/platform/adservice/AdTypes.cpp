/*
 * Turns the ad enums into the short texts used in records, such as "top-left" for a banner's
 * position. The returned views refer to string literals, so they stay valid for the whole run.
 */
#include "platform/adservice/AdTypes.h"

namespace adservice {

std::string_view formatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    // Reached only by a value outside the enumerators, for instance one cast from an integer.
    return "?";
}

std::string_view positionName(BannerPosition position) {
    switch (position) {
        case BannerPosition::Top:
            return "top";
        case BannerPosition::TopLeft:
            return "top-left";
        case BannerPosition::TopRight:
            return "top-right";
        case BannerPosition::Bottom:
            return "bottom";
        case BannerPosition::BottomLeft:
            return "bottom-left";
        case BannerPosition::BottomRight:
            return "bottom-right";
        case BannerPosition::Center:
            return "center";
    }
    return "?";
}

}  // namespace adservice
