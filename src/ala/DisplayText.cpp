#include "DisplayText.h"

#include "AlaDisplayToUnicode.h"
#include "DisplayCode.h"

namespace ala {

std::string DisplayText(std::string_view stored) {
    return AlaDisplayToUnicode(MarcToAlaDisplay(stored));
}

} // namespace ala
