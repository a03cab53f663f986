// The module walk over Windows images, on images made by PeBuilder.h.
#include "PeBuilder.h"

#include "../common/TempDir.h"

#include "about/CMappedPeFile.h"
#include "about/CModuleWalk.h"
#include "about/ModuleInfo.h"
#include "about/VersionValues.h"

#include <gtest/gtest.h>

namespace {

// Collects each walked module's fileName in the order Modules() returns them, so one vector
// comparison checks the whole walk order.
std::vector<std::string> Names(const CModuleWalk& walk) {
    std::vector<std::string> names;
    for (const WalkedModule& module : walk.Modules()) {
        names.push_back(module.fileName);
    }
    return names;
}

// In one walk scenario each key in files becomes a PE image that imports the listed names, and
// expected is the exact order in which the walk from A.EXE must list them.
struct WalkCase {
    const char* title;
    std::map<std::string, std::vector<std::string>> files; // file name → its imports
    std::vector<std::string> expected;
};

TEST(PeWalk, FindsEachModuleOnceAtItsFirstDiscovery) {
    // The first case has a cycle that must still end with each module listed once. In the third,
    // imports written in mixed case still reach the files and list them once each, as B.DLL and
    // C.DLL. In the fourth, D.DLL comes right after B.DLL, which imports it, and is not listed
    // again under C.DLL.
    const WalkCase cases[] = {
        {"two modules importing each other",
         {{"A.EXE", {"B.DLL"}}, {"B.DLL", {"A.EXE"}}},
         {"A.EXE", "B.DLL"}},
        {"a missing import is skipped, the next one followed",
         {{"A.EXE", {"MISSING.DLL", "B.DLL"}}, {"B.DLL", {}}},
         {"A.EXE", "B.DLL"}},
        {"names match whatever their case",
         {{"A.EXE", {"b.dll", "C.DLL"}}, {"B.DLL", {"c.Dll"}}, {"C.DLL", {"B.dll", "a.exe"}}},
         {"A.EXE", "B.DLL", "C.DLL"}},
        {"depth first: a module's imports before its next sibling",
         {{"A.EXE", {"B.DLL", "C.DLL"}}, {"B.DLL", {"D.DLL"}}, {"C.DLL", {"D.DLL"}}, {"D.DLL", {}}},
         {"A.EXE", "B.DLL", "D.DLL", "C.DLL"}},
    };
    for (const WalkCase& test : cases) {
        SCOPED_TRACE(test.title);
        // Each case gets a fresh directory, so files from an earlier case cannot satisfy imports
        // in a later one.
        TempDir dir;
        for (const auto& [name, imports] : test.files) {
            PeFixture fixture;
            fixture.imports = imports;
            WriteWholeFile(dir.File(name), BuildPe(fixture));
        }
        CModuleWalk walk;
        EXPECT_EQ(walk.WalkFrom(dir.File("A.EXE")), CModuleWalk::Image);
        EXPECT_EQ(Names(walk), test.expected);
    }
}

// Each damaged copy starts from the same good image, which imports B.DLL, and either changes one
// field or cuts the file short.
TEST(PeWalk, DamagedImagesAreNotImagesAndNothingIsListed) {
    TempDir dir;
    PeFixture fixture;
    fixture.imports = {"B.DLL"};
    const std::string whole = BuildPe(fixture);
    std::string badRelocation = whole;
    badRelocation[24] = 63; // the DOS relocation table must start at 64 or later
    std::string newHeaderPastEnd = whole;
    // This writes the 4-byte new-header offset at byte 60 as two bytes before the end, leaving too
    // few bytes for the 4-byte PE signature.
    pe_builder::Put(newHeaderPastEnd, 60, whole.size() - 2, 4);
    std::string notPe = whole;
    notPe[64] = 'N'; // "NE", a 16-bit executable
    // The cut lengths follow BuildPe's layout: a 64-byte DOS header, the PE signature from 64 to
    // 68, the 20-byte file header up to 88, then a 224-byte optional header before the section
    // table. So 88 + 224 + 20 ends inside the first section header.
    const std::pair<const char*, std::string> cases[] = {
        {"shorter than a DOS header", whole.substr(0, 63)},
        {"cut inside the PE signature", whole.substr(0, 66)},
        {"cut inside the file header", whole.substr(0, 80)},
        {"cut inside the section table", whole.substr(0, 88 + 224 + 20)},
        {"relocation table below 64", badRelocation},
        {"new header past the end", newHeaderPastEnd},
        {"not a PE header", notPe},
        {"empty", ""},
    };
    for (const auto& [title, bytes] : cases) {
        SCOPED_TRACE(title);
        WriteWholeFile(dir.File("A.EXE"), bytes);
        CModuleWalk walk;
        EXPECT_EQ(walk.Walk(dir.File("A.EXE")), CModuleWalk::NotImage);
        // A rejected start image lists nothing, not even itself.
        EXPECT_TRUE(walk.Modules().empty());
    }
    CModuleWalk walk;
    // A path that was never written fails to open, and this is reported as OpenFailed, which is
    // kept apart from NotImage.
    EXPECT_EQ(walk.Walk(dir.File("NONE.EXE")), CModuleWalk::OpenFailed);
}

TEST(PeWalk, AddressesOutsideEverySectionAreNotFollowed) {
    TempDir dir;
    PeFixture outside;
    outside.imports = {"B.DLL"};
    outside.importRva = 0x9000; // no section holds it
    WriteWholeFile(dir.File("A.EXE"), BuildPe(outside));
    // B.DLL exists, so its absence from the walk can only come from the import address that cannot
    // be translated.
    WriteWholeFile(dir.File("B.DLL"), BuildPe({}));
    CMappedPeFile image;
    ASSERT_EQ(image.Open(dir.File("A.EXE")), 0);
    ASSERT_TRUE(image.IsImage());
    EXPECT_EQ(image.RvaToPointer(0x9000), nullptr);
    // The section begins at RVA 0x1000, so a single byte below it already translates to nothing.
    EXPECT_EQ(image.RvaToPointer(0x0fff), nullptr);
    EXPECT_NE(image.RvaToPointer(0x1000), nullptr);
    // The directory's RVA cannot be translated, so the import directory is reported absent and the
    // walk below stops at A.EXE.
    EXPECT_FALSE(image.ImportDirectory().has_value());

    CModuleWalk walk;
    EXPECT_EQ(walk.WalkFrom(dir.File("A.EXE")), CModuleWalk::Image);
    EXPECT_EQ(Names(walk), std::vector<std::string>{"A.EXE"});
}

TEST(PeWalk, ASectionWhoseDataLiesPastTheEndTranslatesNothing) {
    TempDir dir;
    PeFixture fixture;
    fixture.imports = {"B.DLL"};
    std::string bytes = BuildPe(fixture);
    // Offset 20 in a section header is its PointerToRawData. Pointing it far past the file leaves
    // the headers parseable but no RVA in that section translatable.
    pe_builder::Put(bytes, 88 + 224 + 20, 0x7ffffff0, 4); // raw data far beyond the file
    WriteWholeFile(dir.File("A.EXE"), bytes);
    WriteWholeFile(dir.File("B.DLL"), BuildPe({}));
    CMappedPeFile image;
    image.Open(dir.File("A.EXE"));
    ASSERT_TRUE(image.IsImage());
    EXPECT_EQ(image.RvaToPointer(0x1000), nullptr);
    CModuleWalk walk;
    walk.WalkFrom(dir.File("A.EXE"));
    EXPECT_EQ(Names(walk), std::vector<std::string>{"A.EXE"});
}

// Each case writes one image, walks only that file and turns it into a single ModuleInfo. The path
// is compared with the real file, not with expected's empty path.
TEST(PeWalk, ModuleEntriesTakeTheirVersionValues) {
    struct Case {
        const char* title;
        PeFixture fixture;
        const char* file;
        ModuleInfo expected;
    };
    // This makes a fixture whose version resource carries values in the string table under the
    // given block key.
    const auto versioned = [](std::map<std::string, std::string> values,
                              const char* block = "040904B0") {
        PeFixture fixture;
        fixture.hasVersion = true;
        fixture.version = std::move(values);
        fixture.block = block;
        return fixture;
    };
    // As traced: X.DLL gets type DLL from its extension, and InternalName x.dll gives name X, in
    // capitals with its extension cut, while AB.C is kept whole. With no resource the name is NOT
    // MARKED and the other texts are Not Marked. A value the resource lacks is Not Marked alone. A
    // table under the 040704B0 block leaves every value unread.
    const Case cases[] = {
        {"an extension is cut from the name",
         versioned({{"InternalName", "x.dll"}, {"FileDescription", "X library"},
                    {"FileVersion", "2.1"}}),
         "X.DLL",
         {"DLL", "X", "X library", "2.1", ""}},
        {"four characters keep their dot",
         versioned({{"InternalName", "AB.C"}, {"FileDescription", "d"}, {"FileVersion", "1"}}),
         "AB.OCX",
         {"OCX", "AB.C", "d", "1", ""}},
        {"no version resource", PeFixture{}, "N.EXE",
         {"EXE", "NOT MARKED", "Not Marked", "Not Marked", ""}},
        {"a value the resource lacks", versioned({{"InternalName", "Y.DLL"}}), "Y.DLL",
         {"DLL", "Y", "Not Marked", "Not Marked", ""}},
        {"the code page 1252 table", versioned({{"FileVersion", "3.0"}}, "040904E4"), "Z.DLL",
         {"DLL", "NOT MARKED", "Not Marked", "3.0", ""}},
        {"the language alone", versioned({{"FileVersion", "4.0"}}, "04090000"), "W.DLL",
         {"DLL", "NOT MARKED", "Not Marked", "4.0", ""}},
        {"another language's table is not read", versioned({{"FileVersion", "5.0"}}, "040704B0"),
         "V.DLL",
         {"DLL", "NOT MARKED", "Not Marked", "Not Marked", ""}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.title);
        TempDir dir;
        WriteWholeFile(dir.File(test.file), BuildPe(test.fixture));
        CModuleWalk walk;
        walk.Walk(dir.File(test.file));
        // The file named no-dpkg is never created in this directory.
        const std::vector<ModuleInfo> modules = CollectModules(walk, dir.File("no-dpkg"));
        ASSERT_EQ(modules.size(), 1u);
        EXPECT_EQ(modules[0].type, test.expected.type);
        EXPECT_EQ(modules[0].name, test.expected.name);
        EXPECT_EQ(modules[0].description, test.expected.description);
        EXPECT_EQ(modules[0].version, test.expected.version);
        EXPECT_EQ(modules[0].path, QString::fromStdString(dir.File(test.file)));
    }
}

TEST(PeWalk, AVersionResourceCutShortGivesNoValues) {
    TempDir dir;
    PeFixture fixture;
    fixture.hasVersion = true;
    fixture.version = {{"InternalName", "LONGNAME.DLL"}, {"FileVersion", "1.0"}};
    const std::string whole = BuildPe(fixture);
    WriteWholeFile(dir.File("C.DLL"), whole);
    // The uncut file is read first, so NotMarked after a cut can only come from the cut.
    // ReadVersionValues keeps InternalName's extension.
    EXPECT_EQ(ReadVersionValues(dir.File("C.DLL")).name, "LONGNAME.DLL");
    // Each cut leaves the headers whole and the resource partly outside the file.
    for (std::size_t cut = 0x200 + 40; cut < whole.size(); cut += 7) {
        WriteWholeFile(dir.File("C.DLL"), whole.substr(0, cut));
        // The cut length goes into the failure message to show which length was misread.
        EXPECT_EQ(ReadVersionValues(dir.File("C.DLL")).name, NotMarked) << cut;
    }
}

} // namespace
