/*
 * Checks three helpers without starting the program. The first is the parsing of a command line
 * into a folder option, a handed-over file and the no-splash flag. The second is the reading and
 * writing of a stored window placement of six numbers, with the choice of a visible window
 * rectangle. The third is the shortening of a path to a width, dropping whole folders first and
 * then characters from the start of the file name.
 */
#include "app/CommandLine.h"
#include "app/WindowPlacement.h"
#include "gui/ShortenPath.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

TEST(CommandLine, FolderOptionAndHandedOverFile) {
    struct Case {
        QString text;
        QString folder;
        bool handedOver;
        QString file;
        bool noSplash;
    };
    // Each case pairs a command line with what parsing must give. The folder ends in a slash
    // whether or not the text has one, and with or without a space after -i. A file is handed over
    // only when its name ends in .ilb, so a .lbl path gives nothing. Quotes and surrounding spaces
    // are stripped.
    const Case cases[] = {
        {"-i /srv/shared", "/srv/shared/", false, "", false},
        {"-i/srv/shared/", "/srv/shared/", false, "", false},
        {"-S -i /srv/x", "/srv/x/", false, "", true},
        // Only at the start or after white space is -i the option.
        {"/home/ann/my-inbox/x.ilb", "", true, "/home/ann/my-inbox/x.ilb", false},
        // The path keeps its case; the name is found in any case.
        {"  \"/home/Ann/LABEL.ILB\" ", "", true, "/home/Ann/LABEL.ILB", false},
        {"/home/ann/Books.lbl", "", false, "", false},
        {"", "", false, "", false},
        {"-S", "", false, "", true},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.text);
        EXPECT_EQ(line.optionFolder, c.folder) << c.text.toStdString();
        EXPECT_EQ(line.hasHandedOverFile, c.handedOver) << c.text.toStdString();
        EXPECT_EQ(line.handedOverFile, c.file) << c.text.toStdString();
        EXPECT_EQ(line.noSplash, c.noSplash) << c.text.toStdString();
    }
}

TEST(WindowPlacement, ReadsSixNumbersOnly) {
    WindowPlacement p;
    ASSERT_TRUE(WindowPlacement::Parse("0 1 10 10 800 600", p));
    EXPECT_FALSE(p.minimized);
    EXPECT_TRUE(p.maximized);
    // The last two numbers are an exclusive right and bottom edge: 800 and 600 give a rectangle
    // whose last pixel is at 799 and 599.
    EXPECT_EQ(p.normal, QRect(QPoint(10, 10), QPoint(799, 599)));
    EXPECT_EQ(p.Format(), "0 1 10 10 800 600");
    ASSERT_TRUE(WindowPlacement::Parse("1 0 0 0 640 480", p));
    EXPECT_TRUE(p.minimized);
    p.minimized = true;
    EXPECT_EQ(p.Format(), "0 0 0 0 640 480"); // stored as not minimized
    EXPECT_FALSE(WindowPlacement::Parse("0 1 10 10 800", p));
    EXPECT_FALSE(WindowPlacement::Parse("0 1 10 10 800 x", p));
    EXPECT_FALSE(WindowPlacement::Parse("", p));

    // A saved rectangle wholly off the desktop falls back to the default; one that overlaps it at
    // all is kept unchanged.
    const QRect desktop(0, 0, 1280, 1024), fallback(50, 50, 600, 400);
    const QRect offLeft(QPoint(-2000, 0), QPoint(-1001, 499));
    EXPECT_EQ(VisibleOrDefault(offLeft, desktop, fallback), fallback);
    const QRect partly(QPoint(-100, 0), QPoint(99, 99));
    EXPECT_EQ(VisibleOrDefault(partly, desktop, fallback), partly);
}

TEST(ShortenPathTest, DropsWholeFoldersThenCharacters) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    const QFontMetrics metrics(font);
    const QString path = "/library/Labels/Branch/Week 12/list.lbl";
    // The width the expected text takes when its head ("/...") and tail are measured apart,
    // as the fitting measures them.
    auto fitted = [&](const QString& expected) {
        const qsizetype cut = expected.indexOf("...");
        const int width = cut < 0 ? metrics.horizontalAdvance(expected)
                                  : metrics.horizontalAdvance(expected.left(cut + 3)) +
                                        metrics.horizontalAdvance(expected.mid(cut + 3));
        return ShortenPath(metrics, path, width);
    };
    const QString steps[] = {"/library/Labels/Branch/Week 12/list.lbl",
                             "/.../Labels/Branch/Week 12/list.lbl",
                             "/.../Branch/Week 12/list.lbl",
                             "/.../Week 12/list.lbl",
                             "/.../list.lbl",
                             "/...ist.lbl",
                             "/...t.lbl"};
    for (const QString& step : steps) {
        EXPECT_EQ(fitted(step), step);
    }
    // A width that fits only "/..." itself yields "...", and an empty path stays empty at any
    // width.
    EXPECT_EQ(ShortenPath(metrics, path, metrics.horizontalAdvance("/...")), "...");
    EXPECT_EQ(ShortenPath(metrics, "", 10), "");
}
