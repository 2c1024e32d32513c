#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/alarm_countdown.h"
#include "program/reminder_controller.h"
#include "program/second_ticker.h"
#include "program_fakes.h"

// The controller on its own: no window, no program shell. The fakes stand for the clock, the
// alert sound and the notification area; the test drives the alarm countdown and the ticker.

namespace {

// Two reminders, 12:00 for 2 seconds and 18:00 until clicked, no offset, beep on.
const QByteArray kTwoReminders = "0\r\nTrue\r\nTrue\r\n0\r\n"
                                 "12:00,lunch,2\x95\x62\r\n"
                                 "18:00,home,\x81\x87\r\n";

// Where a case starts from, and how it gets there: each route begins at 11:00.
enum class From {
    Starting,            // made, not started
    StartingNoFile,      // made, no Timer.ini
    StartingUnreadable,  // made; Timer.ini there, but no descriptor left to open it with
    StartingNoArea,      // made, no notification area
    Withdrawn,           // started with Timer.ini
    Editing,             // withdrawn, then the icon pressed
    EditingNoFile,       // started without Timer.ini
    Ringing,             // withdrawn, then 12:00's reminder rang
    RingingOverEditing,  // editing, then 12:00's reminder rang
    WithdrawnAfterNoon,  // 12:00's reminder rang and was clicked away at 12:00:03
    RingingNoArea,       // on the task bar, then 12:00's reminder rang
    OnTaskBar,           // started without a notification area
    Ending,              // withdrawn, then quit
};

enum class Event {
    Start,
    CountdownRunsOut,  // 12:00 comes
    PopupOnScreen,
    Click,  // the pop-up dismissed
    ClickWithFileGone,
    DisplayTimeOver,  // the ticks of a 2-second pop-up
    EditSettings,     // the icon, 表示, a second start, the task-bar entry
    Apply,
    Cancel,
    CancelAsNoonComes,   // the countdown's word of 12:00 still on its way
    ClockSetForward,     // to 15:00
    ClockSetAcrossNoon,  // forward to 12:30
    ClockSetBack,        // to 11:30
    ClockCorrectedBack,  // by two seconds
    Quit,
};

struct ControllerUnderTest {
    ProgramFolder folder;
    FakeClock clock;
    RecordingAlertSound sound;
    FakeNotificationIcon tray;
    SettingsStore store{QFile::encodeName(folder.exeDir()).toStdString()};
    ReminderController controller{store, clock, sound, tray};

    ControllerUnderTest() { clock.moment = at(QTime(11, 0)); }

    static QDateTime at(QTime time) { return QDateTime(TestDay(), time); }
    // The controller's countdown and the pop-up's ticker, which the test drives.
    AlarmCountdown *countdown() const
    {
        return controller.findChild<AlarmCountdown *>(QStringLiteral("alarmCountdown"));
    }
    SecondTicker *ticker() const { return controller.findChild<SecondTicker *>(QStringLiteral("popupClockTicker")); }

    // The countdown runs out as the clock reaches its deadline.
    void countdownRunsOut()
    {
        clock.moment = std::max(clock.moment, countdown()->deadline());
        emit countdown()->timeout();
    }
    // One pop-up tick: the clock moves to just after the next second and the ticker is due.
    void tick()
    {
        clock.moment = ticker()->nextTickDue().addMSecs(2);
        ticker()->tickIfDue();
    }

    bool reach(From from)
    {
        switch (from) {
        case From::Starting: return folder.writeIni(kTwoReminders);
        case From::StartingNoFile: return true;
        case From::StartingUnreadable: return folder.writeIni(kTwoReminders);
        case From::StartingNoArea: tray.available = false; return folder.writeIni(kTwoReminders);
        case From::Withdrawn:
        case From::Ending:
            if (!folder.writeIni(kTwoReminders)) return false;
            controller.start();
            if (from == From::Ending) controller.quit();
            return true;
        case From::Editing:
            if (!reach(From::Withdrawn)) return false;
            controller.editSettings();
            return true;
        case From::EditingNoFile: controller.start(); return true;
        case From::Ringing:
        case From::RingingNoArea:
        case From::RingingOverEditing:
            if (!reach(from == From::Ringing              ? From::Withdrawn
                       : from == From::RingingOverEditing ? From::Editing
                                                          : From::OnTaskBar)) {
                return false;
            }
            if (countdown()->deadline() != at(QTime(12, 0))) return false;
            countdownRunsOut();
            return true;
        case From::WithdrawnAfterNoon:
            if (!reach(From::Ringing)) return false;
            clock.moment = at(QTime(12, 0, 3));
            controller.dismissAlarm();
            return controller.state() == ProgramState::Withdrawn;
        case From::OnTaskBar:
            tray.available = false;
            if (!folder.writeIni(kTwoReminders)) return false;
            controller.start();
            return true;
        }
        return false;
    }

    void happen(Event event)
    {
        switch (event) {
        case Event::Start: controller.start(); break;
        case Event::CountdownRunsOut: countdownRunsOut(); break;
        case Event::PopupOnScreen: controller.popupOnScreen(); break;
        case Event::Click: controller.dismissAlarm(); break;
        case Event::ClickWithFileGone:
            QFile::remove(folder.iniPath());
            controller.dismissAlarm();
            break;
        case Event::DisplayTimeOver:
            for (int i = 0; i < 3; ++i) tick();
            break;
        case Event::EditSettings: controller.editSettings(); break;
        case Event::Apply: controller.applyEdits(); break;
        case Event::Cancel: controller.cancelEdits(); break;
        case Event::CancelAsNoonComes:
            clock.moment = at(QTime(12, 0, 0, 500));
            controller.cancelEdits();
            break;
        case Event::ClockSetForward:
            clock.moment = at(QTime(15, 0));
            emit countdown()->clockChanged();
            break;
        case Event::ClockSetAcrossNoon:
            clock.moment = at(QTime(12, 30));
            emit countdown()->clockChanged();
            break;
        case Event::ClockSetBack:
            clock.moment = at(QTime(11, 30));
            emit countdown()->clockChanged();
            break;
        case Event::ClockCorrectedBack:
            clock.moment = clock.moment.addSecs(-2);
            emit countdown()->clockChanged();
            break;
        case Event::Quit: controller.quit(); break;
        }
    }
};

// One step of a day with missed reminders: at the time, what happens.
struct Step {
    enum Action { CountdownRunsOut, Click, Tick, ClockSet, IconPressed } action;
    QTime at;     // the clock as it happens; none for a tick, which takes the clock to the next second
    int day = 0;  // days after the test's day
};

Step RunsOut(QTime at) { return {Step::CountdownRunsOut, at}; }
Step Click(QTime at, int day = 0) { return {Step::Click, at, day}; }
Step Tick() { return {Step::Tick, QTime()}; }
Step ClockSet(QTime at) { return {Step::ClockSet, at}; }
Step IconPressed(QTime at) { return {Step::IconPressed, at}; }

// A Timer.ini with beep on and no offset, one row for each "time,comment,seconds" (0: until
// clicked).
QByteArray TimerIni(const QStringList &rows)
{
    QByteArray bytes = "0\r\nTrue\r\nTrue\r\n0\r\n";
    for (const QString &row : rows) {
        const QStringList cells = row.split(QLatin1Char(','));
        bytes += cells[0].toLatin1() + ',' + cells[1].toLatin1() + ',';
        bytes += cells[2] == QLatin1String("0") ? QByteArray("\x81\x87") : cells[2].toLatin1() + "\x95\x62";
        bytes += "\r\n";
    }
    return bytes;
}

// What is on screen: the ringing reminder's comment and display time, "settings" for the full
// layout, or "-".
QString OnScreen(const ControllerUnderTest &c)
{
    if (c.controller.state() == ProgramState::Editing) return QStringLiteral("settings");
    if (c.controller.state() != ProgramState::Ringing) return QStringLiteral("-");
    return QStringLiteral("%1 %2").arg(c.controller.ring().comment).arg(c.controller.ring().autoCloseSeconds);
}

// One step of a day with the desktop's do-not-disturb: at the time, what happens. "dnd on" and
// "dnd off" turn the desktop's switch, "option on" and "option off" the user's "通知停止中は表示しない";
// "runs out" is the countdown's moment; "click" ends the pop-up; "pause" is 一時停止 for half an hour and
// "pause over" its end.
struct HoldStep {
    QTime at;
    QString action;
};

}  // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(QList<HoldStep>)

