#include "SearchOptions.h"

#include "LibraryText.h"

#include "store/StoredLabel.h"

void SearchOptions::AddTo(QCommandLineParser& parser) const {
    parser.addOptions({m_spine, m_author, m_title, m_notEdited, m_edited, m_notMarked, m_marked,
                       m_printed, m_order});
}

bool SearchOptions::Read(const QCommandLineParser& parser, RetrievalCriteria& criteria,
                         QString& error) const {
    const std::pair<const QCommandLineOption*, std::string*> texts[] = {
        {&m_spine, &criteria.Spine}, {&m_author, &criteria.Author}, {&m_title, &criteria.Title}};
    for (const auto& [option, out] : texts) {
        if (!ToStored(parser.value(*option), *out, error)) {
            return false;
        }
    }
    criteria.NotEdited = parser.isSet(m_notEdited);
    criteria.Edited = parser.isSet(m_edited);
    criteria.NotMarked = parser.isSet(m_notMarked);
    criteria.Marked = parser.isSet(m_marked);
    criteria.Printed = parser.isSet(m_printed);
    const QStringList orders{"date", "spine", "author", "title"};
    const qsizetype order = orders.indexOf(parser.value(m_order));
    if (order < 0) {
        error = "Unknown order \"" + parser.value(m_order) + "\".";
        return false;
    }
    criteria.Order = static_cast<RetrievalOrder>(order);
    return true;
}

namespace {

// What the list would show of a label that came back opened: the beginnings of its texts.
std::string ListedText(const std::string& text) {
    const std::string head = StoredLabel::Flatten(text).substr(0, StoredLabel::SortTextChars);
    return head.substr(0, head.find('\0'));
}

} // namespace

bool RetrieveAll(CLabelFile& file, const RetrievalCriteria& criteria,
                 std::vector<CLabelSummary>& list) {
    int32_t count = 0;
    std::unique_ptr<CLabelHandle> handle;
    if (file.Retrieve(criteria, count, list, handle, false) != StoreResult::Success) {
        return false;
    }
    if (handle) {
        const LabelRecord& r = handle->Record();
        list.emplace_back(handle->Key(), ListedText(r.Spine), ListedText(r.Author1),
                          ListedText(r.Title1), r.Copies, r.EditStatus, r.PrintStatus);
    }
    return true;
}

int SearchOptions::FindMatching(CliContext& context, const QCommandLineParser& parser,
                                CLabelFile& file, std::vector<CLabelSummary>& list) const {
    RetrievalCriteria criteria;
    QString error;
    if (!Read(parser, criteria, error)) {
        return context.UsageError(error, parser);
    }
    if (!context.OpenLabelFile(file, parser.positionalArguments().at(0))) {
        return ExitFailure;
    }
    if (!RetrieveAll(file, criteria, list)) {
        return context.Fail("The labels could not be read.");
    }
    return ExitSuccess;
}
