#include "registry/RegFileParser.h"
#include "registry/RegFileWriter.h"
#include "registry/RegistryTypes.h"

#include "../common/TempDir.h"

#include <gtest/gtest.h>

using namespace registry;

namespace {

// The bytes of a literal as written, zeros inside it included, without the one C++ adds.
template <size_t N> std::vector<std::uint8_t> Raw(const char (&text)[N]) {
    return {text, text + N - 1};
}

RegKeyNode& Key(RegKeyNode& root, const std::vector<std::string>& path) {
    RegKeyNode* key = &root;
    for (const std::string& part : path) {
        bool created = false;
        key = &key->AddSubkey(part, created);
    }
    return *key;
}

void ExpectSameTree(const RegKeyNode& a, const RegKeyNode& b) {
    ASSERT_EQ(a.Name(), b.Name());
    ASSERT_EQ(a.ValueCount(), b.ValueCount()) << a.Name();
    for (size_t i = 0; i < a.ValueCount(); ++i) {
        EXPECT_EQ(a.ValueAt(i).name, b.ValueAt(i).name) << a.Name();
        EXPECT_EQ(a.ValueAt(i).type, b.ValueAt(i).type) << a.ValueAt(i).name;
        EXPECT_EQ(a.ValueAt(i).data, b.ValueAt(i).data) << a.ValueAt(i).name;
    }
    ASSERT_EQ(a.SubkeyCount(), b.SubkeyCount()) << a.Name();
    for (size_t i = 0; i < a.SubkeyCount(); ++i) {
        ExpectSameTree(*a.SubkeyAt(i), *b.SubkeyAt(i));
    }
}

RegKeyNode RoundTrip(const RegKeyNode& tree) {
    RegKeyNode back(tree.Name());
    size_t line = 0;
    EXPECT_TRUE(RegFileParser::Parse(RegFileWriter::Write(tree), back, &line)) << "line " << line;
    return back;
}

} // namespace

TEST(RegFileFormatTest, EveryValueComesBackByteForByte) {
    struct Case {
        const char* name;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
    };
    std::vector<std::uint8_t> everyByte;
    for (int b = 0; b < 256; ++b) {
        everyByte.push_back(static_cast<std::uint8_t>(b));
    }
    const std::vector<Case> cases = {
        {"", REG_SZ, Raw("default\0")},
        {"@", REG_SZ, Raw("not the default\0")},
        {"quotes \"and\" \\slashes\\", REG_SZ, Raw("C:\\x \"y\"\0")},
        {"utf8", REG_SZ,
         Raw("Stra\xC3\x9F"
             "e \xCE\xB1\0")},
        {"empty text", REG_SZ, {0}},
        {"no terminator", REG_SZ, Raw("abc")},
        {"zero inside", REG_SZ, Raw("a\0b\0")},
        {"line break", REG_SZ, Raw("a\nb\0")},
        {"not utf8", REG_SZ, Raw("\xE9t\xE9\0")},
        {"zero bytes", REG_SZ, {}},
        {"dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
        {"short dword", REG_DWORD, {1, 2}},
        {"binary", REG_BINARY, everyByte},
        {"empty binary", REG_BINARY, {}},
        {"none", REG_NONE, {0xAA}},
        {"expand", REG_EXPAND_SZ, Raw("%HOME%\0")},
        {"multi", REG_MULTI_SZ, Raw("a\0bc\0\0")},
        {"qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"big endian", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 1}},
        {"odd type", 0xFFFFFFFFu, {9}},
    };
    RegKeyNode tree("HKEY_CURRENT_USER");
    RegKeyNode& key = Key(tree, {"Software", "Test"});
    for (const Case& c : cases) {
        key.SetValue(c.name, c.type, c.data);
    }
    ExpectSameTree(tree, RoundTrip(tree));
}

TEST(RegFileFormatTest, WritesTheRegeditExportLayout) {
    RegKeyNode tree("HKEY_LOCAL_MACHINE");
    RegKeyNode& key = Key(tree, {"SOFTWARE", "BRENLO", "Labelwright", "General"});
    key.SetValue("File", REG_SZ, Raw("/home/a \"b\"\\Labels.lbl\0"));
    key.SetValue("Format", REG_DWORD, {2, 0, 0, 0});
    key.SetValue("", REG_BINARY, {0xde, 0xad});
    key.SetValue("Path", REG_EXPAND_SZ, Raw("x\0"));
    Key(tree, {"SOFTWARE", "Empty"});

    const std::string expected = ReadWholeFile(TAGDESK_TEST_DATA "/registry/export/expected.reg");
    EXPECT_EQ(RegFileWriter::Write(tree), expected);
}

TEST(RegFileFormatTest, LongHexDataIsContinuedOverLines) {
    RegKeyNode tree("HKEY_USERS");
    Key(tree, {"K"}).SetValue("blob", REG_BINARY, std::vector<std::uint8_t>(100, 0x5A));
    const std::string text = RegFileWriter::Write(tree);
    std::istringstream lines(text);
    std::string line;
    int continued = 0;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 80u) << line;
        continued += !line.empty() && line.back() == '\\';
    }
    EXPECT_GE(continued, 3);
    ExpectSameTree(tree, RoundTrip(tree));
}