// Names the states in a failed comparison.
char *toString(const ProgramState &state)
{
    static const char *const names[] = {"Starting", "Withdrawn", "Editing", "Ringing", "OnTaskBar", "Ending"};
    return qstrdup(names[static_cast<int>(state)]);
}

Q_DECLARE_METATYPE(ProgramState)
Q_DECLARE_METATYPE(std::optional<ProgramState>)
Q_DECLARE_METATYPE(From)
Q_DECLARE_METATYPE(Event)
Q_DECLARE_METATYPE(PauseLength)

class ReminderControllerTest : public QObject {
    Q_OBJECT
private slots:
    void heldRemindersRingLateWhenTheHoldEnds_data();
    void heldRemindersRingLateWhenTheHoldEnds();
    void snoozeRingsTheReminderOnceMore_data();
    void snoozeRingsTheReminderOnceMore();
    void pauseKeepsTheRemindersInsideItQuiet_data();
    void pauseKeepsTheRemindersInsideItQuiet();
    void tipTellsTheNextReminderOrThePause_data();
    void tipTellsTheNextReminderOrThePause();
    void transitions_data();
    void transitions();
    void missedRemindersRingLateInTurn_data();
    void missedRemindersRingLateInTurn();
    void reminderWhileEditingHandsTheEditsBack_data();
    void reminderWhileEditingHandsTheEditsBack();
    void ringIsTheLoadedReminderWhateverTheEdits_data();
    void ringIsTheLoadedReminderWhateverTheEdits();
    void endOfARingSaysWhy_data();
    void endOfARingSaysWhy();
    void failureIsToldOnceTheStateHasChanged_data();
    void failureIsToldOnceTheStateHasChanged();
    void dayRulesReachWhatRingsAtApplyAndCancelDropsThem();
    void soundIsMadeReadyWithThePopup_data();
    void soundIsMadeReadyWithThePopup();
};

void ReminderControllerTest::transitions_data()
{
    using S = ProgramState;
    QTest::addColumn<From>("from");
    QTest::addColumn<Event>("event");
    QTest::addColumn<ProgramState>("to");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<bool>("countdown");
    QTest::addColumn<bool>("ticker");
    // The deadline the countdown is armed for, when it is.
    QTest::addColumn<QTime>("deadline");
    // The state passed through on the way, where the event leads through two.
    QTest::addColumn<std::optional<ProgramState>>("via");

    const QTime noon(12, 0);
    const QTime evening(18, 0);
    const QTime none;
    auto row = [](const char *name, From from, Event event, S to, bool icon, bool countdown, bool ticker,
                  QTime deadline, std::optional<S> via = std::nullopt) {
        QTest::newRow(name) << from << event << to << icon << countdown << ticker << deadline << via;
    };
    // One transition a line, in columns.
    // clang-format off
    // name                                    from                     event                    to             icon   countdown ticker deadline
    row("start with Timer.ini",                From::Starting,          Event::Start,            S::Withdrawn,  true,  true,  false, noon);
    row("start without Timer.ini",             From::StartingNoFile,    Event::Start,            S::Editing,    false, false, false, none);
    row("start, Timer.ini unreadable",         From::StartingUnreadable, Event::Start,           S::OnTaskBar,  true,  false, false, none);
    row("start without notification area",     From::StartingNoArea,    Event::Start,            S::OnTaskBar,  true,  true,  false, noon);
    row("withdrawn, icon pressed",             From::Withdrawn,         Event::EditSettings,     S::Editing,    false, true,  false, noon);
    row("withdrawn, countdown runs out",       From::Withdrawn,         Event::CountdownRunsOut, S::Ringing,    true,  false, true,  none);
    row("withdrawn, clock set forward",        From::Withdrawn,         Event::ClockSetForward,  S::Withdrawn,  true,  true,  false, evening);
    row("withdrawn, clock set across a moment", From::Withdrawn,        Event::ClockSetAcrossNoon, S::Ringing,  true,  false, true,  none);
    row("rung, clock set back",                From::WithdrawnAfterNoon, Event::ClockSetBack,    S::Withdrawn,  true,  true,  false, noon);
    row("rung, clock corrected by seconds",    From::WithdrawnAfterNoon, Event::ClockCorrectedBack, S::Withdrawn, true, true, false, evening);
    row("withdrawn, quit from the menu",       From::Withdrawn,         Event::Quit,             S::Ending,     false, false, false, none);
    row("editing, apply",                      From::Editing,           Event::Apply,            S::Withdrawn,  true,  true,  false, noon);
    row("editing, cancel",                     From::Editing,           Event::Cancel,           S::Withdrawn,  true,  true,  false, noon);
    row("editing, cancel as a moment passes",  From::Editing,           Event::CancelAsNoonComes, S::Ringing,   true,  false, true,  none, S::Withdrawn);
    row("editing without Timer.ini, cancel",   From::EditingNoFile,     Event::Cancel,           S::Editing,    false, false, false, none);
    row("editing without Timer.ini, apply",    From::EditingNoFile,     Event::Apply,            S::Withdrawn,  true,  false, false, none);
    row("editing, countdown runs out",         From::Editing,           Event::CountdownRunsOut, S::Ringing,    false, false, true,  none);
    row("editing, icon pressed again",         From::Editing,           Event::EditSettings,     S::Editing,    false, true,  false, noon);
    row("editing, quit",                       From::Editing,           Event::Quit,             S::Ending,     false, false, false, none);
    row("ringing, pop-up on screen",           From::Ringing,           Event::PopupOnScreen,    S::Ringing,    false, false, true,  none);
    row("ringing, click",                      From::Ringing,           Event::Click,            S::Withdrawn,  true,  true,  false, evening);
    row("ringing, display time over",          From::Ringing,           Event::DisplayTimeOver,  S::Withdrawn,  true,  true,  false, evening);
    row("ringing, click, Timer.ini gone",      From::Ringing,           Event::ClickWithFileGone, S::Editing,   false, true,  false, evening);
    row("ringing, icon pressed",               From::Ringing,           Event::EditSettings,     S::Editing,    false, true,  false, evening);
    row("ringing, quit",                       From::Ringing,           Event::Quit,             S::Ending,     false, false, false, none);
    row("ringing over editing, click",         From::RingingOverEditing, Event::Click,           S::Editing,    false, true,  false, evening);
    row("ringing over editing, display over",  From::RingingOverEditing, Event::DisplayTimeOver, S::Editing,    false, true,  false, evening);
    row("ringing over editing, file gone",     From::RingingOverEditing, Event::ClickWithFileGone, S::Editing,  false, true,  false, evening);
    row("ringing without area, click",         From::RingingNoArea,     Event::Click,            S::OnTaskBar,  true,  true,  false, evening);
    row("on the task bar, restored",           From::OnTaskBar,         Event::EditSettings,     S::Editing,    false, true,  false, noon);
    row("on the task bar, countdown runs out", From::OnTaskBar,         Event::CountdownRunsOut, S::Ringing,    true,  false, true,  none);
    row("on the task bar, cancel",             From::OnTaskBar,         Event::Cancel,           S::OnTaskBar,  true,  true,  false, noon);
    row("ending, icon pressed",                From::Ending,            Event::EditSettings,     S::Ending,     false, false, false, none);
    row("ending, countdown runs out",          From::Ending,            Event::CountdownRunsOut, S::Ending,     false, false, false, none);
    // clang-format on
}

