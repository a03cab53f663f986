/*
 * Wraps ICU for the conversions and Unicode properties used elsewhere. Text moves as UTF-32 into
 * an icu::UnicodeString and back. Normalization returns the input unchanged when ICU cannot supply
 * or run the normalizer. Pair composition, combining class, mark category and stepwise UTF-8
 * decoding come straight from ICU.
 */
#include "ala/UnicodeText.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace ala {
namespace {

icu::UnicodeString ToIcu(std::u32string_view text) {
    // char32_t and UChar32 are both 32 bits wide, so the buffer is reused without copying each
    // element.
    return icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                         static_cast<int32_t>(text.size()));
}

std::u32string FromIcu(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    // Sized by counting code points, so toUTF32 fills the string exactly.
    std::u32string result(static_cast<size_t>(text.countChar32()), U'\0');
    text.toUTF32(reinterpret_cast<UChar32*>(result.data()), static_cast<int32_t>(result.size()),
                 status);
    return result;
}

// Normalizes with `normalizer`; an unusable normalizer leaves the text as it is.
icu::UnicodeString Normalize(const icu::Normalizer2* normalizer, UErrorCode status,
                             const icu::UnicodeString& text) {
    // Status comes from fetching the normalizer. A failed fetch means `normalizer` cannot be used.
    if (U_FAILURE(status)) {
        return text;
    }
    icu::UnicodeString result = normalizer->normalize(text, status);
    return U_SUCCESS(status) ? result : text;
}

const icu::Normalizer2* Nfc(UErrorCode& status) {
    return icu::Normalizer2::getNFCInstance(status);
}

} // namespace

std::string ToNfcUtf8(std::u32string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = Nfc(status);
    std::string result;
    Normalize(nfc, status, ToIcu(text)).toUTF8String(result);
    return result;
}

std::u32string ToNfd(std::u32string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    return FromIcu(Normalize(nfd, status, ToIcu(text)));
}

std::u32string ToNfc(std::u32string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = Nfc(status);
    return FromIcu(Normalize(nfc, status, ToIcu(text)));
}

char32_t ComposePair(char32_t base, char32_t mark) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = Nfc(status);
    if (U_FAILURE(status)) {
        return 0;
    }
    const UChar32 composed =
        nfc->composePair(static_cast<UChar32>(base), static_cast<UChar32>(mark));
    // ICU returns a negative value when the pair has no composite, and that is mapped to 0.
    return composed < 0 ? 0 : static_cast<char32_t>(composed);
}

uint8_t CombiningClass(char32_t c) {
    return u_getCombiningClass(static_cast<UChar32>(c));
}

bool IsCombiningMark(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0;
}

int32_t NextUtf8(std::string_view text, size_t& offset) {
    int32_t at = static_cast<int32_t>(offset);
    UChar32 c = 0;
    // U8_NEXT moves `at` past the sequence it read, even an ill-formed one, and sets c negative
    // for such input. That is returned as -1.
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), at, static_cast<int32_t>(text.size()),
            c);
    offset = static_cast<size_t>(at);
    return c < 0 ? -1 : c;
}

} // namespace ala
