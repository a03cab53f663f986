#include "regwarp/DisplayDetection.h"

#include <gtest/gtest.h>

using regwarp::DisplayDetection;

TEST(DisplayDetectionTest, BoxesNeedADisplayAPersonCanSee) {
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
        bool usable;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"", "", "", false},
        {nullptr, ":0", nullptr, true},
        {nullptr, nullptr, "wayland-0", true},
        {"", ":1", nullptr, true},
        {"offscreen", ":0", "wayland-0", false},
        {"minimal", ":0", nullptr, false},
        {"offscreen:fontengine=freetype", nullptr, nullptr, false},
        {"xcb", nullptr, nullptr, true},
        {"wayland;xcb", nullptr, nullptr, true},
        {"vnc:size=800x600", nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayDetection::IsUsable(c.platform, c.display, c.wayland), c.usable)
            << (c.platform ? c.platform : "(unset)") << " " << (c.display ? c.display : "-");
    }
}
