#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

// Keeps one running copy per program folder, so that one Timer.ini has one writer, one icon and
// one ring per reminder. A second start asks the running copy to show its window and then ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `folder` is the program's folder, where Timer.ini and the lock live.
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);

    // True when this process is now the running copy. False when another copy runs: it has been
    // asked to bring its main window forward, and this process should end.
    bool claim();

    QString lockPath() const { return lock_.fileName(); }
    QString serverName() const { return serverName_; }

signals:
    // Another start asked for the main window.
    void showRequested();

private:
    bool askRunningCopyToShow();
    void listen();

    QLockFile lock_;
    QString serverName_;
    QLocalServer server_;
};
