#include "ListFixture.h"

#include <QScrollBar>

#include "list/CLabelListDoc.h"
#include "list/ListSortKey.h"
#include "registry/SettingsCatalogue.h"

using Column = CLabelListView::Column;

TEST_F(ListTest, RowTextsShowEveryColumn) {
    const struct {
        int32_t copies, edit, print;
        const char *rowCopies, *editCell, *printCell;
    } cases[] = {
        {5, NotEdited, NotMarked, "  5", "-", "-"},
        {120, Edited, Marked, "120", "y", "r"},
        {1, 7, Printed, "  1", "y", "c"},
    };
    for (const auto& c : cases) {
        AddLabel("QA76 .S" + std::to_string(c.copies), c.copies, c.edit, c.print, "Knuth", "Art");
    }
    ShowList();
    ASSERT_EQ(View().GetRowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const auto& c = cases[row];
        EXPECT_EQ(CLabelListDoc::RowText(labels[static_cast<size_t>(row)]),
                  labels[static_cast<size_t>(row)].Spine + "\tKnuth\tArt\t~~!RightJustified!~~\t" +
                      c.rowCopies + "\t" + c.editCell + "\t" + c.printCell);
        EXPECT_EQ(Cell(row, Column::Author1), "Knuth");
        EXPECT_EQ(Cell(row, Column::Copies), QString::fromLatin1(c.rowCopies).trimmed());
        EXPECT_TRUE(View().Model().Row(row).IsRightJustified(0, Column::Copies));
        EXPECT_FALSE(View().Model().Row(row).IsRightJustified(0, Column::Spine));
        EXPECT_EQ(Cell(row, Column::Edit), c.editCell);
        EXPECT_EQ(Cell(row, Column::Print), c.printCell);
    }
    const QStringList captions = {"Spine", "Author 1", "Title 1", "Copies", "Edit", "Print"};
    for (int column = 0; column < captions.size(); ++column) {
        EXPECT_EQ(View().GetColumnCaption(column), captions[column]);
        EXPECT_EQ(View().IsColumnRightJustified(column), column == Column::Copies);
    }
    EXPECT_EQ(View().GetColumnWidth(6), 0);
    EXPECT_EQ(View().font().family(), QStringLiteral("ALA BT Courier"));
}

TEST_F(ListTest, OpensWithTheFirstRowSelectedAndCountsEntries) {
    AddLabels(4);
    CLabelListWindow* window = ShowList();
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(window->CurrentEntry(), 1);
    EXPECT_EQ(window->EntryCount(), 4);
    EXPECT_EQ(window->pos(), QPoint(0, 0));
    EXPECT_LE(window->height(), host.area.viewport()->height());
    Key(Qt::Key_Down);
    EXPECT_EQ(window->CurrentEntry(), 2);
    EXPECT_GT(host.stateChanges, 0);
}

TEST_F(ListTest, OnlyOneListAtATime) {
    AddLabels(2);
    CLabelListWindow* first = ShowList();
    CLabelListWindow* second = ShowList();
    EXPECT_NE(first, second);
    EXPECT_EQ(CLabelListWindow::Open(&host.area), second);
    EXPECT_EQ(host.area.subWindowList().size(), 1);
}

