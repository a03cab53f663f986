// Retrieve and CountLabels: filtered batch reads over a label file.
#include "CLabelFile.h"
#include "StoredLabel.h"

#include "recman/ExtendedDescriptor.h"

#include <algorithm>

namespace {

using recman::ExtendedDescriptor;
using SL = ExtendedDescriptor;

constexpr uint16_t kRejectLimit = 6553;
constexpr uint16_t kRetrieveRecords = 20;
constexpr uint16_t kCountRecords = 6553;
constexpr int8_t kEditStatusKey = 4;
constexpr int8_t kPrintStatusKey = 5;

bool IsAnswer(int status) {
    return status == recman::Status::Success || status == recman::Status::EndOfFile ||
           status == recman::Status::RejectCountReached ||
           status == recman::Status::FilterLimitReached;
}

std::span<const uint8_t> AsBytes(const std::string& bytes) {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

int32_t Int32At(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<int32_t>(uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 |
                                uint32_t{bytes[at + 2]} << 16 | uint32_t{bytes[at + 3]} << 24);
}

std::string Int32Bytes(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

// The two terms that select sort texts beginning with `text`, ignoring case.
void AddPrefixTerms(ExtendedDescriptor& d, uint16_t offset, const std::string& text) {
    const std::string head = text.substr(0, StoredLabel::SortTextChars);
    std::string low = head, high = head;
    low.resize(StoredLabel::SortTextLength, '\0');
    high.resize(StoredLabel::SortTextChars, '\xFE');
    high.resize(StoredLabel::SortTextLength, '\0');
    d.AddTerm(SL::ZStringType, offset, SL::GreaterOrEqual | SL::CaseInsensitive, SL::And, low);
    d.AddTerm(SL::ZStringType, offset, SL::LessOrEqual | SL::CaseInsensitive, SL::And, high);
}

bool HasText(const RetrievalCriteria& c) {
    return !c.Spine.empty() || !c.Author.empty() || !c.Title.empty();
}

bool AnyFlag(const RetrievalCriteria& c) {
    return c.NotEdited || c.Edited || c.NotMarked || c.Marked || c.Printed;
}

bool AllFlags(const RetrievalCriteria& c) {
    return c.NotEdited && c.Edited && c.NotMarked && c.Marked && c.Printed;
}

ExtendedDescriptor RetrievalDescriptor(const RetrievalCriteria& c) {
    ExtendedDescriptor d;
    const std::pair<uint16_t, const std::string*> texts[] = {
        {StoredLabel::SpineSortOffset, &c.Spine},
        {StoredLabel::Author1SortOffset, &c.Author},
        {StoredLabel::Title1SortOffset, &c.Title}};
    for (const auto& [offset, text] : texts) {
        if (!text->empty()) {
            AddPrefixTerms(d, offset, *text);
        }
    }
    if (!HasText(c) && !AllFlags(c)) {
        const std::tuple<bool, uint16_t, uint8_t, int32_t> flags[] = {
            {c.NotEdited, StoredLabel::EditStatusOffset, SL::Equal, NotEdited},
            {c.Edited, StoredLabel::EditStatusOffset, SL::NotEqual, NotEdited},
            {c.NotMarked, StoredLabel::PrintStatusOffset, SL::Equal, NotMarked},
            {c.Marked, StoredLabel::PrintStatusOffset, SL::Equal, Marked},
            {c.Printed, StoredLabel::PrintStatusOffset, SL::Equal, Printed}};
        for (const auto& [set, offset, comparison, value] : flags) {
            if (set) {
                d.AddTerm(SL::IntegerType, offset, comparison, SL::Or, Int32Bytes(value));
            }
        }
    }
    d.EndTerms();
    d.SetLimits(kRejectLimit, kRetrieveRecords);
    const std::pair<uint16_t, uint16_t> fields[] = {{4, 0},  {27, 4}, {27, 31}, {27, 58},
                                                    {4, 85}, {4, 89}, {4, 93}};
    for (const auto& [length, offset] : fields) {
        d.AddField(length, offset);
    }
    return d;
}

// Whether a label found through a text filter has one of the asked-for states.
bool PassesStatusCheck(const RetrievalCriteria& c, int32_t edit, int32_t print) {
    if (!AnyFlag(c)) {
        return true;
    }
    return (c.NotEdited && edit == NotEdited) || (c.Edited && edit != NotEdited) ||
           (c.NotMarked && print == NotMarked) || (c.Marked && print == Marked) ||
           (c.Printed && print == Printed);
}

CLabelSummary SummaryOf(std::span<const uint8_t> fixed) {
    using namespace StoredLabel;
    return CLabelSummary(Int32At(fixed, KeyOffset),
                         SortFieldText(fixed.subspan(SpineSortOffset, SortTextLength)),
                         SortFieldText(fixed.subspan(Author1SortOffset, SortTextLength)),
                         SortFieldText(fixed.subspan(Title1SortOffset, SortTextLength)),
                         Int32At(fixed, CopiesOffset), Int32At(fixed, EditStatusOffset),
                         Int32At(fixed, PrintStatusOffset));
}

} // namespace

StoreResult CLabelFile::Retrieve(const RetrievalCriteria& criteria, int32_t& count,
                                 std::vector<CLabelSummary>& list,
                                 std::unique_ptr<CLabelHandle>& handle, bool lock,
                                 const RetrievalNotice& notice) {
    count = 0;
    list.clear();
    const int order = static_cast<int>(criteria.Order);
    const int8_t keyNumber = static_cast<int8_t>(order >= 0 && order <= 3 ? order : 0);
    const bool checkStatus = HasText(criteria);
    auto passes = [&](const CLabelSummary& s) {
        return !checkStatus || PassesStatusCheck(criteria, s.EditStatus, s.PrintStatus);
    };
    // The batch reads of the whole walk, answered at once, each match listed as it comes. Only
    // the single-match case looks at how the reads would have split the matches: the last read
    // held the one match that counts, and none before it passed.
    size_t passedBefore = 0;
    std::string last; // the fixed part of the last match
    bool lastPassed = false;
    recman::WalkOptions options;
    options.fromStart = true; // as after Get First on the order's key
    options.onMatch = [&](recman::WalkMatch&& match) {
        passedBefore += lastPassed;
        last = std::move(match.bytes);
        CLabelSummary summary = SummaryOf(AsBytes(last));
        lastPassed = passes(summary);
        if (lastPassed) {
            list.push_back(std::move(summary));
        }
    };
    options.needLastAnswer = [&] { return passedBefore == 0; };
    recman::WalkAnswer answer;
    const std::vector<uint8_t> descriptor = RetrievalDescriptor(criteria).Bytes(true);
    const int status = recman::WalkExtended(m_block, keyNumber, descriptor, options, answer);
    if (!IsAnswer(status)) {
        list.clear();
        return StoreResult::Refused;
    }
    if (answer.lastAnswerHeldLastMatchAlone) {
        list.clear();
        count = 1;
        if (!lastPassed) {
            count = 0;
            return StoreResult::Success;
        }
        const CLabelSummary only = SummaryOf(AsBytes(last));
        const StoreResult result = ReadLabel(only.Key, handle, lock);
        if ((result == StoreResult::LockedByAnother || result == StoreResult::LockedByYou) &&
            notice) {
            notice(result, only.Spine);
        } else if (result != StoreResult::Success) {
            count = 0;
        }
        return result;
    }
    count = static_cast<int32_t>(list.size());
    return StoreResult::Success;
}

StoreResult CLabelFile::RetrieveLabels(
    const RetrievalCriteria& criteria,
    const std::function<void(int32_t key, const LabelRecord& label)>& visit) {
    const int order = static_cast<int>(criteria.Order);
    const int8_t keyNumber = static_cast<int8_t>(order >= 0 && order <= 3 ? order : 0);
    const bool checkStatus = HasText(criteria);
    recman::WalkOptions options;
    options.fromStart = true;
    options.wholeRecords = true;
    options.onMatch = [&](recman::WalkMatch&& match) {
        const auto bytes = AsBytes(match.bytes);
        const int32_t edit = Int32At(bytes, StoredLabel::EditStatusOffset);
        const int32_t print = Int32At(bytes, StoredLabel::PrintStatusOffset);
        if (!checkStatus || PassesStatusCheck(criteria, edit, print)) {
            visit(Int32At(bytes, StoredLabel::KeyOffset), StoredLabel::Parse(bytes));
        }
    };
    recman::WalkAnswer answer;
    const int status = recman::WalkExtended(
        m_block, keyNumber, RetrievalDescriptor(criteria).Bytes(true), options, answer);
    return IsAnswer(status) ? StoreResult::Success : StoreResult::Refused;
}

int CLabelFile::CountMatching(const CountTerm* term, int32_t& count) {
    count = 0;
    // Each count walks the key of the field it tests (all labels: the added time), so that
    // the engine finds the matching labels in that key's index instead of reading every one.
    const int8_t keyNumber = term ? term->keyNumber : 0;
    ExtendedDescriptor descriptor;
    if (term) {
        descriptor.AddTerm(SL::IntegerType, term->offset, SL::Equal, SL::Last,
                           Int32Bytes(term->value));
    }
    descriptor.SetLimits(kRejectLimit, kCountRecords);
    // Every label is counted, however many there are: the reads of the whole walk at once.
    recman::WalkOptions options;
    options.fromStart = true;
    options.countOnly = true;
    recman::WalkAnswer answer;
    const int status =
        recman::WalkExtended(m_block, keyNumber, descriptor.Bytes(true), options, answer);
    if (!IsAnswer(status)) {
        return 1;
    }
    count = static_cast<int32_t>(answer.count);
    return 0;
}

StoreResult CLabelFile::CountLabels(LabelCounts& counts) {
    const CountTerm edited{StoredLabel::EditStatusOffset, Edited, kEditStatusKey};
    const CountTerm marked{StoredLabel::PrintStatusOffset, Marked, kPrintStatusKey};
    const CountTerm printed{StoredLabel::PrintStatusOffset, Printed, kPrintStatusKey};
    const std::pair<int32_t*, const CountTerm*> passes[] = {{&counts.Total, nullptr},
                                                            {&counts.Edited, &edited},
                                                            {&counts.Marked, &marked},
                                                            {&counts.Printed, &printed}};
    for (const auto& [out, term] : passes) {
        if (CountMatching(term, *out) != 0) {
            return StoreResult::Refused;
        }
    }
    return StoreResult::Success;
}
