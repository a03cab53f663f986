#pragma once

#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <string>

// What the library-text tests compare by: Unicode in normalization form C, bytes in hex.

inline std::string Nfc(const std::string& utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    std::string result;
    nfc->normalize(icu::UnicodeString::fromUTF8(utf8), status).toUTF8String(result);
    EXPECT_TRUE(U_SUCCESS(status));
    return result;
}

inline std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += {digits[b >> 4], digits[b & 15], ' '};
    }
    return hex;
}
