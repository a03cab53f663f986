#include "PdfWords.h"
#include "gui/CAlaFont.h"
#include "print/CTagPressFont.h"
#include "print/LabelGeometry.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using labelstock::Paper;

constexpr double kTolerance = 0.01; // inches
constexpr int16_t kSL4 = 0, kSL6 = 1, kSLB = 2, kSP1 = 3;

std::string Repeat(char c, int count) {
    return std::string(static_cast<size_t>(count), c);
}

// count lines of `width` X; every `blank`-th line (from 1) left empty when given.
std::string Pattern(int lines, int width, int blankA = 0, int blankB = 0) {
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        if (i != blankA && i != blankB) {
            text += Repeat('X', width);
        }
        text += "\r\n";
    }
    return text;
}

class LabelPrinterPdf : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Opens a PDF job on `format` and `sheet` stock with the offsets.
    bool Begin(int16_t format, bool sheet, int16_t top = 0, int16_t left = 0) {
        printer.SetOutput(Pdf(), true, CAlaFont::GetFaceName(), false, 12);
        printer.SetForm(format, sheet ? 1 : 0, top, left);
        return printer.BeginJob(true);
    }
    QString Pdf() const { return dir.filePath(QStringLiteral("labels.pdf")); }

    // The baseline of `word` as drawn: its box runs from the font's ascent above the baseline
    // to its descent below.
    static double Baseline(const PdfWord& word) {
        QFont font(CAlaFont::GetFaceName());
        font.setPointSizeF(12);
        const QFontMetricsF metrics(font);
        const double share = metrics.descent() / (metrics.ascent() + metrics.descent());
        return word.yMax - (word.yMax - word.yMin) * share;
    }

    QTemporaryDir dir;
    CTagPressFont printer;
};

// Every format's label sets lie inside the paper and clear of their neighbours, and each
// label holds its lines at 6 lines and 10 characters per inch.
TEST(LabelGeometry, SetsFitTheirCellsAndTheirLines) {
    for (const LabelFormat format :
         {LabelFormat::SL4, LabelFormat::SL6, LabelFormat::SLB, LabelFormat::SP1}) {
        SCOPED_TRACE(static_cast<int>(format));
        const labelstock::SetGeometry& set = labelstock::SetOf(format);
        const auto fits = [](const labelstock::InchRect& label, int lines, int chars) {
            return label.height + 1e-9 >= lines * labelstock::kLinePitch &&
                   label.width + 1e-9 >= chars * 0.1 + 2 * labelstock::kTextInsetX;
        };
        EXPECT_TRUE(fits(set.spine, set.spineLines, 8));
        double right = set.spine.x + set.spine.width, bottom = set.spine.y + set.spine.height;
        for (int i = 0; i < set.pocketCount; ++i) {
            const labelstock::InchRect& pocket = set.pockets[i];
            EXPECT_TRUE(fits(pocket, set.pocketLines, 28));
            EXPECT_GE(pocket.x, set.spine.x + set.spine.width) << "pocket over the spine";
            right = std::max(right, pocket.x + pocket.width);
            bottom = std::max(bottom, pocket.y + pocket.height);
        }
        if (set.pocketCount == 2) {
            EXPECT_GE(set.pockets[1].y, set.pockets[0].y + set.pockets[0].height);
        }
        EXPECT_LT(right, set.pitchX) << "no gap to the next set across";
        EXPECT_LT(bottom, set.pitchY) << "no gap to the next set down";
        for (const Paper paper : {Paper::Letter, Paper::A4}) {
            const labelstock::SheetGrid grid = labelstock::GridOf(format, paper);
            double x = 0, y = 0;
            labelstock::CellOrigin(grid, grid.Cells() - 1, x, y);
            EXPECT_GE(grid.marginLeft, 0.05);
            EXPECT_GE(grid.marginTop, 0.05);
            EXPECT_LE(x + right, labelstock::PaperWidth(paper) - 0.05);
            EXPECT_LE(y + bottom, labelstock::PaperHeight(paper) - 0.05);
        }
    }
}

struct PlacementCase {
    int16_t column, row, top, left;
    int sets;
    std::vector<std::array<int, 3>> cells; // page, column, row (from 0) of each set
};

class LabelPlacement : public LabelPrinterPdf,
                       public testing::WithParamInterface<PlacementCase> {};

