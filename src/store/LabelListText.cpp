#include "LabelListText.h"

#include "LabelRecord.h"

namespace LabelListText {

std::string CopiesCell(int32_t copies) {
    std::string text = std::to_string(copies);
    if (text.size() < 3) {
        text.insert(0, 3 - text.size(), ' ');
    }
    return text;
}

std::string EditCell(int32_t editStatus) {
    return editStatus == NotEdited ? "-" : "y";
}

std::string PrintCell(int32_t printStatus) {
    switch (printStatus) {
    case Marked:
        return "r";
    case Printed:
        return "c";
    default:
        return "-";
    }
}

} // namespace LabelListText
