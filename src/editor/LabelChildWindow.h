#pragma once

#include "CLabelDoc.h"
#include "CLabelFormView.h"

#include "gui/CommandId.h"

#include <QMdiSubWindow>

#include <memory>

// The child window of one label: its document and the view of its format. Closing it asks the
// document whether the label may go (it may ask to save it).
class LabelChildWindow : public QMdiSubWindow, public CommandTarget {
public:
    LabelChildWindow(LabelFormat format, LabelWindowHost& host, const QString& defaultTitle);
    ~LabelChildWindow() override;

    CLabelDoc& Document() { return *m_document; }
    CLabelFormView& View() { return *m_view; }

    bool UpdateCommand(CommandId id, bool& enabled) override;
    bool RunCommand(CommandId id) override;
    // Why the label can be neither saved nor printed, while it cannot.
    QString IdlePrompt() const override;

    // Closes the window without asking (the label was deleted or moved).
    void CloseWithoutAsking();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<CLabelDoc> m_document;
    CLabelFormView* m_view;
    bool m_closingWithoutAsking = false;
};
