#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "platform/folder_lock.h"

class QSocketNotifier;

// Keeps one running copy per program folder, so that one Timer.ini has one writer, one icon and
// one ring per reminder. A second start asks the running copy to show its window and then ends.
// The request goes through a local socket in a folder only this user can enter, and the running
// copy answers only peers of its own user.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `folder` is the program's folder, where Timer.ini and the lock live.
    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the running copy. False when another copy runs: it has been
    // asked to bring its main window forward, and this process should end.
    bool claim();

    QString lockPath() const { return lock_.path(); }
    // Where the running copy listens; empty when this user has no private folder for it.
    QString socketPath() const { return socketPath_; }

signals:
    // Another start asked for the main window.
    void showRequested();

private:
    bool askRunningCopyToShow() const;
    void listen();
    void acceptPeers();

    FolderLock lock_;
    QString socketPath_;
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> listenerNotifier_;
};
