#include "DisplayDetection.h"

#include <cstdlib>
#include <string_view>

namespace regwarp {

namespace {

bool IsSet(const char* value) {
    return value != nullptr && *value != '\0';
}

} // namespace

bool DisplayDetection::IsUsable(const char* platform, const char* display,
                                const char* waylandDisplay) {
    if (IsSet(platform)) {
        // "offscreen:fontengine=freetype" and "wayland;xcb" name their first platform first.
        std::string_view name(platform);
        name = name.substr(0, name.find_first_of(":;"));
        return name != "offscreen" && name != "minimal";
    }
    return IsSet(display) || IsSet(waylandDisplay);
}

bool DisplayDetection::FromEnvironment() {
    return IsUsable(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                    std::getenv("WAYLAND_DISPLAY"));
}

} // namespace regwarp
