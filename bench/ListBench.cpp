// Measures the label list on 100,000 labels: filling the list window and sorting it on a
// column, beside the same rows in a plain QStandardItemModel/QTreeView sorted by Qt, and
// prints each figure with the ratio ours / plain Qt.
//
//   list_bench [labels] [rounds]
//
// Both sides do the same visible work: the rows go into the model, the view opens as a child
// window of the same MDI area in the same font, is laid out and painted once. Before any
// figure is taken both sides run once untimed (fonts, styles and the first window of each kind
// are paid for there), then the fill is timed in several rounds whose order alternates, and
// the median of each side is printed. A list window already open is closed before the timer
// starts, and the labels are handed over as the main window hands them (moved in).
#include "gui/CAlaFont.h"
#include "list/CHeaderListView.h"
#include "list/CLabelListView.h"
#include "list/CLabelListWindow.h"
#include "list/LabelListHost.h"
#include "store/LabelListText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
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
        const std::string spine =
            "QA " + std::to_string(rng() % 9000) + "." + std::to_string(rng() % 100);
        labels.emplace_back(1600000000 + i, spine, "Author " + std::to_string(rng() % 50000),
                            "Title " + std::to_string(i), 1 + static_cast<int>(rng() % 3),
                            static_cast<int>(rng() % 2), static_cast<int>(rng() % 3));
    }
    return labels;
}

double Milliseconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Handles what is pending (layout, show, resize) and paints the view's rows once, now.
void LayOutAndPaint(QAbstractItemView& view) {
    QApplication::processEvents();
    view.viewport()->repaint();
}

void DeleteClosed() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

double Median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    const size_t middle = figures.size() / 2;
    return figures.size() % 2 == 1 ? figures[middle] : (figures[middle - 1] + figures[middle]) / 2;
}

// The label list window, filled from the labels.
class OurList {
public:
    OurList(BenchHost& host, QMdiArea& area) : m_host(host), m_area(area) {}

    double Fill(const std::vector<CLabelSummary>& labels) {
        Close();
        std::vector<CLabelSummary> handed = labels;
        QElapsedTimer timer;
        timer.start();
        m_window = CLabelListWindow::Show(m_host, std::move(handed));
        LayOutAndPaint(m_window->View());
        return Milliseconds(timer);
    }
    double Sort() {
        QElapsedTimer timer;
        timer.start();
        m_window->View().SortByColumn(CLabelListView::Spine, true, true);
        LayOutAndPaint(m_window->View());
        return Milliseconds(timer);
    }
    void Close() {
        if (CLabelListWindow* open = CLabelListWindow::Open(&m_area)) {
            open->close();
            DeleteClosed();
        }
        m_window = nullptr;
    }
    QFont Font() const { return m_window->View().font(); }

private:
    BenchHost& m_host;
    QMdiArea& m_area;
    CLabelListWindow* m_window = nullptr;
};

// The same rows in a QStandardItemModel under a QTreeView set up as a list of one-line rows,
// in a child window of the same size as the list window.
class PlainList {
public:
    PlainList(QMdiArea& area, const QFont& font, const QSize& size)
        : m_area(area), m_font(font), m_size(size) {}

    double Fill(const std::vector<CLabelSummary>& labels) {
        Close();
        QElapsedTimer timer;
        timer.start();
        m_model = std::make_unique<QStandardItemModel>(0, 6);
        m_model->setHorizontalHeaderLabels(
            {"Spine", "Author 1", "Title 1", "Copies", "Edit", "Print"});
        for (const CLabelSummary& s : labels) {
            m_model->appendRow(
                {new QStandardItem(QString::fromStdString(s.Spine)),
                 new QStandardItem(QString::fromStdString(s.Author1)),
                 new QStandardItem(QString::fromStdString(s.Title1)),
                 new QStandardItem(QString::fromStdString(LabelListText::CopiesCell(s.Copies))),
                 new QStandardItem(QString::fromStdString(LabelListText::EditCell(s.EditStatus))),
                 new QStandardItem(
                     QString::fromStdString(LabelListText::PrintCell(s.PrintStatus)))});
        }
        m_view = new QTreeView;
        m_view->setFont(m_font);
        m_view->setRootIsDecorated(false);
        m_view->setUniformRowHeights(true);
        m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_view->setModel(m_model.get());
        m_window = m_area.addSubWindow(m_view);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->resize(m_size);
        m_window->show();
        m_view->setCurrentIndex(m_model->index(0, 0));
        LayOutAndPaint(*m_view);
        return Milliseconds(timer);
    }
    double Sort() {
        QElapsedTimer timer;
        timer.start();
        m_view->sortByColumn(0, Qt::AscendingOrder);
        LayOutAndPaint(*m_view);
        return Milliseconds(timer);
    }
    void Close() {
        if (m_window) {
            m_window->close();
            DeleteClosed();
        }
        m_window = nullptr;
        m_view = nullptr;
        m_model.reset();
    }
    // Qt 6.4 looks each item of a sorted QStandardItemModel up by a search when the model is
    // torn down, which takes minutes at 100,000 rows: the sorted model is left to the end of
    // the process.
    void Abandon() {
        m_window = nullptr;
        m_view = nullptr;
        (void)m_model.release();
    }

private:
    QMdiArea& m_area;
    QFont m_font;
    QSize m_size;
    QMdiSubWindow* m_window = nullptr;
    QTreeView* m_view = nullptr;
    std::unique_ptr<QStandardItemModel> m_model;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir registry;
    qputenv("TAGDESK_REGISTRY", registry.path().toUtf8());
    QApplication application(argc, argv);
    CAlaFont::RegisterSubstitutes();
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::vector<CLabelSummary> labels = Labels(count);

    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    QApplication::processEvents();
    BenchHost host(area);

    // Untimed: the first window of each kind.
    OurList ours(host, area);
    ours.Fill(labels);
    const QFont font = ours.Font();
    const QSize size = CLabelListWindow::Open(&area)->size();
    ours.Close();
    PlainList plain(area, font, size);
    plain.Fill(labels);
    plain.Close();

    std::vector<double> fillOurs;
    std::vector<double> fillPlain;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            fillOurs.push_back(ours.Fill(labels));
            ours.Close();
            fillPlain.push_back(plain.Fill(labels));
            plain.Close();
        } else {
            fillPlain.push_back(plain.Fill(labels));
            plain.Close();
            fillOurs.push_back(ours.Fill(labels));
            ours.Close();
        }
    }

    ours.Fill(labels);
    const double sortOurs = ours.Sort();
    ours.Close();
    plain.Fill(labels);
    const double sortPlain = plain.Sort();
    plain.Abandon();

    std::printf("%d labels, milliseconds      ours    plain Qt   ratio\n", count);
    std::printf("fill the list             %9.1f %9.1f %7.2f   (median of %d rounds)\n",
                Median(fillOurs), Median(fillPlain), Median(fillOurs) / Median(fillPlain), rounds);
    std::printf("sort on the spine         %9.1f %9.1f %7.2f\n", sortOurs, sortPlain,
                sortOurs / sortPlain);
    std::printf("fill rounds, ours:        ");
    for (const double figure : fillOurs) {
        std::printf(" %.1f", figure);
    }
    std::printf("\nfill rounds, plain Qt:    ");
    for (const double figure : fillPlain) {
        std::printf(" %.1f", figure);
    }
    std::printf("\n");
    std::fflush(stdout);
    // The abandoned model is not torn down (see PlainList::Abandon).
    std::_Exit(0);
}
