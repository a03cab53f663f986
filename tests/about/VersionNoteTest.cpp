// The version note the build stamps into our three programs, read back from their files.
#include "about/VersionNote.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionNote, EachProgramCarriesItsValues) {
    struct Case {
        const char* path;
        const char* internalName;
    };
    // The program paths and the expected values below come from macros the build defines. Only
    // InternalName differs between the programs.
    const Case cases[] = {{TAGDESK_PROGRAM, "tagdesk"},
                          {TAGDESK_CLI_PROGRAM, "tagdesk-cli"},
                          {TAGDESK_REGWARP_PROGRAM, "Regwarp"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        const auto values = VersionNote::Read(test.path);
        ASSERT_TRUE(values.has_value());
        EXPECT_EQ(values->at("InternalName"), test.internalName);
        EXPECT_EQ(values->at("ProductName"), TAGDESK_PRODUCT);
        EXPECT_EQ(values->at("ProductVersion"), TAGDESK_VERSION);
        EXPECT_EQ(values->at("FileVersion"), TAGDESK_VERSION);
        EXPECT_EQ(values->at("CompanyName"), TAGDESK_COMPANY_NAME);
        EXPECT_EQ(values->at("LegalCopyright"), TAGDESK_COPYRIGHT_TEXT);
        // FileDescription is only required to be non-empty.
        EXPECT_FALSE(values->at("FileDescription").empty());
    }
}

TEST(VersionNote, FilesWithoutANoteHaveNone) {
    // A file with no note and a file that does not exist both give nullopt, with no difference
    // between them.
    EXPECT_FALSE(VersionNote::Read("/bin/sh").has_value());
    EXPECT_FALSE(VersionNote::Read("/no/such/file").has_value());
}

TEST(VersionNote, DescriptorsCutShortKeepTheirWholePairs) {
    using Values = VersionNote::Values;
    // The inputs are built with explicit lengths because they contain NUL bytes. Parse reads
    // NUL-terminated key and value pairs, drops a final pair whose value lacks its NUL ("tw"), and
    // stops at an empty key. That is why padding adds nothing and "\0x\0A\0" gives no values
    // although pairs follow.
    const std::pair<std::string, Values> cases[] = {
        {std::string("A\0one\0B\0two\0", 12), Values{{"A", "one"}, {"B", "two"}}},
        {std::string("A\0one\0B\0tw", 10), Values{{"A", "one"}}},
        {std::string("A\0one\0\0\0", 8), Values{{"A", "one"}}}, // padding
        {std::string("\0x\0A\0", 5), Values{}},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(VersionNote::Parse(bytes), expected);
    }
}

} // namespace
