#include "Text.h"

#include "ala/DisplayText.h"

QString DisplayText(const std::string& stored) {
    return QString::fromStdString(ala::DisplayText(stored));
}
