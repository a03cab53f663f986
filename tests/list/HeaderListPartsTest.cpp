#include "list/CHeaderListFrame.h"
#include "list/CHeaderListModel.h"
#include "list/CListRow.h"
#include "list/ElideText.h"
#include "list/ListSortKey.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QFontMetrics>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(ListSortKeyTest, PadsShortDigitKeysAndFoldsCase) {
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {"9", "00000000000000000009"},
        {"100  ", "00000000000000000100"},
        {"Smith", "smith"},
        {"12a", "12a"},
        {"  7", "  7"},
        {"123456789012345678901", "123456789012345678901"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListSortKey(QString::fromLatin1(c.text)), QString::fromLatin1(c.key)) << c.text;
    }
}

TEST(CListRowTest, CellsAndLinesGrowOneAtATime) {
    CListRow row(7);
    EXPECT_EQ(row.GetCellCount(), -1);
    EXPECT_FALSE(row.SetCellText(1, 0, "x", false));
    EXPECT_TRUE(row.SetCellText(0, 0, "  a  ", false));
    EXPECT_FALSE(row.SetCellText(0, 2, "c", false));
    EXPECT_TRUE(row.SetCellText(0, 1, "b", true));
    EXPECT_FALSE(row.SetCellText(2, 0, "x", false));
    EXPECT_TRUE(row.SetCellText(1, 0, "second", false));
    EXPECT_EQ(row.GetCellCount(), 2);
    EXPECT_EQ(row.LineCount(), 2);
    EXPECT_EQ(row.GetCellText(0, 0), "a");
    EXPECT_TRUE(row.IsRightJustified(0, 1));
    EXPECT_EQ(row.GetCellText(1, 0), "second");
    EXPECT_EQ(row.GetCellText(1, 1), "");
}

namespace {

// A row whose first cell holds "Café" as stored library text (ALA acute before the e).
void SetStoredCafe(CListRow& row) {
    ASSERT_TRUE(row.SetCellText(0, 0,
                                "Caf\xE2"
                                "e",
                                false));
    EXPECT_EQ(row.GetCellText(0, 0), QString::fromUtf8("Caf\u00E9"));
}

} // namespace

TEST(CListRowTest, StoredTextIsShownThroughTheDisplayCode) {
    CListRow row;
    SetStoredCafe(row);
    ASSERT_TRUE(row.SetCellText(0, 1, "   ", false));
    EXPECT_TRUE(row.GetCellText(0, 1).isEmpty());
}

TEST(CListRowTest, ACellSetAgainShowsItsNewText) {
    CListRow row;
    SetStoredCafe(row);
    const CListRow before = row;
    ASSERT_TRUE(row.SetCellText(0, 0, " Tea\t", true));
    EXPECT_EQ(row.GetCellText(0, 0), "Tea");
    EXPECT_TRUE(row.IsRightJustified(0, 0));
    EXPECT_EQ(before.GetCellText(0, 0), QString::fromUtf8("Caf\u00E9"));
    EXPECT_FALSE(before.IsRightJustified(0, 0));
}

namespace {

CListRow OneCellRow(int32_t key, const std::string& text) {
    CListRow row(key);
    row.SetCellText(0, 0, text, false);
    return row;
}

} // namespace

TEST(CHeaderListModelTest, AFillIsToldOnceWithEveryRowInOrder) {
    CHeaderListModel model;
    // Aborts on any breach of what views may rely on (counts told before and after a change).
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.AddColumn(QStringLiteral("Spine"));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    model.BeginFill();
    model.EndFill();
    EXPECT_EQ(inserted.count(), 0);

    model.BeginFill(3);
    for (int32_t key = 1; key <= 3; ++key) {
        model.AppendRow(OneCellRow(key, "row " + std::to_string(key)));
    }
    EXPECT_EQ(inserted.count(), 0);
    model.EndFill();
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 2);

    // A second fill goes after the rows there are.
    model.BeginFill();
    model.AppendRow(OneCellRow(4, "row 4"));
    model.AppendRow(OneCellRow(5, "row 5"));
    model.EndFill();
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted[1][1].toInt(), 3);
    EXPECT_EQ(inserted[1][2].toInt(), 4);

    ASSERT_EQ(model.rowCount(), 5);
    for (int32_t key = 1; key <= 5; ++key) {
        const int index = key - 1;
        EXPECT_EQ(model.Row(index).GetKey(), key);
        EXPECT_EQ(model.FindRow(key), index);
        EXPECT_EQ(model.data(model.index(index, 0), Qt::DisplayRole).toString(),
                  QStringLiteral("row %1").arg(key));
    }
    model.AppendRow(OneCellRow(6, "row 6"));
    EXPECT_EQ(inserted.count(), 3);
    EXPECT_EQ(model.FindRow(6), 5);
}

TEST(ElideTextTest, CutsWithThreeDots) {
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    const QString text = QStringLiteral("Encyclopaedia");
    EXPECT_EQ(ElideText(text, metrics, metrics.horizontalAdvance(text)), text);
    const QString cut =
        ElideText(text, metrics, metrics.horizontalAdvance(QStringLiteral("Ency...")));
    EXPECT_EQ(cut, QStringLiteral("Ency..."));
    EXPECT_TRUE(ElideText(text, metrics, 1).isEmpty());
}

TEST(HeaderListFrameTest, PlacementNeedsFourNumbers) {
    const struct {
        const char* text;
        bool parsed;
        QRect rect;
    } cases[] = {
        {"10 20 310 220", true, QRect(10, 20, 300, 200)},
        {"-5 0 100 50", true, QRect(-5, 0, 105, 50)},
        {"10 20 310", false, {}},
        {"", false, {}},
        {"a b c d", false, {}},
    };
    for (const auto& c : cases) {
        QRect rect;
        EXPECT_EQ(CHeaderListFrame::ParsePlacement(c.text, rect), c.parsed) << c.text;
        if (c.parsed) {
            EXPECT_EQ(rect, c.rect) << c.text;
        }
    }
}
