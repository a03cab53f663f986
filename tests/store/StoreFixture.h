#pragma once

#include "../common/TempDir.h"

#include "store/CLabelFile.h"
#include "store/Clock.h"

#include <gtest/gtest.h>

// A new label file in a folder of its own, with a clock that moves a second per label.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::SetCurrent(&clock);
        ASSERT_EQ(file.Create(path), StoreResult::Success);
    }
    void TearDown() override { Clock::SetCurrent(nullptr); }

    // Inserts a label and lets its lock go; returns its key.
    int32_t Add(const std::string& spine, const std::string& author = "",
                const std::string& title = "", int32_t edit = NotEdited,
                int32_t print = NotMarked) {
        LabelRecord label;
        label.Spine = spine;
        label.Author1 = author;
        label.Title1 = title;
        label.EditStatus = edit;
        label.PrintStatus = print;
        std::unique_ptr<CLabelHandle> handle;
        EXPECT_EQ(file.InsertLabel(label, handle), StoreResult::Success);
        return handle ? handle->Key() : -1;
    }

    SteppingClock clock{1700000000};
    TempDir dir;
    std::string path = dir.File("Labels.lbl");
    CLabelFile file;
};