TEST_F(ListTest, HeaderClicksSortByTheKeyRule) {
    const struct {
        std::vector<std::string> spines;
        int clicks;
        std::vector<QString> expected;
    } cases[] = {
        {{"100", "9", "10"}, 1, {"9", "10", "100"}},
        {{"100", "9", "10"}, 2, {"100", "10", "9"}},
        {{"100", "9", "10"}, 3, {"9", "10", "100"}},
        // Already ascending: the first click reverses it.
        {{"a", "B", "c"}, 1, {"c", "B", "a"}},
        {{"b", "A", "c"}, 1, {"A", "b", "c"}},
    };
    for (const auto& c : cases) {
        labels.clear();
        for (const auto& spine : c.spines) {
            AddLabel(spine);
        }
        ShowList();
        QHeaderView* header = View().header();
        const QPoint onSpine(header->sectionViewportPosition(0) + 5, header->height() / 2);
        for (int click = 0; click < c.clicks; ++click) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onSpine);
        }
        Settle();
        std::vector<QString> order;
        for (int row = 0; row < View().GetRowCount(); ++row) {
            order.push_back(Cell(row, Column::Spine));
        }
        EXPECT_EQ(order, c.expected) << c.spines[0] << " x" << c.clicks;
        // The header shows the column and the direction the rows now stand in.
        EXPECT_TRUE(header->isSortIndicatorShown());
        EXPECT_EQ(header->sortIndicatorSection(), 0);
        EXPECT_EQ(header->sortIndicatorOrder(),
                  ListSortKey(c.expected.front()) < ListSortKey(c.expected.back())
                      ? Qt::AscendingOrder
                      : Qt::DescendingOrder);
    }
}

TEST_F(ListTest, FoundOrderShowsNoSortColumn) {
    AddLabels(3);
    ShowList();
    EXPECT_EQ(View().header()->sortIndicatorSection(), -1);
}

// The copies stand right-aligned a character's width before the next column, whose text
// starts at its left edge.
TEST_F(ListTest, RightAlignedCopiesKeepAGapBeforeTheEditColumn) {
    AddLabel("QA 1");
    AddLabel("QA 2", 999); // not the selected row
    ShowList();
    const QRect copies = View().visualRect(View().Model().index(1, Column::Copies));
    const QImage shot = View().viewport()->grab(copies).toImage();
    const int background = qGray(shot.pixel(1, shot.height() / 2));
    int lastInk = -1;
    for (int x = 0; x < shot.width(); ++x) {
        for (int y = 0; y < shot.height(); ++y) {
            if (std::abs(qGray(shot.pixel(x, y)) - background) > 80) {
                lastInk = std::max(lastInk, x);
            }
        }
    }
    ASSERT_GE(lastInk, 0) << "the copies are drawn";
    EXPECT_GE(shot.width() - 1 - lastInk, View().fontMetrics().averageCharWidth() - 1);
}

TEST_F(ListTest, SortingKeepsTheCurrentRow) {
    for (const char* spine : {"c", "a", "b"}) {
        AddLabel(spine);
    }
    ShowList();
    ClickRow(2); // "b"
    View().SortByColumn(Column::Spine, true, true);
    EXPECT_EQ(Cell(View().GetCaret(), Column::Spine), "b");
    EXPECT_EQ(SelectedRows(), std::vector<int>{1});
}

TEST_F(ListTest, ShiftEndFromRowThreeSelectsToTheEnd) {
    AddLabels(10);
    ShowList();
    ClickRow(3);
    Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(View().GetCaret(), 9);
    Key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    Key(Qt::Key_End);
    EXPECT_EQ(SelectedRows(), std::vector<int>{9});
}

TEST_F(ListTest, CtrlDownMovesOnlyTheFocusAndSpaceTogglesIt) {
    AddLabels(5);
    ShowList();
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(View().GetCaret(), 1);
    Key(Qt::Key_Space);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1}));
    Key(Qt::Key_Space);
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(View().GetCaret(), 0);
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
}

TEST_F(ListTest, CtrlSlashSelectsAll) {
    AddLabels(4);
    ShowList();
    Key(Qt::Key_Slash);
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
    Key(Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ListTest, ShiftAndCtrlClicksExtendTheSelection) {
    AddLabels(6);
    ShowList();
    ClickRow(1);
    ClickRow(3, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2, 3}));
    ClickRow(5, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2, 3, 5}));
    ClickRow(2, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 3, 5}));
}

