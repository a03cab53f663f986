// The module walk over ELF files: our own program on this machine, and files made by
// ElfBuilder.h for the dynamic linker's search order.
#include "ElfBuilder.h"

#include "../common/TempDir.h"

#include "about/CModuleWalk.h"
#include "about/ElfImage.h"
#include "about/ModuleInfo.h"
#include "about/VersionValues.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

// Returns file names in the order the walk listed them, so comparisons check that order as well as
// presence.
std::vector<std::string> Names(const CModuleWalk& walk) {
    std::vector<std::string> names;
    for (const WalkedModule& module : walk.Modules()) {
        names.push_back(module.fileName);
    }
    return names;
}

// A search without the machine's folders, cache or environment.
LibrarySearch Isolated(const TempDir& dir, std::vector<std::string> defaults = {}) {
    LibrarySearch search;
    // Nothing here writes this cache file, so no entry can come from the machine's cache.
    search.cachePath = dir.File("no-cache");
    search.defaultFolders = std::move(defaults);
    return search;
}

void Write(const std::string& path, const ElfFixture& fixture) {
    // Fixtures sit in subfolders such as bin/ and system/, which must exist before the write.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteWholeFile(path, BuildElf(fixture));
}

TEST(ElfWalk, OurProgramNeedsQtSqliteAndTheCLibraryEachListedOnce) {
    CModuleWalk walk;
    // No LibrarySearch is given, so this walk of the real program depends on the libraries
    // installed on the machine.
    ASSERT_EQ(walk.WalkFrom(TAGDESK_PROGRAM), CModuleWalk::Image);
    const std::vector<std::string> names = Names(walk);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(walk.Modules().front().path, TAGDESK_PROGRAM);
    for (const char* library : {"libQt6Core.so.6", "libsqlite3.so.0", "libc.so.6"}) {
        EXPECT_EQ(std::count(names.begin(), names.end(), library), 1) << library;
    }
    std::vector<std::string> paths;
    for (const WalkedModule& module : walk.Modules()) {
        // Canonical paths fold links and relative forms together, so after sorting, a file reached
        // twice shows up as two equal neighbours.
        paths.push_back(std::filesystem::canonical(module.path).string());
    }
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(std::adjacent_find(paths.begin(), paths.end()), paths.end())
        << "a file is listed twice";
}

TEST(ElfWalk, OurProgramIsAnExecutableAndItsLibrariesSharedObjects) {
    CModuleWalk walk;
    walk.WalkFrom(TAGDESK_PROGRAM);
    const std::vector<ModuleInfo> modules = CollectModules(walk);
    // More than three rows means the program plus at least the Qt, SQLite and C libraries.
    ASSERT_GT(modules.size(), 3u);
    EXPECT_EQ(modules[0].type, "EXE");
    EXPECT_EQ(modules[0].name, "TAGDESK");
    EXPECT_EQ(modules[0].version, TAGDESK_VERSION);
    const auto core = std::find_if(modules.begin(), modules.end(), [](const ModuleInfo& module) {
        return module.path.endsWith(QLatin1String("/libQt6Core.so.6"));
    });
    ASSERT_NE(core, modules.end());
    EXPECT_EQ(core->type, "SO");
    // The name is the library's file name without its version suffix, in capitals.
    EXPECT_EQ(core->name, "LIBQT6CORE.SO");
    // The version is the real file's: libQt6Core.so.6 leads to libQt6Core.so.6.x.y.
    EXPECT_TRUE(core->version.startsWith(QLatin1String("6."))) << core->version.toStdString();
    EXPECT_NE(core->description, QString::fromLatin1(NotMarked)); // libqt6core6's description
}

struct SearchCase {
    const char* title;
    ElfFixture program;            // needs libneed.so
    std::vector<std::string> has;  // folders (below the test folder) holding libneed.so
    std::string libraryPath;       // LD_LIBRARY_PATH, folders below the test folder
    std::vector<std::string> defaults;
    std::string expected; // the folder the walk takes it from; empty: not found
};

