// Link files: the URI of a label file on a PostgreSQL server, what is refused in it, and the
// small file on the disk that holds it, whole or not at all.
#include "../common/TempDir.h"

#include "recman/LinkFile.h"
#include "recman/Status.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace recman;

namespace {

// Held as a std::string so the cases can build file contents with + and string literals; every
// link file written below is expected to begin with it and a line end.
const std::string kMarker = kLinkFileMarker;

// The names of the entries of `folder`, sorted.
std::vector<std::string> Entries(const std::string& folder) {
    // directory_iterator skips "." and ".." and yields entries in no set order, so the names are
    // sorted before being compared with the literal lists below.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Sorting makes the result comparable with a sorted literal vector; the tests use it to prove
    // that no other file, such as a temporary one, is left in the folder.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A good URI is split into the connection URI with the labelfile parameter removed, the decoded
// name, and the URI unchanged. For example, "?labelfile=Main&sslmode=require&connect_timeout=5"
// keeps the other two parameters in their order, joined by '&'. When labelfile is the only
// parameter, the '?' goes too. The key matches in any case ("LabelFile"), and escapes decode, so
// "a%2Fb%3Fc%3Dd" gives "a/b?c=d" and "a%20" keeps its trailing blank.
TEST(LinkUri, GoodUrisSplitIntoConnectionAndLabelFile) {
    const struct {
        const char* uri;
        const char* connection;
        std::string labelFile;
    } cases[] = {
        {"postgresql://labels.example.org/catalog?labelfile=Cataloguing",
         "postgresql://labels.example.org/catalog", "Cataloguing"},
        {"postgres://labels.example.org:5433/catalog?sslmode=require&labelfile=Cataloguing",
         "postgres://labels.example.org:5433/catalog?sslmode=require", "Cataloguing"},
        {"postgresql://labels.example.org/catalog?labelfile=Main&sslmode=require&"
         "connect_timeout=5",
         "postgresql://labels.example.org/catalog?sslmode=require&connect_timeout=5", "Main"},
        {"postgresql:///catalog?host=%2Fvar%2Frun%2Fpostgresql&labelfile=Main",
         "postgresql:///catalog?host=%2Fvar%2Frun%2Fpostgresql", "Main"},
        {"postgresql://clerk@labels.example.org/catalog?labelfile=Main",
         "postgresql://clerk@labels.example.org/catalog", "Main"},
        {"postgresql://h1:5432,h2:5433/catalog?target_session_attrs=read-write&labelfile=X",
         "postgresql://h1:5432,h2:5433/catalog?target_session_attrs=read-write", "X"},
        {"postgresql://[::1]:5432/catalog?labelfile=X", "postgresql://[::1]:5432/catalog", "X"},
        {"postgresql://h/db?passfile=%2Fhome%2Fclerk%2F.pgpass&labelfile=X",
         "postgresql://h/db?passfile=%2Fhome%2Fclerk%2F.pgpass", "X"},
        {"postgresql://h/db?service=labels&labelfile=X", "postgresql://h/db?service=labels", "X"},
        {"postgresql://h/db?labelfile=B%C3%BCcher%20%26%20Co", "postgresql://h/db",
         "B\xc3\xbc"
         "cher & Co"},
        {"postgresql://h/db?labelfile=a%2Fb%3Fc%3Dd", "postgresql://h/db", "a/b?c=d"},
        {"postgresql://h/db?LabelFile=Upper", "postgresql://h/db", "Upper"},
        {"postgresql://h?labelfile=NoDatabase", "postgresql://h", "NoDatabase"},
        {"postgresql://h/db?labelfile=%E6%9B%B8%F0%9F%93%9A", "postgresql://h/db",
         "\xe6\x9b\xb8\xf0\x9f\x93\x9a"},
        {"postgresql://h/db?labelfile=a%20", "postgresql://h/db", "a "},
    };
    // A name of exactly kLabelFileNameMax bytes is the longest accepted; the refusal test shows
    // that one byte more is refused.
    std::string longest = "postgresql://h/db?labelfile=" + std::string(kLabelFileNameMax, 'n');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        LinkTarget target;
        // ASSERT ends the test on a failed parse, so the checks below never read a target left
        // half filled.
        ASSERT_EQ(ParseLinkUri(c.uri, target), Status::Success);
        EXPECT_EQ(target.connectionUri, c.connection);
        EXPECT_EQ(target.labelFile, c.labelFile);
        // linkUri holds the input as given, not a URI rebuilt from the two parts.
        EXPECT_EQ(target.linkUri, c.uri);
    }
    LinkTarget target;
    // Checked outside the table because the longest URI is built at run time from
    // kLabelFileNameMax.
    EXPECT_EQ(ParseLinkUri(longest, target), Status::Success);
    EXPECT_EQ(target.labelFile.size(), kLabelFileNameMax);
}

// Every refused URI gives NotAnEngineFile and leaves all three fields as they were, so a failed
// parse never hands back part of a target. The scheme must be "postgresql" or "postgres" in lower
// case. A password is refused in the user part or as a parameter, even when empty, in capitals or
// with an escaped key. The name length counts decoded bytes: 31 + 2 + 31 = 64 bytes from the
// escaped case, which that case expects to be over kLabelFileNameMax.
TEST(LinkUri, BadUrisAreRefusedAndLeaveTheTargetAlone) {
    const struct {
        const char* what;
        std::string uri;
    } cases[] = {
        {"empty", ""},
        {"another scheme", "http://labels.example.org/catalog?labelfile=X"},
        {"scheme in capitals", "POSTGRESQL://h/db?labelfile=X"},
        {"one slash", "postgresql:/h/db?labelfile=X"},
        {"a key=value string", "host=h dbname=db labelfile=X"},
        {"no query", "postgresql://h/db"},
        {"no labelfile", "postgresql://h/db?sslmode=require"},
        {"empty labelfile", "postgresql://h/db?labelfile="},
        {"empty labelfile before others", "postgresql://h/db?labelfile=&sslmode=require"},
        {"labelfile twice", "postgresql://h/db?labelfile=A&labelfile=B"},
        {"name too long", "postgresql://h/db?labelfile=" + std::string(kLabelFileNameMax + 1, 'n')},
        {"name too long once decoded", "postgresql://h/db?labelfile=" + std::string(31, 'n') +
                                           std::string("%C3%BC") + std::string(31, 'n')},
        {"line feed in the name", "postgresql://h/db?labelfile=a%0Ab"},
        {"tab in the name", "postgresql://h/db?labelfile=a%09b"},
        {"delete in the name", "postgresql://h/db?labelfile=a%7F"},
        {"C1 control in the name", "postgresql://h/db?labelfile=a%C2%85"},
        {"zero byte in the name", "postgresql://h/db?labelfile=a%00b"},
        {"byte that is not UTF-8", "postgresql://h/db?labelfile=a%FF"},
        {"UTF-8 cut short", "postgresql://h/db?labelfile=a%C3"},
        {"overlong UTF-8", "postgresql://h/db?labelfile=%C0%AF"},
        {"UTF-16 surrogate", "postgresql://h/db?labelfile=%ED%A0%80"},
        {"above U+10FFFF", "postgresql://h/db?labelfile=%F4%90%80%80"},
        {"escape cut short", "postgresql://h/db?labelfile=a%4"},
        {"escape of no hex", "postgresql://h/db?labelfile=a%GG"},
        {"percent at the end", "postgresql://h/db?labelfile=a%"},
        {"broken escape outside the query", "postgresql://h/d%ZZb?labelfile=X"},
        {"password after the user", "postgresql://clerk:secret@h/db?labelfile=X"},
        {"empty password after the user", "postgresql://clerk:@h/db?labelfile=X"},
        {"password parameter", "postgresql://h/db?password=secret&labelfile=X"},
        {"empty password parameter", "postgresql://h/db?labelfile=X&password="},
        {"password parameter in capitals", "postgresql://h/db?PASSWORD=secret&labelfile=X"},
        {"password parameter escaped", "postgresql://h/db?pass%77ord=secret&labelfile=X"},
        {"database name that is a URI",
         "postgresql://h/?dbname=postgresql%3A%2F%2Fu%3Ap%40h%2Fdb&labelfile=X"},
        {"database name that is a key=value string",
         "postgresql://h/?dbname=host%3Dh%20password%3Dp&labelfile=X"},
        {"space", "postgresql://h/db?labelfile=A B"},
        {"line feed", "postgresql://h/db?labelfile=A\nB"},
        {"fragment", "postgresql://h/db?labelfile=A#B"},
        {"parameter without a value", "postgresql://h/db?sslmode&labelfile=X"},
        {"empty parameter", "postgresql://h/db?sslmode=require&&labelfile=X"},
        {"trailing ampersand", "postgresql://h/db?labelfile=X&"},
        {"parameter without a key", "postgresql://h/db?=require&labelfile=X"},
        {"two equal signs", "postgresql://h/db?labelfile=X=Y"},
        {"far too long",
         "postgresql://h/db?labelfile=X&application_name=" + std::string(5000, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Sentinel values in all three fields show any write that a failed parse makes to the
        // target.
        LinkTarget target{"untouched", "untouched", "untouched"};
        // The URI is streamed on failure because the trace shows only the case description.
        EXPECT_EQ(ParseLinkUri(c.uri, target), Status::NotAnEngineFile) << c.uri;
        EXPECT_EQ(target.connectionUri, "untouched");
        EXPECT_EQ(target.labelFile, "untouched");
        EXPECT_EQ(target.linkUri, "untouched");
    }
}

// MakeLinkUri adds labelfile after '&' when the connection URI already has a query, and after '?'
// when it has none. It adds nothing between a bare trailing '?' and the parameter. The name is
// percent-escaped, so '/', '?', '=', '#', '%', blanks, '&' and non-ASCII bytes cannot break the
// query. A case with a null uri checks only that the result parses back, here a name of
// kLabelFileNameMax '~' bytes, which pass unescaped.
TEST(LinkUri, MadeUrisGiveBackTheirParts) {
    const struct {
        const char* connection;
        std::string labelFile;
        const char* uri;
    } cases[] = {
        {"postgresql://h/db", "Cataloguing", "postgresql://h/db?labelfile=Cataloguing"},
        {"postgresql://h/db?sslmode=require", "Main",
         "postgresql://h/db?sslmode=require&labelfile=Main"},
        {"postgresql://h/db?", "Main", "postgresql://h/db?labelfile=Main"},
        {"postgres:///db?host=%2Ftmp",
         "B\xc3\xbc"
         "cher & Co",
         "postgres:///db?host=%2Ftmp&labelfile=B%C3%BCcher%20%26%20Co"},
        {"postgresql://h/db", "a/b?c=d#e%", "postgresql://h/db?labelfile=a%2Fb%3Fc%3Dd%23e%25"},
        {"postgresql://h/db", std::string(kLabelFileNameMax, '~'), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labelFile);
        // The result is checked against the expected text when there is one, and then always
        // parsed back, so building and parsing are tested as a pair.
        const std::string uri = MakeLinkUri(c.connection, c.labelFile);
        if (c.uri) {
            EXPECT_EQ(uri, c.uri);
        }
        LinkTarget target;
        ASSERT_EQ(ParseLinkUri(uri, target), Status::Success) << uri;
        EXPECT_EQ(target.labelFile, c.labelFile);
        const std::string connection = c.connection;
        EXPECT_EQ(target.connectionUri, connection.back() == '?'
                                            ? connection.substr(0, connection.size() - 1)
                                            : connection);
    }
}

// Written files hold exactly two lines: the marker, then the URI. When the parts are set, the URI
// is built from them. When only linkUri is set, it is written as given, and its parameters keep
// their order. IsLinkFile and ReadLinkFile then both accept each file, and the read target matches
// a direct parse of the written line.
TEST(LinkFile, WrittenFileReadsBack) {
    TempDir dir;
    // umask can be read only by setting it. It is set to 0 and put back at once, so the files
    // below are created under the original mask.
    const mode_t umask = ::umask(0);
    ::umask(umask);
    const struct {
        const char* what;
        LinkTarget target;
        const char* written; // the second line
    } cases[] = {
        {"from its parts",
         {"postgresql://labels.example.org/catalog", "Cataloguing", ""},
         "postgresql://labels.example.org/catalog?labelfile=Cataloguing"},
        {"as written, parameters in their order",
         {"", "", "postgres://h/db?labelfile=Main&sslmode=require"},
         "postgres://h/db?labelfile=Main&sslmode=require"},
        {"name needing escapes",
         {"postgresql:///db?host=%2Ftmp", "Bücher & Co", ""},
         "postgresql:///db?host=%2Ftmp&labelfile=B%C3%BCcher%20%26%20Co"},
    };
    // Numbered names give each case a fresh path, so every write here creates a new file.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("link" + std::to_string(++n) + ".lbl");
        ASSERT_EQ(WriteLinkFile(path, c.target, false), Status::Success);
        EXPECT_EQ(ReadWholeFile(path), kMarker + "\n" + c.written + "\n");
        EXPECT_TRUE(IsLinkFile(path));
        LinkTarget read;
        ASSERT_EQ(ReadLinkFile(path, read), Status::Success);
        EXPECT_EQ(read.linkUri, c.written);
        LinkTarget expected;
        ASSERT_EQ(ParseLinkUri(c.written, expected), Status::Success);
        EXPECT_EQ(read.connectionUri, expected.connectionUri);
        EXPECT_EQ(read.labelFile, expected.labelFile);
        // Only targets given as parts can be compared field by field; the case given as a whole
        // URI has empty parts.
        if (!c.target.labelFile.empty()) {
            EXPECT_EQ(read.labelFile, c.target.labelFile);
            EXPECT_EQ(read.connectionUri, c.target.connectionUri);
        }
        // The mode of any new file, readable by the other users unless the umask says no.
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The mask 07777 drops the file type bits and keeps the permission and special bits. Under
        // a umask of 022 the file must be 0644, and under 077 it must be 0600.
        EXPECT_EQ(info.st_mode & 07777, 0666 & ~umask);
    }
    // Exactly the three written files remain, so the writes leave no temporary file behind.
    EXPECT_EQ(Entries(dir.Path()),
              (std::vector<std::string>{"link1.lbl", "link2.lbl", "link3.lbl"}));
}

// Every combination of "file exists" and "replace allowed" is tried. Only an existing file without
// replace is refused, with FileAlreadyExists, and it keeps its old contents. Replace on a missing
// path simply creates the file.
TEST(LinkFile, ReplaceRules) {
    const LinkTarget oldTarget{"postgresql://old/db", "Old", ""};
    const LinkTarget newTarget{"postgresql://new/db", "New", ""};
    const struct {
        const char* what;
        bool exists;
        bool replace;
        int status;
        const char* labelFileAfter;
    } cases[] = {
        {"new file", false, false, Status::Success, "New"},
        {"new file, replace allowed", false, true, Status::Success, "New"},
        {"existing file kept", true, false, Status::FileAlreadyExists, "Old"},
        {"existing file replaced", true, true, Status::Success, "New"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder per case, so whether shared.lbl exists depends only on c.exists.
        TempDir dir;
        const std::string path = dir.File("shared.lbl");
        if (c.exists) {
            ASSERT_EQ(WriteLinkFile(path, oldTarget, false), Status::Success);
        }
        EXPECT_EQ(WriteLinkFile(path, newTarget, c.replace), c.status);
        LinkTarget read;
        ASSERT_EQ(ReadLinkFile(path, read), Status::Success);
        EXPECT_EQ(read.labelFile, c.labelFileAfter);
        // Nothing is left beside it.
        EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"shared.lbl"});
    }
}

TEST(LinkFile, OtherFileIsReplacedOnlyWhenAllowed) {
    TempDir dir;
    const std::string path = dir.File("catalog.lbl");
    // The length 16 keeps the zero byte at the end of the literal, which a conversion from a C
    // string would cut off.
    WriteWholeFile(path, std::string("SQLite format 3\0", 16) + "rest of a label file");
    const LinkTarget target{"postgresql://h/db", "Main", ""};
    // A file of another kind counts as existing: without replace it is refused, and its bytes stay
    // exactly as they were.
    EXPECT_EQ(WriteLinkFile(path, target, false), Status::FileAlreadyExists);
    EXPECT_EQ(ReadWholeFile(path), std::string("SQLite format 3\0", 16) + "rest of a label file");
    // With replace allowed, the file is overwritten whatever it held before.
    EXPECT_EQ(WriteLinkFile(path, target, true), Status::Success);
    EXPECT_TRUE(IsLinkFile(path));
}

// Each of these writes fails with its status and leaves the folder exactly as it was. A folder in
// the way gives FileAlreadyExists without replace, and CreateError with replace, because a file
// cannot take its place. A missing parent folder gives CreateError. A target that breaks the URI
// rules gives NotAnEngineFile before any file appears.
TEST(LinkFile, WritesThatCannotBeDone) {
    TempDir dir;
    ASSERT_TRUE(std::filesystem::create_directory(dir.File("folder.lbl")));
    const LinkTarget good{"postgresql://h/db", "Main", ""};
    const struct {
        const char* what;
        std::string path;
        LinkTarget target;
        bool replace;
        int status;
    } cases[] = {
        {"folder missing", dir.File("missing/x.lbl"), good, false, Status::CreateError},
        {"a folder in the way, replacing", dir.File("folder.lbl"), good, true, Status::CreateError},
        {"a folder in the way", dir.File("folder.lbl"), good, false, Status::FileAlreadyExists},
        {"password in the URI",
         dir.File("p.lbl"),
         {"", "", "postgresql://u:pw@h/db?labelfile=X"},
         false,
         Status::NotAnEngineFile},
        {"password parameter",
         dir.File("p.lbl"),
         {"postgresql://h/db?password=pw", "X", ""},
         false,
         Status::NotAnEngineFile},
        {"no label file name",
         dir.File("p.lbl"),
         {"postgresql://h/db", "", ""},
         false,
         Status::NotAnEngineFile},
        {"control character in the name",
         dir.File("p.lbl"),
         {"postgresql://h/db", "a\nb", ""},
         false,
         Status::NotAnEngineFile},
        {"not a PostgreSQL URI",
         dir.File("p.lbl"),
         {"mysql://h/db", "X", ""},
         false,
         Status::NotAnEngineFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WriteLinkFile(c.path, c.target, c.replace), c.status);
        // Only the prepared folder is listed after each case, so no partial p.lbl and no temporary
        // file remain.
        EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"folder.lbl"});
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.lbl")));
}

