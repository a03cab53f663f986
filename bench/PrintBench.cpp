// Measures the label printer: 1,000 SL4 labels on sheets into a PDF file through
// CTagPressFont, beside a plain QPdfWriter loop that draws the same texts at the same places
// in the same font, and prints both medians with the ratio ours / plain.
//
//   print_bench [labels] [rounds]
//
// Both sides write a PDF file of the same pages to the same folder. The plain loop gets its
// texts already split into lines and turned into Unicode; the label printer does all of its
// own work (numbers fields, line split, display code, clipping each label). Both run once
// untimed first (fonts are found and loaded there), then the rounds alternate which side goes
// first, and the median of each side is printed.
#include "ala/DisplayText.h"
#include "gui/CAlaFont.h"
#include "print/CTagPressFont.h"
#include "print/LabelGeometry.h"
#include "print/LabelSetLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

struct Texts {
    std::string spine, pocket1, pocket2;
};

std::vector<Texts> MakeLabels(int count) {
    std::mt19937 rng(11);
    std::vector<Texts> labels;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(rng() % 9000);
        Texts t;
        t.spine = "QA\r\n" + n + "\r\n.C" + std::to_string(rng() % 900) + "\r\n1997\r\n";
        t.pocket1 = "QA" + n + " .C153\r\nStroustrup, Bjarne.\r\n 1950-\r\nThe C++ programming\r\n"
                    " language / Bjarne Stroustr\r\n";
        t.pocket2 = t.pocket1;
        labels.push_back(std::move(t));
    }
    return labels;
}

double Ours(const std::vector<Texts>& labels, const QString& path) {
    QElapsedTimer timer;
    timer.start();
    CTagPressFont printer;
    printer.SetOutput(path, true, CAlaFont::GetFaceName(), false, 12);
    printer.SetForm(0, 1, 0, 0);
    if (!printer.BeginJob(true)) {
        std::fprintf(stderr, "BeginJob failed\n");
        std::exit(1);
    }
    for (const Texts& t : labels) {
        printer.PrintLabel(t.spine, t.pocket1, t.pocket2, 1, "", "", "", "", 0);
    }
    printer.EndJob();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The same lines, at the same baselines, drawn without clipping or conversions.
struct PlainLine {
    double x, y; // inches on the page
    QString text;
};

std::vector<std::vector<PlainLine>> PlainSets(const std::vector<Texts>& labels) {
    const labelstock::SetGeometry& set = labelstock::SetOf(LabelFormat::SL4);
    std::vector<std::vector<PlainLine>> sets;
    for (const Texts& t : labels) {
        std::vector<PlainLine> lines;
        const auto add = [&](const labelstock::InchRect& label, const std::string& text,
                             int capacity) {
            const double top =
                label.y + (label.height - capacity * labelstock::kLinePitch) / 2;
            const std::vector<std::string> split = SplitTextLines(text);
            for (size_t i = 0; i < split.size(); ++i) {
                lines.push_back({label.x + labelstock::kTextInsetX,
                                 top + (static_cast<double>(i) + 0.8) * labelstock::kLinePitch,
                                 QString::fromStdString(ala::DisplayText(split[i]))});
            }
        };
        add(set.spine, t.spine, set.spineLines);
        add(set.pockets[0], t.pocket1, set.pocketLines);
        add(set.pockets[1], t.pocket2, set.pocketLines);
        sets.push_back(std::move(lines));
    }
    return sets;
}

double Plain(const std::vector<std::vector<PlainLine>>& sets, const QString& path) {
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                     QMarginsF(), QPageLayout::Inch));
    QPainter painter(&writer);
    QFont font(CAlaFont::GetFaceName());
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(12);
    painter.setFont(font);
    const labelstock::SheetGrid grid = labelstock::GridOf(LabelFormat::SL4, labelstock::Paper::Letter);
    const double dpi = writer.resolution();
    int cell = 0;
    for (const auto& lines : sets) {
        if (cell == grid.Cells()) {
            writer.newPage();
            cell = 0;
        }
        double x = 0, y = 0;
        labelstock::CellOrigin(grid, cell++, x, y);
        for (const PlainLine& line : lines) {
            painter.drawText(QPointF((x + line.x) * dpi, (y + line.y) * dpi), line.text);
        }
    }
    painter.end();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CAlaFont::RegisterSubstitutes();
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.pdf"));
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    const std::vector<Texts> labels = MakeLabels(count);
    const auto sets = PlainSets(labels);

    Ours(labels, ours);
    Plain(sets, plain);
    std::vector<double> oursMs, plainMs;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            oursMs.push_back(Ours(labels, ours));
            plainMs.push_back(Plain(sets, plain));
        } else {
            plainMs.push_back(Plain(sets, plain));
            oursMs.push_back(Ours(labels, ours));
        }
    }
    const double a = Median(oursMs), b = Median(plainMs);
    std::printf("%d SL4 labels on sheets into PDF, median of %d rounds\n", count, rounds);
    std::printf("  label printer (CTagPressFont)   %9.1f ms\n", a);
    std::printf("  plain QPdfWriter loop           %9.1f ms\n", b);
    std::printf("  ratio ours / plain              %9.2f  (goal <= 1.5)\n", a / b);
    return 0;
}
