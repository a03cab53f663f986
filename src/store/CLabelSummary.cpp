#include "CLabelSummary.h"

#include "StoredLabel.h"

namespace {

std::string ListText(const std::string& text) {
    std::string flat = StoredLabel::Flatten(text);
    const auto end = flat.find_last_not_of(" \t\r\n\v\f");
    flat.erase(end == std::string::npos ? 0 : end + 1);
    return flat;
}

} // namespace

CLabelSummary::CLabelSummary(int32_t key, const std::string& spine, const std::string& author1,
                             const std::string& title1, int32_t copies, int32_t editStatus,
                             int32_t printStatus)
    : Key(key), Spine(ListText(spine)), Author1(ListText(author1)), Title1(ListText(title1)),
      Copies(copies), EditStatus(editStatus), PrintStatus(printStatus) {}
