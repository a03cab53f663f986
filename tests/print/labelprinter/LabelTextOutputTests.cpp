/*
 * Checks that labels printed to a text file through CTagPressFont read back, through
 * LabelTextReader's import path, as the lines that were laid out. Each test runs the same
 * sequence: Begin points the printer at Labels.txt in a fresh temporary folder, sets the form and
 * starts the job. The test then prints through PrintTexts::PrintOn or PrintLabel and calls EndJob.
 * ReadBack parses the finished file. Only EndJob puts the new labels in the file, so ReadBack has
 * to come after it. The parameterised suite covers how the numbers fields turn one call into
 * several sets, each with its own spine.
 */
#include "gui/CAlaFont.h"
#include "labeltext/LabelTextReader.h"
#include "print/CTagPressFont.h"
#include "print/LabelSetLayout.h"
#include "print/PrintLabelTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

class LabelTextOutput : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString Path() const { return dir.filePath(QStringLiteral("Labels.txt")); }

    bool Begin(LabelFormat format) {
        // Every test writes and reads the same path, so ReadBack finds what the job produced.
        printer.SetOutput(Path(), true, CAlaFont::GetFaceName(), false, 12);
        // The format enum is passed as the form number, narrowed to int16_t.
        printer.SetForm(static_cast<int16_t>(format), 1, 0, 0);
        // Returns false when the file cannot be made, as the last test shows; callers assert on it
        // so nothing is printed into a failed job.
        return printer.BeginJob(true);
    }

    // Every label the file holds, read as an import reads it.
    std::vector<LabelRecord> ReadBack(LabelFormat format) const {
        // Binary mode hands the reader the \r\n pairs unchanged, which the expected spines compare
        // against byte for byte.
        std::ifstream input(Path().toStdString(), std::ios::binary);
        LabelTextReader reader(input);
        std::vector<LabelRecord> labels;
        // One record is reused for every label; push_back stores a copy of its current value.
        LabelRecord record;
        // Reading stops at the first result other than LabelRead, so a malformed block ends the
        // list early and the size assertions then fail.
        while (reader.ReadImportLabel(format, record) == ImportReadResult::LabelRead) {
            labels.push_back(record);
        }
        return labels;
    }

    QTemporaryDir dir;
    CTagPressFont printer;
};

// The texts of a label that the layout carries, readable in a failure message.
std::vector<std::string> LaidOutTexts(const LabelRecord& r) {
    // Returned as strings so gtest prints each field of a mismatching label.
    return {r.Spine, r.Pocket1Head, r.Author1, r.Title1, r.Pocket2Head, r.Author2, r.Title2};
}

// Author1 and Title1 span two lines each; only the second author line differs between books.
LabelRecord Book(std::string spine, std::string author2Line) {
    LabelRecord record;
    record.Spine = std::move(spine);
    record.Pocket1Head = "QA76.73 .C153";
    record.Author1 = "Stroustrup, Bjarne.\r\n" + author2Line;
    record.Title1 = "The C++ programming\r\n  language";
    record.Pocket2Head = "QA76.73 .C153 c.2";
    record.Author2 = "Stroustrup, Bjarne.";
    record.Title2 = "The C++ programming language";
    return record;
}

