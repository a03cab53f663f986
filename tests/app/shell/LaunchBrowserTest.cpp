/*
 * Checks LaunchBrowser against a logging script that BrowserScript sets as $BROWSER, while
 * Prompts::Script collects every message the call would show. Only web addresses with an http or
 * https scheme and a host are accepted, and each one must reach the browser as a single unaltered
 * argument with no message shown. Every other string must make the call fail at once, show one
 * fixed message and start nothing. A later good launch is the only start the log may hold. A
 * missing xdg-open on PATH, or one that cannot run, also makes the call fail, and only the one
 * that cannot run shows a message.
 */
#include "BrowserScript.h"

#include "app/shell/LaunchBrowser.h"
#include "gui/Prompts.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The exact text that every refused address must show, once per call.
const QString kRefusedMessage = QStringLiteral("Error Launching Web Browser (22)");

TEST(LaunchBrowserTest, WebAddressesReachTheBrowserAsOneArgumentEach) {
    BrowserScript browser;
    Prompts::Script prompts;
    // The query, the fragment, the ampersands and the shell metacharacters must all arrive intact
    // in one argument.
    const QStringList addresses = {
        QStringLiteral("http://www.brenlo.example/download"),
        QStringLiteral("https://brenlo.example/tagdesk/2.6/setup?lang=en&from=2.5#notes"),
        // Nothing on the way may take these characters for a shell's.
        QStringLiteral("https://brenlo.example/a;b'c$(id)*!&x=1"),
    };
    for (const QString& address : addresses) {
        EXPECT_TRUE(LaunchBrowser(nullptr, address)) << address.toStdString();
    }
    // Each start runs apart from the call, so the test waits up to half a minute until the log
    // holds one line per address before reading it.
    ASSERT_TRUE(browser.WaitForLaunches(addresses.size()));
    std::vector<QStringList> launches = browser.Launches();
    // Each start runs on its own, so they may note themselves in any order.
    std::sort(launches.begin(), launches.end());
    std::vector<QStringList> expected;
    for (const QString& address : addresses) {
        expected.push_back({address});
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(launches, expected);
    EXPECT_TRUE(prompts.Shown().isEmpty()) << prompts.Shown().join(" | ").toStdString();
}

TEST(LaunchBrowserTest, AnythingButAWebAddressStartsNothingAndSaysSo) {
    BrowserScript browser;
    Prompts::Script prompts;
    // Refused here are other schemes, a missing scheme, a bare path, embedded spaces or control
    // characters, leading whitespace, a missing host, and the empty string.
    const QStringList refused = {
        QStringLiteral("file:///etc/passwd"),
        QStringLiteral("javascript:alert(1)"),
        QStringLiteral("data:text/html,<script>alert(1)</script>"),
        QStringLiteral("ftp://brenlo.example/setup"),
        QStringLiteral("www.brenlo.example"),
        QStringLiteral("/usr/bin/xterm"),
        QStringLiteral("http://a b"),
        QStringLiteral(" http://brenlo.example/"),
        QStringLiteral("http://brenlo.example/\n--help"),
        QStringLiteral("http://brenlo.example/\x01"),
        QStringLiteral("http://"),
        QStringLiteral("http:///etc/passwd"),
        QString(),
    };
    for (const QString& address : refused) {
        // Clearing before each address makes that address answer for exactly one message.
        prompts.Clear();
        EXPECT_FALSE(LaunchBrowser(nullptr, address)) << address.toStdString();
        EXPECT_EQ(prompts.Shown(), QStringList{kRefusedMessage}) << address.toStdString();
    }
    // Once a good address has come through, anything the refused ones started would be there.
    const QString good = QStringLiteral("https://brenlo.example/");
    ASSERT_TRUE(LaunchBrowser(nullptr, good));
    ASSERT_TRUE(browser.WaitForLaunches(1));
    // The log must hold the good address and nothing else.
    EXPECT_EQ(browser.Launches(), std::vector<QStringList>{{good}});
}

// An opener that is missing, or there but unable to run.
struct Opener {
    const char* name;
    const char* script; // null: none at all
    bool shown;
};

// Lets gtest print a case by its name instead of dumping its raw bytes.
void PrintTo(const Opener& opener, std::ostream* out) {
    *out << opener.name;
}

// PATH is narrowed to an empty temporary folder, so the only opener that can be found is the one a
// case writes there. TearDown puts the old PATH back.
class BrokenOpenerTest : public ::testing::TestWithParam<Opener> {
protected:
    void SetUp() override {
        m_path = qgetenv("PATH");
        qputenv("PATH", m_dir.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("PATH", m_path); }

    QTemporaryDir m_dir;
    QByteArray m_path;
};

TEST_P(BrokenOpenerTest, StartsNoBrowser) {
    BrowserScript browser;
    Prompts::Script prompts;
    if (GetParam().script) {
        QFile opener(m_dir.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write(GetParam().script);
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    EXPECT_FALSE(LaunchBrowser(nullptr, QStringLiteral("https://brenlo.example/")));
    // A missing opener must fail silently. An opener that exists but cannot run must show the
    // launch error, and the pattern accepts any number in it.
    if (GetParam().shown) {
        ASSERT_EQ(prompts.Shown().size(), 1);
        EXPECT_TRUE(prompts.Shown().front().contains(
            QRegularExpression(QStringLiteral(R"(^Error Launching Web Browser \(\d+\)$)"))))
            << prompts.Shown().front().toStdString();
    } else {
        EXPECT_TRUE(prompts.Shown().isEmpty());
    }
}

// The unrunnable opener names an interpreter path that does not exist, so starting it fails.
INSTANTIATE_TEST_SUITE_P(Openers, BrokenOpenerTest,
                         ::testing::Values(Opener{"None", nullptr, false},
                                           Opener{"Unrunnable", "#!/nonexistent/sh\n", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