void ReminderControllerTest::transitions()
{
    QFETCH(From, from);
    QFETCH(Event, event);
    QFETCH(ProgramState, to);
    QFETCH(bool, icon);
    QFETCH(bool, countdown);
    QFETCH(bool, ticker);
    QFETCH(QTime, deadline);
    QFETCH(std::optional<ProgramState>, via);

    ControllerUnderTest c;
    QVERIFY(c.reach(from));
    const ProgramState before = c.controller.state();
    QSignalSpy changes(&c.controller, &ReminderController::stateChanged);
    if (from == From::StartingUnreadable) {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("needs free file descriptors under the sanitizers");
#endif
        NoFreeDescriptors exhausted;
        QVERIFY(exhausted.isSet());
        c.happen(event);
    } else {
        c.happen(event);
    }

    QCOMPARE(c.controller.state(), to);
    QCOMPARE(c.tray.shown, icon);
    QCOMPARE(c.countdown()->isActive(), countdown);
    if (countdown) QCOMPARE(c.countdown()->deadline(), c.at(deadline));
    QCOMPARE(c.ticker()->isActive(), ticker);
    // The one subscriber hears each change once, with where it came from; nothing when it stays.
    QList<std::pair<ProgramState, ProgramState>> expected;
    if (via) expected.append({*via, before});
    if (to != before) expected.append({to, via.value_or(before)});
    QList<std::pair<ProgramState, ProgramState>> heard;
    for (const QList<QVariant> &change : changes)
        heard.append({change[0].value<ProgramState>(), change[1].value<ProgramState>()});
    QCOMPARE(heard, expected);
}

void ReminderControllerTest::missedRemindersRingLateInTurn_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<Step>>("steps");
    // After each step: the pop-up on screen, "comment seconds", "settings", or "-" for nothing.
    QTest::addColumn<QStringList>("shown");
    // After the last step the countdown waits for this moment of the test day, or of the next.
    QTest::addColumn<QTime>("next");
    QTest::addColumn<bool>("nextTomorrow");

    using T = QTime;
    // Each case starts at 11:00.
    QTest::newRow("stopped across two moments")
        << QStringList{"12:00,a,0", "12:15,b,0"} << QList<Step>{RunsOut(T(12, 20)), Click(T(12, 21)), Click(T(12, 22))}
        << QStringList{"a 0", "b 0", "-"} << T(12, 0) << true;
    QTest::newRow("two rows, one moment") << QStringList{"12:00,a,0", "12:00,b,0", "13:00,c,0"}
                                          << QList<Step>{RunsOut(T(12, 0)), Click(T(12, 0, 10)), Click(T(12, 0, 20))}
                                          << QStringList{"a 0", "b 0", "-"} << T(13, 0) << false;
    // The second reminder comes 2 s after the first closes itself: at its moment, not before.
    QTest::newRow("due just after a pop-up closes")
        << QStringList{"12:00:00,a,1", "12:00:04,b,5"}
        << QList<Step>{RunsOut(T(12, 0)), Tick(), Tick(), RunsOut(T(12, 0, 4))} << QStringList{"a 1", "a 1", "-", "b 5"}
        << T() << false;
    QTest::newRow("until clicked across midnight")
        << QStringList{"00:05,a,0", "23:50,b,0"}
        << QList<Step>{RunsOut(T(23, 50)), Click(T(0, 20), 1), Click(T(0, 21), 1)} << QStringList{"b 0", "a 0", "-"}
        << T(23, 50) << true;
    QTest::newRow("until clicked across two moments")
        << QStringList{"12:00,a,0", "12:15,b,5", "12:30,c,0", "13:00,d,0"}
        << QList<Step>{RunsOut(T(12, 0)), Click(T(12, 40)), Click(T(12, 41)), Click(T(12, 42))}
        << QStringList{"a 0", "b 5", "c 0", "-"} << T(13, 0) << false;
    QTest::newRow("an hour back and no further") << QStringList{"12:00,a,0", "12:30,b,0", "13:10,c,0"}
                                                 << QList<Step>{RunsOut(T(13, 20)), Click(T(13, 21)), Click(T(13, 22))}
                                                 << QStringList{"b 0", "c 0", "-"} << T(12, 0) << true;
    // A missed reminder that waited behind others for more than the hour is dropped too.
    QTest::newRow("stale while waiting") << QStringList{"12:00,a,0", "12:10,b,0", "12:20,c,0"}
                                         << QList<Step>{RunsOut(T(12, 15)), Click(T(13, 12)), Click(T(13, 13))}
                                         << QStringList{"a 0", "c 0", "-"} << T(12, 0) << true;
    // The user asked for the settings over a pop-up: they come after the reminders still owed.
    QTest::newRow("icon pressed over a pop-up")
        << QStringList{"12:00,a,0", "12:15,b,0"}
        << QList<Step>{RunsOut(T(12, 20)), IconPressed(T(12, 21)), Click(T(12, 22))}
        << QStringList{"a 0", "b 0", "settings"} << T(12, 0) << true;
    QTest::newRow("nothing from before the start")
        << QStringList{"10:30,a,0", "10:59,b,0", "12:00,c,0"} << QList<Step>{RunsOut(T(12, 0)), Click(T(12, 1))}
        << QStringList{"c 0", "-"} << T(10, 30) << true;
    QTest::newRow("clock set forward across two")
        << QStringList{"12:00,a,0", "12:15,b,0", "14:00,c,0"}
        << QList<Step>{ClockSet(T(12, 20)), Click(T(12, 21)), Click(T(12, 22))} << QStringList{"a 0", "b 0", "-"}
        << T(14, 0) << false;
    QTest::newRow("clock set back rings again")
        << QStringList{"12:00,a,0"}
        << QList<Step>{RunsOut(T(12, 0)), Click(T(12, 1)), ClockSet(T(11, 30)), RunsOut(T(12, 0))}
        << QStringList{"a 0", "-", "-", "a 0"} << T() << false;
    QTest::newRow("just rung, clock corrected")
        << QStringList{"12:00,a,0"} << QList<Step>{RunsOut(T(12, 0)), Click(T(12, 0, 3)), ClockSet(T(11, 59, 59))}
        << QStringList{"a 0", "-", "-"} << T(12, 0) << true;
}

