#pragma once

namespace regwarp {

// Whether message boxes can be shown to a person, from the environment.
class DisplayDetection {
public:
    // With QT_QPA_PLATFORM set (`platform` not null or empty), true unless it names a platform
    // nobody can see ("offscreen", "minimal"); otherwise true when DISPLAY or WAYLAND_DISPLAY
    // is set and not empty. Null pointers stand for unset variables.
    static bool IsUsable(const char* platform, const char* display, const char* waylandDisplay);
    // The same for this process's environment.
    static bool FromEnvironment();
};

} // namespace regwarp