TEST(ElfWalk, LibrariesAreFoundInTheDynamicLinkersOrder) {
    // Every case's program needs libneed.so; an @ in its paths stands for the test's temporary
    // folder and is replaced by local below.
    const auto program = [](std::string rpath, std::string runPath) {
        ElfFixture fixture;
        fixture.program = true;
        fixture.needed = {"libneed.so"};
        fixture.rpath = std::move(rpath);
        fixture.runPath = std::move(runPath);
        return fixture;
    };
    // In the first case libneed.so lies in r, l and d; DT_RPATH names r, LD_LIBRARY_PATH names l
    // and the defaults name d, and r wins. In the second case a DT_RUNPATH hides r, and l wins
    // because it is searched before u.
    const SearchCase cases[] = {
        {"DT_RPATH before LD_LIBRARY_PATH", program("@/r", ""), {"r", "l", "d"}, "l", {"d"}, "r"},
        {"with DT_RUNPATH, DT_RPATH does not count", program("@/r", "@/u"), {"r", "l", "u"}, "l",
         {}, "l"},
        {"DT_RUNPATH after LD_LIBRARY_PATH", program("", "@/u"), {"u", "d"}, "l", {"d"}, "u"},
        {"the default folders last", program("", ""), {"d"}, "l", {"d"}, "d"},
        {"$ORIGIN is the program's folder", program("$ORIGIN/lib", ""), {"bin/lib"}, "", {},
         "bin/lib"},
        {"${ORIGIN} too", program("", "${ORIGIN}/../x"), {"x"}, "", {}, "x"},
        {"nowhere", program("@/r", ""), {"elsewhere"}, "l", {"d"}, ""},
    };
    for (const SearchCase& test : cases) {
        SCOPED_TRACE(test.title);
        TempDir dir;
        const auto local = [&dir](std::string text) {
            // Replaces every @, searching again from the start after each replacement.
            for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@')) {
                text.replace(at, 1, dir.Path());
            }
            return text;
        };
        ElfFixture fixture = test.program;
        fixture.rpath = local(fixture.rpath);
        fixture.runPath = local(fixture.runPath);
        // The program lives in bin/, so $ORIGIN/lib means bin/lib and ${ORIGIN}/../x means x.
        Write(dir.File("bin/app"), fixture);
        for (const std::string& folder : test.has) {
            Write(dir.File(folder + "/libneed.so"), {});
        }
        LibrarySearch search = Isolated(dir);
        if (!test.libraryPath.empty()) {
            search.libraryPath = dir.File(test.libraryPath);
        }
        for (const std::string& folder : test.defaults) {
            search.defaultFolders.push_back(dir.File(folder));
        }
        CModuleWalk walk(search);
        ASSERT_EQ(walk.Walk(dir.File("bin/app")), CModuleWalk::Image);
        // When the library is found nowhere, the walk still succeeds and lists only the program.
        if (test.expected.empty()) {
            EXPECT_EQ(walk.Modules().size(), 1u);
            continue;
        }
        ASSERT_EQ(walk.Modules().size(), 2u);
        EXPECT_EQ(std::filesystem::canonical(walk.Modules()[1].path),
                  std::filesystem::canonical(dir.File(test.expected + "/libneed.so")));
    }
}

// The program's DT_RPATH names private/, the only home of libdeep.so, and libmiddle.so comes from
// the default system/ folder. Without its own DT_RUNPATH, libmiddle.so inherits that DT_RPATH and
// libdeep.so is found. With a DT_RUNPATH, even one pointing nowhere, the inherited path is ignored
// and libdeep.so is left out.
TEST(ElfWalk, ADependencySearchesTheDtRpathOfWhatNeededItUnlessItHasADtRunpath) {
    for (const bool runPath : {false, true}) {
        SCOPED_TRACE(runPath ? "middle library with DT_RUNPATH" : "middle library without");
        TempDir dir;
        ElfFixture app;
        app.program = true;
        app.needed = {"libmiddle.so"};
        app.rpath = dir.File("private");
        Write(dir.File("app"), app);
        ElfFixture middle;
        middle.needed = {"libdeep.so"};
        middle.runPath = runPath ? dir.File("nowhere") : "";
        Write(dir.File("system/libmiddle.so"), middle);
        Write(dir.File("private/libdeep.so"), {});
        CModuleWalk walk(Isolated(dir, {dir.File("system")}));
        walk.Walk(dir.File("app"));
        const std::vector<std::string> expected =
            runPath ? std::vector<std::string>{"app", "libmiddle.so"}
                    : std::vector<std::string>{"app", "libmiddle.so", "libdeep.so"};
        EXPECT_EQ(Names(walk), expected);
    }
}

TEST(ElfWalk, CyclesEndAndMissingOrForeignLibrariesAreSkipped) {
    TempDir dir;
    ElfFixture app;
    app.program = true;
    // libmissing.so exists nowhere and libarm.so is built for another machine, so neither appears
    // in the expected list.
    app.needed = {"liba.so", "libmissing.so", "libarm.so", "libb.so"};
    Write(dir.File("app"), app);
    ElfFixture a;
    a.soName = "liba.so";
    a.needed = {"libb.so"};
    Write(dir.File("lib/liba.so"), a);
    ElfFixture b;
    b.soName = "libb.so";
    // liba and libb need each other and libc2 needs libb back, so the walk must stop at files it
    // has already listed; libb.so, needed three times, gets one row.
    b.needed = {"liba.so", "libc2.so"};
    Write(dir.File("lib/libb.so"), b);
    ElfFixture c;
    c.needed = {"libb.so"};
    Write(dir.File("lib/libc2.so"), c);
    ElfFixture arm;
    arm.machine = 183; // AArch64: the linker would pass it by
    Write(dir.File("lib/libarm.so"), arm);
    CModuleWalk walk(Isolated(dir, {dir.File("lib")}));
    EXPECT_EQ(walk.Walk(dir.File("app")), CModuleWalk::Image);
    EXPECT_EQ(Names(walk), (std::vector<std::string>{"app", "liba.so", "libb.so", "libc2.so"}));
}