TEST_F(ListTest, AClickBelowTheLastRowSelectsTheLastRow) {
    AddLabels(3);
    CLabelListWindow* window = ShowList();
    window->resize(window->width(), 400);
    Settle();
    const QRect last = View().visualRect(View().Model().index(2, 0));
    const QPoint below(20, last.bottom() + 60);
    ASSERT_LT(below.y(), View().viewport()->height());
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, below);
    Settle();
    EXPECT_EQ(SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(View().GetCaret(), 2);
}

TEST_F(ListTest, ColumnWidthIsKeptAcrossLists) {
    AddLabels(2);
    ShowList();
    const int average = View().AverageCharWidth();
    ASSERT_GT(average, 0);
    EXPECT_EQ(View().GetColumnWidth(0), 27 * average);
    View().header()->resizeSection(0, 40 * average + average / 2);
    CLabelListWindow::Open(&host.area)->close();
    Settle();
    EXPECT_EQ(host.widths[0], 40);
    EXPECT_EQ(host.widths[3], 7);
    ShowList();
    EXPECT_EQ(View().GetColumnWidth(0), 40 * average);
}

TEST_F(ListTest, AColumnIsNeverNarrowerThanFivePixels) {
    AddLabels(1);
    ShowList();
    QHeaderView* header = View().header();
    const int edge = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QTest::mouseMove(header->viewport(), QPoint(edge - 400, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge - 400, y));
    EXPECT_EQ(View().GetColumnWidth(1), 5);
}

TEST_F(ListTest, PlacementIsWrittenWhenTheListCloses) {
    // A maximized or minimized list keeps the place it had before.
    for (const Qt::WindowState state :
         {Qt::WindowNoState, Qt::WindowMaximized, Qt::WindowMinimized}) {
        registry::SettingsCatalogue::WriteText(registry::Setting::HeaderFramePlacement, "");
        AddLabels(1);
        CLabelListWindow* window = ShowList();
        window->setGeometry(10, 20, 300, 200);
        Settle();
        if (state == Qt::WindowMaximized) {
            window->showMaximized();
        } else if (state == Qt::WindowMinimized) {
            window->showMinimized();
        }
        Settle();
        window->close();
        Settle();
        EXPECT_EQ(registry::SettingsCatalogue::ReadText(registry::Setting::HeaderFramePlacement),
                  "10 20 310 220")
            << state;
    }
}

TEST_F(ListTest, RowsAreRefreshedAndRemovedByKey) {
    const int32_t first = AddLabel("One", 1, NotEdited, Marked);
    const int32_t second = AddLabel("Two");
    CLabelListWindow* window = ShowList();
    window->RefreshLabelRow(CLabelSummary(first, "One", "Author", "Title", 3, Edited, Printed));
    EXPECT_EQ(Cell(0, Column::Copies), "3");
    EXPECT_EQ(Cell(0, Column::Edit), "y");
    EXPECT_EQ(Cell(0, Column::Print), "c");
    window->RefreshLabelRow(CLabelSummary(12345, "Gone", "", "", 1, 0, 0));
    window->RemoveLabelRow(first);
    ASSERT_EQ(window->EntryCount(), 1);
    EXPECT_EQ(View().Model().Row(0).GetKey(), second);
}

// Each list is sized to its own rows, whatever list was shown before it.
TEST_F(ListTest, EachListIsSizedToItsRows) {
    int added = 0;
    for (const int count : {2, 12, 15}) { // a list, then larger ones
        AddLabels(count - added);
        added = count;
        CLabelListWindow* window = ShowList();
        Settle();
        const QMargins frame = window->contentsMargins();
        const QSize document = View().DocumentSize();
        EXPECT_EQ(window->height(), document.height() + frame.top() + frame.bottom() + 5) << count;
        EXPECT_FALSE(View().verticalScrollBar()->isVisible()) << count;
        EXPECT_FALSE(View().horizontalScrollBar()->isVisible()) << count;
        window->close();
        Settle();
    }
}
