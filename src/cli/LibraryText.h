#pragma once

#include <QString>

#include <string>
#include <string_view>

// Library text on the command line: what a user types is Unicode, what the label file keeps
// is MARC-8. A "\n" written in a text stands for a line break.

// The stored form of `typed`. False, with a message naming the character and its place, when
// something in it has no MARC-8 form.
bool ToStored(const QString& typed, std::string& stored, QString& error);

// A stored text as the label list shows it (through the display code).
QString ForList(const std::string& stored);

// A stored text in full, as an editor shows it; line breaks stay CR LF.
QString ForEditing(const std::string& stored);

// `text` with each line break written as "\n", so that one text fits one output line.
QString OnOneLine(const QString& text);

// A message of the program (ASCII).
QString FromAscii(std::string_view message);

// A message with a label's stored spine in place of its %s.
QString WithSpine(std::string_view message, const std::string& spine);
