#include "ala/EscapeSequence.h"

namespace ala {

std::optional<EscapeSequence> ReadEscapeSequence(std::string_view text, size_t offset) {
    size_t at = offset + 1;
    while (at < text.size() && text[at] >= 0x20 && text[at] <= 0x2F) {
        ++at;
    }
    if (at >= text.size() || text[at] < 0x30 || text[at] > 0x7E) {
        return std::nullopt;
    }
    return EscapeSequence{text.substr(offset + 1, at - offset - 1), text[at], at + 1 - offset};
}

} // namespace ala
