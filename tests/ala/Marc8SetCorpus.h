#pragma once

#include <string>
#include <vector>

// Texts that hold every character of every set designated by an ISO 2022 escape (Cyrillic,
// extended Cyrillic, Greek, Hebrew, Arabic, extended Arabic, EACC), built from the code
// tables the program uses.

struct SetText {
    std::string stored;  // written as the program writes it: G0 designation, ESC ( B at the end
    std::string unicode; // the characters in the order they are stored, marks after their letter
    // False for a text of one code whose character an earlier code of the set holds already
    // (EACC has a few such pairs): the program writes that earlier code.
    bool writtenSo = true;
};

// Each one-byte set in one text of its letters, starting at its first letter outside ASCII,
// and one text per mark (on a letter of the same set); EACC in texts of at most `eaccPerText`
// characters; every second code of a character in a text of its own.
std::vector<SetText> EverySetCharacter(size_t eaccPerText);

// The same sets designated as G1 (ESC ) F, ESC $ ) 1) and read from bytes 0xA1-0xFE, the text
// ending with ANSEL designated again; no marks.
std::vector<std::string> EverySetCharacterAsG1(size_t eaccPerText);

// Every code 0x21-0x7E that a one-byte set leaves undefined, each in a text of its own with
// its designation and ESC ( B.
std::vector<std::string> UndefinedSetCodes();
