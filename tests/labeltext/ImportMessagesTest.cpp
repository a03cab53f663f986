#include "labeltext/ImportMessages.h"

#include <gtest/gtest.h>

TEST(ImportMessages, FileErrorsNameThePathAndAddTheExtraText) {
    EXPECT_EQ(ImportMessages::FileError(FileErrorCause::FileNotFound, "/a/b.txt", ""),
              "An error occurred with file:  /a/b.txt.\nThe file could not be located.");
    EXPECT_EQ(ImportMessages::FileError(FileErrorCause::DiskFull, "x", "Try again."),
              "An error occurred with file:  x.\nThe disk is full.\n\nTry again.");
    // The generic cause takes no extra text; "none" is shown as it is.
    EXPECT_EQ(ImportMessages::FileError(FileErrorCause::Generic, "x", "Try again."),
              "An error occurred with file:  x.\nAn unspecified error occurred.");
    EXPECT_EQ(ImportMessages::FileError(FileErrorCause::None, "x", "y"), "No error has occurred.");
    EXPECT_EQ(ImportMessages::FileError(static_cast<FileErrorCause>(99), "x", ""),
              "An error occurred with file:  x.\nAn unspecified error occurred.");
    EXPECT_EQ(ImportMessages::WithCount(ImportMessages::NotCompleted, 4),
              "Import not completed.  4 labels imported.\n");
}
