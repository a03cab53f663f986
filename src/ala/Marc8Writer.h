#pragma once

#include "ala/Marc8Cluster.h"

#include <string>

namespace ala {

// Inside the ala library; other folders use DisplayCode.h, AlaDisplayToUnicode.h,
// Marc8ToUnicode.h and UnicodeToMarc8.h.

// Writes letters in MARC-8 form, designating every set as G0 (ANSEL stays G1 throughout) with
// an escape only where the set changes. A run of Greek, subscript or superscript (ESC g,
// ESC b, ESC p) is closed by ESC s right after it; an EACC run (ESC $ 1) by ESC ( B before
// the next space, control or letter of another set; a run of another ISO 2022 set goes on
// over spaces, controls and ANSEL letters. The text ends in ASCII. Marks go before their
// letter (a double mark's second half first of all).
class Marc8Writer {
public:
    // Appends one letter with its marks.
    void Write(const Marc8Cluster& cluster);

    // Closes an open run and returns the stored text; the writer is empty afterwards.
    std::string Finish();

    // The set in force for the next letter.
    char Current() const { return m_set; }

private:
    void SwitchTo(char set);
    void SwitchForBase(char set);
    void Append(const Marc8Char& c);
    void AppendMarks(const std::vector<Marc8Char>& marks);

    std::string m_stored;
    char m_set = AsciiSet;
    std::vector<Marc8Char> m_owedMarks;
};

} // namespace ala
