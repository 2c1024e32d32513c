/*
 * Checks how copies of the program share a folder: a second claim on it fails and signals the copy
 * that holds it, claims on different folders succeed together, and a lock naming an ended process
 * is taken over.
 */
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

#include "single_instance.h"

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void secondStartAsksTheRunningCopyToShow();
    void copiesInOtherFoldersRunSideBySide();
    void lockLeftByACrashIsTakenOver();
};

void SingleInstanceTest::secondStartAsksTheRunningCopyToShow()
{
    QTemporaryDir folder;
    SingleInstance running(folder.path());
    QSignalSpy shown(&running, &SingleInstance::showRequested);
    QVERIFY(running.claim());
    QVERIFY(QFile::exists(running.lockPath()));

    SingleInstance second(folder.path());
    QVERIFY(!second.claim());
    // The request arrives through the event loop, so the count is polled for rather than read
    // once.
    QTRY_COMPARE(shown.count(), 1);
}

void SingleInstanceTest::copiesInOtherFoldersRunSideBySide()
{
    QTemporaryDir first, other;
    SingleInstance a(first.path());
    SingleInstance b(other.path());
    QVERIFY(a.claim());
    QVERIFY(b.claim());
    QVERIFY(a.serverName() != b.serverName());
}

void SingleInstanceTest::lockLeftByACrashIsTakenOver()
{
    QTemporaryDir folder;
    // A process that has ended leaves its lock behind, as a crash would.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    // A failed fork returns -1, and waitpid(-1) would wait for whichever child there is.
    QVERIFY(ended > 0);
    ::waitpid(ended, nullptr, 0);
    // The child is reaped by now, so the id written here names no running process on this host.
    QFile stale(folder.filePath(QStringLiteral("Timer.ini.lock")));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray::number(ended) + "\nBrantel\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();

    SingleInstance restarted(folder.path());
    QVERIFY(restarted.claim());
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