// A printed set in the text layout reads back as the lines that were printed, in every
// format, each label of the job as one block.
TEST_F(LabelTextOutput, ImportsBackAsPrinted) {
    // The same two books go through every format.
    for (const LabelFormat format :
         {LabelFormat::SL4, LabelFormat::SL6, LabelFormat::SLB, LabelFormat::SP1}) {
        // Tags each failure with the format's number.
        SCOPED_TRACE(static_cast<int>(format));
        // The first spine has 4 lines and the second has 10, one more than most formats keep.
        const std::vector<LabelRecord> books = {
            Book("QA\r\n76.73\r\n.C153\r\n1997", " 1950-"),
            Book("PR\r\n4167\r\n.J3\r\n2003\r\nc.2\r\nMore\r\nlines\r\nthan\r\nfit\r\nhere",
                 " joint author.")};
        ASSERT_TRUE(Begin(format));
        std::vector<PrintedSet> printed;
        for (const LabelRecord& book : books) {
            const PrintTexts texts = BuildLabelTexts(book, format);
            ASSERT_EQ(texts.PrintOn(printer), CTagPressFont::Printed);
            // The expected layout is built independently from the same texts, so the comparison
            // covers both writing and reading.
            printed.push_back(LayOutSet(format, texts.spine, texts.pocket1, texts.pocket2, {}));
        }
        printer.EndJob();
        const std::vector<LabelRecord> labels = ReadBack(format);
        ASSERT_EQ(labels.size(), books.size());
        for (size_t i = 0; i < labels.size(); ++i) {
            // Labels are compared with the layout and not with the books, because the layout may
            // cut lines.
            EXPECT_EQ(LaidOutTexts(labels[i]), LaidOutTexts(printed[i].ToRecord())) << "label " << i;
        }
        EXPECT_EQ(labels[0].Spine, "QA\r\n76.73\r\n.C153\r\n1997");
        const std::string nine = "PR\r\n4167\r\n.J3\r\n2003\r\nc.2\r\nMore\r\nlines\r\nthan\r\nfit";
        // SL6 keeps all 10 spine lines; the other formats keep the first 9, dropping "here".
        EXPECT_EQ(labels[1].Spine, format == LabelFormat::SL6 ? nine + "\r\nhere" : nine);
        // The pocket texts are checked outside SP1 only.
        if (format != LabelFormat::SP1) {
            EXPECT_EQ(labels[0].Author1, "Stroustrup, Bjarne.\r\n 1950-");
            EXPECT_EQ(labels[0].Title1, "The C++ programming\r\n  language");
        }
    }
}

struct NumbersCase {
    // Note the order here differs from PrintLabel's arguments, which take both extras before both
    // numbers fields.
    const char *extra1, *numbers1, *extra2, *numbers2;
    int16_t copies;
    // One entry per printed set, so copies repeat a spine.
    std::vector<std::string> spines; // of the sets, in print order
};

// Reuses the file fixture while taking one NumbersCase per instantiation.
class NumberedSets : public LabelTextOutput, public testing::WithParamInterface<NumbersCase> {};

// Each number is one set whose spine ends with the extra text and the number; every set
// prints `copies` times.
TEST_P(NumberedSets, PrintOneSetPerNumberOnTheSpine) {
    const NumbersCase& c = GetParam();
    ASSERT_TRUE(Begin(LabelFormat::SL4));
    // The spine's trailing empty lines do not appear in the expected spines: the extra lines
    // follow "76" directly.
    ASSERT_EQ(printer.PrintLabel("QA\r\n76\r\n\r\n", "Head\r\n", "", c.copies, c.extra1, c.extra2,
                                 c.numbers1, c.numbers2, 0),
              CTagPressFont::Printed);
    printer.EndJob();
    std::vector<std::string> spines;
    for (const LabelRecord& label : ReadBack(LabelFormat::SL4)) {
        spines.push_back(label.Spine);
    }
    EXPECT_EQ(spines, c.spines);
    // SetsPrinted counts each copy: in the last case 4 sets printed twice give 8.
    EXPECT_EQ(printer.SetsPrinted(), static_cast<int>(c.spines.size()));
}

// Cases: no fields with 2 copies repeat the bare spine; "1-3, 5" expands to four sets; a quoted
// range stays one literal line; an extra with no numbers is one line by itself; two fields
// multiply, first field outer, and each set's copies follow one another, 2 × 2 × 2 = 8.
INSTANTIATE_TEST_SUITE_P(
    Fields, NumberedSets,
    testing::Values(
        NumbersCase{"", "", "", "", 2, {"QA\r\n76", "QA\r\n76"}},
        NumbersCase{"v.", "1-3, 5", "", "", 1,
                    {"QA\r\n76\r\nv.1", "QA\r\n76\r\nv.2", "QA\r\n76\r\nv.3", "QA\r\n76\r\nv.5"}},
        NumbersCase{"v.", "\"1-3\"", "", "", 1, {"QA\r\n76\r\nv.1-3"}},
        NumbersCase{"Suppl.", "", "", "", 1, {"QA\r\n76\r\nSuppl."}},
        NumbersCase{"v.", "1-2", "c.", "1, 2", 2,
                    {"QA\r\n76\r\nv.1\r\nc.1", "QA\r\n76\r\nv.1\r\nc.1", "QA\r\n76\r\nv.1\r\nc.2",
                     "QA\r\n76\r\nv.1\r\nc.2", "QA\r\n76\r\nv.2\r\nc.1", "QA\r\n76\r\nv.2\r\nc.1",
                     "QA\r\n76\r\nv.2\r\nc.2", "QA\r\n76\r\nv.2\r\nc.2"}}));

