#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <grp.h>
#include <linux/sockios.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/folder_lock.h"
#include "platform/single_instance.h"
#include "platform/user_runtime_folder.h"

namespace {

constexpr uid_t kNobody = 65534;

sockaddr_un AddressOf(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return address;
}

// A connection to `path` held open by the test, as a second start stuck halfway would hold it.
int ConnectTo(const QString &path)
{
    const sockaddr_un address = AddressOf(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// What `fd` has sent that the other end has not read yet (for a Unix socket, the memory its sent
// data still takes up at the reader), or -1 when the question fails.
int UnreadByThePeer(int fd)
{
    int unread = -1;
    if (::ioctl(fd, SIOCOUTQ, &unread) != 0) return -1;
    return unread;
}

enum ClientExit { Answered = 0, CouldNotConnect = 2, NoAnswer = 3, NoSuchUser = 4 };

// A second start in a child process running as `uid`: it asks for the window and waits until
// the running copy is done with it (has read the request, or dropped the connection).
pid_t StartClientAs(uid_t uid, const QString &socketPath)
{
    const sockaddr_un address = AddressOf(socketPath);
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (uid != ::geteuid() &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0))
        ::_exit(NoSuchUser);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) ::_exit(CouldNotConnect);
    const timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::send(fd, "show\n", 5, MSG_NOSIGNAL);
    char answer;
    const ssize_t got = ::recv(fd, &answer, 1, 0);
    ::_exit(got == 0 || (got < 0 && errno == ECONNRESET) ? Answered : NoAnswer);
}

// Makes a folder unwritable even for root, for as long as it lives.
struct ImmutableFolder {
    QString path;
    bool made = false;
    explicit ImmutableFolder(const QString &folder) : path(folder)
    {
        made = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~ImmutableFolder()
    {
        if (made) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    }
};

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void secondStartAsksTheRunningCopyToShow();
    void copiesInOtherFoldersRunSideBySide();
    void lockLeftByACrashIsTakenOver();
    void lockOfAKilledHolderIsTakenOver();
    void socketLeftByACrashIsReplaced();
    void folderWithoutALockStillKeepsOneCopy();
    void halfSentRequestDoesNotHoldUpTheNext();
    void onlyTheSameUserIsAnswered_data();
    void onlyTheSameUserIsAnswered();
    void socketFolderIsClosedToOthers_data();
    void socketFolderIsClosedToOthers();

private:
    // Each test has a session folder of its own for the sockets.
    std::unique_ptr<QTemporaryDir> runtime_;
};

void SingleInstanceTest::init()
{
    runtime_ = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime_->isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_->path()));
}

void SingleInstanceTest::secondStartAsksTheRunningCopyToShow()
{
    QTemporaryDir folder;
    SingleInstance running(folder.path());
    QSignalSpy shown(&running, &SingleInstance::showRequested);
    QVERIFY(running.claim());
    QVERIFY(QFile::exists(running.lockPath()));
    // The lock names its holder for the installer, which ends a running copy by it.
    QFile lock(running.lockPath());
    QVERIFY(lock.open(QIODevice::ReadOnly));
    const QList<QByteArray> holder = lock.readAll().split('\n');
    QVERIFY(holder.size() >= 3);
    QCOMPARE(holder[0], QByteArray::number(qint64(::getpid())));
    QCOMPARE(holder[2], QSysInfo::machineHostName().toUtf8());
    QVERIFY(running.socketPath().startsWith(runtime_->path() + QLatin1Char('/')));

    SingleInstance second(folder.path());
    QVERIFY(!second.claim());
    QTRY_COMPARE(shown.count(), 1);
}

void SingleInstanceTest::copiesInOtherFoldersRunSideBySide()
{
    QTemporaryDir first, other;
    SingleInstance a(first.path());
    SingleInstance b(other.path());
    QVERIFY(a.claim());
    QVERIFY(b.claim());
    QVERIFY(a.socketPath() != b.socketPath());
}

void SingleInstanceTest::lockLeftByACrashIsTakenOver()
{
    QTemporaryDir folder;
    // A process that has ended leaves its lock behind, as a crash would.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    QVERIFY(ended > 0);
    ::waitpid(ended, nullptr, 0);
    QFile stale(folder.filePath(QStringLiteral("Timer.ini.lock")));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray::number(ended) + "\nBrantel\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();

    SingleInstance restarted(folder.path());
    QVERIFY(restarted.claim());
}

