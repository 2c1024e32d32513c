/*
 * Checks the controller's state machine from a table: each row gives a route to a starting state,
 * one event, and the state, icon, countdown, ticker and deadline expected afterwards. For each row
 * transitions() builds a fresh ControllerUnderTest, lets reach() walk the route, starts recording
 * state changes, and has happen() deliver the single event. Time moves only when the test sets the
 * fake clock, and the countdown's signals are emitted by hand. A route that cannot be set up fails
 * the row before its event is tried.
 */
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <sys/resource.h>
#include <unistd.h>

#include "alarm_countdown.h"
#include "second_ticker.h"
#include "window_test_support.h"

// The controller on its own: no window, no program shell. The fakes stand for the clock, the
// alert sound and the notification area; the test drives the alarm countdown and the ticker.

namespace {

// Two reminders, 12:00 for 2 seconds and 18:00 until clicked, no offset, beep on.
const QByteArray kTwoReminders = "0\r\nTrue\r\nTrue\r\n0\r\n"
                                 "12:00,lunch,2\x95\x62\r\n"
                                 "18:00,home,\x81\x87\r\n";

// Where a case starts from, and how it gets there: each route begins at 11:00.
enum class From {
    Starting,             // made, not started
    StartingNoFile,       // made, no Timer.ini
    StartingUnreadable,   // made; Timer.ini there, but no descriptor left to open it with
    StartingNoArea,       // made, no notification area
    Withdrawn,            // started with Timer.ini
    Editing,              // withdrawn, then the icon pressed
    EditingNoFile,        // started without Timer.ini
    Ringing,              // withdrawn, then 12:00's reminder rang
    RingingNoArea,        // on the task bar, then 12:00's reminder rang
    OnTaskBar,            // started without a notification area
    Ending,               // withdrawn, then quit
};

enum class Event {
    Start,
    CountdownRunsOut,     // 12:00 comes
    PopupOnScreen,
    Click,                // the pop-up dismissed
    ClickWithFileGone,
    DisplayTimeOver,      // the ticks of a 2-second pop-up
    EditSettings,         // the icon, 表示, a second start, the task-bar entry
    Apply,
    Cancel,
    ClockSetForward,      // to 15:00
    Quit,
};

// Leaves the process no free file descriptor for its lifetime: root opens any file, so this is
// how an open is made to fail.
class NoFreeDescriptors {
public:
    NoFreeDescriptors()
    {
        if (getrlimit(RLIMIT_NOFILE, &saved_) != 0) return;
        // dup() returns the lowest unused descriptor number, and closing it frees that number
        // again. With 0 to 6 open it gives 7, and a limit of 7 permits only numbers below 7, all
        // of them taken, so the next open fails.
        const int lowestFree = dup(0);
        if (lowestFree < 0) return;
        close(lowestFree);
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without privileges.
        rlimit exhausted = saved_;
        exhausted.rlim_cur = static_cast<rlim_t>(lowestFree);
        set_ = setrlimit(RLIMIT_NOFILE, &exhausted) == 0;
    }
    ~NoFreeDescriptors()
    {
        // Without a successful setrlimit() there is nothing to undo, and saved_ may still be all
        // zeros.
        if (set_) setrlimit(RLIMIT_NOFILE, &saved_);
    }
    // A copy would put the limit back a second time, and possibly too early, when it goes out of
    // scope.
    NoFreeDescriptors(const NoFreeDescriptors &) = delete;
    NoFreeDescriptors &operator=(const NoFreeDescriptors &) = delete;
    bool isSet() const { return set_; }

private:
    rlimit saved_{};
    bool set_ = false;
};

// One controller with its surroundings. The controller is declared last because it is built from
// the members above it; they exist before it and are destroyed after it.
struct ControllerUnderTest {
    ProgramFolder folder;
    FakeClock clock;
    RecordingAlertSound sound;
    FakeTrayIcon tray;
    ReminderController controller{folder.exeDir(), clock, sound, tray};

