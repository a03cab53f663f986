#include "regwarp/CommandLine.h"

#include <gtest/gtest.h>

using namespace regwarp;

TEST(CommandLineTest, CommandLinesAndWhatTheyAskFor) {
    struct Case {
        const char* text;
        const char* root;
        const char* source;
        const char* target;
        bool deleteFlag;
        bool noConfirmation;
    };
    const Case cases[] = {
        {"", "", "", "", false, false},
        {"-s:Software\\A -t:Software\\B", "", "Software\\A", "Software\\B", false, false},
        {"-S:Software\\A -T:Software\\B -K:HKEY_USERS -D -NC", "HKEY_USERS", "Software\\A",
         "Software\\B", true, true},
        {"-t:X -k:hkey_users -s:Y", "hkey_users", "Y", "X", false, false},
        // Spaces inside a value stay, trailing ones go, leading ones stay.
        {"-s:My Key\\Sub Key   -t:Other Key ", "", "My Key\\Sub Key", "Other Key", false, false},
        {"-s: Lead -t:x", "", " Lead", "x", false, false},
        {"-s:A\t-t:B\t", "", "A", "B", false, false},
        // Quotes are part of the path; a second colon is part of the value.
        {"-s:\"Quoted Path\" -t:a:b", "", "\"Quoted Path\"", "a:b", false, false},
        // An option given twice appends its second value to the first.
        {"-s:A -s:B", "", "A B", "", false, false},
        // A key path may hold "-": an option starts only at the start or after white space.
        {"-s:Software\\My-App -d -nc", "", "Software\\My-App", "", true, true},
        {"-s:A-t:B", "", "A-t:B", "", false, false},
        {"-s:x -t:y--z -d", "", "x", "y--z", true, false},
        // What follows -d up to the next option is ignored; -d and -nc count once.
        {"-dx -s:A", "", "A", "", true, false},
        {"-d -d -nc -nc -s:A", "", "A", "", true, true},
        {"-delete-me -s:A", "", "A", "", true, false},
        // Unknown options and text outside options are ignored.
        {"junk -x:foo -s:A", "", "A", "", false, false},
        {"-k:HKEY_CURRENT_USER", "HKEY_CURRENT_USER", "", "", false, false},
        {"-n -c -s:A", "", "A", "", false, false},
    };
    for (const Case& c : cases) {
        const CommandLine parsed = ParseCommandLine(c.text);
        EXPECT_EQ(parsed.rootKeyName, c.root) << c.text;
        EXPECT_EQ(parsed.sourcePath, c.source) << c.text;
        EXPECT_EQ(parsed.targetPath, c.target) << c.text;
        EXPECT_EQ(parsed.deleteFlag, c.deleteFlag) << c.text;
        EXPECT_EQ(parsed.noConfirmation, c.noConfirmation) << c.text;
    }
}

TEST(CommandLineTest, RootKeyNamesMatchExactlyElseTheMachineRootHolds) {
    using namespace registry;
    const std::pair<const char*, HKEY> cases[] = {
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {"HKEY_USERS", HKEY_USERS},
        {"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA},
        {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
        {"HKEY_DYN_DATA", HKEY_DYN_DATA},
        {"hkey_users", HKEY_LOCAL_MACHINE},
        {"HKEY_USERS ", HKEY_LOCAL_MACHINE},
        {"HKCU", HKEY_LOCAL_MACHINE},
        {"", HKEY_LOCAL_MACHINE},
    };
    for (const auto& [name, root] : cases) {
        EXPECT_EQ(ResolveRootKey(name), root) << name;
    }
}

TEST(CommandLineTest, ArgumentsAreJoinedBySingleSpaces) {
    const char* argv[] = {"Regwarp", "-s:My Key", "-t:B", "-d"};
    EXPECT_EQ(JoinArguments(4, argv), "-s:My Key -t:B -d");
    EXPECT_EQ(JoinArguments(1, argv), "");
    EXPECT_EQ(ParseCommandLine(JoinArguments(4, argv)).sourcePath, "My Key");
}
