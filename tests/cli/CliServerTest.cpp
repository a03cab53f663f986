// The command-line companion on label files kept on a PostgreSQL server: made with
// create --server, then worked on through their link files like any other.
#include "../common/RunProgram.h"
#include "../common/TempDir.h"
#include "PgTestServer.h"

#include "recman/LinkFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

ProgramResult Cli(const std::vector<std::string>& arguments) {
    return RunProgram(TAGDESK_CLI, arguments);
}

// A label file name of this run's own on the shared test server.
std::string UniqueName(const std::string& base) {
    return base + "_" + std::to_string(::getpid());
}

} // namespace

TEST(CliServer, MakesAServerLabelFileAndWorksOnItThroughTheLink) {
    TempDir dir;
    const std::string link = dir.File("Cataloguing.lbl");
    const std::string uri = recman::MakeLinkUri(pgtest::SocketUri(), UniqueName("Cataloguing"));
    const ProgramResult made = Cli({"create", "--server", uri, link});
    ASSERT_EQ(made.exit, 0) << made.err;
    EXPECT_TRUE(recman::IsLinkFile(link));

    for (const char* spine : {"QA 76.73", "PS 3545", "PR 4167"}) {
        const ProgramResult added = Cli({"add", link, "--spine", spine, "--marked"});
        ASSERT_EQ(added.exit, 0) << added.err;
    }
    const ProgramResult stats = Cli({"stats", link});
    ASSERT_EQ(stats.exit, 0) << stats.err;
    EXPECT_NE(stats.out.find("Marked to Print: 3"), std::string::npos) << stats.out;
    EXPECT_NE(stats.out.find("Total: 3"), std::string::npos) << stats.out;

    // The same label file through a second link, as a second workstation has it.
    const std::string second = dir.File("Second.lbl");
    recman::LinkTarget target;
    target.linkUri = uri;
    ASSERT_EQ(recman::WriteLinkFile(second, target, false), 0);
    const ProgramResult listed = Cli({"list", second, "--order", "spine"});
    ASSERT_EQ(listed.exit, 0) << listed.err;
    EXPECT_LT(listed.out.find("PR 4167"), listed.out.find("PS 3545")) << listed.out;

    // Copied both ways between the server and a local file, by the label text files.
    const std::string text = dir.File("labels.txt");
    const std::string local = dir.File("Local.lbl");
    const ProgramResult exported = Cli({"export", link, text, "--format", "SL4"});
    ASSERT_EQ(exported.exit, 0) << exported.err;
    ASSERT_EQ(Cli({"create", local}).exit, 0);
    const ProgramResult imported = Cli({"import", local, text});
    ASSERT_EQ(imported.exit, 0) << imported.err;
    EXPECT_NE(Cli({"stats", local}).out.find("Total: 3"), std::string::npos);

    // A second label file of the same name is refused; nothing is written at the new path.
    const std::string clash = dir.File("Clash.lbl");
    const ProgramResult again = Cli({"create", "--server", uri, clash});
    EXPECT_NE(again.exit, 0);
    EXPECT_NE(again.err.find("already has a label file named"), std::string::npos) << again.err;
    EXPECT_FALSE(std::filesystem::exists(clash));
}

TEST(CliServer, RefusedServersAndAddressesLeaveNothingBehind) {
    TempDir dir;
    const struct {
        const char* title;
        std::string uri;
        const char* says;
    } cases[] = {
        {"no server", "postgresql://127.0.0.1:1/tagdesk_test?labelfile=x",
         "Label file server not reachable."},
        {"a password in the address", "postgresql://cataloguer:secret@127.0.0.1/db?labelfile=x",
         "is not the address of a label file server"},
        {"not a postgresql address", "https://example.org/?labelfile=x",
         "is not the address of a label file server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string link = dir.File("Refused.lbl");
        const ProgramResult r = Cli({"create", "--server", c.uri, link});
        EXPECT_NE(r.exit, 0);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    }
}

TEST(CliServer, ALinkToALabelFileThatIsNotThereSaysFileNotFound) {
    TempDir dir;
    const std::string link = dir.File("Gone.lbl");
    recman::LinkTarget target;
    target.linkUri = recman::MakeLinkUri(pgtest::SocketUri(), UniqueName("never_made"));
    ASSERT_EQ(recman::WriteLinkFile(link, target, false), 0);
    const ProgramResult r = Cli({"stats", link});
    EXPECT_NE(r.exit, 0);
    EXPECT_NE(r.err.find("File not found."), std::string::npos) << r.err;
}