void ReminderControllerTest::missedRemindersRingLateInTurn()
{
    QFETCH(QStringList, rows);
    QFETCH(QList<Step>, steps);
    QFETCH(QStringList, shown);
    QFETCH(QTime, next);
    QFETCH(bool, nextTomorrow);

    ControllerUnderTest c;
    const QByteArray file = TimerIni(rows);
    QVERIFY(c.folder.writeIni(file));
    c.controller.start();
    QCOMPARE(OnScreen(c), QStringLiteral("-"));

    QStringList seen;
    int popups = 0;
    QObject::connect(&c.controller, &ReminderController::stateChanged, [&](ProgramState state) {
        if (state == ProgramState::Ringing) ++popups;
    });
    for (const Step &step : steps) {
        const QDateTime when(TestDay().addDays(step.day), step.at);
        switch (step.action) {
        case Step::CountdownRunsOut:
            // The countdown never runs out before its deadline.
            QVERIFY(c.countdown()->isActive());
            QVERIFY2(c.countdown()->deadline() <= when,
                     qPrintable(c.countdown()->deadline().toString(Qt::ISODateWithMs)));
            c.clock.moment = when;
            emit c.countdown()->timeout();
            break;
        case Step::Click:
            c.clock.moment = when;
            c.controller.dismissAlarm();
            break;
        case Step::Tick: c.tick(); break;
        case Step::ClockSet:
            c.clock.moment = c.at(step.at);
            emit c.countdown()->clockChanged();
            break;
        case Step::IconPressed:
            c.clock.moment = c.at(step.at);
            c.controller.editSettings();
            break;
        }
        seen << OnScreen(c);
    }

    QCOMPARE(seen, shown);
    // Each pop-up beeps, as the file asks.
    QCOMPARE(c.sound.plays, popups);
    // One pop-up for each new entry on screen: none rang twice unseen.
    int expectedPopups = 0;
    for (int i = 0; i < shown.size(); ++i) {
        const bool popup = shown[i] != QLatin1String("-") && shown[i] != QLatin1String("settings");
        if (popup && (i == 0 || shown[i] != shown[i - 1])) ++expectedPopups;
    }
    QCOMPARE(popups, expectedPopups);
    if (next.isValid()) {
        QVERIFY(c.countdown()->isActive());
        QCOMPARE(c.countdown()->deadline(), QDateTime(TestDay().addDays(nextTomorrow ? 1 : 0), next));
    }
    QVERIFY(c.folder.iniBytes() == file);
}

void ReminderControllerTest::reminderWhileEditingHandsTheEditsBack_data()
{
    QTest::addColumn<bool>("byDisplayTime");
    QTest::newRow("clicked") << false;
    QTest::newRow("display time over") << true;
}

void ReminderControllerTest::reminderWhileEditingHandsTheEditsBack()
{
    QFETCH(bool, byDisplayTime);
    ControllerUnderTest c;
    const QByteArray file = TimerIni({"12:00,a,2", "12:00,b,2", "18:00,c,0"});
    QVERIFY(c.folder.writeIni(file));
    c.controller.start();
    c.controller.editSettings();
    // Edits not yet applied: the offset typed, a row deleted, the beep ticked off.
    // The edits made here directly, as the window's commands would make them.
    Settings &edited = c.controller.edits().loadInto();
    edited.offsetText = "7";
    edited.beepOnAlarm = false;
    edited.table.setCurrentRow(3);
    edited.table.deleteCurrentRow();
    const QByteArray editedFile = QByteArray::fromStdString(writeSettings(edited));
    QSignalSpy reloads(&c.controller, &ReminderController::settingsReloaded);
    QSignalSpy states(&c.controller, &ReminderController::stateChanged);

    c.countdownRunsOut();
    // The pop-up came over the editing.
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.at(0).at(0).value<ProgramState>(), ProgramState::Ringing);
    QCOMPARE(states.at(0).at(1).value<ProgramState>(), ProgramState::Editing);
    QStringList seen{OnScreen(c)};
    for (int popup = 0; popup < 2; ++popup) {
        if (byDisplayTime) {
            for (int i = 0; i < 3; ++i) c.tick();
        } else {
            c.controller.dismissAlarm();
        }
        seen << OnScreen(c);
    }

    QCOMPARE(seen, QStringList({"a 2", "b 2", "settings"}));
    QCOMPARE(c.controller.state(), ProgramState::Editing);
    // Neither read nor written: the settings are the user's, as they left them.
    QCOMPARE(reloads.count(), 0);
    QVERIFY(QByteArray::fromStdString(writeSettings(c.controller.edits().settings())) == editedFile);
    QVERIFY(c.folder.iniBytes() == file);
    // The next alarm comes from the last load, as the edits are not applied yet.
    QCOMPARE(c.countdown()->deadline(), c.at(QTime(18, 0)));
    QVERIFY(!c.tray.shown);
}

// An edit of the table, not applied, made between the load and the ring.
enum class TableEdit { None, RowDeleted, EarlierRowAddedAndSorted, RowAboveDeleted, CellsRewrittenAndBeepOff };
Q_DECLARE_METATYPE(TableEdit)

void ReminderControllerTest::ringIsTheLoadedReminderWhateverTheEdits_data()
{
    QTest::addColumn<TableEdit>("edit");
    // How the ring comes: at its moment while editing, or owed by the old load as Apply reloads
    // (the countdown's word of it still on its way), or as Cancel reloads a file changed meanwhile.
    QTest::addColumn<QString>("route");
    for (const char *route : {"on time", "late, after Apply", "late, after Cancel"}) {
        const QString r = QString::fromLatin1(route);
        QTest::addRow("row deleted, %s", route) << TableEdit::RowDeleted << r;
        QTest::addRow("earlier row added and sorted, %s", route) << TableEdit::EarlierRowAddedAndSorted << r;
        QTest::addRow("row above deleted, %s", route) << TableEdit::RowAboveDeleted << r;
        QTest::addRow("cells rewritten, beep off, %s", route) << TableEdit::CellsRewrittenAndBeepOff << r;
    }
    QTest::addRow("no edit, late, after Cancel") << TableEdit::None << QStringLiteral("late, after Cancel");
}