TEST(RegFileFormatTest, ReadsAHandWrittenFile) {
    // Windows line ends, a byte order mark, comments, upper-case hex, intermediate keys
    // without their own section, names in other case than before, short dword digits.
    const std::string text = ReadWholeFile(TAGDESK_TEST_DATA "/registry/handwritten/input.reg");
    RegKeyNode tree("HKEY_CURRENT_USER");
    size_t line = 0;
    ASSERT_TRUE(RegFileParser::Parse(text, tree, &line)) << "line " << line;

    RegKeyNode expected("HKEY_CURRENT_USER");
    RegKeyNode& app = Key(expected, {"Software", "My App"});
    app.SetValue("", REG_SZ, Raw("default\0"));
    app.SetValue("Count", REG_DWORD, {0x1f, 0, 0, 0});
    app.SetValue("Blob", REG_BINARY, {0x01, 0xAB, 0xff, 0x10, 0x20});
    app.SetValue("Multi", REG_MULTI_SZ, {0x61, 0, 0x62, 0, 0, 0});
    Key(expected, {"Software", "My App", "Sub"}).SetValue("x", REG_SZ, {'1', 0});
    ExpectSameTree(expected, tree);
}

TEST(RegFileFormatTest, BrokenFilesAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        size_t line;
    };
    const std::string header = "Windows Registry Editor Version 5.00\n";
    const Case cases[] = {
        {"", 1},
        {"REGEDIT4\n\n[HKEY_USERS\\A]\n", 1},
        {"\"a\"=\"b\"\n", 2},                     // value outside a section
        {"[HKEY_LOCAL_MACHINE\\A]\n", 2},         // another root
        {"[HKEY_USERSX]\n", 2},                   //
        {"[HKEY_USERS\\A\\\\B]\n", 2},            // empty key name
        {"[HKEY_USERS\\A\n", 2},                  // no closing bracket
        {"[-HKEY_USERS\\A]\n", 2},                // deletions are not kept here
        {"[HKEY_USERS\\A]\n\"a\"=-\n", 3},        //
        {"[HKEY_USERS\\A]\n\"a\"=\"b\\n\"\n", 3}, // unknown escape
        {"[HKEY_USERS\\A]\n\"a\"=\"b\n", 3},      // unterminated text
        {"[HKEY_USERS\\A]\n\"a\"=\"b\" x\n", 3},  // text after the value
        {"[HKEY_USERS\\A]\n\"a\"=dword:123456789\n", 3},
        {"[HKEY_USERS\\A]\n\"a\"=dword:\n", 3},
        {"[HKEY_USERS\\A]\n\"a\"=hex:1,2g\n", 3},
        {"[HKEY_USERS\\A]\n\"a\"=hex:100\n", 3},
        {"[HKEY_USERS\\A]\n\"a\"=hex(2:00\n", 3},
        {"[HKEY_USERS\\A]\n\"a\"=hex:01,\\\n", 3}, // continuation at the end of the file
        {"[HKEY_USERS\\A]\n\"a\"=hex:01,\\\n  zz\n", 4},
        {"[HKEY_USERS\\A]\na=\"b\"\n", 3}, // unquoted name
        {"[HKEY_USERS\\A]\n\"a\"\n", 3},
    };
    for (const Case& c : cases) {
        const std::string text = c.line == 1 ? c.text : header + c.text;
        RegKeyNode tree("HKEY_USERS");
        size_t line = 0;
        EXPECT_FALSE(RegFileParser::Parse(text, tree, &line)) << text;
        EXPECT_EQ(line, c.line) << text;
    }
}
