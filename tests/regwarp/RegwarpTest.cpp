#include "regwarp/Regwarp.h"

#include "registry/PosixFileAccess.h"

#include "RegwarpFixture.h"

using namespace registry;
using regwarp::Regwarp;

namespace {

class RegwarpTest : public RegwarpFixture {
protected:
    int Run(const std::string& commandLine) {
        return Regwarp(m_registry, m_prompts).Run(commandLine);
    }
    void MakeTree() {
        Put("Software\\App", "v", REG_SZ, {'1', 0});
        Put("Software\\App\\Sub\\Deeper", "w", REG_DWORD, {2, 0, 0, 0});
    }

    const std::string m_usage = std::string("usage|Regwarp Version 1.20|") + Regwarp::UsageText;
    const std::string m_question =
        "confirm|Regwarp|Warning! Specified key will be deleted! Continue?";
};

} // namespace

TEST_F(RegwarpTest, TheUsageTextIsExact) {
    EXPECT_STREQ(Regwarp::UsageText,
                 "Input Keys Not Specified!\n    USAGE: Regwarp -s:<source key> -t:<target key> "
                 "[-k:<root key>] [-d] [-nc]\n\nUse the -d flag (delete key) to delete the "
                 "source key after the copy is complete. To perform a delete on a key, use the "
                 "delete flag with only the source key specified. Use the -nc (no confirmation) "
                 "flag to delete without a confirmation dialog. HKEY_LOCAL_MACHINE is used if "
                 "the root key is not specifed.");
}

TEST_F(RegwarpTest, WithoutKeysTheUsageIsShown) {
    for (const char* commandLine : {"", "-k:HKEY_USERS", "-d", "-d -nc", "stray words"}) {
        m_prompts.asked.clear();
        EXPECT_EQ(Run(commandLine), 0) << commandLine;
        EXPECT_EQ(m_prompts.asked, std::vector<std::string>{m_usage}) << commandLine;
    }
}

TEST_F(RegwarpTest, OnlyATargetDoesNothing) {
    MakeTree();
    const std::string before = Dump("Software");
    EXPECT_EQ(Run("-t:Software\\Copy -d -nc"), 0);
    EXPECT_TRUE(m_prompts.asked.empty());
    EXPECT_EQ(Dump("Software"), before);
    EXPECT_EQ(Run("-s:Software\\App"), 0); // a source alone, without -d, is nothing to do either
    EXPECT_EQ(Dump("Software"), before);
}

TEST_F(RegwarpTest, DeletingAKeyAsksFirstAndCancelLeavesIt) {
    MakeTree();
    m_prompts.answerOk = false;
    EXPECT_EQ(Run("-s:Software\\App -d"), 0);
    EXPECT_EQ(m_prompts.asked, std::vector<std::string>{m_question});
    EXPECT_TRUE(Exists("Software\\App\\Sub\\Deeper"));

    m_prompts.answerOk = true;
    EXPECT_EQ(Run("-s:Software\\App -d"), 0);
    EXPECT_FALSE(Exists("Software\\App"));
    EXPECT_TRUE(Exists("Software"));
}

TEST_F(RegwarpTest, NoConfirmationDeletesWithoutAsking) {
    MakeTree();
    EXPECT_EQ(Run("-s:Software\\App -D -NC"), 0);
    EXPECT_TRUE(m_prompts.asked.empty());
    EXPECT_FALSE(Exists("Software\\App"));
}

TEST_F(RegwarpTest, DeletingAKeyThatIsNotThereFails) {
    EXPECT_EQ(Run("-s:Software\\Nothing -d -nc"), 1);
}

TEST_F(RegwarpTest, AKeyPathWithADashDeletesThatKeyAndNoOther) {
    Put("Software\\My", "mine", REG_SZ, {0});
    Put("Software\\My-App", "app", REG_SZ, {0});
    EXPECT_EQ(Run("-s:Software\\My-App -d -nc"), 0);
    EXPECT_FALSE(Exists("Software\\My-App"));
    EXPECT_TRUE(Exists("Software\\My"));
}

TEST_F(RegwarpTest, CopyThenDeleteMovesTheTreeWithoutAsking) {
    MakeTree();
    const std::string source = Dump("Software\\App");
    EXPECT_EQ(Run("-s:Software\\App -t:Software\\Moved -d"), 0);
    EXPECT_TRUE(m_prompts.asked.empty());
    EXPECT_FALSE(Exists("Software\\App"));
    EXPECT_EQ(Dump("Software\\Moved"), source);
}

TEST_F(RegwarpTest, CopiesWorkUnderTheNamedRootOnly) {
    Put("Software\\App", "v", REG_SZ, {'u', 0}, HKEY_USERS);
    EXPECT_EQ(Run("-k:HKEY_USERS -s:Software\\App -t:Software\\Copy"), 0);
    EXPECT_EQ(Dump("Software\\Copy", HKEY_USERS), "[.]\n\"v\" 1: 75 00\n");
    EXPECT_FALSE(Exists("Software\\Copy"));

    // A root name in the wrong case falls back to HKEY_LOCAL_MACHINE, where there is no source.
    EXPECT_EQ(Run("-k:hkey_users -s:Software\\App -t:Software\\Other"), 1);
    EXPECT_EQ(Dump("Software\\Other"), "[.]\n");
    EXPECT_FALSE(Exists("Software\\Other", HKEY_USERS));
}

TEST_F(RegwarpTest, AMissingSourceMakesAnEmptyTargetAndFails) {
    EXPECT_EQ(Run("-s:Software\\Nothing -t:Software\\Target -d"), 1);
    EXPECT_EQ(Dump("Software\\Target"), "[.]\n");
}

namespace {

// A full disk as soon as the value "poison" would be in the file twice, that is as soon as a
// copy of it is written.
class PoisonFiles : public PosixFileAccess {
public:
    long WriteFile(const std::string& path, const std::string& bytes) override {
        const size_t first = bytes.find("\"poison\"");
        if (first != std::string::npos &&
            bytes.find("\"poison\"", first + 1) != std::string::npos) {
            return ERROR_DISK_FULL;
        }
        return PosixFileAccess::WriteFile(path, bytes);
    }
};

} // namespace

TEST_F(RegwarpTest, AMoveWhoseCopyFailedKeepsTheSource) {
    MakeTree();
    Put("Software\\App\\Sub", "poison", REG_SZ, {0});
    const std::string before = Dump("Software\\App");
    Registry registry(m_dir.Path(), std::make_shared<PoisonFiles>());
    EXPECT_EQ(Regwarp(registry, m_prompts).Run("-s:Software\\App -t:Software\\Moved -d"), 1);
    EXPECT_EQ(Dump("Software\\App"), before);
    EXPECT_TRUE(Exists("Software\\Moved\\Sub\\Deeper")); // the copy went on past the failure
}
