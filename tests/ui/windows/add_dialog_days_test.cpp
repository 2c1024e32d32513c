// The add dialog's and 時刻編集's group "鳴らす日": in place below every original control and after
// them in the tab order, a new reminder's defaults, the two messages that keep the dialog open, and
// what an edit keeps of the reminder's rule. "Now" is given to the flows.
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "add_dialog_flow.h"
#include "control_lookup.h"
#include "shown_texts.h"
#include "windows/add_reminder_dialog.h"
#include "windows/day_rule_group.h"
#include "windows/message_box.h"

namespace {

// Saturday 2027-01-09, 13:00: a reminder at 12:00 has rung today, so its next moment is tomorrow's.
const QDateTime kNow(QDate(2027, 1, 9), QTime(13, 0));
// Monday comes first: the edit test reads indexes 0 to 4 as Monday to Friday and 5 and 6 as the
// weekend, so that check rests on the order.
const char *const kWeekdayBoxes[7] = {"mondayBox", "tuesdayBox",  "wednesdayBox", "thursdayBox",
                                      "fridayBox", "saturdayBox", "sundayBox"};

QCheckBox *box(const QWidget &dialog, const char *name) { return ControlOf<QCheckBox>(dialog, name); }
QDateEdit *dateField(const QWidget &dialog) { return ControlOf<QDateEdit>(dialog, "dateField"); }
void clickOk(AddReminderDialog &dialog)
{
    QTest::mouseClick(ControlOf<QPushButton>(dialog, "okButton"), Qt::LeftButton);
}

// Runs `flow` with `drive` acting on the modal dialog once it is up; a dialog `drive` leaves open
// is cancelled and reported.
void withDialog(const std::function<void()> &flow, const std::function<void(AddReminderDialog &)> &drive)
{
    // A failing QVERIFY2 returns from withDialog alone; the test that called it goes on to its own
    // checks. `drive` runs inside the flow, so anything a test wants from the dialog's controls
    // has to be read or checked there.
    const DrivenDialog seen = DriveAddDialog(flow, drive);
    QVERIFY2(seen.driven, "no modal dialog came up");
    QVERIFY2(!seen.leftOpen, "the dialog was still open after the test's steps");
}

// Takes two bits out of the full set, leaving the five from Monday to Friday. The edit test adds
// Saturday's bit back to get the set it expects after a click on that box.
WeekdaySet monToFri() { return kEveryWeekday & ~weekdayBit(Weekday::Saturday) & ~weekdayBit(Weekday::Sunday); }

}  // namespace

// The flow tests share one pattern: a Settings wrapped in SettingsEdits, the flow and the steps on
// the dialog handed to withDialog, then checks on `edits.settings()`, which is where the flow's
// result is read, not in the Settings first made.
class AddDialogDaysTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        MessageBox::setAnsweringInAdvance(true);
        // Drops texts left from before, so that a test comparing TakeShownTexts() with an empty
        // list sees its own boxes and no others.
        MessageBox::takeShown();
    }
    void cleanup() { MessageBox::setAnsweringInAdvance(false); }

    void groupBelowTheOriginalControls();
    void newReminderRingsEveryDay();
    void noWeekdayKeepsTheDialogOpen();
    void passedDateKeepsTheDialogOpen();
    void editShowsTheRuleAndKeepsWhatItDoesNotShow();
};

void AddDialogDaysTest::groupBelowTheOriginalControls()
{
    AddReminderDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *group = ControlOf<DayRuleGroup>(dialog, "dayRuleGroup");
    QCOMPARE(group->title(), QStringLiteral("鳴らす日"));
    QCOMPARE(group->geometry(), QRect(QPoint(10, 144), DayRuleGroup::kSize));
    // Below OK and キャンセル, the lowest original controls, and whole inside the dialog.
    for (const char *name : {"okButton", "cancelButton"})
        QVERIFY(ControlOf<QWidget>(dialog, name)->geometry().bottom() < group->geometry().top());
    QVERIFY(dialog.rect().contains(group->geometry()));
}

void AddDialogDaysTest::newReminderRingsEveryDay()
{
    Settings settings;
    SettingsEdits edits(settings);
    // 0 stands for no reminder added; the checks after the dialog use that to tell an accepted
    // dialog from a refused or cancelled one.
    ReminderId added = 0;
    withDialog([&] { added = addReminder(nullptr, edits, TimeLocale(), kNow); },
               [](AddReminderDialog &dialog) {
                   for (const char *name : kWeekdayBoxes) {
                       QVERIFY2(box(dialog, name)->isChecked(), name);
                       QVERIFY2(box(dialog, name)->isEnabled(), name);
                   }
                   QVERIFY(!box(dialog, "restsOnHolidaysBox")->isChecked());
                   QVERIFY(!box(dialog, "datedBox")->isChecked());
                   QVERIFY(!dateField(dialog)->isEnabled());
                   // 12:00 has passed today: the next moment is tomorrow's.
                   QCOMPARE(dateField(dialog)->date(), QDate(2027, 1, 10));
                   clickOk(dialog);
               });
    QVERIFY(added != 0);
    // A reminder accepted with the defaults leaves no rule behind: ringing every day is the
    // absence of a rule, not a rule with seven days set.
    QVERIFY(!edits.settings().days.anyRule());
    QCOMPARE(TakeShownTexts(), QStringList());
}

