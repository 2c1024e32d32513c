/*
 * Exercises AlarmCountdown against the real clock and checks how it works out alarm moments. A
 * timed test arms a countdown, runs the event loop and reads the outcome from signal spies or from
 * a log of nanosecond wall-clock stamps. The zone tests work on a temporary folder that stands in
 * for the system's zone files; all tests share it, so init() restores its files before each test
 * function and data row. A test that expects silence needs proof that enough has happened, which
 * comes from a later marker countdown or from a second file watcher.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <ctime>

#include "platform/alarm_countdown.h"

// The data tables carry the timing inside a QVariant, which needs the type declared to Qt, at
// global scope rather than in the namespace below.
Q_DECLARE_METATYPE(AlarmCountdown::Timing)

namespace {

// Generous: only a broken countdown comes near it, and a loaded machine never fails it.
constexpr int kSignalTimeoutMs = 5000;

qint64 wallClockNs()
{
    // Widening the seconds before the multiplication keeps the product in 64 bits whatever the
    // width of time_t. A time of 2 s and 5 ns gives 2'000'000'005.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A negative distance gives a moment in the past. The result counts whole milliseconds, so
// multiplying it by 1'000'000 compares exactly with wallClockNs().
QDateTime fromNow(qint64 ms) { return QDateTime::currentDateTime().addMSecs(ms); }

// Lets a test stand in for the kernel's report of a clock set.
class ClockSetCountdown : public AlarmCountdown {
public:
    using AlarmCountdown::AlarmCountdown;
    using AlarmCountdown::onWallClockSet;
};

// Records the wall clock at each timeout, at the moment the signal arrives. It waits in a real
// event loop, which sleeps in the system until something is due, so a timeout is seen as it comes.
struct FiringLog {
    explicit FiringLog(AlarmCountdown &countdown) : spy(&countdown, &AlarmCountdown::timeout)
    {
        // The lambda keeps a pointer to this log, so the log must stay in place for as long as the
        // countdown can still fire.
        QObject::connect(&countdown, &AlarmCountdown::timeout, &countdown, [this] { firedNs.append(wallClockNs()); });
    }
    // The count is the total since the log was made, not the number of new timeouts: a test that
    // has waited for 1 waits for 2 next. The time limit applies to each wait. A timeout too many
    // also gives false, because the final comparison is for equality.
    bool waitUntilFired(int count)
    {
        while (firedNs.size() < count) {
            if (!spy.wait(kSignalTimeoutMs)) return false;
        }
        return firedNs.size() == count;
    }
    QSignalSpy spy;
    QList<qint64> firedNs;
};

void makeLink(const QString &target, const QString &link)
{
    // Zone tools replace the link by renaming a new one over it, never by editing it.
    const QString fresh = link + QStringLiteral(".new");
    // QFile::link fails when the name is taken, so a leftover from an interrupted run has to go
    // first.
    QFile::remove(fresh);
    QVERIFY(QFile::link(target, fresh));
    // std::rename replaces an existing name in one step and acts on the link itself, not on its
    // target. QFile::rename would refuse, as the link already exists.
    QVERIFY(std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(link).constData()) == 0);
}

// Rewrites the file in place, so a link to it or a watch on it still refers to the same file. A
// failed check in this helper is recorded but returns only from the helper; the calling test runs
// on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Puts a different file under the same name. Where the path is a link, the link gives way to a
// plain file and its old target is untouched.
void replaceFile(const QString &path, const QByteArray &bytes)
{
    writeFile(path + QStringLiteral(".new"), bytes);
    QVERIFY(std::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                        QFile::encodeName(path).constData()) == 0);
}

}  // namespace

class AlarmCountdownTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void firesAtTheDeadlineNeverBefore_data();
    void firesAtTheDeadlineNeverBefore();
    void stopCancelsThePendingCountdown_data() { timings(); }
    void stopCancelsThePendingCountdown();
    void startReplacesThePendingCountdown_data() { timings(); }
    void startReplacesThePendingCountdown();
    void deadlineAlreadyPassedFiresFromTheEventLoop_data();
    void deadlineAlreadyPassedFiresFromTheEventLoop();
    void invalidDeadlineStops();

    void clockSetAheadOfTheDeadlineAsksToReschedule();
    void clockSetPastTheDeadlineFiresOnce();
    void clockSetWhileStoppedIsIgnored();

    void zoneChangeAsksToReschedule_data();
    void zoneChangeAsksToReschedule();
    void changesThatLeaveTheZoneAloneAreIgnored();

    void deadlineKeepsTheWallClockMoment_data();
    void deadlineKeepsTheWallClockMoment();

private:
    void timings();
    // Runs the event loop until a kernel-timed countdown due `ms` from now has fired, then once
    // more, so that anything that came due before it has been delivered too.
    void runPast(qint64 ms);

    QTemporaryDir zoneDir_;
    QString localtime_;
    QString timezone_;
};

// Undoes whatever the previous test or row did: the link may point to Tokyo or have become a plain
// file, and Berlin may hold other rules. Both zone files are written before the link is made, so
// the link never dangles.
void AlarmCountdownTest::init()
{
    QVERIFY(zoneDir_.isValid());
    const QDir dir(zoneDir_.path());
    localtime_ = dir.filePath(QStringLiteral("localtime"));
    timezone_ = dir.filePath(QStringLiteral("timezone"));
    writeFile(dir.filePath(QStringLiteral("Berlin")), "TZif Berlin");
    writeFile(dir.filePath(QStringLiteral("Tokyo")), "TZif Tokyo");
    makeLink(dir.filePath(QStringLiteral("Berlin")), localtime_);
    writeFile(timezone_, "Europe/Berlin\n");
}

// Shared rows for the tests that must hold for both ways of timing.
void AlarmCountdownTest::timings()
{
    QTest::addColumn<AlarmCountdown::Timing>("timing");
    QTest::newRow("wall-clock timer") << AlarmCountdown::Timing::WallClock;
    QTest::newRow("portable timer") << AlarmCountdown::Timing::Portable;
}

void AlarmCountdownTest::runPast(qint64 ms)
{
    // The marker watches no zone files, so only its own deadline can end the wait. Its time runs
    // from this call, not from the start of the countdown under test.
    AlarmCountdown marker(AlarmCountdown::Timing::WallClock, {});
    QSignalSpy fired(&marker, &AlarmCountdown::timeout);
    marker.start(fromNow(ms));
    QTRY_COMPARE_WITH_TIMEOUT(fired.count(), 1, kSignalTimeoutMs);
    QCoreApplication::processEvents();
}

void AlarmCountdownTest::firesAtTheDeadlineNeverBefore_data()
{
    QTest::addColumn<AlarmCountdown::Timing>("timing");
    QTest::addColumn<int>("aheadMs");
    for (int ahead : {1, 37, 250}) {
        QTest::addRow("wall-clock timer, %d ms", ahead) << AlarmCountdown::Timing::WallClock << ahead;
        QTest::addRow("portable timer, %d ms", ahead) << AlarmCountdown::Timing::Portable << ahead;
    }
}

void AlarmCountdownTest::firesAtTheDeadlineNeverBefore()
{
    QFETCH(AlarmCountdown::Timing, timing);
    QFETCH(int, aheadMs);
    AlarmCountdown countdown(timing, {localtime_, timezone_});
    QCOMPARE(countdown.timing(), timing);
    FiringLog log(countdown);

    const QDateTime deadline = fromNow(aheadMs);
    countdown.start(deadline);
    // In the 1 ms row the deadline may have passed already, yet the countdown is still active: it
    // can fire only once the event loop runs.
    QVERIFY(countdown.isActive());
    QCOMPARE(countdown.deadline(), deadline);

    QVERIFY(log.waitUntilFired(1));
    // The comparison is in nanoseconds, so even a slightly early timeout fails: for a deadline at
    // 1'000 ms the stamp must be at least 1'000'000'000.
    QVERIFY2(log.firedNs[0] >= deadline.toMSecsSinceEpoch() * 1'000'000,
             qPrintable(QStringLiteral("fired %1 ns before the deadline")
                            .arg(deadline.toMSecsSinceEpoch() * 1'000'000 - log.firedNs[0])));
    QVERIFY(!countdown.isActive());

    // One arming rings once.
    runPast(50);
    QCOMPARE(log.firedNs.size(), 1);
}

void AlarmCountdownTest::stopCancelsThePendingCountdown()
{
    QFETCH(AlarmCountdown::Timing, timing);
    AlarmCountdown countdown(timing, {});
    QSignalSpy fired(&countdown, &AlarmCountdown::timeout);
    countdown.start(fromNow(20));
    countdown.stop();
    QVERIFY(!countdown.isActive());
    QVERIFY(!countdown.deadline().isValid());

    // The marker is due about 100 ms after the cancelled deadline, so a timer left armed would
    // have fired by then.
    runPast(120);
    QCOMPARE(fired.count(), 0);
}

void AlarmCountdownTest::startReplacesThePendingCountdown()
{
    QFETCH(AlarmCountdown::Timing, timing);
    AlarmCountdown countdown(timing, {});
    FiringLog log(countdown);

    // A later deadline replaces an earlier one: nothing at the first.
    countdown.start(fromNow(20));
    const QDateTime later = fromNow(150);
    countdown.start(later);
    // This wait also ends on a wrong timeout at 20 ms. The stamp checked next is what tells the
    // two deadlines apart.
    QVERIFY(log.waitUntilFired(1));
    QVERIFY(log.firedNs[0] >= later.toMSecsSinceEpoch() * 1'000'000);

    // An earlier deadline replaces a later one: it does not wait for the first.
    countdown.start(fromNow(60'000));
    // If the first deadline of 60 s were still in force, the wait would give up after 5 s and
    // fail.
    countdown.start(fromNow(30));
    QVERIFY(log.waitUntilFired(2));
    QVERIFY(!countdown.isActive());
}

void AlarmCountdownTest::deadlineAlreadyPassedFiresFromTheEventLoop_data()
{
    QTest::addColumn<AlarmCountdown::Timing>("timing");
    QTest::addColumn<QDateTime>("deadline");
    const QDateTime anHourAgo = fromNow(-3'600'000);
    // The epoch is 0 ms, an edge case: a zero taken to mean "no deadline" would lose the alarm.
    const QDateTime theEpoch = QDateTime::fromMSecsSinceEpoch(0);
    QTest::newRow("wall-clock timer, an hour ago") << AlarmCountdown::Timing::WallClock << anHourAgo;
    QTest::newRow("wall-clock timer, the epoch") << AlarmCountdown::Timing::WallClock << theEpoch;
    QTest::newRow("portable timer, an hour ago") << AlarmCountdown::Timing::Portable << anHourAgo;
    QTest::newRow("portable timer, the epoch") << AlarmCountdown::Timing::Portable << theEpoch;
}

void AlarmCountdownTest::deadlineAlreadyPassedFiresFromTheEventLoop()
{
    QFETCH(AlarmCountdown::Timing, timing);
    QFETCH(QDateTime, deadline);
    AlarmCountdown countdown(timing, {});
    QSignalSpy fired(&countdown, &AlarmCountdown::timeout);
    countdown.start(deadline);
    // The owner arms the countdown inside its own handlers: the alarm must not run inside them.
    QCOMPARE(fired.count(), 0);
    // An overdue countdown stays active until the event loop delivers its timeout.
    QVERIFY(countdown.isActive());
    QTRY_COMPARE_WITH_TIMEOUT(fired.count(), 1, kSignalTimeoutMs);
    runPast(20);
    QCOMPARE(fired.count(), 1);
}

void AlarmCountdownTest::invalidDeadlineStops()
{
    AlarmCountdown countdown(AlarmCountdown::Timing::WallClock, {});
    QSignalSpy fired(&countdown, &AlarmCountdown::timeout);
    countdown.start(fromNow(20));
    // An invalid deadline must also cancel the one set before it, or the 20 ms alarm would still
    // ring.
    countdown.start(QDateTime());
    QVERIFY(!countdown.isActive());
    runPast(120);
    QCOMPARE(fired.count(), 0);
}

void AlarmCountdownTest::clockSetAheadOfTheDeadlineAsksToReschedule()
{
    ClockSetCountdown countdown(AlarmCountdown::Timing::WallClock, {});
    FiringLog log(countdown);
    QSignalSpy changed(&countdown, &AlarmCountdown::clockChanged);
    const QDateTime deadline = fromNow(200);
    countdown.start(deadline);

    countdown.onWallClockSet();
    // The signal is counted with no event loop in between, so it has to be sent from within the
    // call. The deadline is still ahead, so no timeout may come with it.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(log.firedNs.size(), 0);
    // An owner that does not reschedule still gets its alarm at the same wall-clock moment.
    QVERIFY(countdown.isActive());
    QCOMPARE(countdown.deadline(), deadline);
    QVERIFY(log.waitUntilFired(1));
    QVERIFY(log.firedNs[0] >= deadline.toMSecsSinceEpoch() * 1'000'000);

    // An owner that reschedules from the signal gets only the new alarm.
    connect(&countdown, &AlarmCountdown::clockChanged, &countdown, [&countdown] { countdown.start(fromNow(100)); });
    countdown.start(fromNow(60'000));
    // The handler calls start() while this call is still under way. The old deadline must not be
    // put back afterwards: with 60 s in force again, the second timeout would miss the 5 s limit.
    countdown.onWallClockSet();
    QVERIFY(log.waitUntilFired(2));
}

void AlarmCountdownTest::clockSetPastTheDeadlineFiresOnce()
{
    // Waking from sleep past the deadline: the kernel reports the clock set and swallows the
    // expiry that came with it. The alarm is due, and must ring, once.
    ClockSetCountdown countdown(AlarmCountdown::Timing::WallClock, {});
    QSignalSpy fired(&countdown, &AlarmCountdown::timeout);
    QSignalSpy changed(&countdown, &AlarmCountdown::clockChanged);
    countdown.start(fromNow(-1000));
    countdown.onWallClockSet();
    // Here the timeout comes from within the call, unlike after start(), which leaves it to the
    // event loop. The later run of the loop shows that the expiry already due does not ring a
    // second time.
    QCOMPARE(fired.count(), 1);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!countdown.isActive());
    runPast(20);
    QCOMPARE(fired.count(), 1);
}

void AlarmCountdownTest::clockSetWhileStoppedIsIgnored()
{
    ClockSetCountdown countdown(AlarmCountdown::Timing::WallClock, {});
    QSignalSpy fired(&countdown, &AlarmCountdown::timeout);
    QSignalSpy changed(&countdown, &AlarmCountdown::clockChanged);
    // The countdown is overdue before it is stopped, so stop() has an expiry to discard and not
    // just a distant timer.
    countdown.start(fromNow(-1000));
    countdown.stop();
    countdown.onWallClockSet();
    runPast(20);
    QCOMPARE(fired.count(), 0);
    QCOMPARE(changed.count(), 0);
}

void AlarmCountdownTest::zoneChangeAsksToReschedule_data()
{
    // The values select a branch in the test, and the last branch takes whatever the others do not
    // match. A new row needs a branch of its own.
    QTest::addColumn<QString>("change");
    QTest::newRow("another zone chosen") << QStringLiteral("relink");
    QTest::newRow("zone name file replaced") << QStringLiteral("rename name");
    QTest::newRow("zone data updated by a package") << QStringLiteral("replace data");
    QTest::newRow("zone data rewritten in place") << QStringLiteral("rewrite data");
    QTest::newRow("link replaced by a plain file") << QStringLiteral("copy over link");
}

void AlarmCountdownTest::zoneChangeAsksToReschedule()
{
    QFETCH(QString, change);
    AlarmCountdown countdown(AlarmCountdown::Timing::WallClock, {localtime_, timezone_});
    QSignalSpy changed(&countdown, &AlarmCountdown::clockChanged);
    QSignalSpy fired(&countdown, &AlarmCountdown::timeout);
    // An hour ahead is far beyond the test's run, so a timeout could only be a zone change
    // mistaken for the alarm.
    const QDateTime deadline = fromNow(3'600'000);
    countdown.start(deadline);

    const QDir dir(zoneDir_.path());
    if (change == QLatin1String("relink")) {
        makeLink(dir.filePath(QStringLiteral("Tokyo")), localtime_);
    } else if (change == QLatin1String("rename name")) {
        replaceFile(timezone_, "Asia/Tokyo\n");
    } else if (change == QLatin1String("replace data")) {
        replaceFile(dir.filePath(QStringLiteral("Berlin")), "TZif Berlin, new rules");
    } else if (change == QLatin1String("rewrite data")) {
        writeFile(dir.filePath(QStringLiteral("Berlin")), "TZif Berlin, new rules");
    } else {
        replaceFile(localtime_, "TZif Tokyo");
    }

    // One change may be reported more than once, for example when a file is truncated and then
    // written, so the test asks for at least one report.
    QTRY_VERIFY_WITH_TIMEOUT(changed.count() >= 1, kSignalTimeoutMs);
    QCOMPARE(fired.count(), 0);
    QVERIFY(countdown.isActive());
    QCOMPARE(countdown.deadline(), deadline);

    // The watch follows the new files: a second change is seen as well.
    const int seen = changed.count();
    makeLink(dir.filePath(QStringLiteral("Berlin")), localtime_);
    // In the rows where the link already led to Berlin, relinking leaves the zone data as it was.
    // This text differs from both earlier ones, so there is a real change in every row.
    writeFile(dir.filePath(QStringLiteral("Berlin")), "TZif Berlin, newer rules");
    QTRY_VERIFY_WITH_TIMEOUT(changed.count() > seen, kSignalTimeoutMs);
}

void AlarmCountdownTest::changesThatLeaveTheZoneAloneAreIgnored()
{
    // This independent watcher shows when the system has reported a change. Without it, a count of
    // zero could just mean that the test looked too early.
    QFileSystemWatcher folder({zoneDir_.path()});
    AlarmCountdown countdown(AlarmCountdown::Timing::WallClock, {localtime_, timezone_});
    QSignalSpy changed(&countdown, &AlarmCountdown::clockChanged);
    const QDir dir(zoneDir_.path());

    // Another file in the zone files' folder: the zone is still the same.
    countdown.start(fromNow(3'600'000));
    {
        QSignalSpy seen(&folder, &QFileSystemWatcher::directoryChanged);
        writeFile(dir.filePath(QStringLiteral("adjtime")), "0.0 0 0.0\n");
        QTRY_VERIFY_WITH_TIMEOUT(seen.count() >= 1, kSignalTimeoutMs);
        QCoreApplication::processEvents();
    }
    // The zone changes while no countdown is pending: nothing to reschedule.
    countdown.stop();
    {
        QSignalSpy seen(&folder, &QFileSystemWatcher::directoryChanged);
        makeLink(dir.filePath(QStringLiteral("Tokyo")), localtime_);
        QTRY_VERIFY_WITH_TIMEOUT(seen.count() >= 1, kSignalTimeoutMs);
        QCoreApplication::processEvents();
    }
    QCOMPARE(changed.count(), 0);

    // The same watch does report a real change while pending.
    countdown.start(fromNow(3'600'000));
    // The link was left on Tokyo while the countdown was stopped, so pointing it at Berlin changes
    // the zone again.
    makeLink(dir.filePath(QStringLiteral("Berlin")), localtime_);
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, kSignalTimeoutMs);
}

void AlarmCountdownTest::deadlineKeepsTheWallClockMoment_data()
{
    // Run with TZ=Europe/Berlin: summer time begins 2026-03-29 02:00 and ends 2026-10-25 03:00.
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("daysAhead");
    // The time of day as the clock shows it, in milliseconds after midnight; it is not the time
    // that passes until then.
    QTest::addColumn<qint64>("momentMs");
    QTest::addColumn<QDateTime>("expected");
    QTest::addColumn<qint64>("expectedDistanceMs");
    const qint64 hour = 3'600'000;
    QTest::newRow("ordinary night") << QDateTime(QDate(2026, 5, 4), QTime(23, 0)) << 1 << 8 * hour
                                    << QDateTime(QDate(2026, 5, 5), QTime(8, 0)) << 9 * hour;
    QTest::newRow("later today") << QDateTime(QDate(2026, 5, 4), QTime(9, 0)) << 0 << 11 * hour + 45 * 60'000
                                 << QDateTime(QDate(2026, 5, 4), QTime(11, 45)) << 2 * hour + 45 * 60'000;
    // From 23:00 to 08:00 the clock moves on nine hours, but it skips one of them, so eight pass.
    // In the autumn row one hour is repeated and ten pass.
    QTest::newRow("night summer time begins") << QDateTime(QDate(2026, 3, 28), QTime(23, 0)) << 1 << 8 * hour
                                              << QDateTime(QDate(2026, 3, 29), QTime(8, 0)) << 8 * hour;
    QTest::newRow("night summer time ends") << QDateTime(QDate(2026, 10, 24), QTime(23, 0)) << 1 << 8 * hour
                                            << QDateTime(QDate(2026, 10, 25), QTime(8, 0)) << 10 * hour;
    // 02:30 does not exist on this day. The alarm moves to 03:00, the first moment after the gap,
    // one real hour after 01:00.
    QTest::newRow("moment the clock skips") << QDateTime(QDate(2026, 3, 29), QTime(1, 0)) << 0 << 2 * hour + 1'800'000
                                            << QDateTime(QDate(2026, 3, 29), QTime(3, 0)) << hour;
    // 02:30 comes twice on this day. The distance of an hour and a half from 01:00 selects the
    // first; the second would be an hour later.
    QTest::newRow("moment the clock shows twice")
        << QDateTime(QDate(2026, 10, 25), QTime(1, 0)) << 0 << 2 * hour + 1'800'000
        << QDateTime(QDate(2026, 10, 25), QTime(2, 30)) << hour + 1'800'000;
}

void AlarmCountdownTest::deadlineKeepsTheWallClockMoment()
{
    QFETCH(QDateTime, now);
    QFETCH(int, daysAhead);
    QFETCH(qint64, momentMs);
    QFETCH(QDateTime, expected);
    QFETCH(qint64, expectedDistanceMs);
    // Without this check a wrong zone would show up as puzzling failures in the rows around the
    // clock changes. It asks for one hour ahead of UTC in winter and two in summer.
    QVERIFY2(QDateTime(QDate(2026, 1, 1), QTime(12, 0)).offsetFromUtc() == 3600 &&
                 QDateTime(QDate(2026, 7, 1), QTime(12, 0)).offsetFromUtc() == 7200,
             "this test needs TZ=Europe/Berlin");
    const QDateTime deadline = AlarmCountdown::deadlineFor(now, daysAhead, momentMs);
    QCOMPARE(deadline, expected);
    // The distance is checked as well because a clock reading alone does not say which of two
    // equal readings is meant.
    QCOMPARE(now.msecsTo(deadline), expectedDistanceMs);
}

// Timers and file watchers need an application object for their events, but no display.
QTEST_GUILESS_MAIN(AlarmCountdownTest)
#include "alarm_countdown_test.moc"
