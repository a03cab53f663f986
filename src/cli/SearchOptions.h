#pragma once

#include "CliContext.h"

#include "store/CLabelFile.h"

// The Search dialog's criteria as options: --spine, --author, --title, the five state flags and
// --order.
class SearchOptions {
public:
    void AddTo(QCommandLineParser& parser) const;
    // The criteria the user gave; false with a message for a bad value.
    bool Read(const QCommandLineParser& parser, RetrievalCriteria& criteria, QString& error) const;

    // Reads the criteria, opens the label file named by the first argument into `file` and
    // lists what matches into `list`. ExitSuccess, or the exit code after the message.
    int FindMatching(CliContext& context, const QCommandLineParser& parser, CLabelFile& file,
                     std::vector<CLabelSummary>& list) const;

private:
    QCommandLineOption m_spine{"spine", "Spines beginning with <text>.", "text"};
    QCommandLineOption m_author{"author", "Authors 1 beginning with <text>.", "text"};
    QCommandLineOption m_title{"title", "Titles 1 beginning with <text>.", "text"};
    QCommandLineOption m_notEdited{"not-edited", "Labels not edited."};
    QCommandLineOption m_edited{"edited", "Edited labels."};
    QCommandLineOption m_notMarked{"not-marked", "Labels not marked for print."};
    QCommandLineOption m_marked{"marked", "Labels marked for print."};
    QCommandLineOption m_printed{"printed", "Printed labels."};
    QCommandLineOption m_order{"order", "Order: date (default), spine, author or title.", "order",
                               "date"};
};

// Runs a retrieval without taking locks: a single match comes back as a one-entry list too.
// False with the program's message on failure.
bool RetrieveAll(CLabelFile& file, const RetrievalCriteria& criteria,
                 std::vector<CLabelSummary>& list);
