#include "regwarp/TerminalPrompts.h"

#include <gtest/gtest.h>

#include <sstream>

using regwarp::TerminalPrompts;

TEST(TerminalPromptsTest, TheUsageGoesOutWithItsCaption) {
    std::istringstream in;
    std::ostringstream out;
    TerminalPrompts(in, out, true).ShowUsage("Line one\n    line two", "Caption 1.0");
    EXPECT_EQ(out.str(), "Caption 1.0\nLine one\n    line two\n");
}

TEST(TerminalPromptsTest, OnlyAnExplicitOkConfirms) {
    const std::pair<const char*, bool> answers[] = {
        {"ok\n", true}, {"OK\n", true},      {" Yes \r\n", true}, {"y\n", true},     {"o\n", true},
        {"\n", false},  {"cancel\n", false}, {"no\n", false},     {"okay\n", false}, {"", false},
    };
    for (const auto& [answer, confirmed] : answers) {
        std::istringstream in(answer);
        std::ostringstream out;
        EXPECT_EQ(TerminalPrompts(in, out, true).ConfirmDelete("Delete?", "Cap"), confirmed)
            << answer;
        EXPECT_EQ(out.str().rfind("Cap: Delete?", 0), 0u) << out.str();
    }
}

TEST(TerminalPromptsTest, WithoutATerminalTheAnswerIsCancelAndNothingIsRead) {
    std::istringstream in("ok\n");
    std::ostringstream out;
    EXPECT_FALSE(TerminalPrompts(in, out, false).ConfirmDelete("Delete?", "Cap"));
    std::string unread;
    EXPECT_TRUE(std::getline(in, unread));
    EXPECT_EQ(unread, "ok");
    EXPECT_NE(out.str().find("Cancel"), std::string::npos);
}
