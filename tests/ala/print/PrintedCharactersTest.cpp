// Labels print library characters as themselves: the ANSEL symbols the screen font lacked,
// and text in the Cyrillic, Greek and Hebrew sets.

#include "../../print/labelprinter/PdfWords.h"
#include "gui/CAlaFont.h"
#include "print/CTagPressFont.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The same form value goes to both SetForm and PrintLabel, so the label is laid out on the form
// the job was set up for.
constexpr int16_t kSL4 = 0;

TEST(PrintedCharacters, StoredSymbolsAndOtherScriptsPrintAsThemselves) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    CTagPressFont printer;
    printer.SetOutput(pdf, true, CAlaFont::GetFaceName(), false, 12);
    printer.SetForm(kSL4, 1, 0, 0);
    ASSERT_TRUE(printer.BeginJob(true));
    // Four spine lines in stored form, each ended by CR LF, two of them switching character set by
    // escape sequence and back; with the pocket line, each must come out as one of the words
    // checked below.
    const std::string spine = "Gr\xE8o\xC7"
                              "e\r\n"
                              "\xC3"
                              "1999\r\n"
                              "\x1B(NvIZNX\x1B(B\r\n"
                              "\x1B(2`ab\x1B(B\r\n";
    ASSERT_EQ(printer.PrintLabel(spine, "\xC5Qu\xE2"
                                                "e?\r\n", "", 1, "", "", "", "", kSL4),
              CTagPressFont::Printed);
    printer.EndJob();
    const PdfWordList text = ReadPdfWords(pdf);
    ASSERT_TRUE(text.ok);
    // Each expected word must be found exactly once in the words read back from the PDF, so a
    // missing or substituted character fails the test.
    for (const QString& word : {QStringLiteral(u"Größe"), QStringLiteral(u"©1999"),
                                QStringLiteral(u"Жизнь"), QStringLiteral(u"¿Qué?")}) {
        EXPECT_EQ(text.Find(word).size(), 1u) << word.toStdString();
    }
    // pdftotext hands a right-to-left word back letter by letter.
    for (const QString& letter :
         {QStringLiteral(u"א"), QStringLiteral(u"ב"), QStringLiteral(u"ג")}) {
        EXPECT_EQ(text.Find(letter).size(), 1u) << letter.toStdString();
    }
}

} // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a platform already set in the environment; otherwise windows are
    // drawn offscreen and the test needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    CAlaFont::RegisterSubstitutes();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
