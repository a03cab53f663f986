#pragma once

#include "RegwarpPrompts.h"

#include <istream>
#include <ostream>

namespace regwarp {

// The questions on a terminal: the usage is written to `out` (standard error); the delete
// question is asked on `out` and answered by a line from `in`, where "ok" or "yes" (any case,
// or their first letter) is OK and anything else, an empty line or the end of the input is
// Cancel. Without a terminal (`interactive` false) nobody can answer: Cancel, without reading.
class TerminalPrompts : public RegwarpPrompts {
public:
    // The streams must outlive the object.
    TerminalPrompts(std::istream& in, std::ostream& out, bool interactive);

    void ShowUsage(const std::string& text, const std::string& caption) override;
    bool ConfirmDelete(const std::string& text, const std::string& caption) override;

private:
    std::istream& m_in;
    std::ostream& m_out;
    bool m_interactive;
};

} // namespace regwarp