void ReminderControllerTest::ringIsTheLoadedReminderWhateverTheEdits()
{
    QFETCH(TableEdit, edit);
    QFETCH(QString, route);
    ControllerUnderTest c;
    // A failure would be told, for the error box.
    QSignalSpy failures(&c.controller, &ReminderController::failed);
    // The ringing reminder is row 2: 12:00, "lunch", 2 seconds, with the beep on.
    QVERIFY(c.folder.writeIni(TimerIni({"9:00,tea,0", "12:00,lunch,2", "18:00,home,0"})));
    c.controller.start();
    c.controller.editSettings();
    // The edits made here directly, as the window's commands would make them.
    Settings &edited = c.controller.edits().loadInto();
    switch (edit) {
    case TableEdit::None: break;
    case TableEdit::RowDeleted:
        edited.table.setCurrentRow(2);
        edited.table.deleteCurrentRow();
        break;
    case TableEdit::EarlierRowAddedAndSorted: {
        const int row = edited.table.placeNewReminder();
        edited.table.setRowText(row, "0:01,early,5\x95\x62");
        edited.table.sortByTime(c.controller.timeLocale());
        break;
    }
    case TableEdit::RowAboveDeleted:
        edited.table.setCurrentRow(1);
        edited.table.deleteCurrentRow();
        break;
    case TableEdit::CellsRewrittenAndBeepOff:
        edited.table.setRowText(2, "7:00,changed,9\x95\x62");
        edited.beepOnAlarm = false;
        break;
    }
    if (route == QLatin1String("on time")) {
        c.countdownRunsOut();
    } else {
        c.clock.moment = c.at(QTime(12, 0, 0, 500));
        if (route == QLatin1String("late, after Apply")) {
            QVERIFY(c.controller.applyEdits());
        } else {
            // Timer.ini changed by hand meanwhile: the reload reads it, but what came due before it
            // rings as the old load had it.
            QVERIFY(c.folder.writeIni(TimerIni({"12:00,other,7"})));
            QVERIFY(c.controller.cancelEdits());
        }
    }

    QCOMPARE(c.controller.state(), ProgramState::Ringing);
    QCOMPARE(c.controller.ring().reminderTime, QStringLiteral("12時 0分"));
    QCOMPARE(c.controller.ring().comment, QStringLiteral("lunch"));
    QCOMPARE(c.controller.ring().autoCloseSeconds, 2);
    QCOMPARE(c.sound.plays, 1);
    QCOMPARE(failures.count(), 0);
    // Its display time decides when it ends.
    c.tick();
    c.tick();
    QCOMPARE(c.controller.state(), ProgramState::Ringing);
    c.tick();
    QVERIFY(c.controller.state() != ProgramState::Ringing);
    if (route == QLatin1String("late, after Cancel")) {
        // The reminders after it ring from the new load.
        c.countdownRunsOut();
        QCOMPARE(c.controller.ring().comment, QStringLiteral("other"));
        QCOMPARE(c.controller.ring().autoCloseSeconds, 7);
    }
}

Q_DECLARE_METATYPE(RingEnd)

void ReminderControllerTest::endOfARingSaysWhy_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<RingEnd>("said");
    QTest::addColumn<ProgramState>("to");
    QTest::newRow("click") << "click" << RingEnd::Click << ProgramState::Withdrawn;
    QTest::newRow("snooze") << "snooze" << RingEnd::Snooze << ProgramState::Withdrawn;
    QTest::newRow("Escape") << "Escape" << RingEnd::Escape << ProgramState::Withdrawn;
    QTest::newRow("display time over") << "ticks" << RingEnd::DisplayTimeOver << ProgramState::Withdrawn;
    QTest::newRow("close or minimise box") << "box" << RingEnd::WindowBox << ProgramState::Withdrawn;
    QTest::newRow("表示 or the icon") << "show" << RingEnd::ShowCommand << ProgramState::Editing;
    QTest::newRow("second start") << "second start" << RingEnd::SecondStart << ProgramState::Editing;
    QTest::newRow("終了") << "quit" << RingEnd::Quit << ProgramState::Ending;
    QTest::newRow("next pop-up") << "click with another due" << RingEnd::NextPopup << ProgramState::Ringing;
    QTest::newRow("表示 with another due") << "show with another due" << RingEnd::NextPopup << ProgramState::Ringing;
}

void ReminderControllerTest::endOfARingSaysWhy()
{
    QFETCH(QString, how);
    QFETCH(RingEnd, said);
    QFETCH(ProgramState, to);
    ControllerUnderTest c;
    const bool anotherDue = how.endsWith(QLatin1String("with another due"));
    QVERIFY(c.folder.writeIni(TimerIni(anotherDue ? QStringList{"12:00,a,2", "12:00,b,2"} : QStringList{"12:00,a,2"})));
    c.controller.start();
    c.countdownRunsOut();
    QCOMPARE(c.controller.state(), ProgramState::Ringing);
    // Read as the state changes, as the window reads it; a sound that keeps ringing has stopped
    // by then, however the pop-up ended.
    std::optional<RingEnd> heard;
    const int stopsWhileRinging = c.sound.stops;
    int stopsAtTheEnd = 0;
    QObject::connect(&c.controller, &ReminderController::stateChanged, [&](ProgramState, ProgramState previous) {
        if (previous == ProgramState::Ringing) {
            heard = c.controller.ringEnd();
            stopsAtTheEnd = c.sound.stops;
        }
    });

    if (how.startsWith(QLatin1String("click"))) c.controller.dismissAlarm(RingEnd::Click);
    if (how == QLatin1String("Escape")) c.controller.dismissAlarm(RingEnd::Escape);
    if (how == QLatin1String("ticks")) {
        for (int i = 0; i < 3; ++i) c.tick();
    }
    if (how == QLatin1String("box")) c.controller.dismissAlarm(RingEnd::WindowBox);
    if (how == QLatin1String("snooze")) c.controller.snoozeAlarm(5);
    if (how.startsWith(QLatin1String("show"))) c.controller.editSettings();
    if (how == QLatin1String("second start")) c.controller.editSettings(RingEnd::SecondStart);
    if (how == QLatin1String("quit")) c.controller.quit();

    QCOMPARE(c.controller.state(), to);
    QVERIFY(heard.has_value());
    QCOMPARE(*heard, said);
    QCOMPARE(stopsAtTheEnd, stopsWhileRinging + 1);
}

void ReminderControllerTest::failureIsToldOnceTheStateHasChanged_data()
{
    QTest::addColumn<bool>("atDismissal");
    QTest::addColumn<ProgramState>("to");
    QTest::newRow("start-up") << false << ProgramState::OnTaskBar;
    QTest::newRow("a pop-up's end") << true << ProgramState::Editing;
}

void ReminderControllerTest::failureIsToldOnceTheStateHasChanged()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("needs free file descriptors under the sanitizers");
#endif
    QFETCH(bool, atDismissal);
    QFETCH(ProgramState, to);
    ControllerUnderTest c;
    QVERIFY(c.folder.writeIni(kTwoReminders));
    if (atDismissal) {
        c.controller.start();
        c.countdownRunsOut();
        QCOMPARE(c.controller.state(), ProgramState::Ringing);
    }
    // The box that shows the failure runs an event loop of its own: the state is whole by then.
    QList<ProgramState> statesWhenTold;
    QObject::connect(&c.controller, &ReminderController::failed, [&] { statesWhenTold.append(c.controller.state()); });
    {
        NoFreeDescriptors exhausted;
        QVERIFY(exhausted.isSet());
        if (atDismissal) {
            c.controller.dismissAlarm();
        } else {
            c.controller.start();
        }
    }
    QCOMPARE(statesWhenTold, QList<ProgramState>{to});
    QVERIFY(!c.ticker()->isActive());
}

void ReminderControllerTest::snoozeRingsTheReminderOnceMore_data()
{
    QTest::addColumn<QString>("meanwhile");  // what happens between the snooze and its moment
    QTest::addColumn<QStringList>("seen");   // on screen at 12:05:01, and after each click from then

    // 12:00 lunch (2 s) rang and was put off 5 minutes at 12:00:01.
    QTest::newRow("rings once more, once") << "" << QStringList{"lunch 2", "-"};
    QTest::newRow("inside a pause, silent") << "pause" << QStringList{"-"};
    QTest::newRow("an Apply keeps it") << "apply" << QStringList{"lunch 2", "-"};
    QTest::newRow("an Apply that changed its comment drops it") << "apply changed" << QStringList{"-"};
    // Tea at 12:05:00 is up when the snooze comes due: lunch rings as tea's pop-up ends.
    QTest::newRow("in turn after another pop-up") << "tea" << QStringList{"tea 0", "lunch 2", "-"};
}

