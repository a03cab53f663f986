#include "LabelTitle.h"

std::string TitleFromSpine(const std::string& spine) {
    std::string title;
    int counted = 0;
    for (const char c : spine) {
        if (c == '\r' || c == '\n' || counted == 8) {
            title += ' ';
            counted = 1;
        } else {
            title += c;
            ++counted;
        }
    }
    return title;
}
