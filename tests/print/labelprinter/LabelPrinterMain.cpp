#include "gui/CAlaFont.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// The label printer paints with fonts and printers, which need the application object; the
// tests run it on the offscreen platform unless told otherwise.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    CAlaFont::RegisterSubstitutes();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
