#pragma once

#include "RegwarpPrompts.h"

#include <QApplication>

#include <memory>

namespace regwarp {

// The questions as message boxes without an owner window. Unless the process has one already,
// the application object is made on the first box, so a run that asks nothing never connects
// to the display.
class QtPrompts : public RegwarpPrompts {
public:
    // `argc` and `argv` are handed to the application object and must outlive this object.
    QtPrompts(int& argc, char** argv);
    ~QtPrompts() override;

    void ShowUsage(const std::string& text, const std::string& caption) override;
    bool ConfirmDelete(const std::string& text, const std::string& caption) override;

private:
    void EnsureApplication();

    int& m_argc;
    char** m_argv;
    std::unique_ptr<QApplication> m_application;
};

} // namespace regwarp
