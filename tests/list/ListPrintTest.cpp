// Print List: the printed line of a row, and the pages printed from a real list window into a
// PDF file, read back with poppler's pdftotext.
#include "ListFixture.h"

#include "list/ListPrinting.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QSizeF>

#include <ostream>

namespace {

// The lines of one page of `pdf`, runs of spaces made one.
QStringList PageLines(const QString& pdf, int page) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                   QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    process.waitForFinished(-1);
    QStringList lines;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n')) {
        if (!line.simplified().isEmpty()) {
            lines.append(line.simplified());
        }
    }
    return lines;
}

int PageCount(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished(-1);
    const QString info = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString& line : info.split('\n')) {
        if (line.startsWith(QLatin1String("Pages:"))) {
            return line.mid(6).trimmed().toInt();
        }
    }
    return 0;
}

struct RowCase {
    const char* name;
    const char* spine;
    const char* author;
    const char* title;
    const char* copies;
    // Expected: where author, title, copies, edit and print marks start (0-based), and the
    // copies as printed.
    int authorAt;
    int titleAt;
    int copiesAt;
    const char* copiesText;
    int editAt;
    int printAt;
};

const RowCase RowCases[] = {
    {"typical", "QA76.73 .C15", "Stroustrup, B.", "The C++ language", "  5", 30, 60, 90, "  5",
     99, 106},
    {"three-digit copies", "A", "B", "C", "120", 30, 60, 90, "120", 99, 106},
    {"unpadded copies stand right-aligned", "A", "B", "C", "7", 30, 60, 90, "  7", 99, 106},
    {"empty texts keep the columns", "", "", "", "  1", 30, 60, 90, "  1", 99, 106},
    {"full-width texts", "123456789012345678901234567890", "abcdefghijklmnopqrstuvwxyzabcd",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD", "  2", 30, 60, 90, "  2", 99, 106},
    {"a longer spine is kept whole", "1234567890123456789012345678901234", "B", "C", "  3", 34, 60,
     90, "  3", 99, 106},
};

void PrintTo(const RowCase& c, std::ostream* out) {
    *out << c.name;
}

class ListPrintRowText : public ::testing::TestWithParam<RowCase> {};

TEST_P(ListPrintRowText, ColumnsOfTheRowText) {
    const RowCase& c = GetParam();
    const QString line = ListPrinting::RowText(
        QString::fromLatin1(c.spine), QString::fromLatin1(c.author), QString::fromLatin1(c.title),
        QString::fromLatin1(c.copies), QStringLiteral("y"), QStringLiteral("r"));
    EXPECT_EQ(line.left(c.authorAt).trimmed(), QString::fromLatin1(c.spine));
    EXPECT_EQ(line.mid(c.authorAt, c.titleAt - c.authorAt).trimmed(),
              QString::fromLatin1(c.author));
    EXPECT_EQ(line.mid(c.titleAt, c.copiesAt - c.titleAt).trimmed(),
              QString::fromLatin1(c.title));
    EXPECT_EQ(line.mid(c.copiesAt, 3), QString::fromLatin1(c.copiesText));
    EXPECT_EQ(line.mid(c.copiesAt + 3, c.editAt - c.copiesAt - 3).trimmed(), QString());
    EXPECT_EQ(line.mid(c.editAt, c.printAt - c.editAt), QStringLiteral("y      "));
    EXPECT_EQ(line.mid(c.printAt), QStringLiteral("r"));
}

INSTANTIATE_TEST_SUITE_P(Table, ListPrintRowText, ::testing::ValuesIn(RowCases),
                         [](const ::testing::TestParamInfo<RowCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

TEST(ListPrintHeader, WordsStandAtTheColumnsOfTheRows) {
    const QString header = ListPrinting::HeaderText();
    EXPECT_EQ(header.size(), 111);
    const struct {
        const char* word;
        int column;
    } words[] = {{"Spine1", 1},  {"Author 1", 31}, {"Title 1", 61},
                 {"Copies", 91}, {"Edit", 100},    {"Print", 107}};
    for (const auto& [word, column] : words) {
        EXPECT_EQ(header.indexOf(QLatin1String(word)), column - 1) << word;
    }
    EXPECT_EQ(header.simplified(), QStringLiteral("Spine1 Author 1 Title 1 Copies Edit Print"));
}

class ListPrintTest : public ListTest {
protected:
    // Print List from the list window's command, into `pdf` on pages of `size` inches.
    void PrintFromCommand(const QSizeF& size) {
        ListPrinting::SetPrinterChooser([this, size](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(size, QPageSize::Inch));
            printer.setPageMargins(QMarginsF(0, 0, 0, 0));
            return true;
        });
        bool enabled = false;
        ASSERT_TRUE(View().UpdateCommand(CommandId::PrintList, enabled));
        EXPECT_TRUE(enabled);
        EXPECT_TRUE(View().RunCommand(CommandId::PrintList));
    }
    void TearDown() override {
        ListPrinting::SetPrinterChooser({});
        ListTest::TearDown();
    }

    QString pdf = QString::fromStdString(dir.File("list.pdf"));
    // About 78 characters of the 8-point face across: the header and the rows break once,
    // between the title and the copies.
    static constexpr double NarrowWidth = 5.25;
    const QStringList header{QStringLiteral("Spine1 Author 1 Title 1"),
                             QStringLiteral("Copies Edit Print")};
};

TEST_F(ListPrintTest, HeaderAndRowsWrapOnANarrowPage) {
    AddLabel("QA76 .S7", 5, Edited, Marked, "Stroustrup", "C++");
    AddLabel("PZ7 .R6", 120, NotEdited, Printed, "Rowling", "Stone");
    ShowList();
    View().clearSelection();
    PrintFromCommand(QSizeF(NarrowWidth, 11));
    ASSERT_EQ(PageCount(pdf), 1);
    EXPECT_EQ(PageLines(pdf, 1), (header + QStringList{"QA76 .S7 Stroustrup C++", "5 y r",
                                                       "PZ7 .R6 Rowling Stone", "120 - c"}));
}

TEST_F(ListPrintTest, ARowThatDoesNotFitMovesWholeToTheNextPageBelowTheHeader) {
    AddLabels(9);
    ShowList();
    PrintFromCommand(QSizeF(NarrowWidth, 2));
    const int pages = PageCount(pdf);
    ASSERT_GT(pages, 1);
    QStringList rows;
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const QStringList lines = PageLines(pdf, page);
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines.mid(0, 2), header);
        // Each row's two lines stand together on one page.
        ASSERT_EQ(lines.size() % 2, 0);
        for (qsizetype at = 2; at < lines.size(); at += 2) {
            EXPECT_EQ(lines[at + 1], QStringLiteral("1 - -"));
            rows.append(lines[at]);
        }
    }
    QStringList expected;
    for (int i = 0; i < 9; ++i) {
        expected.append(QStringLiteral("Spine %1 Author Title").arg(i));
    }
    EXPECT_EQ(rows, expected);
}

TEST_F(ListPrintTest, NoRowsPrintNoPage) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    EXPECT_EQ(ListPrinting::PrintRows(printer, {}), 0);
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