// IsLinkFile looks only at the marker line: a file starts with the exact marker and a line end,
// from byte 0, with no byte order mark, blank or change of case. ReadLinkFile also needs exactly
// one valid URI line. CR LF, a missing last line end, blanks around the URI and blank lines after
// it are accepted. A blank line before the URI, a second URI, or any size over kLinkFileMaxSize is
// refused. "binary after the marker" is therefore a link file that cannot be read.
TEST(LinkFile, HostileContents) {
    const std::string uri = "postgresql://labels.example.org/catalog?labelfile=Cataloguing";
    std::string binary;
    // 600 bytes from a fixed formula, so the contents are the same on every run.
    for (int i = 0; i < 600; ++i) {
        binary += static_cast<char>((i * 37 + 11) & 0xff);
    }
    // The plain form padded with line ends up to exactly kLinkFileMaxSize bytes. Trailing blank
    // lines are accepted, so this case and the next one differ only by the one byte that puts the
    // next one over the limit.
    const std::string exactlyFull = [&] {
        std::string text = kMarker + "\n" + uri + "\n";
        text.resize(kLinkFileMaxSize, '\n');
        return text;
    }();
    const struct {
        const char* what;
        std::string content;
        bool isLink;
        int status;
    } cases[] = {
        {"the plain form", kMarker + "\n" + uri + "\n", true, Status::Success},
        {"no line end after the URI", kMarker + "\n" + uri, true, Status::Success},
        {"CR LF line ends", kMarker + "\r\n" + uri + "\r\n", true, Status::Success},
        {"blanks around the URI and blank lines after", kMarker + "\n \t" + uri + " \n\n \n", true,
         Status::Success},
        {"exactly the largest size", exactlyFull, true, Status::Success},
        {"one byte over the largest size", exactlyFull + "\n", false, Status::NotAnEngineFile},
        {"huge", kMarker + "\n" + uri + "\n" + std::string(1 << 20, '\n'), false,
         Status::NotAnEngineFile},
        {"empty", "", false, Status::NotAnEngineFile},
        {"binary", binary, false, Status::NotAnEngineFile},
        {"binary after the marker", kMarker + "\n" + binary, true, Status::NotAnEngineFile},
        {"a label file of the disk", std::string("SQLite format 3\0", 16) + binary, false,
         Status::NotAnEngineFile},
        {"marker only", kMarker + "\n", true, Status::NotAnEngineFile},
        {"marker without a line end", kMarker, false, Status::NotAnEngineFile},
        {"marker of another version", "tagdesk label file link 12\n" + uri + "\n", false,
         Status::NotAnEngineFile},
        {"marker after a byte order mark", "\xef\xbb\xbf" + kMarker + "\n" + uri + "\n", false,
         Status::NotAnEngineFile},
        {"marker after a blank", " " + kMarker + "\n" + uri + "\n", false, Status::NotAnEngineFile},
        {"marker in capitals", "TAGDESK LABEL FILE LINK 1\n" + uri + "\n", false,
         Status::NotAnEngineFile},
        {"blank line before the URI", kMarker + "\n\n" + uri + "\n", true, Status::NotAnEngineFile},
        {"a second URI", kMarker + "\n" + uri + "\n" + uri + "\n", true, Status::NotAnEngineFile},
        {"zero byte after the URI", kMarker + "\n" + uri + std::string(1, '\0') + "\n", true,
         Status::NotAnEngineFile},
        {"empty labelfile", kMarker + "\npostgresql://h/db?labelfile=\n", true,
         Status::NotAnEngineFile},
        {"no labelfile", kMarker + "\npostgresql://h/db\n", true, Status::NotAnEngineFile},
        {"password", kMarker + "\npostgresql://clerk:secret@h/db?labelfile=X\n", true,
         Status::NotAnEngineFile},
        {"password parameter", kMarker + "\npostgresql://h/db?labelfile=X&password=secret\n", true,
         Status::NotAnEngineFile},
        {"not a URI", kMarker + "\nhello\n", true, Status::NotAnEngineFile},
    };
    TempDir dir;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.File("hostile" + std::to_string(++n) + ".lbl");
        WriteWholeFile(path, c.content);
        // Confirms that the whole content, zero bytes included, reached the disk, so a wrong
        // answer below comes from the reading and not the writing.
        ASSERT_EQ(ReadWholeFile(path).size(), c.content.size());
        EXPECT_EQ(IsLinkFile(path), c.isLink);
        LinkTarget target{"untouched", "untouched", "untouched"};
        EXPECT_EQ(ReadLinkFile(path, target), c.status);
        // A successful read must give the parts of the one URI used in every accepted case.
        if (c.status == Status::Success) {
            EXPECT_EQ(target.connectionUri, "postgresql://labels.example.org/catalog");
            EXPECT_EQ(target.labelFile, "Cataloguing");
            EXPECT_EQ(target.linkUri, uri);
        } else {
            // On failure the target keeps its sentinel, as with a failed parse.
            EXPECT_EQ(target.labelFile, "untouched");
        }
        // Reading never changes the file.
        EXPECT_EQ(ReadWholeFile(path), c.content);
    }
}

