// Measures the label list on 100,000 labels: filling the list window and sorting it on a
// column, beside the same rows in a plain QStandardItemModel/QTreeView sorted by Qt, and
// prints each figure with the ratio ours / plain Qt.
//
//   list_bench [labels]
#include "list/CHeaderListView.h"
#include "list/CLabelListView.h"
#include "list/CLabelListWindow.h"
#include "list/LabelListHost.h"
#include "store/LabelListText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>
#include <random>

namespace {

class BenchHost : public LabelListHost {
public:
    explicit BenchHost(QMdiArea& area) : m_area(area) {}
    CLabelFile& GetLabelFile() override { return m_file; }
    QWidget* Window() override { return &m_area; }
    QMdiArea* MdiArea() override { return &m_area; }
    void OpenLabelWindow(std::unique_ptr<CLabelHandle>) override {}
    std::array<int, 6>& ColumnWidths() override { return m_widths; }
    int ListFontSize() const override { return 11; }
    QString CopyMoveFolder() override { return {}; }
    void SetCopyMoveFolder(const QString&) override {}
    void ListStateChanged() override {}

private:
    QMdiArea& m_area;
    CLabelFile m_file;
    std::array<int, 6> m_widths{27, 27, 27, 7, 5, 6};
};

std::vector<CLabelSummary> Labels(int count) {
    std::mt19937 rng(7);
    std::vector<CLabelSummary> labels;
    for (int i = 0; i < count; ++i) {
        const std::string spine = "QA " + std::to_string(rng() % 9000) + "." +
                                  std::to_string(rng() % 100);
        labels.emplace_back(1600000000 + i, spine, "Author " + std::to_string(rng() % 50000),
                            "Title " + std::to_string(i), 1 + static_cast<int>(rng() % 3),
                            static_cast<int>(rng() % 2), static_cast<int>(rng() % 3));
    }
    return labels;
}

double Milliseconds(QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir registry;
    qputenv("TAGDESK_REGISTRY", registry.path().toUtf8());
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::vector<CLabelSummary> labels = Labels(count);

    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    BenchHost host(area);
    QElapsedTimer timer;
    timer.start();
    CLabelListWindow* list = CLabelListWindow::Show(host, labels);
    QApplication::processEvents();
    const double fillOurs = Milliseconds(timer);
    timer.restart();
    list->View().SortByColumn(0, true, true);
    QApplication::processEvents();
    const double sortOurs = Milliseconds(timer);

    timer.restart();
    QStandardItemModel model(0, 6);
    for (const CLabelSummary& s : labels) {
        model.appendRow({new QStandardItem(QString::fromStdString(s.Spine)),
                         new QStandardItem(QString::fromStdString(s.Author1)),
                         new QStandardItem(QString::fromStdString(s.Title1)),
                         new QStandardItem(QString::fromStdString(LabelListText::CopiesCell(s.Copies))),
                         new QStandardItem(QString::fromStdString(LabelListText::EditCell(s.EditStatus))),
                         new QStandardItem(QString::fromStdString(LabelListText::PrintCell(s.PrintStatus)))});
    }
    QTreeView plain;
    plain.setModel(&model);
    plain.resize(1000, 700);
    plain.show();
    QApplication::processEvents();
    const double fillPlain = Milliseconds(timer);
    timer.restart();
    plain.sortByColumn(0, Qt::AscendingOrder);
    QApplication::processEvents();
    const double sortPlain = Milliseconds(timer);

    std::printf("%d labels, milliseconds      ours    plain Qt   ratio\n", count);
    std::printf("fill the list             %9.1f %9.1f %7.2f\n", fillOurs, fillPlain,
                fillOurs / fillPlain);
    std::printf("sort on the spine         %9.1f %9.1f %7.2f\n", sortOurs, sortPlain,
                sortOurs / sortPlain);
    return 0;
}
