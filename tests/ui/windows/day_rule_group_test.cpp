/*
 * Drives a DayRuleGroup, the weekday, holiday and date controls that edit a DayRule, both through
 * its own calls and through clicks and key presses. A rule goes in with showRule(), the controls
 * change it, and ruleOn(base) reads it back laid over the given base. problem() takes the
 * reminder's time, today's date and the time now, and gives the text to show the user, empty when
 * there is nothing to report. Controls are looked up by object name. Tests that depend on the
 * keyboard focus put the group in a Host and wait until that window is active; the others use a
 * bare group that is not shown.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "control_lookup.h"
#include "windows/day_rule_group.h"

namespace {

// Monday comes first, and the tests count on it: day < 5 means Monday to Friday, which is 0x1F as
// a WeekdaySet, and index 5 is the Saturday box.
const char *const kWeekdayBoxes[7] = {"mondayBox", "tuesdayBox",  "wednesdayBox", "thursdayBox",
                                      "fridayBox", "saturdayBox", "sundayBox"};
const QString kNoWeekdayText = QStringLiteral("鳴らす曜日を選んでください。");
const QString kPastText = QStringLiteral("その日時は過ぎています。");

QCheckBox *box(const QWidget &group, const char *name) { return ControlOf<QCheckBox>(group, name); }
QCheckBox *weekdayBox(const QWidget &group, int day) { return box(group, kWeekdayBoxes[day]); }
QCheckBox *restsBox(const QWidget &group) { return box(group, "restsOnHolidaysBox"); }
QCheckBox *datedBox(const QWidget &group) { return box(group, "datedBox"); }
QDateEdit *dateField(const QWidget &group) { return ControlOf<QDateEdit>(group, "dateField"); }

CalendarDate D(int year, int month, int day) { return CalendarDate::fromYmd(year, month, day); }

// Milliseconds since midnight: 9 * 60 + 5 = 545 minutes, times 60,000 makes 32,700,000. Adding 1
// gives a moment just past the reminder, and taking 60'000 away gives 9:04.
constexpr std::int64_t kNineOFive = (9 * 60 + 5) * 60'000;

// The group as a dialog holds it: after a button of the dialog's own, before another.
class Host : public QWidget {
public:
    Host()
    {
        before = new QPushButton(QStringLiteral("before"), this);
        before->setObjectName(QStringLiteral("before"));
        group = new DayRuleGroup(this);
        after = new QPushButton(QStringLiteral("after"), this);
        after->setObjectName(QStringLiteral("after"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(before);
        layout->addWidget(group);
        layout->addWidget(after);
        // setTabOrder() links two widgets and leaves the order inside the group to the group
        // itself. Joining its first and last widget to the two buttons is what makes the walk in
        // tabOrder() enter and leave the group at its ends.
        setTabOrder(before, group->firstInTabOrder());
        setTabOrder(group->lastInTabOrder(), after);
    }
    // The Host is the Qt parent of all three and deletes them, so these pointers must not outlive
    // it.
    QPushButton *before;
    DayRuleGroup *group;
    QPushButton *after;
};

}  // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. Every test builds its own group, so nothing carries over from one to the
// next.
class DayRuleGroupTest : public QObject {
    Q_OBJECT

private slots:
    void aNewReminderRingsEveryDay();
    void tabOrder_data();
    void tabOrder();
    void dateChoiceDisablesTheWeekdays();
    void keysCheckTheBoxes();
    void typingADate_data();
    void typingADate();
    void dateFieldLetsGoOfTheInputMethod();
    void showsAndReadsBackARule();
    void problems_data();
    void problems();
    void screenReaderNames();
};

// A group that was given no rule stands for every day: seven weekdays checked, and neither the
// holiday box nor the date box.
void DayRuleGroupTest::aNewReminderRingsEveryDay()
{
    const DayRuleGroup group;
    QCOMPARE(group.title(), QStringLiteral("鳴らす日"));
    const QStringList captions = {"月", "火", "水", "木", "金", "土", "日"};
    for (int day = 0; day < 7; ++day) {
        QCOMPARE(weekdayBox(group, day)->text(), captions[day]);
        QVERIFY(weekdayBox(group, day)->isChecked());
        QVERIFY(weekdayBox(group, day)->isEnabled());
    }
    QCOMPARE(restsBox(group)->text(), QStringLiteral("祝日は休む"));
    QVERIFY(!restsBox(group)->isChecked());
    QCOMPARE(datedBox(group)->text(), QStringLiteral("日付指定"));
    QVERIFY(!datedBox(group)->isChecked());
    QVERIFY(dateField(group)->calendarPopup());
    QVERIFY(group.ruleOn(DayRule()).isEveryDay());
    // Now is one millisecond past 9:05, so today's ring is gone, but a rule for every day has
    // another tomorrow and nothing is reported.
    QCOMPARE(group.problem(kNineOFive, D(2027, 1, 4), kNineOFive + 1), QString());
}

void DayRuleGroupTest::tabOrder_data()
{
    QTest::addColumn<bool>("dated");
    QTest::addColumn<QStringList>("order");
    // The date field takes the focus only while it is in use, the weekday boxes only while it is
    // not.
    QTest::newRow("weekdays") << false << QStringList{"mondayBox", "tuesdayBox",  "wednesdayBox", "thursdayBox",
                                                      "fridayBox", "saturdayBox", "sundayBox",    "restsOnHolidaysBox",
                                                      "datedBox",  "after"};
    QTest::newRow("one date") << true << QStringList{"restsOnHolidaysBox", "datedBox", "dateField", "after"};
}

// Presses Tab once for each expected name and notes where the focus lands, so a control that is
// skipped, added or out of place shifts the list and shows in the comparison.
void DayRuleGroupTest::tabOrder()
{
    QFETCH(bool, dated);
    QFETCH(QStringList, order);
    Host host;
    datedBox(*host.group)->setChecked(dated);
    host.show();
    // Without an active window focusWidget() may be null, and the key presses below would have
    // nowhere to go.
    QVERIFY(QTest::qWaitForWindowActive(&host));
    host.before->setFocus();
    QStringList seen;
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        // The date field's text takes the focus on the field's behalf.
        if (focus && focus->parentWidget() == dateField(*host.group)) focus = dateField(*host.group);
        seen << (focus ? focus->objectName() : QString());
    }
    QCOMPARE(seen, order);
    // Back with Shift+Tab the same way.
    QStringList back;
    // The walk back starts on the last name, so it takes one press fewer: ten names need nine.
    // prepend() turns the backward walk into forward order, ready to compare with the list less
    // its last entry.
    for (int i = 0; i < order.size() - 1; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QWidget *focus = QApplication::focusWidget();
        if (focus && focus->parentWidget() == dateField(*host.group)) focus = dateField(*host.group);
        back.prepend(focus ? focus->objectName() : QString());
    }
    QCOMPARE(back, order.mid(0, order.size() - 1));
}

void DayRuleGroupTest::dateChoiceDisablesTheWeekdays()
{
    DayRuleGroup group;
    QVERIFY(!dateField(group)->isEnabled());
    datedBox(group)->click();
    for (int day = 0; day < 7; ++day) QVERIFY(!weekdayBox(group, day)->isEnabled());
    // Resting on holidays goes with a date as well as with weekdays, so this box stays usable in
    // both states.
    QVERIFY(restsBox(group)->isEnabled());
    QVERIFY(dateField(group)->isEnabled());
    datedBox(group)->click();
    for (int day = 0; day < 7; ++day) QVERIFY(weekdayBox(group, day)->isEnabled());
    QVERIFY(!dateField(group)->isEnabled());
}

void DayRuleGroupTest::keysCheckTheBoxes()
{
    Host host;
    host.show();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    // All boxes of a new group are checked, so Space on Saturday unchecks it. Tab then leads to
    // Sunday, the holiday box and the date box in turn, and Space flips each.
    weekdayBox(*host.group, 5)->setFocus();
    QTest::keyClick(weekdayBox(*host.group, 5), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Seven days are 0x7F; without Saturday and Sunday 0x1F is left.
    QCOMPARE(host.group->ruleOn(DayRule()).weekdays(), WeekdaySet(0x1F));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(restsBox(*host.group)->isChecked());
    QVERIFY(datedBox(*host.group)->isChecked());
    QVERIFY(!weekdayBox(*host.group, 0)->isEnabled());
}

void DayRuleGroupTest::typingADate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    // The field shows yyyy/MM/dd. A separator typed after a part, or a part typed whole, moves on
    // to the next part within the field.
    QTest::newRow("with separators") << QStringLiteral("2099/12/31") << QDate(2099, 12, 31);
    QTest::newRow("digits only") << QStringLiteral("20991231") << QDate(2099, 12, 31);
    QTest::newRow("short parts and separators") << QStringLiteral("2099/2/3") << QDate(2099, 2, 3);
    // After the 1 the month could still become 10, 11 or 12, so the field has to wait, and the
    // separator is what ends the month.
    QTest::newRow("a month that could go on") << QStringLiteral("2099/1/15") << QDate(2099, 1, 15);
}

void DayRuleGroupTest::typingADate()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    Host host;
    // A disabled field is passed over by Tab, so the date has to be chosen before the focus can
    // reach it.
    datedBox(*host.group)->setChecked(true);
    host.show();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    datedBox(*host.group)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dateField(*host.group));
    // Each key goes to whatever has the focus at that moment. If a separator moved the focus out
    // of the field, the rest of the date would land elsewhere and the checks below would fail.
    for (const QChar c : typed) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    // Every key went to the field, which still has the keyboard: Tab is what leaves it.
    QCOMPARE(QApplication::focusWidget(), dateField(*host.group));
    QCOMPARE(dateField(*host.group)->date(), date);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), host.after);
    QCOMPARE(host.group->ruleOn(DayRule()).date(),
             std::optional<CalendarDate>(D(date.year(), date.month(), date.day())));
}

// With the Japanese converter left on from the comment, digits typed into the date field arrive
// as digits, as in the dialog's other number fields: the field answers the query that the ibus
// and fcitx5 plug-ins ask before they hand the keys to the input method.
void DayRuleGroupTest::dateFieldLetsGoOfTheInputMethod()
{
    DayRuleGroup group;
    datedBox(group)->setChecked(true);
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(dateField(group), &query);
    QCOMPARE(query.value(Qt::ImEnabled).toBool(), false);
    QVERIFY(!dateField(group)->testAttribute(Qt::WA_InputMethodEnabled));
}

void DayRuleGroupTest::showsAndReadsBackARule()
{
    DayRuleGroup group;
    DayRule weekdays;
    weekdays.setWeekdays(0x1F);
    weekdays.setRestsOnHolidays(true);
    weekdays.setOff(true);
    weekdays.setSkippedDay(D(2027, 1, 5));
    // The second argument is the date the field shows when the rule has none of its own.
    group.showRule(weekdays, D(2027, 1, 4));
    for (int day = 0; day < 7; ++day) QCOMPARE(weekdayBox(group, day)->isChecked(), day < 5);
    QVERIFY(restsBox(group)->isChecked());
    QVERIFY(!datedBox(group)->isChecked());
    QCOMPARE(dateField(group)->date(), QDate(2027, 1, 4));
    // Off and the skip are not the group's: they stay as the base has them.
    QVERIFY(group.ruleOn(weekdays) == weekdays);
    // On a blank base only what the controls hold comes back: the weekdays and the holiday choice,
    // without the off state or the skipped day.
    QVERIFY(group.ruleOn(DayRule()) == [] {
        DayRule rule;
        rule.setWeekdays(0x1F);
        rule.setRestsOnHolidays(true);
        return rule;
    }());

    // The copy keeps its weekdays under the date, which is why unchecking the date box further
    // down gives the weekday rule back.
    DayRule dated = weekdays;
    dated.setDate(D(2027, 2, 11));
    group.showRule(dated, D(2027, 1, 4));
    QVERIFY(datedBox(group)->isChecked());
    QCOMPARE(dateField(group)->date(), QDate(2027, 2, 11));
    QVERIFY(!weekdayBox(group, 0)->isEnabled());
    QVERIFY(group.ruleOn(weekdays) == dated);
    // The date the user picks is the rule's; unchecked, the rule has none and its weekdays are back.
    dateField(group)->setDate(QDate(2027, 3, 1));
    QCOMPARE(group.ruleOn(DayRule()).date(), std::optional<CalendarDate>(D(2027, 3, 1)));
    datedBox(group)->click();
    QVERIFY(group.ruleOn(weekdays) == weekdays);

    // Showing another rule replaces what the last one left: all weekdays are on again, and the
    // field takes the new fallback date instead of 2027-03-01.
    group.showRule(DayRule(), D(2027, 6, 30));
    QVERIFY(group.ruleOn(DayRule()).isEveryDay());
    QCOMPARE(dateField(group)->date(), QDate(2027, 6, 30));
}

void DayRuleGroupTest::problems_data()
{
    QTest::addColumn<int>("weekdays");
    QTest::addColumn<QDate>("date");  // null: 日付指定 unchecked
    QTest::addColumn<QString>("problem");
    // Now is 2027-01-04 at 9:05:00.000 plus a millisecond; the reminder's time is 9:05.
    QTest::newRow("every day") << 0x7F << QDate() << QString();
    QTest::newRow("one weekday") << 0x40 << QDate() << QString();
    QTest::newRow("no weekday") << 0 << QDate() << kNoWeekdayText;
    // A chosen date takes the place of the weekdays, so having none of them checked is no problem
    // here.
    QTest::newRow("no weekday but a date to come") << 0 << QDate(2027, 1, 5) << QString();
    QTest::newRow("a date passed") << 0x7F << QDate(2027, 1, 3) << kPastText;
    // The ring at 9:05 lies one millisecond behind now, which is enough for today's date to count
    // as past.
    QTest::newRow("today, its time passed") << 0x7F << QDate(2027, 1, 4) << kPastText;
    QTest::newRow("no weekday and a date passed") << 0 << QDate(2027, 1, 3) << kPastText;
}

void DayRuleGroupTest::problems()
{
    QFETCH(int, weekdays);
    QFETCH(QDate, date);
    QFETCH(QString, problem);
    DayRuleGroup group;
    DayRule rule;
    rule.setWeekdays(static_cast<WeekdaySet>(weekdays));
    // The null date of a row is not valid and leaves the rule without a date, which shows as the
    // date box unchecked.
    if (date.isValid()) rule.setDate(D(date.year(), date.month(), date.day()));
    group.showRule(rule, D(2027, 1, 4));
    QCOMPARE(group.problem(kNineOFive, D(2027, 1, 4), kNineOFive + 1), problem);
    // A minute earlier the same day's moment is still ahead.
    if (date == QDate(2027, 1, 4)) QCOMPARE(group.problem(kNineOFive, D(2027, 1, 4), kNineOFive - 60'000), QString());
}

// The captions are single characters, so the accessible name has to spell out the day. A
// description must exist too, but its wording is left open.
void DayRuleGroupTest::screenReaderNames()
{
    const DayRuleGroup group;
    const QStringList spoken = {"月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日", "日曜日"};
    for (int day = 0; day < 7; ++day) {
        QCOMPARE(weekdayBox(group, day)->accessibleName(), spoken[day]);
        QVERIFY(!weekdayBox(group, day)->accessibleDescription().isEmpty());
    }
    QCOMPARE(restsBox(group)->accessibleName(), QStringLiteral("祝日は休む"));
    QCOMPARE(datedBox(group)->accessibleName(), QStringLiteral("日付指定"));
    QCOMPARE(dateField(group)->accessibleName(), QStringLiteral("鳴らす日付"));
    QCOMPARE(group.accessibleName(), QStringLiteral("鳴らす日"));
}

// Supplies main() with a QApplication. The moc file is included below because the class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(DayRuleGroupTest)
#include "day_rule_group_test.moc"
