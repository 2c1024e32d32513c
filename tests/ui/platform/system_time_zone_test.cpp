#include <QDateTime>
#include <QTest>

#include "platform/system_time_zone.h"

// The model's local moments on the system's wall clock, in a zone with daylight saving (Berlin):
// a moment is the instant the clock shows it, and one that the spring change skips comes as the
// clock jumps past it.
class SystemTimeZoneTest : public QObject {
    Q_OBJECT
private slots:
    void momentIsTheInstantTheClockShowsIt_data();
    void momentIsTheInstantTheClockShowsIt();
    void datesCrossIntact();
};

void SystemTimeZoneTest::momentIsTheInstantTheClockShowsIt_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<bool>("roundTrip");  // whether the clock shows the same moment at the instant

    QTest::newRow("winter") << QDate(2027, 1, 4) << QTime(9, 5) << QDateTime(QDate(2027, 1, 4), QTime(9, 5)) << true;
    QTest::newRow("summer") << QDate(2027, 7, 1) << QTime(23, 59, 59, 999)
                            << QDateTime(QDate(2027, 7, 1), QTime(23, 59, 59, 999)) << true;
    QTest::newRow("midnight") << QDate(2027, 3, 28) << QTime(0, 0) << QDateTime(QDate(2027, 3, 28), QTime(0, 0))
                              << true;
    // 02:00 to 03:00 does not exist on 28 March 2027 in Berlin.
    QTest::newRow("skipped by the spring change")
        << QDate(2027, 3, 28) << QTime(2, 30) << QDateTime(QDate(2027, 3, 28), QTime(3, 0)) << false;
    QTest::newRow("after the spring change")
        << QDate(2027, 3, 28) << QTime(3, 30) << QDateTime(QDate(2027, 3, 28), QTime(3, 30)) << true;
}

void SystemTimeZoneTest::momentIsTheInstantTheClockShowsIt()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QDateTime, instant);
    QFETCH(bool, roundTrip);

    const SystemTimeZone zone;
    const LocalMoment moment{SystemTimeZone::fromQDate(date), time.msecsSinceStartOfDay()};
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(zone.instantOf(moment)), instant);
    const LocalMoment shown = zone.localAt(zone.instantOf(moment));
    QCOMPARE(shown == moment, roundTrip);
    QCOMPARE(SystemTimeZone::toQDate(shown.date), instant.date());
    QCOMPARE(shown.ms, qint64(instant.time().msecsSinceStartOfDay()));
}

void SystemTimeZoneTest::datesCrossIntact()
{
    for (const QDate &date : {QDate(1970, 1, 1), QDate(1969, 12, 31), QDate(2000, 2, 29), QDate(2027, 1, 4)}) {
        const CalendarDate day = SystemTimeZone::fromQDate(date);
        QVERIFY(day == CalendarDate::fromYmd(date.year(), date.month(), date.day()));
        QCOMPARE(SystemTimeZone::toQDate(day), date);
    }
}

QTEST_APPLESS_MAIN(SystemTimeZoneTest)
#include "system_time_zone_test.moc"
