#include "HelpWindow.h"

#include "HelpIndexPane.h"
#include "HelpPages.h"
#include "HelpSearch.h"
#include "HelpSearchPane.h"

#include "gui/Prompts.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int kTabsWidth = 270;
constexpr int kPageWidth = 700;
constexpr int kHeight = 620;

QString TopicOfUrl(const QUrl& url) {
    const QString page = QFileInfo(url.toLocalFile()).fileName();
    return url.fragment().isEmpty() ? page : page + u'#' + url.fragment();
}

} // namespace

HelpWindow::HelpWindow(const QString& helpFolder, QWidget* parent)
    : QMainWindow(parent), m_folder(QDir(helpFolder).absolutePath()),
      m_search(std::make_unique<HelpSearch>(m_folder)), m_browser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(Prompts::Title() + QStringLiteral(" Help"));
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setOpenLinks(false);
    m_browser->setSearchPaths({m_folder});
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::OnLinkClicked);
    // The words of a search are marked again each time their page is shown from the search.
    // The browser tells its new page before source() returns it.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        Highlight({});
        FollowInContents(TopicOfUrl(url));
    });
    auto* splitter = new QSplitter(this);
    splitter->addWidget(BuildTabs());
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({kTabsWidth, kPageWidth});
    setCentralWidget(splitter);
    BuildToolBar();
    resize(kTabsWidth + kPageWidth, kHeight);

    HelpContents contents;
    QString error;
    m_installed =
        HelpContents::Load(QDir(m_folder).filePath(HelpContents::FileName()), contents, &error);
    if (!m_installed) {
        ShowNotInstalled(error);
        return;
    }
    FillContents(contents.entries, nullptr);
    m_index->SetKeywords(std::move(contents.keywords));
    ShowPage(HomeTopic());
}

HelpWindow::~HelpWindow() = default;

QString HelpWindow::FindFolder(const QString& programFolder) {
    const QDir program(programFolder);
    const QString beside = QDir::cleanPath(program.filePath(QStringLiteral("Help")));
    const QString shared =
        QDir::cleanPath(program.filePath(QStringLiteral("../share/tagdesk/Help")));
    return !IsInstalled(beside) && IsInstalled(shared) ? shared : beside;
}

bool HelpWindow::IsInstalled(const QString& helpFolder) {
    HelpContents contents;
    return HelpContents::Load(QDir(helpFolder).filePath(HelpContents::FileName()), contents);
}

bool HelpWindow::HasWalkthrough(const QString& helpFolder) {
    const QDir folder(helpFolder);
    const QString start = folder.filePath(HelpPages::WalkthroughPage());
    if (!QFileInfo(start).isFile()) {
        return false;
    }
    const QStringList links = HelpPages::Links(HelpPages::ReadPage(start));
    return std::all_of(links.begin(), links.end(), [&folder](const QString& link) {
        return !HelpPages::IsPageLink(link) ||
               QFileInfo(folder.filePath(HelpPages::SplitTopic(link).page)).isFile();
    });
}

void HelpWindow::ShowTopic(const QString& topic) {
    ShowPage(topic);
    Present();
}

void HelpWindow::ShowContents() {
    m_tabs->setCurrentWidget(m_contents);
    ShowTopic(HomeTopic());
}

void HelpWindow::ShowIndex(const QString& keyword) {
    m_tabs->setCurrentWidget(m_index);
    m_index->SetFilterText(keyword);
    Present();
    m_index->FocusField();
}

void HelpWindow::ShowUsingHelp() {
    ShowTopic(QStringLiteral("using-help.html"));
}

void HelpWindow::ShowLicense() {
    ShowTopic(QStringLiteral("license.html"));
}

void HelpWindow::ShowWalkthrough() {
    ShowTopic(HelpPages::WalkthroughPage());
}

QString HelpWindow::CurrentTopic() const {
    return m_installed && !m_browser->source().isEmpty() ? TopicOfUrl(m_browser->source())
                                                         : QString();
}

