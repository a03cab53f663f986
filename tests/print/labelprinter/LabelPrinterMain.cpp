#include "gui/CAlaFont.h"

#include <QApplication>

#include <gtest/gtest.h>

// The label printer paints with fonts and printers, which need the application object.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CAlaFont::RegisterSubstitutes();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