void ReminderControllerTest::snoozeRingsTheReminderOnceMore()
{
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, seen);

    ControllerUnderTest c;
    QVERIFY(c.folder.writeIni(TimerIni(meanwhile == "tea" ? QStringList{"12:00,lunch,2", "12:05,tea,0", "18:00,home,0"}
                                                          : QStringList{"12:00,lunch,2", "18:00,home,0"})));
    c.controller.start();
    c.countdownRunsOut();
    QCOMPARE(OnScreen(c), QStringLiteral("lunch 2"));
    c.clock.moment = c.at(QTime(12, 0, 1));
    c.controller.snoozeAlarm(5);
    QCOMPARE(c.controller.ringEnd(), RingEnd::Snooze);
    QCOMPARE(c.controller.state(), ProgramState::Withdrawn);

    c.clock.moment = c.at(QTime(12, 1));
    if (meanwhile == "pause") c.controller.pauseReminders(PauseLength::Hour);
    if (meanwhile.startsWith("apply")) {
        c.controller.editSettings();
        if (meanwhile == "apply changed")
            c.controller.edits().loadInto().table.setCell(1, ReminderTable::CommentCell, "dinner");
        QVERIFY(c.controller.applyEdits());
    }
    if (meanwhile == "tea") {
        QCOMPARE(c.countdown()->deadline(), c.at(QTime(12, 5)));
        c.countdownRunsOut();
    }
    if (c.controller.state() != ProgramState::Ringing) {
        QVERIFY(c.countdown()->isActive());
        if (c.countdown()->deadline() <= c.at(QTime(12, 5, 1))) c.countdownRunsOut();
    }
    QStringList onScreen{OnScreen(c)};
    while (c.controller.state() == ProgramState::Ringing) {
        c.clock.moment = c.clock.moment.addSecs(10);
        c.controller.dismissAlarm();
        onScreen << OnScreen(c);
    }
    QCOMPARE(onScreen, seen);
    // Once only: next comes the evening's reminder.
    if (!c.controller.isPaused()) QCOMPARE(c.countdown()->deadline(), c.at(QTime(18, 0)));
}

void ReminderControllerTest::pauseKeepsTheRemindersInsideItQuiet_data()
{
    QTest::addColumn<PauseLength>("length");
    QTest::addColumn<QTime>("pausedAt");
    QTest::addColumn<QTime>("resumedAt");  // 再開 pressed; none: the pause runs to its end
    QTest::addColumn<QTime>("endsAt");     // when the pause is over
    QTest::addColumn<bool>("noonRings");
    QTest::addColumn<QDateTime>("armedAfter");  // the countdown's deadline once the pause is over
    QTest::addColumn<bool>("slept");            // the countdown's word of what fell inside has not come

    // Withdrawn at 11:00 with 12:00 lunch and 18:00 home.
    const QDateTime noon = ControllerUnderTest::at(QTime(12, 0));
    const QDateTime evening = ControllerUnderTest::at(QTime(18, 0));
    QTest::newRow("an hour across noon") << PauseLength::Hour << QTime(11, 30) << QTime() << QTime(12, 30) << false
                                         << evening << false;
    QTest::newRow("half an hour across noon")
        << PauseLength::HalfHour << QTime(11, 45) << QTime() << QTime(12, 15) << false << evening << false;
    QTest::newRow("half an hour before noon")
        << PauseLength::HalfHour << QTime(11, 0) << QTime() << QTime(11, 30) << true << noon << false;
    // Until midnight: the next is tomorrow's noon.
    QTest::newRow("the rest of the day") << PauseLength::RestOfDay << QTime(11, 0) << QTime() << QTime(0, 0) << false
                                         << noon.addDays(1) << false;
    // Resumed after noon: noon does not ring late.
    QTest::newRow("resumed after noon") << PauseLength::Hour << QTime(11, 30) << QTime(12, 10) << QTime(12, 10) << false
                                        << evening << false;
    // The machine slept across noon: the countdown's word of it has not come when 再開 is pressed.
    QTest::newRow("resumed after a sleep across noon")
        << PauseLength::Hour << QTime(11, 30) << QTime(12, 10) << QTime(12, 10) << false << evening << true;
    QTest::newRow("resumed before noon") << PauseLength::Hour << QTime(11, 30) << QTime(11, 50) << QTime(11, 50) << true
                                         << noon << false;
}

void ReminderControllerTest::pauseKeepsTheRemindersInsideItQuiet()
{
    QFETCH(PauseLength, length);
    QFETCH(QTime, pausedAt);
    QFETCH(QTime, resumedAt);
    QFETCH(QTime, endsAt);
    QFETCH(bool, noonRings);
    QFETCH(QDateTime, armedAfter);
    QFETCH(bool, slept);

    ControllerUnderTest c;
    QVERIFY(c.reach(From::Withdrawn));
    c.clock.moment = c.at(pausedAt);
    c.controller.pauseReminders(length);
    QVERIFY(c.controller.isPaused());
    QVERIFY(c.tray.dimmed);
    // Its end is a moment of the wall clock, like the reminders it keeps quiet.
    auto *pauseEnd = c.controller.findChild<AlarmCountdown *>(QStringLiteral("pauseEnd"));
    QVERIFY(pauseEnd && pauseEnd->isActive());
    const QDateTime end = endsAt == QTime(0, 0) ? c.at(endsAt).addDays(1) : c.at(endsAt);
    if (!resumedAt.isValid()) QCOMPARE(pauseEnd->deadline(), end);

    // Every moment that comes due while paused: the countdown still runs out at it.
    bool rang = false;
    while (!slept && c.countdown()->isActive() && c.countdown()->deadline() < end) {
        c.countdownRunsOut();
        rang = rang || c.controller.state() == ProgramState::Ringing;
    }
    c.clock.moment = end;
    if (resumedAt.isValid()) {
        c.controller.resumeReminders();
    } else {
        // Its countdown runs out now, as the clock says it should.
        emit pauseEnd->timeout();
    }
    QVERIFY(!c.controller.isPaused());
    QVERIFY(!c.tray.dimmed);
    QCOMPARE(c.controller.state(), ProgramState::Withdrawn);
    QVERIFY(c.countdown()->isActive());
    QCOMPARE(c.countdown()->deadline(), armedAfter);
    if (noonRings) {
        c.countdownRunsOut();
        rang = c.controller.state() == ProgramState::Ringing;
    }
    QCOMPARE(rang, noonRings);
}

