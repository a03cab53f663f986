#pragma once

#include <string>

namespace regwarp {

// The two questions the program ever shows, so that tests can answer them by script and a
// machine without a display can ask on the terminal instead.
class RegwarpPrompts {
public:
    virtual ~RegwarpPrompts() = default;
    // Shows `text` under `caption` with an OK button and waits until it is closed.
    virtual void ShowUsage(const std::string& text, const std::string& caption) = 0;
    // Asks `text` under `caption` with OK and Cancel, Cancel the default; true for OK.
    virtual bool ConfirmDelete(const std::string& text, const std::string& caption) = 0;
};

} // namespace regwarp