void AddDialogDaysTest::noWeekdayKeepsTheDialogOpen()
{
    Settings settings;
    SettingsEdits edits(settings);
    ReminderId added = 0;
    withDialog([&] { added = addReminder(nullptr, edits, TimeLocale(), kNow); },
               [](AddReminderDialog &dialog) {
                   for (const char *name : kWeekdayBoxes) box(dialog, name)->setChecked(false);
                   clickOk(dialog);
                   QVERIFY(dialog.isVisible());
                   // Taking the texts also empties the list, so the last check of this test sees
                   // what came after the first OK: the second one must bring no message.
                   QCOMPARE(TakeShownTexts(), QStringList{QStringLiteral("鳴らす曜日を選んでください。")});
                   QTest::mouseClick(box(dialog, "mondayBox"), Qt::LeftButton);
                   QTest::mouseClick(box(dialog, "restsOnHolidaysBox"), Qt::LeftButton);
                   clickOk(dialog);
               });
    QVERIFY(added != 0);
    const DayRule rule = edits.settings().days.ruleOf(added);
    // Equal to Monday's bit alone, which shows that the six other boxes, cleared before the first
    // OK, stayed cleared after the refusal. The casts compare the two sets as plain numbers.
    QCOMPARE(int(rule.weekdays()), int(weekdayBit(Weekday::Monday)));
    QVERIFY(rule.restsOnHolidays());
    QVERIFY(!rule.date());
    QCOMPARE(TakeShownTexts(), QStringList());
}

void AddDialogDaysTest::passedDateKeepsTheDialogOpen()
{
    Settings settings;
    SettingsEdits edits(settings);
    ReminderId added = 0;
    withDialog([&] { added = addReminder(nullptr, edits, TimeLocale(), kNow); },
               [](AddReminderDialog &dialog) {
                   // Checking 日付指定 turns the dialog from weekdays to a date: the date field
                   // becomes usable, and Monday's box, looked at here for the weekday boxes, does
                   // not stay so.
                   QTest::mouseClick(box(dialog, "datedBox"), Qt::LeftButton);
                   QVERIFY(dateField(dialog)->isEnabled());
                   QVERIFY(!box(dialog, "mondayBox")->isEnabled());
                   // Today at 12:00 has passed at 13:00.
                   dateField(dialog)->setDate(QDate(2027, 1, 9));
                   clickOk(dialog);
                   QVERIFY(dialog.isVisible());
                   QCOMPARE(TakeShownTexts(), QStringList{QStringLiteral("その日時は過ぎています。")});
                   // With no weekday checked, a date is still a day to ring on.
                   for (const char *name : kWeekdayBoxes) box(dialog, name)->setChecked(false);
                   // 12:00 on the 15th lies six days after the given now, so neither message has a
                   // reason to come: the moment is ahead, and the date stands in for the cleared
                   // weekdays.
                   dateField(dialog)->setDate(QDate(2027, 1, 15));
                   clickOk(dialog);
               });
    QVERIFY(added != 0);
    QCOMPARE(edits.settings().days.ruleOf(added).date(), CalendarDate::fromYmd(2027, 1, 15));
    QCOMPARE(TakeShownTexts(), QStringList());
}

void AddDialogDaysTest::editShowsTheRuleAndKeepsWhatItDoesNotShow()
{
    Settings settings;
    // The row is written as its stored bytes, and the check after the edit compares bytes too: the
    // comment and duration must come through a change of the time untouched.
    settings.table.setRowText(1, "9:05,a,10\x95\x62");
    SettingsEdits edits(settings);
    const ReminderId reminder = edits.settings().table.idAt(1);
    DayRule rule;
    rule.setWeekdays(monToFri());
    rule.setRestsOnHolidays(true);
    // 2027-01-11 is a Monday, one of the rule's own days and two days after the given now, so the
    // skip still lies ahead when the dialog opens.
    rule.setSkippedDay(CalendarDate::fromYmd(2027, 1, 11));
    ReminderEntry entry;
    entry.accepted = true;
    entry.rule = rule;
    edits.finishEdit(*edits.openEdit(reminder), entry, TimeLocale());
    // Proves the preparation itself: if the rule were not stored here, the later checks would say
    // nothing about what an edit keeps.
    QCOMPARE(edits.settings().days.ruleOf(reminder), rule);

    withDialog([&] { editReminder(nullptr, edits, reminder, TimeLocale(), kNow); },
               [](AddReminderDialog &dialog) {
                   QCOMPARE(dialog.windowTitle(), QStringLiteral("時刻編集"));
                   for (int day = 0; day < 7; ++day) QCOMPARE(box(dialog, kWeekdayBoxes[day])->isChecked(), day < 5);
                   QVERIFY(box(dialog, "restsOnHolidaysBox")->isChecked());
                   QVERIFY(!box(dialog, "datedBox")->isChecked());
                   ControlOf<QLineEdit>(dialog, "timeField")->selectAll();
                   QTest::keyClicks(ControlOf<QWidget>(dialog, "timeField"), "10:15");
                   QTest::mouseClick(box(dialog, "saturdayBox"), Qt::LeftButton);
                   clickOk(dialog);
               });
    // The row changed and 土 joined; the skip, which the dialog does not show, stays.
    QCOMPARE(QByteArray::fromStdString(edits.settings().table.rowText(1)), QByteArray("10:15,a,10\x95\x62"));
    // Starts from the whole old rule and changes the weekdays alone, so one comparison covers the
    // holiday setting and the skipped day as well.
    DayRule expected = rule;
    expected.setWeekdays(monToFri() | weekdayBit(Weekday::Saturday));
    QCOMPARE(edits.settings().days.ruleOf(reminder), expected);
}

QTEST_MAIN(AddDialogDaysTest)
#include "add_dialog_days_test.moc"
