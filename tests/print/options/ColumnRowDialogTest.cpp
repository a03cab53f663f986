/*
 * Tests AskStartPosition, which returns the sheet column and row where printing begins. The dialog
 * applies only when PromptForOptions is on, output goes to the printer and Continuous is stored as
 * 1; otherwise the answer is {1, 1}. Some tests answer through StartPositionScript and read back
 * the grid each dialog was shown with. Others drive the real dialog through WhenDialogOpens once
 * it has opened. Prompts::Script collects message boxes, and TearDown fails on any the test did
 * not expect.
 */
#include "OptionsFixture.h"

#include "gui/Prompts.h"
#include "print/ColumnRowDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

using registry::Setting;

namespace {

// Form numbers as AskStartPosition takes them; the tests show SL4 as a 2 × 6 grid and SP1 as 8 ×
// 5.
constexpr int kSL4 = 0;
constexpr int kSP1 = 3;

// Runs `interaction` on the modal dialog about to open.
void WhenDialogOpens(std::function<void(QDialog*)> interaction) {
    // A zero-delay timer fires inside the modal dialog's own event loop, so the dialog is open by
    // then.
    QTimer::singleShot(0, [interaction] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // An ASSERT here returns from the lambda only, leaving the dialog open.
        ASSERT_NE(dialog, nullptr);
        interaction(dialog);
    });
}

QSpinBox* Spin(QDialog* dialog, const char* name) {
    // Found by object name, as the dialog names its spin boxes.
    return dialog->findChild<QSpinBox*>(QString::fromLatin1(name));
}

// Replaces what `spin` shows with `text`, typed.
void TypeInto(QSpinBox* spin, const char* text) {
    spin->setFocus();
    // Selecting and deleting first makes the typed text replace the value instead of adding to it.
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Delete);
    QTest::keyClicks(spin, text);
}

void PressOk(QDialog* dialog) {
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

} // namespace

class StartPositionTest : public OptionsTest {
protected:
    // Settings under which the position is asked for.
    void AskingApplies() {
        // Continuous stored as 1 is sheet stock; the case list below marks 0 as continuous.
        StoreNumber(Setting::PromptForOptions, 1);
        StoreNumber(Setting::OutputToFile, 0);
        StoreNumber(Setting::Continuous, 1);
    }
    void TearDown() override {
        // Each message box shown must have been one the test expected.
        EXPECT_TRUE(prompts.Unexpected().isEmpty());
        OptionsTest::TearDown();
    }
    Prompts::Script prompts;
};

TEST_F(StartPositionTest, FirstPositionWithoutAskingWhenTheDialogDoesNotApply) {
    struct Case {
        std::uint32_t prompt, toFile, continuous;
    };
    const Case cases[] = {
        {0, 0, 1}, // not asked for
        {1, 1, 1}, // to a text file
        {1, 0, 0}, // continuous stock
    };
    for (const Case& c : cases) {
        StoreNumber(Setting::PromptForOptions, c.prompt);
        StoreNumber(Setting::OutputToFile, c.toFile);
        StoreNumber(Setting::Continuous, c.continuous);
        StartPositionScript script;
        // Queued but never taken, which proves no dialog opened.
        script.Answer(SheetPosition{2, 2}); // would be taken if a dialog were shown
        EXPECT_EQ(AskStartPosition(kSL4, nullptr), SheetPosition({1, 1}));
        EXPECT_TRUE(script.Shown().empty());
    }
}

TEST_F(StartPositionTest, AsksWithTheFormatsGrid) {
    AskingApplies();
    StartPositionScript script;
    script.Answer(SheetPosition{2, 6});
    script.Answer(SheetPosition{8, 5});
    // Answers are taken in order; this third one stands for Cancel and gives nullopt.
    script.Answer(std::nullopt); // Cancel
    EXPECT_EQ(AskStartPosition(kSL4, nullptr), SheetPosition({2, 6}));
    EXPECT_EQ(AskStartPosition(kSP1, nullptr), SheetPosition({8, 5}));
    EXPECT_EQ(AskStartPosition(kSP1, nullptr), std::nullopt);
    ASSERT_EQ(script.Shown().size(), 3u);
    // Each shown dialog records the grid of its format.
    EXPECT_EQ(script.Shown()[0].columns, 2);
    EXPECT_EQ(script.Shown()[0].rows, 6);
    EXPECT_EQ(script.Shown()[1].columns, 8);
    EXPECT_EQ(script.Shown()[1].rows, 5);
}

TEST_F(StartPositionTest, PositionsOffTheSheetAreRefusedWithTheRange) {
    AskingApplies();
    StartPositionScript script;
    // Column 3 exceeds SL4's 2 columns and row 0 lies below 1; each is refused with a message
    // naming the valid range, and the call gives nullopt.
    script.Answer(SheetPosition{3, 1});
    script.Answer(SheetPosition{1, 0});
    EXPECT_EQ(AskStartPosition(kSL4, nullptr), std::nullopt);
    EXPECT_EQ(AskStartPosition(kSL4, nullptr), std::nullopt);
    EXPECT_EQ(prompts.Shown(), QStringList({"Please enter an integer between 1 and 2.",
                                            "Please enter an integer between 1 and 6."}));
}

TEST_F(StartPositionTest, TheDialogTakesWhatIsTyped) {
    AskingApplies();
    WhenDialogOpens([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Column and Row Options");
        QSpinBox* column = Spin(dialog, "column");
        QSpinBox* row = Spin(dialog, "row");
        ASSERT_NE(column, nullptr);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(column->value(), 1);
        EXPECT_EQ(row->value(), 1);
        // The spin boxes' maxima come from SP1's 8 × 5 grid.
        EXPECT_EQ(column->maximum(), 8);
        EXPECT_EQ(row->maximum(), 5);
        TypeInto(column, "7");
        // The spin box rejects 9, so the row stays empty until 4 is typed.
        TypeInto(row, "9"); // beyond the sheet: the field does not take it
        TypeInto(row, "4");
        PressOk(dialog);
    });
    EXPECT_EQ(AskStartPosition(kSP1, nullptr), SheetPosition({7, 4}));
}

TEST_F(StartPositionTest, AnEmptyFieldKeepsTheDialogOpenUntilCancel) {
    AskingApplies();
    WhenDialogOpens([this](QDialog* dialog) {
        QSpinBox* row = Spin(dialog, "row");
        ASSERT_NE(row, nullptr);
        // With the row cleared, accept is refused: the dialog stays visible and shows the plain
        // integer message, and only reject closes it.
        TypeInto(row, "");
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(prompts.Shown(), QStringList({"Please enter an integer."}));
        dialog->reject();
    });
    EXPECT_EQ(AskStartPosition(kSL4, nullptr), std::nullopt);
}
