#include <QTest>
#include <stdexcept>

#include "failure.h"
#include "program/failure_report.h"

class FailureReportTest : public QObject {
    Q_OBJECT
private slots:
    void keepsWhatACommandThrowsUntilTakenOnce();
    void aNoticeIsToldOnceWhateverItsText();
};

void FailureReportTest::keepsWhatACommandThrowsUntilTakenOnce()
{
    FailureReport report;
    QVERIFY(report.run([] {}));
    QVERIFY(report.take().isEmpty());
    // "読めません" in the program's own bytes, and the library's word as it comes.
    QVERIFY(!report.run([] { throw Failure("\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82\xf1"); }));
    QVERIFY(!report.run([] { throw std::runtime_error("disk full"); }));
    QCOMPARE(report.take(), (QStringList{QStringLiteral("読めません"), QStringLiteral("disk full")}));
    QVERIFY(report.take().isEmpty());
    // A command that throws again is kept again: each failure is told as it happens.
    QVERIFY(!report.run([] { throw std::runtime_error("disk full"); }));
    QCOMPARE(report.take(), QStringList{QStringLiteral("disk full")});
}

void FailureReportTest::aNoticeIsToldOnceWhateverItsText()
{
    FailureReport report;
    // The same line, found first at line 3 and after a save at line 2: one thing, told once.
    report.keepNew({{"line 3", "DayRules.txt\nmon"}, {"line 5", "DayRules.txt\ntue"}});
    report.keepNew({{"line 2", "DayRules.txt\nmon"}, {"line 7", "DaysOff.txt\nx"}});
    QCOMPARE(report.take(),
             (QStringList{QStringLiteral("line 3"), QStringLiteral("line 5"), QStringLiteral("line 7")}));
    report.keepNew({{"line 2", "DayRules.txt\nmon"}});
    QVERIFY(report.take().isEmpty());
}

QTEST_GUILESS_MAIN(FailureReportTest)
#include "failure_report_test.moc"
