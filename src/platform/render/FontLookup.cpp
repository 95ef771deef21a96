/*
 * Turns a font family into the paths of a regular and a bold file. With fontconfig built in, each
 * weight is matched separately against a freshly loaded configuration, and a match counts only if
 * the atlas can read its format. Without it the look-up reports failure, and the caller has to
 * supply the files.
 */
#include "platform/render/FontLookup.h"

#ifdef DEATHMODE_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <memory>
#endif

namespace render {

#ifdef DEATHMODE_FONTCONFIG
namespace {

struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The atlas reads TrueType outlines and OpenType's CFF ones; bitmap faces it cannot scale.
bool atlasReads(const FcPattern& font) {
    FcBool scalable = FcFalse;
    FcChar8* format = nullptr;
    if (FcPatternGetBool(&font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) return false;
    if (FcPatternGetString(&font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
    const std::string_view f(reinterpret_cast<const char*>(format));
    return f == "TrueType" || f == "CFF";
}

// Asks for the closest upright, scalable font of this weight. Fontconfig answers with its nearest
// match rather than insisting on the family, so the file may belong to another one.
std::optional<std::string> bestFile(FcConfig& config, const std::string& family, int weight) {
    const Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // The configuration's rules and then the defaults have to fill in the pattern before
    // FcFontMatch, which expects a completed one.
    FcConfigSubstitute(&config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(&config, pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!match || !atlasReads(*match) || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;
    // The path belongs to `match`, which is destroyed on return, so it is copied out here.
    return std::string(reinterpret_cast<const char*>(file));
}

}  // namespace

std::optional<FontFiles> findFontFiles(std::string_view family, std::string& error) {
    // A configuration of our own rather than fontconfig's process-wide one: each look-up reads
    // the system's fonts as they are now, and leaves nothing behind.
    const std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
    const std::string name(family);
    if (config) {
        auto regular = bestFile(*config, name, FC_WEIGHT_REGULAR);
        auto bold = bestFile(*config, name, FC_WEIGHT_BOLD);
        // Both weights must be found; one alone counts as failure and ends in the error below.
        if (regular && bold) return FontFiles{std::move(*regular), std::move(*bold)};
    }
    error = "no usable font: fontconfig finds no scalable TrueType or OpenType font for \"" + name +
            "\" nor one to stand in for it (Debian's fonts-dejavu-core has it)";
    return std::nullopt;
}

#else

// Always fails, with a message that tells the caller to name the files.
std::optional<FontFiles> findFontFiles(std::string_view family, std::string& error) {
    error = "no usable font: this build finds no fonts by family (\"" + std::string(family) +
            "\"); its platform has to name the font files";
    return std::nullopt;
}

#endif

}  // namespace render
