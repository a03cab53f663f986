#pragma once

#include "store/LabelRecord.h"

#include <cstdint>
#include <string>

class CTagPressFont;

// The texts of one label as the label printer takes them, in its order.
struct PrintTexts {
    std::string spine;
    std::string pocket1;
    std::string pocket2;
    int16_t copies = 1;
    std::string extra1Text;
    std::string extra2Text;
    std::string extra1Numbers;
    std::string extra2Numbers;
    int16_t format = 0;

    // PrintLabel on `printer` with these texts.
    int16_t PrintOn(CTagPressFont& printer) const;
};

// A text that is not empty and does not end with CR LF gets CR LF appended.
std::string EnsureTrailingBreak(const std::string& text);

// One pocket from its head, author and title parts (lines of at most 28 characters, each
// ended by CR LF). Mode 1 (SL6) keeps the parts at fixed line counts; any other mode puts the
// parts one after the other, an empty part as one empty line.
std::string ComposePocket(const std::string& head, const std::string& author,
                          const std::string& title, int mode);

// The printer's texts of a label read from the file, in `format`: each text cut to the lines
// the format prints, the pockets composed.
PrintTexts BuildLabelTexts(const LabelRecord& record, LabelFormat format);
