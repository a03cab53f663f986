#include "QtPrompts.h"

#include <QMessageBox>

namespace regwarp {

namespace {

// The texts hold "<source key>": as plain text, never taken for markup.
int Show(const std::string& text, const std::string& caption, QMessageBox::StandardButtons buttons,
         QMessageBox::StandardButton defaultButton) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption),
                    QString::fromStdString(text), buttons);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    box.setEscapeButton(buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                              : QMessageBox::Ok);
    return box.exec();
}

} // namespace

QtPrompts::QtPrompts(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}

QtPrompts::~QtPrompts() = default;

void QtPrompts::EnsureApplication() {
    if (QApplication::instance() == nullptr) {
        m_application = std::make_unique<QApplication>(m_argc, m_argv);
    }
}

void QtPrompts::ShowUsage(const std::string& text, const std::string& caption) {
    EnsureApplication();
    Show(text, caption, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtPrompts::ConfirmDelete(const std::string& text, const std::string& caption) {
    EnsureApplication();
    return Show(text, caption, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

} // namespace regwarp