void ReminderControllerTest::heldRemindersRingLateWhenTheHoldEnds_data()
{
    QTest::addColumn<bool>("optionAtStart");
    QTest::addColumn<QList<HoldStep>>("steps");
    QTest::addColumn<QStringList>("seen");  // on screen after each step
    QTest::addColumn<int>("watchesMade");

    // Started at 11:00 with 11:30 tea, 12:00 lunch and 18:00 home, each until clicked, beep on.
    const auto t = [](int h, int m) { return QTime(h, m); };
    QTest::newRow("held, then in turn as the switch goes off")
        << true << QList<HoldStep>{{t(11, 0), "dnd on"},   {t(11, 30), "runs out"}, {t(12, 0), "runs out"},
                                   {t(12, 10), "dnd off"}, {t(12, 11), "click"},    {t(12, 12), "click"}}
        << QStringList{"-", "-", "-", "tea 0", "lunch 0", "-"} << 1;
    // The machine slept across tea's moment: the countdown's word of it has not come.
    QTest::newRow("slept across it: rings at once as the switch goes off")
        << true << QList<HoldStep>{{t(11, 0), "dnd on"}, {t(11, 40), "dnd off"}, {t(11, 41), "click"}}
        << QStringList{"-", "tea 0", "-"} << 1;
    QTest::newRow("the option going off ends it too")
        << true << QList<HoldStep>{{t(11, 0), "dnd on"}, {t(11, 30), "runs out"}, {t(11, 40), "option off"}}
        << QStringList{"-", "-", "tea 0"} << 1;
    // At 12:31 tea is 61 minutes late: dropped as any missed reminder is.
    QTest::newRow("older than the late limit, dropped") << true
                                                        << QList<HoldStep>{{t(11, 0), "dnd on"},
                                                                           {t(11, 30), "runs out"},
                                                                           {t(12, 0), "runs out"},
                                                                           {t(12, 31), "dnd off"},
                                                                           {t(12, 32), "click"}}
                                                        << QStringList{"-", "-", "-", "lunch 0", "-"} << 1;
    QTest::newRow("exactly at the late limit, still rings") << true
                                                            << QList<HoldStep>{{t(11, 0), "dnd on"},
                                                                               {t(11, 30), "runs out"},
                                                                               {t(12, 30), "dnd off"},
                                                                               {t(12, 31), "click"},
                                                                               {t(12, 32), "click"}}
                                                            << QStringList{"-", "-", "tea 0", "lunch 0", "-"} << 1;
    // Lunch falls inside the pause (11:45 to 12:15): it stays silent, held or not.
    QTest::newRow("a pause still silences what falls inside it")
        << true << QList<HoldStep>{{t(11, 0), "dnd on"},   {t(11, 30), "runs out"},   {t(11, 45), "pause"},
                                   {t(12, 0), "runs out"}, {t(12, 15), "pause over"}, {t(12, 20), "dnd off"},
                                   {t(12, 21), "click"}}
        << QStringList{"-", "-", "-", "-", "-", "tea 0", "-"} << 1;
    QTest::newRow("a pop-up up as it begins stays") << true
                                                    << QList<HoldStep>{{t(11, 30), "runs out"},
                                                                       {t(11, 31), "dnd on"},
                                                                       {t(12, 1), "click"},
                                                                       {t(12, 5), "dnd off"},
                                                                       {t(12, 6), "click"}}
                                                    << QStringList{"tea 0", "tea 0", "-", "lunch 0", "-"} << 1;
    QTest::newRow("the switch on before the option") << false
                                                     << QList<HoldStep>{{t(11, 10), "dnd on"},
                                                                        {t(11, 20), "option on"},
                                                                        {t(11, 30), "runs out"},
                                                                        {t(11, 40), "option off"}}
                                                     << QStringList{"-", "-", "-", "tea 0"} << 1;
    QTest::newRow("option off: never held, no watch")
        << false << QList<HoldStep>{{t(11, 0), "dnd on"}, {t(11, 30), "runs out"}} << QStringList{"-", "tea 0"} << 0;
    QTest::newRow("option off and on again: a watch of its own each time")
        << true
        << QList<HoldStep>{{t(11, 0), "dnd on"},
                           {t(11, 10), "option off"},
                           {t(11, 20), "option on"},
                           {t(11, 30), "runs out"},
                           {t(11, 40), "dnd off"}}
        << QStringList{"-", "-", "-", "-", "tea 0"} << 2;
}

void ReminderControllerTest::heldRemindersRingLateWhenTheHoldEnds()
{
    QFETCH(bool, optionAtStart);
    QFETCH(QList<HoldStep>, steps);
    QFETCH(QStringList, seen);
    QFETCH(int, watchesMade);

    ControllerUnderTest c;
    bool desktopQuiet = false;
    int made = 0;
    QPointer<FakeDoNotDisturbWatch> watch;
    c.controller.setDoNotDisturbWatchMaker([&] {
        auto made_ = std::make_unique<FakeDoNotDisturbWatch>();
        made_->turn(desktopQuiet);
        watch = made_.get();
        ++made;
        return made_;
    });
    QVERIFY(c.folder.writeIni(TimerIni({"11:30,tea,0", "12:00,lunch,0", "18:00,home,0"})));
    c.controller.holdWhileDoNotDisturb(optionAtStart);
    c.controller.start();
    int rings = 0;
    connect(&c.controller, &ReminderController::stateChanged, this, [&](ProgramState state) {
        if (state == ProgramState::Ringing) ++rings;
    });
    auto *pauseEnd = c.controller.findChild<AlarmCountdown *>(QStringLiteral("pauseEnd"));
    bool option = optionAtStart;
    QStringList onScreen;
    for (const HoldStep &step : steps) {
        c.clock.moment = c.at(step.at);
        if (step.action == "dnd on" || step.action == "dnd off") {
            desktopQuiet = step.action == "dnd on";
            if (watch) watch->turn(desktopQuiet);
        } else if (step.action == "option on" || step.action == "option off") {
            option = step.action == "option on";
            c.controller.holdWhileDoNotDisturb(option);
        } else if (step.action == "runs out") {
            QCOMPARE(c.countdown()->deadline(), c.at(step.at));
            // A held reminder needs no pop-up made ready.
            auto *preparation = c.controller.findChild<QTimer *>(QStringLiteral("alarmPreparation"));
            QSignalSpy approaching(&c.controller, &ReminderController::alarmApproaching);
            if (preparation->isActive()) {
                preparation->start(0);
                QTRY_VERIFY(!preparation->isActive());
                const bool held = c.tray.tip.contains(QStringLiteral("通知停止中のため保留中"));
                QCOMPARE(approaching.size(), held || c.controller.isPaused() ? 0 : 1);
            }
            c.countdownRunsOut();
        } else if (step.action == "click") {
            c.controller.dismissAlarm();
        } else if (step.action == "pause") {
            c.controller.pauseReminders(PauseLength::HalfHour);
        } else if (step.action == "pause over") {
            QCOMPARE(pauseEnd->deadline(), c.at(step.at));
            emit pauseEnd->timeout();
        }
        onScreen << OnScreen(c);
    }
    QCOMPARE(onScreen, seen);
    // A held reminder plays nothing: each sound is a pop-up's.
    QCOMPARE(c.sound.plays, rings);
    QVERIFY(!c.tray.tip.contains(QStringLiteral("通知停止中のため保留中")));
    // The watch is made only while the option is on, and dropped with it.
    QCOMPARE(made, watchesMade);
    QCOMPARE(bool(watch), option);
}