void SingleInstanceTest::lockOfAKilledHolderIsTakenOver()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Timer.ini.lock"));
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        FolderLock lock(path);
        const char taken = lock.tryLock() == FolderLock::Result::Taken ? 'y' : 'n';
        if (::write(ready[1], &taken, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    QVERIFY(holder > 0);
    // Ended however the test ends, so that no holder outlives it.
    struct Holder {
        pid_t pid;
        void kill()
        {
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            pid = 0;
        }
        ~Holder() { kill(); }
    } running{holder};
    ::close(ready[1]);
    char taken = 0;
    QCOMPARE(::read(ready[0], &taken, 1), ssize_t(1));
    ::close(ready[0]);
    QCOMPARE(taken, 'y');

    FolderLock mine(path);
    QCOMPARE(mine.tryLock(), FolderLock::Result::Held);
    // Killed outright, the holder leaves its file behind but not its lock.
    running.kill();
    QVERIFY(QFile::exists(path));
    QCOMPARE(mine.tryLock(), FolderLock::Result::Taken);
    FolderLock third(path);
    QCOMPARE(third.tryLock(), FolderLock::Result::Held);

    // Let go, the lock leaves nothing beside Timer.ini, and the next start takes it.
    mine.unlock();
    QVERIFY(!QFile::exists(path));
    QCOMPARE(third.tryLock(), FolderLock::Result::Taken);
    QVERIFY(QFile::exists(path));
}

void SingleInstanceTest::socketLeftByACrashIsReplaced()
{
    QTemporaryDir folder;
    SingleInstance restarted(folder.path());
    QSignalSpy shown(&restarted, &SingleInstance::showRequested);
    // A copy that crashed leaves its socket bound but with nobody listening.
    const sockaddr_un address = AddressOf(restarted.socketPath());
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QCOMPARE(::bind(dead, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(dead);
    QVERIFY(QFile::exists(restarted.socketPath()));

    QVERIFY(restarted.claim());
    SingleInstance second(folder.path());
    QVERIFY(!second.claim());
    QTRY_COMPARE(shown.count(), 1);
}

void SingleInstanceTest::folderWithoutALockStillKeepsOneCopy()
{
    QTemporaryDir folder;
    const ImmutableFolder readOnly(folder.path());
    if (!readOnly.made) QSKIP("chattr +i is not available here");
    SingleInstance running(folder.path());
    QSignalSpy shown(&running, &SingleInstance::showRequested);
    QVERIFY(running.claim());
    QVERIFY(!QFile::exists(running.lockPath()));

    SingleInstance second(folder.path());
    QVERIFY(!second.claim());
    QTRY_COMPARE(shown.count(), 1);
}

void SingleInstanceTest::halfSentRequestDoesNotHoldUpTheNext()
{
    QTemporaryDir folder;
    SingleInstance running(folder.path());
    QSignalSpy shown(&running, &SingleInstance::showRequested);
    QVERIFY(running.claim());
    // A start that stalls after part of its request: the running copy must not wait for the rest.
    const int stalled = ConnectTo(running.socketPath());
    QVERIFY(stalled >= 0);
    QCOMPARE(::send(stalled, "sh", 2, MSG_NOSIGNAL), ssize_t(2));
    // The running copy has taken in the part that came and now waits for the rest.
    QTRY_COMPARE(UnreadByThePeer(stalled), 0);

    SingleInstance second(folder.path());
    QVERIFY(!second.claim());
    QTRY_COMPARE(shown.count(), 1);
    ::close(stalled);
}

void SingleInstanceTest::onlyTheSameUserIsAnswered_data()
{
    QTest::addColumn<bool>("otherUser");
    QTest::addColumn<bool>("folderOpened");  // the socket's folder and file opened to everyone
    QTest::addColumn<int>("expectedExit");
    QTest::addColumn<int>("expectedShown");
    QTest::newRow("the same user") << false << false << int(Answered) << 1;
    QTest::newRow("another user, kept out by the folder") << true << false << int(CouldNotConnect) << 0;
    QTest::newRow("another user through an opened folder") << true << true << int(Answered) << 0;
}

void SingleInstanceTest::onlyTheSameUserIsAnswered()
{
    QFETCH(bool, otherUser);
    QFETCH(bool, folderOpened);
    QFETCH(int, expectedExit);
    QFETCH(int, expectedShown);
    if (otherUser && ::geteuid() != 0) QSKIP("taking another user's identity needs root");

    QTemporaryDir folder;
    SingleInstance running(folder.path());
    QSignalSpy shown(&running, &SingleInstance::showRequested);
    QVERIFY(running.claim());
    if (folderOpened) {
        QCOMPARE(::chmod(QFile::encodeName(runtime_->path()).constData(), 0777), 0);
        QCOMPARE(::chmod(QFile::encodeName(running.socketPath()).constData(), 0777), 0);
    }

    const pid_t client = StartClientAs(otherUser ? kNobody : ::geteuid(), running.socketPath());
    QVERIFY(client > 0);
    int status = 0;
    bool ended = false;
    // The check is made more than once; the process is reaped only once.
    const auto reaped = [&] { return ended = ended || ::waitpid(client, &status, WNOHANG) == client; };
    QTRY_VERIFY_WITH_TIMEOUT(reaped(), 15000);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), expectedExit);
    QCOMPARE(shown.count(), expectedShown);
}

void SingleInstanceTest::socketFolderIsClosedToOthers_data()
{
    QTest::addColumn<int>("sessionMode");   // mode of $XDG_RUNTIME_DIR; 0 when it is not set
    QTest::addColumn<QString>("found");     // what already stands where the folder under /tmp goes
    QTest::addColumn<QString>("expected");  // "session", "own" (the folder under /tmp) or "none"
    QTest::newRow("session folder") << 0700 << ""
                                    << "session";
    QTest::newRow("no session folder") << 0 << ""
                                       << "own";
    QTest::newRow("session folder open to its group") << 0750 << ""
                                                      << "own";
    QTest::newRow("own folder from an earlier run") << 0 << "private folder"
                                                    << "own";
    QTest::newRow("folder open to others") << 0 << "open folder"
                                           << "none";
    QTest::newRow("folder of another user") << 0 << "other user's folder"
                                            << "none";
    QTest::newRow("link to a private folder") << 0 << "link"
                                              << "none";
    QTest::newRow("file") << 0 << "file"
                          << "none";
}

void SingleInstanceTest::socketFolderIsClosedToOthers()
{
    QFETCH(int, sessionMode);
    QFETCH(QString, found);
    QFETCH(QString, expected);
    if (found == QLatin1String("other user's folder") && ::geteuid() != 0) QSKIP("giving a folder away needs root");

    QTemporaryDir tmp, session, linked;
    const QString own = tmp.filePath(QStringLiteral("brantel-") + QString::number(::geteuid()));
    const QByteArray ownName = QFile::encodeName(own);
    if (sessionMode != 0) QCOMPARE(::chmod(QFile::encodeName(session.path()).constData(), mode_t(sessionMode)), 0);
    if (found == QLatin1String("private folder") || found == QLatin1String("open folder") ||
        found == QLatin1String("other user's folder")) {
        QCOMPARE(::mkdir(ownName.constData(), 0700), 0);
        if (found == QLatin1String("open folder")) QCOMPARE(::chmod(ownName.constData(), 0777), 0);
        if (found == QLatin1String("other user's folder")) QCOMPARE(::chown(ownName.constData(), kNobody, kNobody), 0);
    } else if (found == QLatin1String("link")) {
        QCOMPARE(::symlink(QFile::encodeName(linked.path()).constData(), ownName.constData()), 0);
    } else if (found == QLatin1String("file")) {
        QFile file(own);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    const QString folder = userRuntimeFolder(sessionMode != 0 ? session.path() : QString(), tmp.path());
    const QString expectedFolder = expected == QLatin1String("session") ? session.path()
                                   : expected == QLatin1String("own")   ? own
                                                                        : QString();
    QCOMPARE(folder, expectedFolder);
    if (expected == QLatin1String("own")) {
        struct stat info {};
        QCOMPARE(::lstat(ownName.constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
    }
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
