#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;

// One running copy per user session: the first copy listens on a local socket in the user's
// private runtime folder; a later start hands it its command line (the bytes, then one zero
// byte) and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `name` identifies the program; the socket lives in the user's runtime folder.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the running copy and returns true; or, when another copy runs, hands it
    // `commandLine` and returns false.
    bool Start(const QByteArray& commandLine);

    QString SocketPath() const { return m_path; }

signals:
    // A later start handed over its command line (possibly empty).
    void Received(const QByteArray& commandLine);

private:
    bool HandOver(const QByteArray& commandLine);
    void Accept();

    QString m_path;
    QLocalServer* m_server = nullptr;
};