void HelpWindow::BuildToolBar() {
    QToolBar* bar = addToolBar(tr("Navigation"));
    bar->setObjectName(QStringLiteral("helpToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("&Back"));
    back->setObjectName(QStringLiteral("helpBack"));
    back->setShortcut(QKeySequence::Back);
    back->setEnabled(false);
    QAction* forward =
        bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("&Forward"));
    forward->setObjectName(QStringLiteral("helpForward"));
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    QAction* home = bar->addAction(
        QIcon::fromTheme(QStringLiteral("go-home"), style()->standardIcon(QStyle::SP_DirHomeIcon)),
        tr("&Home"));
    home->setObjectName(QStringLiteral("helpHome"));
    home->setToolTip(tr("Show the contents page"));
    connect(back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(home, &QAction::triggered, this, [this] { ShowPage(HomeTopic()); });
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
}

QWidget* HelpWindow::BuildTabs() {
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("helpTabs"));
    m_contents = new QTreeWidget(m_tabs);
    m_contents->setObjectName(QStringLiteral("helpContents"));
    m_contents->setHeaderHidden(true);
    m_index = new HelpIndexPane(m_tabs);
    m_searchPane = new HelpSearchPane(*m_search, m_tabs);
    m_tabs->addTab(m_contents, tr("Contents"));
    m_tabs->addTab(m_index, tr("Index"));
    m_tabs->addTab(m_searchPane, tr("Search"));
    auto showItem = [this](QTreeWidgetItem* item) {
        ShowPage(item->data(0, Qt::UserRole).toString());
    };
    connect(m_contents, &QTreeWidget::itemClicked, this, showItem);
    connect(m_contents, &QTreeWidget::itemActivated, this, showItem);
    connect(m_index, &HelpIndexPane::KeywordChosen, this, &HelpWindow::OnKeywordChosen);
    connect(m_searchPane, &HelpSearchPane::PageChosen, this,
            [this](const QString& page, const QStringList& words) { ShowPage(page, words); });
    return m_tabs;
}

void HelpWindow::FillContents(const std::vector<HelpEntry>& entries, QTreeWidgetItem* parent) {
    for (const HelpEntry& entry : entries) {
        auto* item =
            parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_contents);
        item->setText(0, entry.title);
        item->setData(0, Qt::UserRole, entry.topic);
        item->setToolTip(0, entry.title);
        m_topicTitles.insert(entry.topic, entry.title);
        FillContents(entry.children, item);
    }
    // The first subject open, the others to be opened by the reader.
    if (parent == nullptr && m_contents->topLevelItemCount() > 0) {
        m_contents->topLevelItem(0)->setExpanded(true);
    }
}

// Selects the line of the contents that leads to the page shown, without showing it again.
void HelpWindow::FollowInContents(const QString& topic) {
    const QString page = HelpPages::SplitTopic(topic).page;
    QTreeWidgetItem* samePage = nullptr;
    for (QTreeWidgetItemIterator it(m_contents); *it != nullptr; ++it) {
        const QString itemTopic = (*it)->data(0, Qt::UserRole).toString();
        if (itemTopic == topic) {
            samePage = *it;
            break;
        }
        if (samePage == nullptr && HelpPages::SplitTopic(itemTopic).page == page) {
            samePage = *it;
        }
    }
    const QSignalBlocker blocker(m_contents);
    m_contents->setCurrentItem(samePage);
    if (samePage != nullptr) {
        m_contents->scrollToItem(samePage);
    }
}

void HelpWindow::ShowNotInstalled(const QString& reason) {
    m_tabs->setEnabled(false);
    if (auto* home = findChild<QAction*>(QStringLiteral("helpHome"))) {
        home->setEnabled(false);
    }
    m_browser->setHtml(
        tr("<h2>Help is not installed</h2>"
           "<p>The help pages of tagdesk belong in the folder <b>%1</b>, but it holds no "
           "readable table of contents (%2: %3).</p>"
           "<p>Install tagdesk again to put the help pages back.</p>")
            .arg(m_folder.toHtmlEscaped(), HelpContents::FileName(), reason.toHtmlEscaped()));
}