// Each set's first spine line sits at its cell's table position moved by the offsets (left
// positive to the right, top negative downwards), from the start position on the first sheet.
TEST_P(LabelPlacement, FirstSpineLineSitsInItsCellMovedByTheOffsets) {
    const PlacementCase& c = GetParam();
    printer.SetStartPosition(c.column, c.row);
    ASSERT_TRUE(Begin(kSL4, true, c.top, c.left));
    for (int i = 1; i <= c.sets; ++i) {
        const std::string spine = "SET" + std::to_string(i) + "\r\nQA76\r\n";
        ASSERT_EQ(printer.PrintLabel(spine, "Head\r\n", "Head2\r\n", 1, "", "", "", "", kSL4),
                  CTagPressFont::Printed);
    }
    printer.EndJob();

    const PdfWordList text = ReadPdfWords(Pdf());
    ASSERT_TRUE(text.ok);
    ASSERT_EQ(text.pages.size(), static_cast<size_t>(c.cells.back()[0] + 1));
    EXPECT_NEAR(text.pages[0].width(), 8.5, kTolerance);
    EXPECT_NEAR(text.pages[0].height(), 11.0, kTolerance);
    const labelstock::SetGeometry& set = labelstock::SetOf(LabelFormat::SL4);
    const labelstock::SheetGrid grid = labelstock::GridOf(LabelFormat::SL4, Paper::Letter);
    for (int i = 0; i < c.sets; ++i) {
        const auto words = text.Find(QStringLiteral("SET%1").arg(i + 1));
        ASSERT_EQ(words.size(), 1u) << "set " << i + 1;
        const auto [page, column, row] = c.cells[static_cast<size_t>(i)];
        const double originX = grid.marginLeft + column * grid.pitchX + c.left / 1000.0;
        const double originY = grid.marginTop + row * grid.pitchY - c.top / 1000.0;
        // The spine's text block is centred in the label; the first baseline lies 0.8 of a
        // line below its top.
        const double textTop =
            originY + set.spine.y + (set.spine.height - 9 * labelstock::kLinePitch) / 2;
        EXPECT_EQ(words[0].page, page) << "set " << i + 1;
        EXPECT_NEAR(words[0].xMin, originX + set.spine.x + labelstock::kTextInsetX, kTolerance)
            << "set " << i + 1;
        EXPECT_NEAR(Baseline(words[0]), textTop + 0.8 * labelstock::kLinePitch, kTolerance)
            << "set " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    StartAndOffsets, LabelPlacement,
    testing::Values(
        // Column 2, row 3: cells fill across a row, then down.
        PlacementCase{2, 3, -250, 125, 5, {{0, 1, 2}, {0, 0, 3}, {0, 1, 3}, {0, 0, 4}, {0, 1, 4}}},
        // Upwards and to the left.
        PlacementCase{1, 1, 100, -200, 2, {{0, 0, 0}, {0, 1, 0}}},
        // The start position skips cells of the first sheet only.
        PlacementCase{2, 6, 0, 0, 3, {{0, 1, 5}, {1, 0, 0}, {1, 1, 0}}},
        // Out of the grid: the nearest cell.
        PlacementCase{9, 9, 0, 0, 2, {{0, 1, 5}, {1, 0, 0}}}));

struct AlignmentCase {
    int16_t format;
    std::string spine, pocket1, pocket2;
    int16_t sheetCopies;
    int spineWords, pocketWords; // lines of X on one set
    double pageWidth, pageHeight; // continuous stock: the set's pitch
};

class Alignment : public LabelPrinterPdf, public testing::WithParamInterface<AlignmentCase> {};

// The alignment run sends as many copies as a sheet has cells: they fill exactly one sheet
// from its first cell, even after a job that started further down. On continuous stock its
// one copy is one page of the set's size.
TEST_P(Alignment, FillsOneSheetOrOneContinuousSet) {
    const AlignmentCase& c = GetParam();
    printer.SetStartPosition(2, 3);
    ASSERT_TRUE(Begin(c.format, true));
    printer.EndJob();

    for (const bool sheet : {true, false}) {
        SCOPED_TRACE(sheet ? "sheets" : "continuous");
        ASSERT_TRUE(Begin(c.format, sheet));
        const int16_t copies = sheet ? c.sheetCopies : 1;
        ASSERT_EQ(printer.PrintLabel(c.spine, c.pocket1, c.pocket2, copies, "", "", "", "",
                                     c.format),
                  CTagPressFont::Printed);
        printer.EndJob();
        const PdfWordList text = ReadPdfWords(Pdf());
        ASSERT_TRUE(text.ok);
        ASSERT_EQ(text.pages.size(), 1u);
        const double width = sheet ? 8.5 : c.pageWidth, height = sheet ? 11.0 : c.pageHeight;
        EXPECT_NEAR(text.pages[0].width(), width, kTolerance);
        EXPECT_NEAR(text.pages[0].height(), height, kTolerance);
        EXPECT_EQ(text.Find(QString(8, QLatin1Char('X'))).size(),
                  static_cast<size_t>(copies * c.spineWords));
        EXPECT_EQ(text.Find(QString(28, QLatin1Char('X'))).size(),
                  static_cast<size_t>(copies * c.pocketWords));
        double top = 99;
        double left = 99;
        for (const PdfWord& word : text.words) {
            EXPECT_GE(word.xMin, 0);
            EXPECT_LE(word.xMax, width);
            EXPECT_GE(Baseline(word), 0);
            EXPECT_LE(Baseline(word), height);
            top = std::min(top, word.yMin);
            left = std::min(left, word.xMin);
        }
        if (sheet) {
            const labelstock::SheetGrid grid =
                labelstock::GridOf(static_cast<LabelFormat>(c.format), Paper::Letter);
            EXPECT_LT(top, grid.marginTop + grid.pitchY / 2) << "the first row is used";
            EXPECT_LT(left, grid.marginLeft + grid.pitchX / 2) << "the first column is used";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Alignment,
    testing::Values(
        AlignmentCase{kSL4, Pattern(9, 8), Pattern(5, 28), Pattern(5, 28), 12, 9, 10, 4.0, 1.75},
        AlignmentCase{kSL6, Pattern(15, 8), Pattern(7, 28, 2, 5), Pattern(7, 28, 2, 5), 8, 15, 10,
                      4.0, 2.72},
        AlignmentCase{kSLB, Pattern(9, 8), Pattern(5, 28), "", 12, 9, 5, 4.0, 1.75},
        AlignmentCase{kSP1, Pattern(9, 8), "", "", 40, 9, 0, 1.0, 2.0}));

// Cancel comes in through the event loop while a label prints its sets: the label stops after
// the set being drawn, later labels print nothing, and the job still ends in a whole file.
TEST_F(LabelPrinterPdf, CancelStopsAfterTheSetBeingDrawn) {
    ASSERT_TRUE(Begin(kSL4, true));
    QObject::connect(
        &printer, &CTagPressFont::SetDrawn, &printer,
        [this](int sets) {
            if (sets == 2) {
                printer.AbortJob();
            }
        },
        Qt::QueuedConnection);
    EXPECT_EQ(printer.PrintLabel("SPINE\r\n", "Head\r\n", "", 5, "", "", "", "", kSL4),
              CTagPressFont::Cancelled);
    EXPECT_EQ(printer.PrintLabel("OTHER\r\n", "", "", 1, "", "", "", "", kSL4),
              CTagPressFont::Cancelled);
    EXPECT_EQ(printer.SetsPrinted(), 2);
    printer.EndJob();
    const PdfWordList text = ReadPdfWords(Pdf());
    ASSERT_TRUE(text.ok);
    EXPECT_EQ(text.Find(QStringLiteral("SPINE")).size(), 2u);
    EXPECT_TRUE(text.Find(QStringLiteral("OTHER")).empty());
}

// A Cancel that arrives once a label's last set is out leaves that label printed.
TEST_F(LabelPrinterPdf, CancelAfterTheLastSetKeepsTheLabelPrinted) {
    ASSERT_TRUE(Begin(kSL4, true));
    QObject::connect(
        &printer, &CTagPressFont::SetDrawn, &printer, [this] { printer.AbortJob(); },
        Qt::QueuedConnection);
    EXPECT_EQ(printer.PrintLabel("SPINE\r\n", "", "", 1, "", "", "", "", kSL4),
              CTagPressFont::Printed);
    EXPECT_EQ(printer.PrintLabel("OTHER\r\n", "", "", 1, "", "", "", "", kSL4),
              CTagPressFont::Cancelled);
    printer.EndJob();
    EXPECT_EQ(ReadPdfWords(Pdf()).Find(QStringLiteral("SPINE")).size(), 1u);
}

// Lines beyond a label's count are left out; a line too long for its label is cut at the
// label's edge and never reaches the next label: the gaps between labels stay blank.
TEST_F(LabelPrinterPdf, TextStaysInsideItsLabel) {
    ASSERT_TRUE(Begin(kSL4, true));
    std::string spine;
    for (int i = 1; i <= 11; ++i) {
        spine += (i == 10 ? std::string("TENTH") : Repeat('W', 14)) + "\r\n";
    }
    const std::string pocket = Pattern(7, 30);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(printer.PrintLabel(spine, pocket, pocket, 1, "", "", "", "", kSL4),
                  CTagPressFont::Printed);
    }
    printer.EndJob();
    const PdfWordList text = ReadPdfWords(Pdf());
    ASSERT_TRUE(text.ok);
    EXPECT_TRUE(text.Find(QStringLiteral("TENTH")).empty());
    EXPECT_EQ(text.Find(QString(30, QLatin1Char('X'))).size(), 4u * 2 * 5);

    constexpr int kDpi = 100;
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(kDpi),
                  QStringLiteral("-singlefile"), Pdf(), dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    const labelstock::SetGeometry& set = labelstock::SetOf(LabelFormat::SL4);
    const labelstock::SheetGrid grid = labelstock::GridOf(LabelFormat::SL4, Paper::Letter);
    // Darkened pixels strictly inside a band of the page, in inches.
    const auto inkIn = [&](double x0, double y0, double x1, double y1) {
        int ink = 0;
        // A pixel of room at each edge for the smoothing of a cut glyph.
        const auto pixel = [](double inches) { return static_cast<int>(std::lround(inches * kDpi)); };
        for (int y = pixel(y0) + 1; y < pixel(y1) - 1; ++y) {
            for (int x = pixel(x0) + 1; x < pixel(x1) - 1; ++x) {
                ink += qGray(page.pixel(x, y)) < 200 ? 1 : 0;
            }
        }
        return ink;
    };
    for (int cell = 0; cell < 4; ++cell) {
        double x = 0, y = 0;
        labelstock::CellOrigin(grid, cell, x, y);
        SCOPED_TRACE(cell);
        // Between spine and pockets, right of the pockets, below the set.
        EXPECT_EQ(inkIn(x + set.spine.width, y, x + set.pockets[0].x, y + set.pitchY), 0);
        EXPECT_EQ(inkIn(x + set.pockets[0].x + set.pockets[0].width, y, x + set.pitchX,
                        y + set.pitchY),
                  0);
        EXPECT_EQ(inkIn(x, y + set.spine.height, x + set.pitchX, y + set.pitchY), 0);
        EXPECT_EQ(inkIn(x + set.pockets[0].x, y + set.pockets[0].height, x + set.pitchX,
                        y + set.pockets[1].y),
                  0);
        EXPECT_GT(inkIn(x, y, x + set.spine.width, y + set.spine.height), 0);
    }
}

TEST_F(LabelPrinterPdf, RefusesWhatCannotPrint) {
    EXPECT_EQ(printer.PrintLabel("A\r\n", "", "", 1, "", "", "", "", kSL4), CTagPressFont::Failed)
        << "no job";
    printer.SetOutput(dir.filePath(QStringLiteral("missing/labels.PDF")), true,
                      CAlaFont::GetFaceName(), false, 12);
    EXPECT_FALSE(printer.BeginJob(true));
    ASSERT_TRUE(Begin(kSL4, true));
    EXPECT_EQ(printer.PrintLabel("A\r\n", "", "", 0, "", "", "", "", kSL4), CTagPressFont::Failed);
    EXPECT_EQ(printer.PrintLabel("A\r\n", "", "", 1, "", "", "", "", 7), CTagPressFont::Failed);
    EXPECT_EQ(printer.PrintLabel("A\r\n", "", "", 1, "v.", "", "3-1", "", kSL4),
              CTagPressFont::BadNumbers);
    EXPECT_EQ(printer.SetsPrinted(), 0);
}

} // namespace