// A symbolic link to a link file is followed. Anything missing gives FileNotFound: a dangling
// link, a missing folder, a path below a regular file, an empty path. Things that exist but are
// not regular files give NotAnEngineFile: a FIFO, a folder, a device.
TEST(LinkFile, ThingsThatAreNotFiles) {
    TempDir dir;
    const std::string link = dir.File("real.lbl");
    ASSERT_EQ(WriteLinkFile(link, {"postgresql://h/db", "Main", ""}, false), Status::Success);
    // symlink takes the target first and then the new link's path.
    ASSERT_EQ(::symlink(link.c_str(), dir.File("alias.lbl").c_str()), 0);
    ASSERT_EQ(::symlink(dir.File("gone").c_str(), dir.File("dangling.lbl").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.File("fifo.lbl").c_str(), 0600), 0);
    ASSERT_TRUE(std::filesystem::create_directory(dir.File("folder.lbl")));
    const struct {
        const char* what;
        std::string path;
        bool isLink;
        int status;
    } cases[] = {
        {"symbolic link to a link file", dir.File("alias.lbl"), true, Status::Success},
        {"dangling symbolic link", dir.File("dangling.lbl"), false, Status::FileNotFound},
        {"missing", dir.File("missing.lbl"), false, Status::FileNotFound},
        {"in a missing folder", dir.File("missing/x.lbl"), false, Status::FileNotFound},
        {"below a file", link + "/x.lbl", false, Status::FileNotFound},
        {"empty path", "", false, Status::FileNotFound},
        // A FIFO with no writer would block a plain open; neither call may wait on it.
        {"FIFO", dir.File("fifo.lbl"), false, Status::NotAnEngineFile},
        {"folder", dir.File("folder.lbl"), false, Status::NotAnEngineFile},
        {"device", "/dev/zero", false, Status::NotAnEngineFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsLinkFile(c.path), c.isLink);
        LinkTarget target;
        EXPECT_EQ(ReadLinkFile(c.path, target), c.status);
    }
}