// The number line goes on a full spine too: it takes the place of the spine's last line.
TEST_F(LabelTextOutput, NumberLinePushesOutTheLastLineOfAFullSpine) {
    ASSERT_TRUE(Begin(LabelFormat::SL4));
    ASSERT_EQ(printer.PrintLabel("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n", "", "", 1, "v.",
                                 "", "4", "", 0),
              CTagPressFont::Printed);
    printer.EndJob();
    const auto labels = ReadBack(LabelFormat::SL4);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].Spine, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\nv.4");
}

// A field that does not parse prints nothing for its label; the job goes on.
TEST_F(LabelTextOutput, BadNumbersFieldPrintsNothingForItsLabel) {
    ASSERT_TRUE(Begin(LabelFormat::SL4));
    // Each field is refused by the parser; "1-1000" lists more numbers than a field may hold.
    for (const char* field : {"3-1", "1--2", "1,,2", "1,", "v1", "1-1000"}) {
        EXPECT_EQ(printer.PrintLabel("BAD\r\n", "", "", 1, "v.", "", field, "", 0),
                  CTagPressFont::BadNumbers)
            << field;
        // The same field is tried in the second numbers position, with the extra text moved to
        // match.
        EXPECT_EQ(printer.PrintLabel("BAD\r\n", "", "", 1, "", "v.", "", field, 0),
                  CTagPressFont::BadNumbers)
            << field;
    }
    // After twelve refusals the job still prints, and only this label reaches the file.
    ASSERT_EQ(printer.PrintLabel("GOOD\r\n", "", "", 1, "", "", "", "", 0), CTagPressFont::Printed);
    printer.EndJob();
    const auto labels = ReadBack(LabelFormat::SL4);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].Spine, "GOOD");
}

// The file is replaced when the job ends, never left half written: until then the old one
// stays as it was.
TEST_F(LabelTextOutput, ReplacesTheFileWhenTheJobEnds) {
    {
        QFile old(Path());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file exists before the job begins, so the test can see whether it survives until
        // EndJob.
        old.write("old labels\r\n");
    }
    ASSERT_TRUE(Begin(LabelFormat::SP1));
    // Three copies are asked for, so three labels are expected back.
    ASSERT_EQ(printer.PrintLabel("NEW\r\n", "", "", 3, "", "", "", "", 3), CTagPressFont::Printed);
    {
        QFile during(Path());
        ASSERT_TRUE(during.open(QIODevice::ReadOnly));
        // Mid-job the file still holds exactly its old bytes.
        EXPECT_EQ(during.readAll(), QByteArray("old labels\r\n"));
    }
    printer.EndJob();
    const auto labels = ReadBack(LabelFormat::SP1);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[2].Spine, "NEW");
    EXPECT_EQ(dir.path() + "/Labels.txt", Path());
    // Only Labels.txt remains in the folder after EndJob, so nothing written during the job is
    // left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Labels.txt")})
        << "no temporary file left beside it";
}

TEST_F(LabelTextOutput, BeginJobFailsWhenTheFileCannotBeMade) {
    // A path in a missing folder, an empty path and an existing directory each fail.
    for (const QString& path : {dir.filePath(QStringLiteral("no/such/Labels.txt")), QString(),
                                dir.path()}) {
        printer.SetOutput(path, true, CAlaFont::GetFaceName(), false, 12);
        EXPECT_FALSE(printer.BeginJob(true)) << path.toStdString();
        // Once BeginJob has failed, printing reports Failed and not Printed.
        EXPECT_EQ(printer.PrintLabel("A\r\n", "", "", 1, "", "", "", "", 0),
                  CTagPressFont::Failed);
    }
}

} // namespace
