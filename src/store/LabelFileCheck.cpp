// CheckFile: the label file through and through, for tagdesk-cli check.
#include "CLabelFile.h"
#include "StoredLabel.h"

#include <algorithm>

namespace {

int32_t Int32At(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<int32_t>(uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 |
                                uint32_t{bytes[at + 2]} << 16 | uint32_t{bytes[at + 3]} << 24);
}

// What is wrong with one stored label, if anything: its length, its eleven texts, its sort
// texts, its numbers.
std::string LabelFault(std::span<const uint8_t> record) {
    using namespace StoredLabel;
    if (record.size() > MaxRecordLength) {
        return "is " + std::to_string(record.size()) + " bytes long, more than " +
               std::to_string(MaxRecordLength);
    }
    const auto texts = record.subspan(FixedPartLength);
    if (std::count(texts.begin(), texts.end(), 0) != 11 || texts.empty() || texts.back() != 0) {
        return "does not hold its eleven texts";
    }
    const int32_t key = Int32At(record, KeyOffset);
    const std::vector<uint8_t> rebuilt = Build(key, Parse(record));
    if (!std::equal(rebuilt.begin(), rebuilt.end(), record.begin(), record.end())) {
        return "has sort texts that do not match its texts";
    }
    const int32_t print = Int32At(record, PrintStatusOffset);
    if (print < NotMarked || print > Printed) {
        return "has the print status " + std::to_string(print);
    }
    const int32_t copies = Int32At(record, CopiesOffset);
    if (copies < 1 || copies > 999) {
        return "has " + std::to_string(copies) + " copies";
    }
    return {};
}

} // namespace

StoreResult CLabelFile::CheckFile(std::vector<std::string>& problems) {
    LabelCounts seen;
    auto visit = [&](uint32_t position, std::span<const uint8_t> record) {
        ++seen.Total;
        seen.Edited += Int32At(record, StoredLabel::EditStatusOffset) == Edited;
        const int32_t print = Int32At(record, StoredLabel::PrintStatusOffset);
        seen.Marked += print == Marked;
        seen.Printed += print == Printed;
        const std::string fault = LabelFault(record);
        if (!fault.empty()) {
            problems.push_back("The label " + std::to_string(Int32At(record, 0)) +
                               " (record at position " + std::to_string(position) + ") " + fault +
                               ".");
        }
    };
    if (recman::CheckFile(m_block, problems, visit) != 0) {
        return StoreResult::Refused;
    }
    // The counts come from the keys' indexes; they must agree with the records themselves.
    LabelCounts counted;
    if (CountLabels(counted) != StoreResult::Success) {
        problems.push_back("The labels could not be counted.");
        return StoreResult::Success;
    }
    const std::tuple<const char*, int32_t, int32_t> counts[] = {
        {"labels", counted.Total, seen.Total},
        {"edited labels", counted.Edited, seen.Edited},
        {"labels marked for print", counted.Marked, seen.Marked},
        {"printed labels", counted.Printed, seen.Printed}};
    for (const auto& [what, fromKeys, fromRecords] : counts) {
        if (fromKeys != fromRecords) {
            problems.push_back("The keys count " + std::to_string(fromKeys) + " " + what +
                               ", the records " + std::to_string(fromRecords) + ".");
        }
    }
    return StoreResult::Success;
}
