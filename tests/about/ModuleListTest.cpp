// The Loaded Modules page: its columns, its sorting, and what the sheet puts in it.
#include "about/AboutBox.h"
#include "about/CAboutDlls.h"
#include "about/CAboutSheet.h"
#include "about/ModuleInfo.h"
#include "about/ModuleListModel.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Builds a row with type SO, description d and a path under /lib/ made from the name; only the
// name and version vary between rows.
ModuleInfo Row(const char* name, const char* version) {
    return {QStringLiteral("SO"), QString::fromLatin1(name), QStringLiteral("d"),
            QString::fromLatin1(version), QStringLiteral("/lib/") + QString::fromLatin1(name)};
}

// Reads the model's own row order, so the checks after a header click show that the model itself
// reorders its rows.
QStringList Column(const ModuleListModel& model, int column) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        texts << model.index(row, column).data().toString();
    }
    return texts;
}

// Clicks the middle of the column's header section, in the header viewport's coordinates.
void ClickHeader(QTreeView* list, int column) {
    QHeaderView* header = list->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

TEST(ModuleList, HeaderClicksSortAscendingByTheColumnsText) {
    CAboutDlls page({Row("beta", "9.0"), Row("Alpha", "10.0"), Row("gamma", "1.2"),
                     Row("ALPHA2", "10.0")});
    page.resize(700, 300);
    // The page is shown and exposed before any click, so header sections have their laid-out
    // positions and sizes.
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ModuleListModel& model = *page.Model();
    EXPECT_EQ(Column(model, ModuleListModel::Name),
              (QStringList{"beta", "Alpha", "gamma", "ALPHA2"})); // as given, unsorted

    ClickHeader(page.List(), ModuleListModel::Version);
    EXPECT_EQ(Column(model, ModuleListModel::Version),
              (QStringList{"1.2", "10.0", "10.0", "9.0"})); // text, not numbers
    // Alpha and ALPHA2 share 10.0 and keep the order they were given in.
    EXPECT_EQ(Column(model, ModuleListModel::Name), (QStringList{"gamma", "Alpha", "ALPHA2", "beta"}));

    ClickHeader(page.List(), ModuleListModel::Name);
    EXPECT_EQ(Column(model, ModuleListModel::Name),
              (QStringList{"Alpha", "ALPHA2", "beta", "gamma"})); // case does not count
    ClickHeader(page.List(), ModuleListModel::Name); // the same column again: ascending again
    EXPECT_EQ(Column(model, ModuleListModel::Name), (QStringList{"Alpha", "ALPHA2", "beta", "gamma"}));
    EXPECT_EQ(page.List()->header()->sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST(ModuleList, ColumnsAreAsWideAsTheirTitlesInWidestCharacters) {
    CAboutDlls page({Row("a", "1")});
    page.resize(900, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QTreeView* list = page.List();
    const int widest = QFontMetrics(list->font()).maxWidth();
    // Type, Name and Version each take 4 widest characters and the file name takes 9, 21 in all.
    EXPECT_EQ(list->columnWidth(ModuleListModel::Type), 4 * widest);
    EXPECT_EQ(list->columnWidth(ModuleListModel::Name), 4 * widest);
    EXPECT_EQ(list->columnWidth(ModuleListModel::FileName), 9 * widest);
    EXPECT_EQ(list->columnWidth(ModuleListModel::Version), 4 * widest);
    // The path column takes what the viewport has left after those 21 characters and 4 more
    // pixels, but never less than one widest character; a 880-pixel viewport with 10-pixel
    // characters gives 666.
    const int others = 21 * widest;
    EXPECT_EQ(list->columnWidth(ModuleListModel::Path),
              std::max(list->viewport()->width() - others - 4, widest));
}

TEST(ModuleList, TheSheetListsOurControlsFirstThenTheProgramAndItsLibraries) {
    // The control list is set before the sheet is built, so the sheet's first rows come from it.
    SetAboutControls(TagdeskControls());
    CAboutSheet sheet(QStringLiteral("About tagdesk"), QStringLiteral(TAGDESK_PROGRAM));
    EXPECT_EQ(sheet.windowTitle(), "About tagdesk");
    ASSERT_EQ(sheet.Tabs()->count(), 2);
    EXPECT_EQ(sheet.Tabs()->tabText(0), "General");
    EXPECT_EQ(sheet.Tabs()->tabText(1), "Loaded Modules");
    const ModuleListModel& model = *sheet.ModulesPage()->Model();
    // More than four rows means the two controls, the program and at least two libraries.
    ASSERT_GT(model.rowCount(), 4);
    const QString version = QStringLiteral(TAGDESK_VERSION);
    const QString program = QStringLiteral(TAGDESK_PROGRAM);
    const auto row = [&model](int index) {
        QStringList texts;
        for (int column = 0; column < ModuleListModel::ColumnCount; ++column) {
            texts << model.index(index, column).data().toString();
        }
        return texts;
    };
    // Both controls come first and carry the program's own version and path; the program itself
    // follows in row 2.
    EXPECT_EQ(row(0), (QStringList{"EXE", "TAGPRESS", "Label printer control", version, program}));
    EXPECT_EQ(row(1),
              (QStringList{"EXE", "TAGPAD", "SL6 label editor control", version, program}));
    EXPECT_EQ(row(2), (QStringList{"EXE", "TAGDESK", "Book label cataloguing program", version,
                                   program}));

    // A control name the code does not know gives no rows at all.
    SetAboutControls({QStringLiteral("UNKNOWN.Control.1")});
    EXPECT_TRUE(CollectControls(program).empty());
}

} // namespace