// A file its reader may not open gives PermissionError, and IsLinkFile answers false for it. The
// folder is set to 0755 so the other user can reach the file, and the refusal comes only from the
// file's own mode, 0600.
TEST(LinkFile, UnreadableFileIsNoAccess) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    const std::string path = dir.File("private.lbl");
    ASSERT_EQ(WriteLinkFile(path, {"postgresql://h/db", "Main", ""}, false), Status::Success);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    // Root reads every file: the reading is done by a child that is nobody.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Groups are dropped before the user, because once setresuid gives up root the group calls
        // would fail. The switch happens only under root; another user already lacks access to a
        // 0600 file it does not own.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
             ::setresuid(65534, 65534, 65534) != 0)) {
            ::_exit(100);
        }
        // _exit ends the child without running exit handlers or flushing stdio buffers copied from
        // the parent, so test output is not written twice.
        LinkTarget target;
        const int status = ReadLinkFile(path, target);
        const bool isLink = IsLinkFile(path);
        ::_exit(status == Status::PermissionError && !isLink ? 0 : 101);
    }
    int wait = 0;
    // The child's answer comes only through its exit status; a child that ended by a signal fails
    // the WIFEXITED check.
    ASSERT_EQ(::waitpid(child, &wait, 0), child);
    ASSERT_TRUE(WIFEXITED(wait));
    EXPECT_EQ(WEXITSTATUS(wait), 0) << "100: could not become nobody; 101: wrong answer";
    // Its owner still reads it.
    LinkTarget target;
    EXPECT_EQ(ReadLinkFile(path, target), Status::Success);
}
