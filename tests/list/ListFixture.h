#pragma once

#include "../common/TempDir.h"

#include "gui/Prompts.h"
#include "list/CLabelListView.h"
#include "list/CLabelListWindow.h"
#include "list/LabelListHost.h"
#include "store/CLabelFile.h"
#include "store/Clock.h"

#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

// The main window as the list sees it: a real label file, a real MDI area, the width table,
// and the label windows it was asked to open (kept as the handles they would own).
class FakeListHost : public LabelListHost {
public:
    FakeListHost() {
        area.resize(1000, 700);
        area.show();
    }
    CLabelFile& GetLabelFile() override { return file; }
    QWidget* Window() override { return &area; }
    QMdiArea* MdiArea() override { return &area; }
    void OpenLabelWindow(std::unique_ptr<CLabelHandle> handle) override {
        opened.push_back(std::move(handle));
    }
    std::array<int, 6>& ColumnWidths() override { return widths; }
    int ListFontSize() const override { return 10; }
    QString CopyMoveFolder() override { return folder; }
    void SetCopyMoveFolder(const QString& chosen) override { folder = chosen; }
    void ListStateChanged() override { ++stateChanges; }

    CLabelFile file;
    QMdiArea area;
    std::array<int, 6> widths{27, 27, 27, 7, 5, 6};
    QString folder;
    std::vector<std::unique_ptr<CLabelHandle>> opened;
    int stateChanges = 0;
};

// A label file of its own in a temporary folder, settings in that folder too, labels keyed
// one second apart without waiting, prompts answered by script.
class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TAGDESK_REGISTRY", dir.File("registry").c_str(), 1);
        Clock::SetCurrent(&clock);
        ASSERT_EQ(host.file.Create(dir.File("labels.lbl")), StoreResult::Success);
    }
    void TearDown() override {
        host.opened.clear();
        host.area.closeAllSubWindows();
        Settle();
        host.file.Close();
        Clock::SetCurrent(nullptr);
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(" | ").toStdString();
    }

    // Adds a label and remembers its summary for the list.
    int32_t AddLabel(const std::string& spine, int32_t copies = 1, int32_t edit = NotEdited,
                     int32_t print = NotMarked, const std::string& author = "Author",
                     const std::string& title = "Title") {
        LabelRecord record;
        record.Spine = spine;
        record.Author1 = author;
        record.Title1 = title;
        record.Copies = copies;
        record.EditStatus = edit;
        record.PrintStatus = print;
        std::unique_ptr<CLabelHandle> handle;
        EXPECT_EQ(host.file.InsertLabel(record, handle), StoreResult::Success);
        const int32_t key = handle->Key();
        handle.reset();
        labels.emplace_back(key, spine, author, title, copies, edit, print);
        return key;
    }
    void AddLabels(int count) {
        for (int i = 0; i < count; ++i) {
            AddLabel("Spine " + std::to_string(i));
        }
    }
    CLabelListWindow* ShowList() {
        CLabelListWindow* window = CLabelListWindow::Show(host, labels);
        Settle();
        return window;
    }
    CLabelListView& View() { return CLabelListWindow::Open(&host.area)->View(); }
    QString Cell(int row, int column) { return View().Model().Row(row).GetCellText(0, column); }
    std::vector<int> SelectedRows() {
        std::vector<int> rows;
        for (int row = 0; row < View().GetRowCount(); ++row) {
            if (View().IsRowSelected(row)) {
                rows.push_back(row);
            }
        }
        return rows;
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&View(), static_cast<Qt::Key>(key), modifiers);
        Settle();
    }
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QRect rect = View().visualRect(View().Model().index(row, 0));
        QTest::mouseClick(View().viewport(), Qt::LeftButton, modifiers, rect.center());
        Settle();
    }
    LabelRecord Stored(int32_t key) {
        std::unique_ptr<CLabelHandle> handle;
        EXPECT_EQ(host.file.ReadLabel(key, handle, false), StoreResult::Success);
        return handle ? handle->Record() : LabelRecord();
    }
    static void Settle() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    TempDir dir;
    SteppingClock clock{1'700'000'000};
    FakeListHost host;
    Prompts::Script script;
    std::vector<CLabelSummary> labels;
};
