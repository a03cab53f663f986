#pragma once

#include "ala/Marc8Cluster.h"

#include <string>

namespace ala {

// Inside the ala library; other folders use DisplayCode.h, AlaDisplayToUnicode.h,
// Marc8ToUnicode.h and UnicodeToMarc8.h.

// Writes letters in MARC-8 form, switching sets with the fewest escapes that still leave
// every run of Greek, subscript or superscript closed by ESC s right after it. Marks go
// before their letter (a double mark's second half first of all).
class Marc8Writer {
public:
    // Appends one letter with its marks.
    void Write(const Marc8Cluster& cluster);

    // Closes an open escape run and returns the stored text; the writer is empty afterwards.
    std::string Finish();

private:
    void SwitchTo(std::optional<SpecialSet> set);
    void AppendMarks(const std::vector<uint8_t>& marks);

    std::string m_stored;
    std::optional<SpecialSet> m_set;
    std::vector<uint8_t> m_owedMarks;
};

} // namespace ala
