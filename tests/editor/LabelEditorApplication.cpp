#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The one application of the test run, made before the first case and ended after the last,
// with the label face substituted as the program does at start.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toUtf8());
        m_application = std::make_unique<QApplication>(m_argc, m_argv);
        QFont::insertSubstitutions(
            QStringLiteral("ALA BT Courier"),
            {QStringLiteral("Noto Sans Mono"), QStringLiteral("DejaVu Sans Mono")});
    }

    void TearDown() override { m_application.reset(); }

private:
    int m_argc = 1;
    char m_name[13] = "editor_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_application;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace
