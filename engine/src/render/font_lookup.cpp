#include "font_lookup.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/log.h"

namespace engine {
namespace {

// Tried in order for glyphs the named font lacks: Latin first, then CJK-capable ones.
constexpr const char* kFallbackFamilies[] = {"DejaVu Sans", "Droid Sans Fallback", "VL Gothic",
                                             "IPAGothic"};

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// fontconfig answers every query with its nearest font: only a face of the family itself counts.
bool hasFamily(FcPattern* font, const char* family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
    }
    return false;
}

// The file of the family's regular face; empty when the system has no such family.
std::string fileOfFamily(FcConfig* config, const char* family) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return "";
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    std::string path;
    FcChar8* file = nullptr;
    if (font && hasFamily(font, family) &&
        FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
        // The file itself, not a link to it: one face has one path, however it was reached.
        char real[PATH_MAX];
        if (::realpath(reinterpret_cast<const char*>(file), real)) path = real;
    }
    if (font) FcPatternDestroy(font);
    return isRegularFile(path) ? path : "";
}

std::vector<std::string> findFallbackFonts() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        platformLog(LogLevel::Warn, "resources", "fontconfig could not start: no fallback fonts");
        return {};
    }
    std::vector<std::string> found;
    for (const char* family : kFallbackFamilies) {
        std::string path = fileOfFamily(config, family);
        if (path.empty()) {
            platformLog(LogLevel::Debug, "resources", "no fallback font %s", family);
        } else if (std::find(found.begin(), found.end(), path) == found.end()) {
            found.push_back(path);
        }
    }
    FcConfigDestroy(config);
    return found;
}

}  // namespace

const std::vector<std::string>& systemFallbackFonts() {
    static const std::vector<std::string> fonts = findFallbackFonts();
    return fonts;
}

}  // namespace engine