    ControllerUnderTest()
    {
        MessageBox::setApplicationTitle(QStringLiteral("Brantel"));
        // This is a static setting shared by the whole process, so the destructor turns it off
        // again.
        MessageBox::setAnsweringInAdvance(true);
        // Set before any route calls start(): at 11:00 both reminders are still ahead and noon is
        // the nearer one.
        clock.moment = at(QTime(11, 0));
    }
    ~ControllerUnderTest() { MessageBox::setAnsweringInAdvance(false); }

    // Puts a time of day on the day the fake clock uses, so that it can be compared with the
    // countdown's deadline.
    static QDateTime at(QTime time) { return QDateTime(TestDay(), time); }
    AlarmCountdown *countdown() const { return controller.countdown(); }
    SecondTicker *ticker() const { return controller.ticker(); }

    // The countdown runs out as the clock reaches its deadline.
    void countdownRunsOut()
    {
        // Never turns the clock back: from 11:00 with a noon deadline it moves to 12:00, but a
        // clock already past the deadline stays put.
        clock.moment = std::max(clock.moment, countdown()->deadline());
        // Emitted directly, so it also reaches the controller when the countdown is not armed,
        // which the row "ending, countdown runs out" relies on.
        emit countdown()->timeout();
    }
    // One pop-up tick: the clock moves to just after the next second and the ticker is due.
    void tick()
    {
        // The due time is read before the clock moves. If it is 12:00:01, the clock goes to
        // 12:00:01.002 and the ticker finds itself due.
        clock.moment = ticker()->nextTickDue().addMSecs(2);
        ticker()->tickIfDue();
    }

    // Returns false when the starting point could not be prepared. Later states are built on
    // earlier ones by recursion, so Ringing first passes through Withdrawn.
    bool reach(From from)
    {
        switch (from) {
        case From::Starting:
            return folder.writeIni(kTwoReminders);
        case From::StartingNoFile:
            // The folder is new and empty for each case, so there is nothing to prepare.
            return true;
        case From::StartingUnreadable:
            // Only the file is prepared here. Writing it needs a descriptor itself, so
            // transitions() takes the descriptors away later, just around the event.
            return folder.writeIni(kTwoReminders);
        case From::StartingNoArea:
            // Must come before start(), which is the event in this case.
            tray.available = false;
            return folder.writeIni(kTwoReminders);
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
        case From::EditingNoFile:
            // With no file in the folder, start() itself leads to Editing, as the row "start
            // without Timer.ini" checks.
            controller.start();
            return true;
        case From::Ringing:
        case From::RingingNoArea:
            if (!reach(from == From::Ringing ? From::Withdrawn : From::OnTaskBar)) return false;
            // Makes sure that noon is the reminder about to ring; otherwise the rows expecting
            // 18:00 next would start from the wrong place.
            if (countdown()->deadline() != at(QTime(12, 0))) return false;
            countdownRunsOut();
            return true;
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
        case Event::Start:
            controller.start();
            break;
        case Event::CountdownRunsOut:
            countdownRunsOut();
            break;
        case Event::PopupOnScreen:
            controller.popupOnScreen();
            break;
        case Event::Click:
            controller.dismissAlarm();
            break;
        case Event::ClickWithFileGone:
            // The file goes after the reminder has rung and before the click, so the controller
            // was started with it but has to carry on without it.
            QFile::remove(folder.iniPath());
            controller.dismissAlarm();
            break;
        case Event::DisplayTimeOver:
            // One tick more than the 2 seconds of the noon reminder, so its display time is surely
            // used up.
            for (int i = 0; i < 3; ++i) tick();
            break;
        case Event::EditSettings:
            controller.editSettings();
            break;
        case Event::Apply:
            controller.applyAndWithdraw();
            break;
        case Event::Cancel:
            controller.reloadAndWithdraw();
            break;
        case Event::ClockSetForward:
            clock.moment = at(QTime(15, 0));
            // The fake clock tells nobody that it was changed, so the signal is sent by hand after
            // the new time is in place.
            emit countdown()->clockChanged();
            break;
        case Event::Quit:
            controller.quit();
            break;
        }
    }
};

}  // namespace