TEST(ElfWalk, TheLinkersCacheComesBeforeTheDefaultFolders) {
    TempDir dir;
    ElfFixture app;
    app.program = true;
    app.needed = {"libcached.so.1"};
    Write(dir.File("app"), app);
    Write(dir.File("cached/libcached.so.1"), {});
    Write(dir.File("default/libcached.so.1"), {});
    // A cache in ldconfig's current form with one entry.
    const std::string key = "libcached.so.1";
    const std::string value = dir.File("cached/libcached.so.1");
    // The cache has a 20-byte signature, the entry count at 20 and a 48-byte header. Its single
    // 24-byte entry at 48 holds flags, then the offsets of its key and value, then a zero 8-byte
    // field at 64. Strings start at 72, so the key is at 72 and the value at 87, which is 72 plus
    // 14 characters and a NUL.
    std::string cache = "glibc-ld.so.cache1.1";
    pe_builder::Put(cache, 20, 1, 4);
    const std::size_t strings = 48 + 24;
    pe_builder::Put(cache, 48, 0x0303, 4);
    pe_builder::Put(cache, 52, strings, 4);
    pe_builder::Put(cache, 56, strings + key.size() + 1, 4);
    pe_builder::Put(cache, 64, 0, 8);
    cache.resize(strings, '\0');
    cache += key + '\0' + value + '\0';
    WriteWholeFile(dir.File("ld.so.cache"), cache);

    // The same library also lies in the default folder; the walk must take the cache's path
    // instead.
    LibrarySearch search = Isolated(dir, {dir.File("default")});
    search.cachePath = dir.File("ld.so.cache");
    CModuleWalk walk(search);
    walk.Walk(dir.File("app"));
    ASSERT_EQ(walk.Modules().size(), 2u);
    // The path is compared exactly as the cache stores it.
    EXPECT_EQ(walk.Modules()[1].path, value);
}

TEST(ElfWalk, LibrariesWithoutOurNoteTakeTheirValuesFromTheirNamesAndPackage) {
    TempDir dir;
    ElfFixture library;
    library.soName = "libfoo.so.3";
    Write(dir.File("lib/libfoo.so.3.1.4"), library);
    // libfoo.so.3 is a link to the real file, whose name carries the full version 3.1.4 expected
    // below.
    std::filesystem::create_symlink("libfoo.so.3.1.4", dir.File("lib/libfoo.so.3"));
    ElfFixture noted;
    noted.soName = "libbar.so.1";
    noted.note = {{"InternalName", "bar.dll"}, {"FileDescription", "Bar"}, {"FileVersion", "7"}};
    Write(dir.File("lib/libbar.so.1"), noted);
    Write(dir.File("lib/libbare.so"), {});
    ElfFixture app;
    app.program = true;
    app.needed = {"libfoo.so.3", "libbar.so.1", "libbare.so"};
    Write(dir.File("app"), app);
    // A dpkg database that knows the first library through its link.
    std::filesystem::create_directories(dir.File("dpkg/info"));
    // The package's list names the link, not the real file, and the status file holds another
    // package first, so the description must come from the matching entry's first line.
    WriteWholeFile(dir.File("dpkg/info/libfoo3:amd64.list"),
                   "/.\n" + dir.File("lib") + "\n" + dir.File("lib/libfoo.so.3") + "\n");
    WriteWholeFile(dir.File("dpkg/status"), "Package: other\nDescription: Not this one\n\n"
                                            "Package: libfoo3\nStatus: install ok installed\n"
                                            "Description: Foo library, runtime\n more text\n");
    CModuleWalk walk(Isolated(dir, {dir.File("lib")}));
    walk.Walk(dir.File("app"));
    const std::vector<ModuleInfo> modules = CollectModules(walk, dir.File("dpkg"));
    ASSERT_EQ(modules.size(), 4u);
    const auto row = [](const ModuleInfo& m) {
        return std::vector<QString>{m.type, m.name, m.description, m.version};
    };
    // The program and libbare.so have no note, no package and no versioned name, so every value
    // reads Not Marked.
    EXPECT_EQ(row(modules[0]),
              (std::vector<QString>{"EXE", "NOT MARKED", "Not Marked", "Not Marked"}));
    EXPECT_EQ(row(modules[1]),
              (std::vector<QString>{"SO", "LIBFOO.SO", "Foo library, runtime", "3.1.4"}));
    // libbar.so.1 takes its values from its note: the InternalName loses its extension and is put
    // in capitals.
    EXPECT_EQ(row(modules[2]), (std::vector<QString>{"SO", "BAR", "Bar", "7"}));
    EXPECT_EQ(row(modules[3]),
              (std::vector<QString>{"SO", "NOT MARKED", "Not Marked", "Not Marked"}));
}

} // namespace
