// Damaged and hostile files: the readers stay inside the file, and such a file is not listed.
// Files under crashes/ once brought a reader down; they are read again here. Run with
// TAGDESK_FUZZ_ROUNDS set to fuzz for longer (under the sanitizers).
#include "ElfBuilder.h"

#include "../common/TempDir.h"

#include "about/CModuleWalk.h"
#include "about/ElfImage.h"
#include "about/VersionValues.h"

#include <cstdlib>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

namespace {

LibrarySearch Isolated(const TempDir& dir) {
    LibrarySearch search;
    search.cachePath = dir.File("no-cache");
    search.defaultFolders = {dir.Path()};
    return search;
}

std::string Library() {
    ElfFixture fixture;
    fixture.needed = {"libother.so"};
    fixture.soName = "libdamaged.so.1";
    fixture.rpath = "$ORIGIN";
    fixture.note = {{"InternalName", "damaged"}, {"FileVersion", "1"}};
    return BuildElf(fixture);
}

// Offsets of the built library's fields (see ElfBuilder.h): the program headers start at 64, the
// dynamic segment's header is the second.
constexpr std::size_t DynamicHeader = 64 + 56;

TEST(DamagedFiles, CorruptElfFilesAreNotListed) {
    const std::string whole = Library();
    const auto with = [&whole](std::size_t at, std::uint64_t value, int width) {
        std::string bytes = whole;
        pe_builder::Put(bytes, at, value, width);
        return bytes;
    };
    const std::pair<const char*, std::string> cases[] = {
        {"cut inside the ELF header", whole.substr(0, 40)},
        {"cut inside the program headers", whole.substr(0, 64 + 56 + 10)},
        {"cut inside the dynamic section", whole.substr(0, whole.size() - 60)},
        {"program headers past the end", with(32, 0xfffffffffff0ull, 8)},
        {"more program headers than the file holds", with(56, 0xffff, 2)},
        {"program headers narrower than their fields", with(54, 8, 2)},
        {"dynamic section past the end", with(DynamicHeader + 8, whole.size() - 8, 8)},
        {"dynamic section size wrapping around", with(DynamicHeader + 32, ~0ull - 16, 8)},
        {"an unknown class", with(4, 7, 1)},
        {"a relocatable object", with(16, 1, 2)},
    };
    for (const auto& [title, bytes] : cases) {
        SCOPED_TRACE(title);
        TempDir dir;
        WriteWholeFile(dir.File("libdamaged.so"), bytes);
        CModuleWalk walk(Isolated(dir));
        EXPECT_EQ(walk.Walk(dir.File("libdamaged.so")), CModuleWalk::NotImage);
        EXPECT_TRUE(walk.Modules().empty());
        ElfImage image;
        image.Open(dir.File("libdamaged.so"));
        EXPECT_FALSE(image.IsImage());
        EXPECT_TRUE(image.Notes().empty());
    }
}

TEST(DamagedFiles, NeededNamesOutsideTheStringTableMakeNoImage) {
    TempDir dir;
    std::string bytes = Library();
    // The first dynamic entry is DT_NEEDED; point its name past the string table.
    const std::size_t dynamic = static_cast<std::size_t>(
        *reinterpret_cast<const std::uint64_t*>(bytes.data() + DynamicHeader + 8));
    pe_builder::Put(bytes, dynamic + 8, 0x7fffffff, 8);
    WriteWholeFile(dir.File("lib.so"), bytes);
    ElfImage image;
    image.Open(dir.File("lib.so"));
    EXPECT_FALSE(image.IsImage());
}

TEST(DamagedFiles, NotesThatRunPastTheirSegmentAreDropped) {
    TempDir dir;
    std::string bytes = Library();
    // The note is the file's last part; make its descriptor claim more than is left.
    const std::size_t note = bytes.rfind(std::string("tagdesk\0", 8)) - 12;
    pe_builder::Put(bytes, note + 4, 0xfffffff0, 4);
    WriteWholeFile(dir.File("lib.so"), bytes);
    ElfImage image;
    image.Open(dir.File("lib.so"));
    ASSERT_TRUE(image.IsImage());
    EXPECT_TRUE(image.Notes().empty());
    EXPECT_EQ(ReadVersionValues(dir.File("lib.so")).name, "libdamaged.so");
}

// Mutations of well-formed files: random bytes, fields set to extremes, cuts. Whatever comes
// out, the walk lists at most the file itself and what it found beside it, and reads nothing
// outside the files (the sanitizer build checks that).
TEST(DamagedFiles, MutatedFilesAreReadSafely) {
    const char* rounds = std::getenv("TAGDESK_FUZZ_ROUNDS");
    const int count = rounds ? std::atoi(rounds) : 400;
    PeFixture pe;
    pe.imports = {"OTHER.DLL", "SELF.DLL"};
    pe.hasVersion = true;
    pe.version = {{"InternalName", "self.dll"}, {"FileVersion", "2.0"}};
    const std::string seeds[] = {Library(), BuildPe(pe)};
    std::mt19937 random(20261215);
    TempDir dir;
    WriteWholeFile(dir.File("libother.so"), BuildElf({}));
    WriteWholeFile(dir.File("OTHER.DLL"), BuildPe({}));
    const std::string target = dir.File("SELF.DLL");
    for (int round = 0; round < count; ++round) {
        std::string bytes = seeds[round % 2];
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int edit = 0; edit < edits && !bytes.empty(); ++edit) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0:
                bytes[at] = static_cast<char>(random());
                break;
            case 1:
                pe_builder::Put(bytes, at & ~std::size_t{3}, random() % 2 ? ~0u : 0x7fffffffu,
                                4);
                bytes.resize(seeds[round % 2].size());
                break;
            case 2:
                pe_builder::Put(bytes, at & ~std::size_t{3}, random() % 4096, 4);
                bytes.resize(seeds[round % 2].size());
                break;
            default:
                bytes.resize(at);
                break;
            }
        }
        WriteWholeFile(target, bytes);
        CModuleWalk walk(Isolated(dir));
        const int result = walk.Walk(target);
        ASSERT_TRUE(result == CModuleWalk::Image || result == CModuleWalk::NotImage) << round;
        ASSERT_LE(walk.Modules().size(), 2u) << round;
        if (result == CModuleWalk::NotImage) {
            ASSERT_TRUE(walk.Modules().empty()) << round;
        }
        ReadVersionValues(target);
    }
}

TEST(DamagedFiles, FilesThatOnceCrashedAReaderAreReadSafely) {
    const std::filesystem::path folder = std::filesystem::path(TAGDESK_ABOUT_TESTS) / "crashes";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        SCOPED_TRACE(entry.path().filename().string());
        TempDir dir;
        CModuleWalk walk(Isolated(dir));
        const int result = walk.Walk(entry.path().string());
        EXPECT_TRUE(result == CModuleWalk::Image || result == CModuleWalk::NotImage);
        ReadVersionValues(entry.path().string());
    }
}

} // namespace
