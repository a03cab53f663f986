#pragma once

#include "HelpContents.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <memory>

class HelpIndexPane;
class HelpSearch;
class HelpSearchPane;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

// The program's help window: the help pages of one folder beside the tabs Contents, Index and
// Search, with Back, Forward and Home. The program makes one and keeps it; closing the window
// only hides it. Links to other pages open in the window, http and https links in the web
// browser; other links do nothing.
class HelpWindow : public QMainWindow {
    Q_OBJECT

public:
    // Shows the help of `helpFolder`, which holds the pages and contents.xml. A folder without
    // a readable contents.xml gives a window that says so instead of the pages.
    explicit HelpWindow(const QString& helpFolder, QWidget* parent = nullptr);
    ~HelpWindow() override;

    // The help folder of a program in `programFolder`: <programFolder>/Help when it is installed
    // there (the build tree), else <programFolder>/../share/tagdesk/Help when installed there,
    // else <programFolder>/Help.
    static QString FindFolder(const QString& programFolder);
    // True when `helpFolder` holds a readable table of contents (contents.xml).
    static bool IsInstalled(const QString& helpFolder);
    // True when `helpFolder` holds walkthrough.html and every page it links to.
    static bool HasWalkthrough(const QString& helpFolder);

    // Shows, raises and activates the window with `topic` ("page.html" or "page.html#anchor"),
    // scrolled to the anchor. A page the folder does not hold shows the contents page instead.
    void ShowTopic(const QString& topic);
    // The contents page, with the Contents tab in front.
    void ShowContents();
    // The Index tab in front with `keyword` typed into its field, the first keyword beginning
    // with it selected.
    void ShowIndex(const QString& keyword = {});
    // The pages on using this window, the licence agreement, and the guided tour.
    void ShowUsingHelp();
    void ShowLicense();
    void ShowWalkthrough();

    // The topic shown now: the page's file name, with "#anchor" when it was asked for with one;
    // empty while no page is shown.
    QString CurrentTopic() const;

    // The contents page, the start of the help.
    static QString HomeTopic() { return QStringLiteral("contents.html"); }

private:
    void BuildToolBar();
    QWidget* BuildTabs();
    void FillContents(const std::vector<HelpEntry>& entries, QTreeWidgetItem* parent);
    void FollowInContents(const QString& topic);
    void ShowNotInstalled(const QString& reason);
    void ShowPage(const QString& topic, const QStringList& highlight = {});
    void Present();
    QUrl TopicUrl(const QString& topic) const;
    bool HoldsPage(const QString& page) const;
    void OnLinkClicked(const QUrl& link);
    void OnKeywordChosen(const HelpKeyword& keyword);
    void Highlight(const QStringList& words);
    QString TopicTitle(const QString& topic) const;

    QString m_folder;
    bool m_installed = false;
    std::unique_ptr<HelpSearch> m_search;
    QHash<QString, QString> m_topicTitles; // topic -> its line in the contents
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_contents = nullptr;
    HelpIndexPane* m_index = nullptr;
    HelpSearchPane* m_searchPane = nullptr;
    QTextBrowser* m_browser = nullptr;
};