// Names the states in a failed comparison.
char *toString(const ProgramState &state)
{
    // Indexed by the numeric value of the state, so the order must match the enumerators of
    // ProgramState. A state added there needs a name here, or the index runs past the array.
    static const char *const names[] = {"Starting", "Withdrawn", "Editing", "Ringing", "OnTaskBar", "Ending"};
    // Qt Test releases the returned text with delete[], so it has to be a heap copy and not the
    // literal.
    return qstrdup(names[static_cast<int>(state)]);
}

// Lets the enums travel in a QVariant, which the table columns, QFETCH and the spy's recorded
// arguments all need.
Q_DECLARE_METATYPE(ProgramState)
Q_DECLARE_METATYPE(From)
Q_DECLARE_METATYPE(Event)

class ReminderControllerTest : public QObject {
    Q_OBJECT
private slots:
    void transitions_data();
    void transitions();
};

void ReminderControllerTest::transitions_data()
{
    using S = ProgramState;
    // QFETCH finds columns by these names and checks their types, so both must agree with the
    // variables in transitions().
    QTest::addColumn<From>("from");
    QTest::addColumn<Event>("event");
    QTest::addColumn<ProgramState>("to");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<bool>("countdown");
    QTest::addColumn<bool>("ticker");
    // The deadline the countdown is armed for, when it is.
    QTest::addColumn<QTime>("deadline");

    const QTime noon(12, 0);
    const QTime evening(18, 0);
    // A null time for rows whose countdown is off; transitions() does not compare the deadline
    // there.
    const QTime none;
    // Values are streamed in the order the columns were added. The typed parameters let the
    // compiler catch many mix-ups that would otherwise show only at run time.
    auto row = [](const char *name, From from, Event event, S to, bool icon, bool countdown, bool ticker,
                  QTime deadline) {
        QTest::newRow(name) << from << event << to << icon << countdown << ticker << deadline;
    };
    // name                                    from                     event                    to             icon   countdown ticker deadline
    row("start with Timer.ini",                From::Starting,          Event::Start,            S::Withdrawn,  true,  true,  false, noon);
    row("start without Timer.ini",             From::StartingNoFile,    Event::Start,            S::Editing,    false, false, false, none);
    row("start, Timer.ini unreadable",         From::StartingUnreadable, Event::Start,           S::OnTaskBar,  true,  false, false, none);
    // The icon is expected even without a notification area: the fake's add() sets shown whatever
    // available says, so this column tells whether the controller asked for the icon.
    row("start without notification area",     From::StartingNoArea,    Event::Start,            S::OnTaskBar,  true,  true,  false, noon);
    row("withdrawn, icon pressed",             From::Withdrawn,         Event::EditSettings,     S::Editing,    false, true,  false, noon);
    // The icon is still there when ringing begins. It goes once the pop-up is on screen, as the
    // row "ringing, pop-up on screen" checks.
    row("withdrawn, countdown runs out",       From::Withdrawn,         Event::CountdownRunsOut, S::Ringing,    true,  false, true,  none);
    // At 15:00 noon has passed, so the countdown must be armed for 18:00 instead.
    row("withdrawn, clock set forward",        From::Withdrawn,         Event::ClockSetForward,  S::Withdrawn,  true,  true,  false, evening);
    row("withdrawn, quit from the menu",       From::Withdrawn,         Event::Quit,             S::Ending,     false, false, false, none);
    row("editing, apply",                      From::Editing,           Event::Apply,            S::Withdrawn,  true,  true,  false, noon);
    row("editing, cancel",                     From::Editing,           Event::Cancel,           S::Withdrawn,  true,  true,  false, noon);
    row("editing without Timer.ini, cancel",   From::EditingNoFile,     Event::Cancel,           S::Editing,    false, false, false, none);
    // No reminder is ever entered in this case, so applying withdraws with nothing to count down
    // to.
    row("editing without Timer.ini, apply",    From::EditingNoFile,     Event::Apply,            S::Withdrawn,  true,  false, false, none);
    row("editing, countdown runs out",         From::Editing,           Event::CountdownRunsOut, S::Ringing,    false, false, true,  none);
    row("editing, icon pressed again",         From::Editing,           Event::EditSettings,     S::Editing,    false, true,  false, noon);
    row("editing, quit",                       From::Editing,           Event::Quit,             S::Ending,     false, false, false, none);
    row("ringing, pop-up on screen",           From::Ringing,           Event::PopupOnScreen,    S::Ringing,    false, false, true,  none);
    row("ringing, click",                      From::Ringing,           Event::Click,            S::Withdrawn,  true,  true,  false, evening);
    row("ringing, display time over",          From::Ringing,           Event::DisplayTimeOver,  S::Withdrawn,  true,  true,  false, evening);
    row("ringing, click, Timer.ini gone",      From::Ringing,           Event::ClickWithFileGone, S::Editing,   false, false, false, none);
    // Opening the settings ends the ringing but does not arm the next reminder, unlike a click.
    row("ringing, icon pressed",               From::Ringing,           Event::EditSettings,     S::Editing,    false, false, false, none);
    row("ringing, quit",                       From::Ringing,           Event::Quit,             S::Ending,     false, false, false, none);
    row("ringing without area, click",         From::RingingNoArea,     Event::Click,            S::OnTaskBar,  true,  true,  false, evening);
    row("on the task bar, restored",           From::OnTaskBar,         Event::EditSettings,     S::Editing,    false, true,  false, noon);
    row("on the task bar, countdown runs out", From::OnTaskBar,         Event::CountdownRunsOut, S::Ringing,    true,  false, true,  none);
    row("on the task bar, cancel",             From::OnTaskBar,         Event::Cancel,           S::OnTaskBar,  true,  true,  false, noon);
    // Ending is final: neither this event nor the next row's may bring anything back.
    row("ending, icon pressed",                From::Ending,            Event::EditSettings,     S::Ending,     false, false, false, none);
    row("ending, countdown runs out",          From::Ending,            Event::CountdownRunsOut, S::Ending,     false, false, false, none);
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

    ControllerUnderTest c;
    QVERIFY(c.reach(from));
    const ProgramState before = c.controller.state();
    // Attached only after reach(), so the changes made on the way to the starting state are not
    // counted.
    QSignalSpy changes(&c.controller, &ReminderController::stateChanged);
    if (from == From::StartingUnreadable) {
#ifdef __SANITIZE_ADDRESS__
        // QSKIP leaves the function at once, so nothing below it runs for this row.
        QSKIP("needs free file descriptors under the sanitizers");
#endif
        // Confined to this branch, so descriptors are available again before the comparisons
        // below.
        NoFreeDescriptors exhausted;
        QVERIFY(exhausted.isSet());
        c.happen(event);
    } else {
        c.happen(event);
    }
    MessageBox::takeShown();

    QCOMPARE(c.controller.state(), to);
    QCOMPARE(c.tray.shown, icon);
    QCOMPARE(c.countdown()->isActive(), countdown);
    // A disarmed countdown has no expected deadline to compare with.
    if (countdown) QCOMPARE(c.countdown()->deadline(), c.at(deadline));
    QCOMPARE(c.ticker()->isActive(), ticker);
    // The one subscriber hears each change once, with where it came from; nothing when it stays.
    if (to == before) {
        QCOMPARE(changes.count(), 0);
    } else {
        QCOMPARE(changes.count(), 1);
        // The signal carries the new state first and the one it left second.
        QCOMPARE(changes[0][0].value<ProgramState>(), to);
        QCOMPARE(changes[0][1].value<ProgramState>(), before);
    }
}

QTEST_MAIN(ReminderControllerTest)
#include "reminder_controller_test.moc"
