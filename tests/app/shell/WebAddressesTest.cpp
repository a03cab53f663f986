#include "QtPrinting.h"

#include "app/shell/WebAddresses.h"

#include <gtest/gtest.h>

#include <ostream>

// gtest prints a mismatched vector element with this, as start, length and href.
void PrintTo(const WebAddress& address, std::ostream* out) {
    *out << "{" << address.start << ", " << address.length << ", " << address.href.toStdString()
         << "}";
}

namespace {

struct Text {
    const char* text;
    std::vector<WebAddress> found;
};

void PrintTo(const Text& text, std::ostream* out) {
    *out << '"' << text.text << '"';
}

class WebAddressesTest : public ::testing::TestWithParam<Text> {};

TEST_P(WebAddressesTest, FindsTheAddressesInRunningText) {
    EXPECT_EQ(FindWebAddresses(QString::fromUtf8(GetParam().text)), GetParam().found)
        << GetParam().text;
}

// The href is built from UTF-8 like the input text, so non-ASCII hrefs compare equal.
WebAddress At(qsizetype start, qsizetype length, const char* href) {
    return {start, length, QString::fromUtf8(href)};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebAddressesTest,
    ::testing::Values(
        Text{"No address here.", {}}, Text{"", {}},
        Text{"www.brenlo.example", {At(0, 18, "http://www.brenlo.example")}},
        Text{"Visit www.brenlo.example/labels today",
             {At(6, 25, "http://www.brenlo.example/labels")}},
        Text{"See https://brenlo.example/get?v=2.6&os=linux.",
             {At(4, 41, "https://brenlo.example/get?v=2.6&os=linux")}},
        Text{"(at http://brenlo.example/a)", {At(4, 23, "http://brenlo.example/a")}},
        Text{"http://en.example.org/wiki/Label_(book)",
             {At(0, 39, "http://en.example.org/wiki/Label_(book)")}},
        Text{"<http://a.example/>, or \"https://b.example\"!",
             {At(1, 17, "http://a.example/"), At(25, 17, "https://b.example")}},
        Text{"HTTP://BRENLO.EXAMPLE and WWW.Brenlo.Example",
             {At(0, 21, "HTTP://BRENLO.EXAMPLE"), At(26, 18, "http://WWW.Brenlo.Example")}},
        Text{"Only www. and http:// are no addresses", {}},
        Text{"mail@www.brenlo.example or ftp://brenlo.example", {}},
        Text{"Zürich: www.zürich.example;", {At(8, 18, "http://www.zürich.example")}}));

} // namespace
