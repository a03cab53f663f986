#pragma once

#include "QtPrinting.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Stands in for the user's web browser: the desktop's opener (xdg-open) takes its generic way,
// which starts the program named in $BROWSER, here a script that notes the arguments of every
// start. The environment is put back afterwards.
class BrowserScript {
public:
    BrowserScript() {
        for (const char* name :
             {"BROWSER", "XDG_CURRENT_DESKTOP", "DE", "DISPLAY", "WAYLAND_DISPLAY",
              "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
            const char* value = std::getenv(name);
            m_saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(name);
        }
        QFile script(ScriptPath());
        script.open(QIODevice::WriteOnly);
        // One line per start, written at once: the argument count, then each argument after a
        // tab.
        script.write("#!/bin/sh\n"
                     "line=\"$#\"\n"
                     "for argument in \"$@\"; do line=\"$line\t$argument\"; done\n"
                     "printf '%s\\n' \"$line\" >> '" +
                     LogPath().toLocal8Bit() + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv("BROWSER", ScriptPath().toLocal8Bit().constData(), 1);
    }
    ~BrowserScript() {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    BrowserScript(const BrowserScript&) = delete;
    BrowserScript& operator=(const BrowserScript&) = delete;

    // The arguments of every start so far, in the order the starts wrote them.
    std::vector<QStringList> Launches() const {
        QFile log(LogPath());
        std::vector<QStringList> launches;
        if (!log.open(QIODevice::ReadOnly)) {
            return launches;
        }
        for (const QByteArray& line : log.readAll().split('\n')) {
            if (line.isEmpty()) {
                continue;
            }
            QStringList fields = QString::fromLocal8Bit(line).split(u'\t');
            const int count = fields.takeFirst().toInt();
            EXPECT_EQ(count, fields.size()) << line.constData();
            launches.push_back(fields);
        }
        return launches;
    }

    // Waits (at most half a minute) until the browser has been started `count` times.
    bool WaitForLaunches(size_t count) const {
        return QTest::qWaitFor([&] { return Launches().size() >= count; }, 30000);
    }

private:
    QString ScriptPath() const { return m_dir.filePath(QStringLiteral("browser")); }
    QString LogPath() const { return m_dir.filePath(QStringLiteral("launches")); }

    QTemporaryDir m_dir;
    std::map<std::string, std::optional<std::string>> m_saved;
};
