#include "regwarp/KeyCopier.h"

#include "registry/PosixFileAccess.h"

#include "RegwarpFixture.h"

using namespace registry;
using regwarp::KeyCopier;

namespace {

class KeyCopierTest : public RegwarpFixture {
protected:
    // Source\ with values of every type on several levels and subkeys in mixed case.
    void MakeSource() {
        std::vector<std::uint8_t> everyByte;
        for (int b = 0; b < 256; ++b) {
            everyByte.push_back(static_cast<std::uint8_t>(b));
        }
        Put("Source", "", REG_SZ, {'d', 'e', 'f', 0});
        Put("Source", "Text", REG_SZ, {'a', 'b', 0});
        Put("Source", "Number", REG_DWORD, {1, 2, 3, 4});
        Put("Source", "Bytes", REG_BINARY, everyByte);
        Put("Source", "Unended", REG_SZ, {'x', 'y'});
        Put("Source", "Path", REG_EXPAND_SZ, {'%', 'H', '%', 0});
        Put("Source", "List", REG_MULTI_SZ, {'a', 0, 'b', 0, 0});
        Put("Source", "Big", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8});
        Put("Source", "Nothing", REG_NONE, {});
        Put("Source", "Odd type", 0xDEADBEEFu, {7});
        Put("Source\\beta", "b", REG_DWORD, {9, 0, 0, 0});
        Put("Source\\Alpha", "a", REG_SZ, {'1', 0});
        Put("Source\\Alpha\\Deep\\Deeper", "d", REG_BINARY, {0xff});
        MakeKey("Source\\Alpha\\Empty");
    }

    // The dump with every key's values in reverse order, as a copy writes them.
    static std::string Reversed(const std::string& dump) {
        std::string out;
        std::vector<std::string> values;
        size_t start = 0;
        auto flush = [&] {
            for (auto it = values.rbegin(); it != values.rend(); ++it) {
                out += *it;
            }
            values.clear();
        };
        while (start < dump.size()) {
            const size_t end = dump.find('\n', start) + 1;
            const std::string line = dump.substr(start, end - start);
            if (line[0] == '[') {
                flush();
                out += line;
            } else {
                values.push_back(line);
            }
            start = end;
        }
        flush();
        return out;
    }
};

} // namespace

TEST_F(KeyCopierTest, CopiesEveryKeyAndValueByteForByteInReverseValueOrder) {
    MakeSource();
    KeyCopier copier(m_registry, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(copier.CopyTree("Source", "Copies\\Target"), 1);
    EXPECT_FALSE(copier.Failed());
    EXPECT_EQ(Dump("Copies\\Target"), Reversed(Dump("Source")));
    EXPECT_NE(Dump("Source").find("[.\\Alpha\\Deep\\Deeper]\n\"d\" 3: ff"), std::string::npos);
    EXPECT_NE(Dump("Source").find("[.\\Alpha\\Empty]"), std::string::npos);
}

TEST_F(KeyCopierTest, CopyingOverATargetKeepsWhatTheSourceDoesNotHave) {
    MakeSource();
    Put("Target", "Text", REG_SZ, {'o', 'l', 'd', 0});
    Put("Target", "Own", REG_DWORD, {5, 0, 0, 0});
    Put("Target\\Alpha", "own", REG_SZ, {'k', 0});
    MakeKey("Target\\Gamma");

    KeyCopier copier(m_registry, HKEY_LOCAL_MACHINE);
    copier.CopyTree("Source", "Target");
    EXPECT_FALSE(copier.Failed());
    const std::string target = Dump("Target");
    EXPECT_NE(target.find("\"Text\" 1: 61 62 00\n"), std::string::npos) << target;
    EXPECT_NE(target.find("\"Own\" 4: 05 00 00 00\n"), std::string::npos) << target;
    EXPECT_NE(target.find("[.\\Alpha]\n\"own\" 1: 6b 00\n\"a\" 1: 31 00\n"), std::string::npos)
        << target;
    EXPECT_NE(target.find("[.\\Gamma]"), std::string::npos) << target;
    EXPECT_NE(target.find("[.\\Alpha\\Deep\\Deeper]"), std::string::npos) << target;
}

TEST_F(KeyCopierTest, AMissingSourceLeavesAnEmptyTargetAndCountsAsAFailure) {
    KeyCopier copier(m_registry, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(copier.CopyTree("No\\Such\\Key", "New\\Target"), 0);
    EXPECT_TRUE(copier.Failed());
    EXPECT_EQ(Dump("New\\Target"), "[.]\n");
}

TEST_F(KeyCopierTest, AKeyWithoutValuesCopiesWithoutAFailure) {
    MakeKey("Bare\\Sub");
    KeyCopier copier(m_registry, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(copier.CopyTree("Bare", "Copy"), 0);
    EXPECT_FALSE(copier.Failed());
    EXPECT_EQ(Dump("Copy"), "[.]\n[.\\Sub]\n");
}

TEST_F(KeyCopierTest, CopiesStayBelowTheChosenRoot) {
    Put("Software\\A", "v", REG_SZ, {'u', 0}, HKEY_CURRENT_USER);
    KeyCopier copier(m_registry, HKEY_CURRENT_USER);
    copier.CopyTree("Software\\A", "Software\\B");
    EXPECT_EQ(Dump("Software\\B", HKEY_CURRENT_USER), "[.]\n\"v\" 1: 75 00\n");
    EXPECT_FALSE(Exists("Software\\B"));
}

TEST_F(KeyCopierTest, DeleteTreeRemovesAKeyWithEverythingBelowIt) {
    MakeSource();
    Put("Sourced", "keep", REG_SZ, {0});
    KeyCopier copier(m_registry, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(copier.DeleteTree("source"), ERROR_SUCCESS);
    EXPECT_FALSE(Exists("Source"));
    EXPECT_TRUE(Exists("Sourced"));
    EXPECT_EQ(copier.DeleteTree("Source"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(copier.DeleteTree(""), ERROR_BADKEY);
    EXPECT_EQ(m_registry.OpenHandleCount(), 0u);
}

namespace {

// Refuses every write that would take the key "Stuck" away.
class StuckKeyFiles : public PosixFileAccess {
public:
    long WriteFile(const std::string& path, const std::string& bytes) override {
        if (armed && bytes.find("\\Stuck]") == std::string::npos) {
            return ERROR_ACCESS_DENIED;
        }
        return PosixFileAccess::WriteFile(path, bytes);
    }
    bool armed = false;
};

} // namespace

TEST_F(KeyCopierTest, DeleteTreeStopsAtASubkeyThatCannotBeDeleted) {
    auto files = std::make_shared<StuckKeyFiles>();
    Registry registry(m_dir.Path(), files);
    MakeKey("Top\\A\\Inner");
    MakeKey("Top\\Stuck");
    MakeKey("Top\\Z");
    files->armed = true;

    KeyCopier copier(registry, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(copier.DeleteTree("Top"), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(Exists("Top\\A"));
    EXPECT_TRUE(Exists("Top\\Stuck"));
    EXPECT_TRUE(Exists("Top\\Z"));
    EXPECT_EQ(registry.OpenHandleCount(), 0u);
}
