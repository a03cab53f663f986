#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Stored texts for the conversion tests, written the way the program writes them: marks of a
// letter in Unicode's canonical order, double-mark halves on neighbouring letters (the second
// half first among its letter's marks), each escape run closed by ESC s right after it.

// Texts in ANSEL and the three escape sets that an independent MARC-8 reader can be given:
// no line breaks or control bytes, no unpaired halves. Every ANSEL byte appears.
std::vector<std::string> ReferenceTexts();

// Texts that go beyond what the reference reader handles: line breaks, control bytes,
// unpaired ligature and double tilde halves.
std::vector<std::string> ProgramOnlyTexts();

// `count` texts made at random from a fixed seed, so every run sees the same texts.
std::vector<std::string> RandomTexts(size_t count, uint32_t seed, bool withLineBreaks);