void ReminderControllerTest::tipTellsTheNextReminderOrThePause_data()
{
    QTest::addColumn<QByteArray>("ini");
    // "", "pause", "noon rang", "resume", "snooze", "held", "held noon", "held, paused", "hold ended"
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("tip");

    QTest::newRow("next reminder") << kTwoReminders << "" << QStringLiteral("Brantel\n次: 12:00 lunch");
    QTest::newRow("after a ring") << kTwoReminders << "noon rang" << QStringLiteral("Brantel\n次: 18:00 home");
    QTest::newRow("moved by the offset") << QByteArray("10\r\nTrue\r\nFalse\r\n0\r\n12:00,lunch,2\x95\x62\r\n") << ""
                                         << QStringLiteral("Brantel\n次: 12:00 lunch (11:50に表示)");
    QTest::newRow("nothing armed") << QByteArray("0\r\nTrue\r\nFalse\r\n0\r\n,,\r\n") << ""
                                   << QStringLiteral("Brantel");
    QTest::newRow("paused") << kTwoReminders << "pause" << QStringLiteral("Brantel\n一時停止中 (11:30まで)");
    QTest::newRow("resumed") << kTwoReminders << "resume" << QStringLiteral("Brantel\n次: 12:00 lunch");
    // Put off at 12:00:01 for 5 minutes, ahead of the evening's reminder.
    QTest::newRow("snoozed") << kTwoReminders << "snooze"
                             << QStringLiteral("Brantel\n次: 12:00 lunch (12:05:01に表示)");
    QTest::newRow("held") << kTwoReminders << "held"
                          << QStringLiteral("Brantel\n通知停止中のため保留中\n次: 12:00 lunch");
    QTest::newRow("held, noon waiting") << kTwoReminders << "held noon"
                                        << QStringLiteral("Brantel\n通知停止中のため保留中 (1件)\n次: 18:00 home");
    QTest::newRow("held and paused") << kTwoReminders << "held, paused"
                                     << QStringLiteral("Brantel\n通知停止中のため保留中\n一時停止中 (11:30まで)");
    QTest::newRow("hold ended") << kTwoReminders << "hold ended" << QStringLiteral("Brantel\n次: 12:00 lunch");
}

void ReminderControllerTest::tipTellsTheNextReminderOrThePause()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, then);
    QFETCH(QString, tip);

    ControllerUnderTest c;
    QVERIFY(c.folder.writeIni(ini));
    FakeDoNotDisturbWatch *watch = nullptr;
    c.controller.setDoNotDisturbWatchMaker([&watch] {
        auto made = std::make_unique<FakeDoNotDisturbWatch>();
        watch = made.get();
        return made;
    });
    c.controller.start();
    if (then.startsWith("held") || then == "hold ended") {
        c.controller.holdWhileDoNotDisturb(true);
        QVERIFY(watch);
        watch->turn(true);
    }
    if (then == "held noon") c.countdownRunsOut();
    if (then == "held, paused") c.controller.pauseReminders(PauseLength::HalfHour);
    if (then == "hold ended") watch->turn(false);
    if (then == "noon rang") {
        c.countdownRunsOut();
        c.clock.moment = c.at(QTime(12, 0, 3));
        c.controller.dismissAlarm();
    } else if (then == "snooze") {
        c.countdownRunsOut();
        c.clock.moment = c.at(QTime(12, 0, 1));
        c.controller.snoozeAlarm(5);
    } else if (then == "pause" || then == "resume") {
        c.controller.pauseReminders(PauseLength::HalfHour);
        if (then == "resume") c.controller.resumeReminders();
    }
    QCOMPARE(c.tray.tip, tip);
}

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

// The rules beside Timer.ini: read at the start, so that 12:00 rings tomorrow and not today; a line
// that cannot be read told once, not at every reload; the row's menu turning it off reaches what
// rings at Apply, which writes the rules and leaves Timer.ini's bytes, and Cancel drops such an edit.
void ReminderControllerTest::dayRulesReachWhatRingsAtApplyAndCancelDropsThem()
{
    ControllerUnderTest c;
    QVERIFY(c.folder.writeIni(kTwoReminders));
    // Every weekday but the test day's.
    const char *const names[7] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    QByteArray days;
    for (int day = 1; day <= 7; ++day) {
        if (day == TestDay().dayOfWeek()) continue;
        days += (days.isEmpty() ? "" : ",") + QByteArray(names[day - 1]);
    }
    const QString rulesPath = c.folder.exeDir() + QStringLiteral("DayRules.txt");
    QVERIFY(writeFile(rulesPath, "brantel-day-rules 1\n12:00,lunch,2%95b 1 days=" + days + "\nnot a rule\n"));
    QStringList told;
    QObject::connect(&c.controller, &ReminderController::failed, [&](const QString &text) { told << text; });
    c.controller.start();
    QCOMPARE(c.countdown()->deadline(), c.at(QTime(18, 0)));
    QCOMPARE(told, QStringList{QStringLiteral("DayRules.txt の 3 行目を読めませんでした。")});
    QVERIFY(c.controller.cancelEdits());
    QCOMPARE(told.size(), 1);

    // 18:00 off, then Cancel: it rings as before.
    const ReminderId home = c.controller.edits().settings().table.idAt(2);
    QVERIFY(c.controller.edits().toggleOff(home));
    QVERIFY(c.controller.cancelEdits());
    QVERIFY(!c.controller.edits().settings().days.ruleOf(c.controller.edits().settings().table.idAt(2)).isOff());
    QCOMPARE(c.countdown()->deadline(), c.at(QTime(18, 0)));

    // Off and applied: tomorrow's 12:00 is next, and Timer.ini is as it was.
    QVERIFY(c.controller.edits().toggleOff(c.controller.edits().settings().table.idAt(2)));
    QVERIFY(c.controller.applyEdits());
    QCOMPARE(c.countdown()->deadline(), QDateTime(TestDay().addDays(1), QTime(12, 0)));
    QCOMPARE(c.folder.iniBytes(), kTwoReminders);
    const QByteArray rules = fileBytes(rulesPath);
    // With the row as the user reads it, for the eye.
    QVERIFY2(rules.contains("18:00,home,%81%87 1 off # 18:00,home,\xE2\x88\x9E\n"), rules.constData());
    // The line it could not read is kept, and was not told again.
    QVERIFY(rules.contains("\nnot a rule\n"));
    QCOMPARE(told.size(), 1);
}

void ReminderControllerTest::soundIsMadeReadyWithThePopup_data()
{
    QTest::addColumn<bool>("beep");
    QTest::newRow("beep on") << true;
    QTest::newRow("beep off") << false;
}

void ReminderControllerTest::soundIsMadeReadyWithThePopup()
{
    QFETCH(bool, beep);
    ControllerUnderTest c;
    QByteArray ini = TimerIni({"11:30,tea,0"});
    if (!beep) ini.replace("0\r\nTrue\r\nTrue\r\n", "0\r\nTrue\r\nFalse\r\n");
    QVERIFY(c.folder.writeIni(ini));
    c.controller.start();
    auto *preparation = c.controller.findChild<QTimer *>(QStringLiteral("alarmPreparation"));
    QVERIFY(preparation->isActive());
    QCOMPARE(c.sound.prepares, 0);
    QSignalSpy approaching(&c.controller, &ReminderController::alarmApproaching);
    preparation->start(0);
    QVERIFY(approaching.wait());
    // Ahead of the ring, and only when the ring will play a sound.
    QCOMPARE(c.sound.prepares, beep ? 1 : 0);
    QCOMPARE(c.sound.plays, 0);
    c.countdownRunsOut();
    QCOMPARE(c.controller.state(), ProgramState::Ringing);
    QCOMPARE(c.sound.plays, beep ? 1 : 0);
}

QTEST_MAIN(ReminderControllerTest)
#include "reminder_controller_test.moc"
