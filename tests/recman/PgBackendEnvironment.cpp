// Runs the engine's suites on label files kept on the private PostgreSQL server: every file a
// test makes is a server label file behind a link file at the test's path.
#include "PgTestServer.h"

#include "recman/Engine.h"
#include "recman/PgRecordFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class ServerFiles : public ::testing::Environment {
public:
    void SetUp() override {
        // Names of their own for this run, so that runs never meet on the server.
        m_backend = std::make_unique<recman::ServerBackend>(
            pgtest::SocketUri(), "t" + std::to_string(::getpid()) + "_");
        m_backend->NumberNames(true);
        recman::SetBackend(m_backend.get());
        // For the few cases that concern a local disk only.
        ::setenv("TAGDESK_TEST_SERVER_FILES", "1", 1);
    }
    void TearDown() override {
        recman::CloseAll();
        recman::SetBackend(nullptr);
    }

private:
    std::unique_ptr<recman::ServerBackend> m_backend;
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ServerFiles);

} // namespace
