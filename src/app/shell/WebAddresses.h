#pragma once

#include <QString>

#include <vector>

// A web address found in running text.
struct WebAddress {
    qsizetype start = 0;  // where it begins in the text
    qsizetype length = 0; // how many characters of the text it takes
    QString href;         // what a click opens: the text itself, with "http://" before "www."
    bool operator==(const WebAddress&) const = default;
};

// The web addresses in `text`, in order: runs that begin with "http://", "https://" or "www."
// (any case) and go on to the next white space, angle bracket or double quote. Punctuation that
// ends a sentence (.,;:!?') does not belong to an address, nor does a closing bracket the address
// did not open.
std::vector<WebAddress> FindWebAddresses(const QString& text);
