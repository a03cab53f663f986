#pragma once

#include <string>
#include <string_view>

namespace ala {

// Stored text as the program draws it in lists, titles and messages: through the display
// code, as UTF-8. Never fails.
std::string DisplayText(std::string_view stored);

} // namespace ala