// Shows `topic` (the contents page for a page the folder does not hold) and marks `highlight`.
void HelpWindow::ShowPage(const QString& topic, const QStringList& highlight) {
    if (!m_installed) {
        return;
    }
    const bool held = HoldsPage(HelpPages::SplitTopic(topic).page);
    const QUrl url = TopicUrl(held ? topic : HomeTopic());
    if (url != m_browser->source()) {
        m_browser->setSource(url);
    } else if (!url.fragment().isEmpty()) {
        m_browser->scrollToAnchor(url.fragment());
    }
    Highlight(highlight);
}

void HelpWindow::Present() {
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
}

QUrl HelpWindow::TopicUrl(const QString& topic) const {
    const HelpPages::Topic split = HelpPages::SplitTopic(topic);
    QUrl url = QUrl::fromLocalFile(QDir(m_folder).filePath(split.page));
    if (!split.anchor.isEmpty()) {
        url.setFragment(split.anchor);
    }
    return url;
}

bool HelpWindow::HoldsPage(const QString& page) const {
    return !page.isEmpty() && !page.contains(u'/') &&
           page.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) &&
           QFileInfo(QDir(m_folder).filePath(page)).isFile();
}

void HelpWindow::OnLinkClicked(const QUrl& link) {
    const QString scheme = link.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        QDesktopServices::openUrl(link);
        return;
    }
    if (!scheme.isEmpty() && scheme != QLatin1String("file")) {
        return; // mail, programs and the like are not opened from help
    }
    const QUrl target = m_browser->source().resolved(link);
    if (QFileInfo(target.toLocalFile()).absolutePath() == m_folder) {
        ShowPage(TopicOfUrl(target));
    }
}

void HelpWindow::OnKeywordChosen(const HelpKeyword& keyword) {
    if (keyword.topics.size() == 1) {
        ShowPage(keyword.topics.front());
        return;
    }
    QStringList titles;
    for (const QString& topic : keyword.topics) {
        titles << TopicTitle(topic);
    }
    QInputDialog chooser(this);
    chooser.setWindowTitle(tr("Topics Found"));
    chooser.setLabelText(tr("Topics on \"%1\":").arg(keyword.text));
    chooser.setOption(QInputDialog::UseListViewForComboBoxItems);
    chooser.setComboBoxItems(titles);
    chooser.setOkButtonText(tr("&Display"));
    if (chooser.exec() == QDialog::Accepted) {
        const qsizetype chosen = titles.indexOf(chooser.textValue());
        ShowPage(keyword.topics.value(chosen < 0 ? 0 : chosen));
    }
}

// What a topic is called: its line in the contents with the page's title beside it, or the
// page's title alone.
QString HelpWindow::TopicTitle(const QString& topic) const {
    const QString page = m_search->TitleOf(HelpPages::SplitTopic(topic).page);
    const QString line = m_topicTitles.value(topic);
    return line.isEmpty() || line == page ? page : tr("%1 (%2)").arg(line, page);
}

// Marks every place of each word on the page and brings the first into view.
void HelpWindow::Highlight(const QStringList& words) {
    QList<QTextEdit::ExtraSelection> marks;
    QTextCharFormat marked;
    marked.setBackground(QColor(255, 236, 128));
    QTextCursor first;
    for (const QString& word : words) {
        for (QTextCursor found = m_browser->document()->find(word); !found.isNull();
             found = m_browser->document()->find(word, found)) {
            marks.append({found, marked});
            if (first.isNull() || found.selectionStart() < first.selectionStart()) {
                first = found;
            }
        }
    }
    m_browser->setExtraSelections(marks);
    if (!first.isNull()) {
        first.clearSelection();
        m_browser->setTextCursor(first);
        m_browser->ensureCursorVisible();
    }
}
