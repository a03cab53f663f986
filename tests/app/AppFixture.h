#pragma once

#include "../common/TempDir.h"

#include "app/CLabelApp.h"
#include "app/CMainFrame.h"
#include "app/ImportFlow.h"
#include "editor/LabelChildWindow.h"
#include "gui/Prompts.h"
#include "labeltext/LabelTextWriter.h"
#include "store/CLabelFile.h"
#include "store/CLabelHandle.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>

// What the label file holds, read by a second open file as another program would.
inline std::vector<LabelRecord> StoredLabels(const std::string& path) {
    CLabelFile file;
    EXPECT_EQ(file.Open(path), StoreResult::Success);
    int32_t count = 0;
    std::vector<CLabelSummary> list;
    std::unique_ptr<CLabelHandle> handle;
    file.Retrieve(RetrievalCriteria{}, count, list, handle, false);
    std::vector<LabelRecord> labels;
    if (handle) {
        labels.push_back(handle->Record());
    }
    for (const auto& summary : list) {
        std::unique_ptr<CLabelHandle> read;
        file.ReadLabel(summary.Key, read, false);
        labels.push_back(read->Record());
    }
    return labels;
}

// A handed-over label file: four header lines naming the format, then one label.
inline QString WriteHandedOver(const std::string& path, const std::string& version,
                               const std::string& spine) {
    std::ofstream out(path, std::ios::binary);
    out << "tagdesk label, format slb\r\n!!@" << version
        << "\r\n!!@https://example.org/tagdesk\r\n!!@Get the new tagdesk\r\n";
    LabelRecord label;
    label.Spine = spine;
    label.Pocket1Head = "Best sellers";
    label.Author1 = "King, Stephen.";
    LabelTextWriter(out).WriteLabel(LabelFormat::SLB, label);
    return QString::fromStdString(path);
}

// A user of their own for each test: home, settings, registry and runtime folders in a
// temporary folder; prompts answered by script.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string home = dir.Path();
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
        setenv("TAGDESK_REGISTRY", (home + "/registry").c_str(), 1);
        unsetenv("TAGDESK_HELP");
        QDir().mkpath(QString::fromStdString(home + "/run"));
        QFile::setPermissions(QString::fromStdString(home + "/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override {
        Stop();
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(" | ").toStdString();
    }

    // Starts the program with `commandLine`; without its splash window unless `splash`.
    CMainFrame& Start(const QString& commandLine = {}, bool splash = false) {
        app = std::make_unique<CLabelApp>();
        // A handed-over file shows no splash, and its line is the file's name alone.
        const bool plain = splash || commandLine.contains(".ilb", Qt::CaseInsensitive);
        EXPECT_TRUE(app->InitInstance(plain ? commandLine : "-S " + commandLine));
        return *app->MainFrame();
    }
    // Ends the program as closing its window does.
    void Stop() {
        if (app && app->MainFrame()) {
            app->MainFrame()->close();
            Settle();
        }
        app.reset();
        Settle();
    }
    CMainFrame& Frame() { return *app->MainFrame(); }

    LabelChildWindow* ActiveLabelWindow() {
        Settle();
        const auto windows = Frame().LabelWindows();
        return windows.isEmpty() ? nullptr : windows.back();
    }
    // Types `text` into the editor field named `field` of `window`, as a user would.
    static void Type(LabelChildWindow* window, const char* field, const QString& text) {
        auto* edit = window->findChild<QWidget*>(field);
        ASSERT_NE(edit, nullptr) << field;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier); // typing goes on at the end
        // Each character as the key that types it (QTest's key clicks know ASCII only).
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        Settle();
    }
    // Lets the events of what just happened run, closed windows go included.
    static void Settle() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    std::string File(const std::string& name) const { return dir.File(name); }
    QString DataFolder() const { return QString::fromStdString(dir.Path()) + "/Documents/Label"; }

    TempDir dir;
    Prompts::Script script;
    std::unique_ptr<CLabelApp> app;
};
