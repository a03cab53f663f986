/*
 * Checks that each of seven dialogs gives a What's This text for every control the user can work.
 * Each dialog is built with the running main frame as parent. Its children are then searched for
 * buttons, line edits, combo boxes and spin boxes that carry no text.
 */
#include "AppFixture.h"

#include "app/CImportStatusDlg.h"
#include "app/CSearchDialog.h"
#include "app/CStatisticsDialog.h"
#include "app/ImportFormatDialog.h"
#include "list/SetCopiesDialog.h"
#include "print/ColumnRowDialog.h"
#include "print/PrintOptionsDialog.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>

namespace {

// The controls of `dialog` that What's This says nothing about: every field, box and button
// has its sentence (the buttons of a button box share the box's).
QStringList Unexplained(const QDialog& dialog) {
    QStringList missing;
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        const bool isControl =
            qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
            qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control);
        // Widgets inside a line edit, spin box or combo box, such as a spin box's own line edit,
        // are parts of that control and are not checked on their own.
        if (!isControl || qobject_cast<QLineEdit*>(control->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(control->parentWidget()) ||
            qobject_cast<QComboBox*>(control->parentWidget())) {
            continue; // the parts of a control
        }
        QWidget* explained = control;
        // A button in a dialog button box counts as explained when the box has the text.
        if (auto* box = qobject_cast<QDialogButtonBox*>(control->parentWidget())) {
            explained = box;
        }
        if (explained->whatsThis().isEmpty()) {
            // The entry names the widget and its class, so even an empty object name still shows
            // which kind of control lacks a text.
            missing << control->objectName() + " " + control->metaObject()->className();
        }
    }
    return missing;
}

TEST_F(AppTest, EveryDialogControlSaysWhatItDoes) {
    CMainFrame& frame = Start();
    CSearchDialog search(frame, frame.Search());
    EXPECT_EQ(Unexplained(search), QStringList()) << "Search";
    CStatisticsDialog statistics(frame.GetLabelFile(), &frame);
    EXPECT_EQ(Unexplained(statistics), QStringList()) << "Statistics";
    ImportFormatDialog format(LabelFormat::SL4, &frame);
    EXPECT_EQ(Unexplained(format), QStringList()) << "Import File Format";
    CImportStatusDlg status(&frame);
    EXPECT_EQ(Unexplained(status), QStringList()) << "Import Status";
    SetCopiesDialog copies(&frame, QStringLiteral("1"));
    EXPECT_EQ(Unexplained(copies), QStringList()) << "Set Copies";
    PrintOptionsDialog options(&frame);
    EXPECT_EQ(Unexplained(options), QStringList()) << "Print Options";
    ColumnRowDialog position(&frame, SheetPositions{3, 10});
    EXPECT_EQ(Unexplained(position), QStringList()) << "Column and Row Options";
}

} // namespace
