#pragma once

#include <string>

// A label window's title made from its spine: one line, each line break (CR or LF) a space,
// and a space in place of the character that comes after eight in a row (the count starts
// again with that space). The spine of the lines QA and 76 gives "QA  76".
std::string TitleFromSpine(const std::string& spine);
