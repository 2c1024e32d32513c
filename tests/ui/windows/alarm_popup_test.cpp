#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include "platform/alarm_countdown.h"
#include "program/second_ticker.h"
#include "text/shift_jis_text.h"
#include "window_test_support.h"

namespace {

struct PopupUnderTest : WindowUnderTest {
    QString label(const char *name) const { return child<QLabel>(name)->text(); }

    // Starts at 11:00 with `fixture`, then lets the clock reach the armed moment and the alarm ring.
    bool ringAt(const QString &fixture, QTime moment)
    {
        clock.moment = QDateTime(TestDay(), QTime(11, 0));
        if (!folder.useFixture(fixture)) return false;
        start();
        return ring(moment);
    }
    bool popupShown() const { return window->isVisible() && clockTicker()->isActive(); }
    bool staysOnTop() const { return window->windowHandle()->flags() & Qt::WindowStaysOnTopHint; }
};

// The time the grid shows in its first row.
QString GridTime(const PopupUnderTest &w)
{
    const QAbstractItemModel *grid = w.child<QTableView>("reminderGrid")->model();
    return grid->data(grid->index(0, 0)).toString();
}

// How a pop-up ends, what it came over, and where the keyboard then is.
enum class Ending { Click, Escape, DisplayTimeOver, CloseBox, MinimiseBox, IconPressed, SecondStart };
enum class Over { Withdrawn, FullLayoutWithKeyboard, FullLayoutBehindAnother, ModalDialog };
enum class Keyboard { Hidden, OffsetField, MainWindow, OtherWindow, Dialog };

// The alarm page, in whichever window hosts it.
QWidget *AlarmPageShown()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        auto *page = window->findChild<QWidget *>(QStringLiteral("alarmPage"));
        if (page && page->isVisible()) return page;
    }
    return nullptr;
}

}  // namespace

Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(Over)
Q_DECLARE_METATYPE(Keyboard)
Q_DECLARE_METATYPE(ProgramState)

class AlarmPopupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void alarmShowsTheReminderInTheCompactLayout();
    void clockTextFollowsEachSecondOnce();
    void closesItselfOnTheTickAfterItsDuration();
    void untilClickedNeverClosesItself();
    void lateWordOfThePopupOnScreenKeepsTheIcon();
    void keysGoToThePopupAlone();
    void approachingAlarmIsLaidOutWhileHidden();
    void leavingThePopupForTheSettingsEndsIt();
    void clickOnAnyPartOfThePanelDismisses_data();
    void clickOnAnyPartOfThePanelDismisses();
    void rightClickOpensTheSnoozeMenu_data();
    void rightClickOpensTheSnoozeMenu();
    void beepFollowsTheLoadedSetting_data();
    void beepFollowsTheLoadedSetting();
    void showFromTheIconUndoesTheCompactLayout();
    void alarmWhileTheMainWindowIsOpen();
    void deletedRowStillRingsUntilApplied();
    void japaneseAfternoonRowRingsAtItsHour();
    void hugeCommentShowsItsStartAndStillDismisses();
    void dismissalWithTheFileGoneShowsTheSettings();
    void withoutNotificationAreaDismissalLeavesTheFullLayoutOnTheTaskBar();
    void popupOverAModalDialogTakesAClick();
    void missedRemindersFollowInTheSameWindow();
    void popupInItsOwnWindowIsPresentedAsInTheMainWindow();
    void endingsHandTheKeyboardOnByWhyThePopupEnded_data();
    void endingsHandTheKeyboardOnByWhyThePopupEnded();
};

void AlarmPopupTest::alarmShowsTheReminderInTheCompactLayout()
{
    PopupUnderTest w;
    // Noon's reminder, 10 minutes before: it rings at 11:50.
    w.clock.moment = QDateTime(TestDay(), QTime(11, 0));
    QVERIFY(w.folder.useFixture(QStringLiteral("noon_lunch_10_before_beep_5s.ini")));
    w.start();
    // Each tick of the pop-up's clock, counted from before the ring.
    QSignalSpy ticks(w.controller.get(), &ReminderController::clockTicked);
    QVERIFY(w.ring(QTime(11, 50)));

    QCOMPARE(w.label("reminderTimeLabel"), QStringLiteral("12時 0分"));
    QCOMPARE(w.label("clockLabel"), QStringLiteral("11時50分 0秒"));
    QCOMPARE(w.child<QPlainTextEdit>("commentMemo")->toPlainText(), QStringLiteral("昼休み"));
    QCOMPARE(w.controller->ring().autoCloseSeconds, 5);
    QCOMPARE(ticks.count(), 0);

    QVERIFY(w.popupShown());
    QVERIFY(!w.window->isMinimized());
    // The icon leaves the notification area once the pop-up is on screen, not before.
    QVERIFY(w.tray.shown);
    QTRY_VERIFY(!w.tray.shown);
    QVERIFY(!w.alarmCountdown()->isActive());
    QVERIFY(w.child<QWidget>("alarmPage")->isVisible());
    QVERIFY(w.staysOnTop());
    const Qt::WindowFlags flags = w.window->windowHandle()->flags();
    QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)));
    QTRY_COMPARE(w.window->frameGeometry().size(), QSize(343, 185));
    QCOMPARE(w.sound.plays, 1);
}

void AlarmPopupTest::clockTextFollowsEachSecondOnce()
{
    PopupUnderTest w;
    w.clock.moment = QDateTime(TestDay(), QTime(11, 0));
    QVERIFY(w.folder.useFixture(QStringLiteral("noon_meeting_until_clicked.ini")));
    w.start();
    QSignalSpy ticks(w.controller.get(), &ReminderController::clockTicked);
    w.clock.moment = QDateTime(TestDay(), QTime(11, 59, 54, 700));
    emit w.alarmCountdown()->timeout();  // a countdown may come a little late
    QCOMPARE(w.label("clockLabel"), QStringLiteral("11時59分54秒"));
    QCOMPARE(w.clockTicker()->nextTickDue(), QDateTime(TestDay(), QTime(11, 59, 55)));

    // A timer that fires before the second has turned does not tick.
    w.clock.moment = QDateTime(TestDay(), QTime(11, 59, 54, 999));
    w.clockTicker()->tickIfDue();
    QCOMPARE(ticks.count(), 0);
    QCOMPARE(w.label("clockLabel"), QStringLiteral("11時59分54秒"));

    QStringList clock;
    for (int i = 0; i < 7; ++i) {
        w.tick();
        clock << w.label("clockLabel");
    }
    QCOMPARE(clock, QStringList({"11時59分55秒", "11時59分56秒", "11時59分57秒", "11時59分58秒", "11時59分59秒",
                                 "12時 0分 0秒", "12時 0分 1秒"}));
    QCOMPARE(ticks.count(), 7);
}

void AlarmPopupTest::closesItselfOnTheTickAfterItsDuration()
{
    PopupUnderTest w;
    QVERIFY(w.ringAt(QStringLiteral("noon_lunch_10_before_beep_5s.ini"), QTime(11, 50)));
    for (int i = 0; i < 5; ++i) {
        w.tick();
        QVERIFY2(w.popupShown(), qPrintable(QStringLiteral("tick %1").arg(i + 1)));
    }
    w.tick();  // the sixth tick of a 5-second reminder

    QVERIFY(!w.clockTicker()->isActive());
    QVERIFY(!w.window->isVisible());
    // Withdrawn, the window keeps its stacking: changed while hidden, it would cost the next ring
    // a new native window.
    QVERIFY(w.staysOnTop());
    QVERIFY(w.tray.shown);
    // The reload armed tomorrow's ring; the compact layout waits for the next showing.
    QCOMPARE(w.alarmCountdown()->deadline(), QDateTime(TestDay().addDays(1), QTime(11, 50)));
    QVERIFY(w.window->isCompactLayout());
}

void AlarmPopupTest::untilClickedNeverClosesItself()
{
    PopupUnderTest w;
    QVERIFY(w.ringAt(QStringLiteral("noon_meeting_until_clicked.ini"), QTime(12, 0)));
    QCOMPARE(w.controller->ring().autoCloseSeconds, 0);
    for (int i = 0; i < 300; ++i) w.tick();
    QVERIFY(w.popupShown());
    QVERIFY(w.staysOnTop());
}

void AlarmPopupTest::lateWordOfThePopupOnScreenKeepsTheIcon()
{
    PopupUnderTest w;
    QVERIFY(w.ringAt(QStringLiteral("noon_meeting_until_clicked.ini"), QTime(12, 0)));
    w.controller->dismissAlarm();
    // The window system's word that the pop-up is on screen, late: queued before the dismissal,
    // delivered after it.
    w.controller->popupOnScreen();

    QVERIFY(w.controller->state() == ProgramState::Withdrawn);
    // Withdrawn, the icon is the only way back to the program.
    QVERIFY(w.tray.shown);
}

void AlarmPopupTest::clickOnAnyPartOfThePanelDismisses_data()
{
    QTest::addColumn<QString>("part");
    for (const char *part : {"alarmPage", "reminderTimeCaption", "reminderTimeLabel", "clockCaption", "clockLabel",
                             "commentCaption", "commentMemo", "dismissHint"})
        QTest::newRow(part) << QString::fromLatin1(part);
}

void AlarmPopupTest::clickOnAnyPartOfThePanelDismisses()
{
    QFETCH(QString, part);
    PopupUnderTest w;
    QVERIFY(w.ringAt(QStringLiteral("noon_meeting_until_clicked.ini"), QTime(12, 0)));

    QWidget *target = w.window->findChild<QWidget *>(part);
    QVERIFY(target);
    if (auto *memo = qobject_cast<QPlainTextEdit *>(target)) target = memo->viewport();
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, 2));

    QVERIFY(!w.clockTicker()->isActive());
    QVERIFY(!w.window->isVisible());
    QVERIFY(w.tray.shown);
    QVERIFY(w.alarmCountdown()->isActive());
}

void AlarmPopupTest::rightClickOpensTheSnoozeMenu_data()
{
    QTest::addColumn<QString>("choice");  // the menu item's object name, or "" for none
    QTest::addColumn<int>("minutes");
    QTest::newRow("5分後に再通知") << "snooze5Action" << 5;
    QTest::newRow("10分後に再通知") << "snooze10Action" << 10;
    QTest::newRow("30分後に再通知") << "snooze30Action" << 30;
    // The display time runs out while the menu is open: the menu goes with the pop-up.
    QTest::newRow("display time over") << "" << 0;
}

void AlarmPopupTest::rightClickOpensTheSnoozeMenu()
{
    QFETCH(QString, choice);
    QFETCH(int, minutes);
    PopupUnderTest w;
    QVERIFY(w.ringAt(QStringLiteral("noon_meeting_no_beep_5s.ini"), QTime(12, 0)));
    QTest::mouseClick(w.child<QWidget>("commentMemo")->findChild<QWidget *>(QStringLiteral("qt_scrollarea_viewport")),
                      Qt::RightButton, {}, QPoint(4, 4));
    // A right click does not dismiss; it opens the menu.
    QVERIFY(w.popupShown());
    auto *menu = w.child<QMenu>("snoozeMenu");
    QVERIFY(menu->isVisible());
    QStringList texts;
    for (const QAction *action : menu->actions()) texts << action->text();
    QCOMPARE(texts, QStringList({"5分後に再通知", "10分後に再通知", "30分後に再通知"}));

    const QDateTime snoozedAt = w.clock.moment;
    if (choice.isEmpty()) {
        for (int i = 0; i < 6 && w.popupShown(); ++i) w.tick();
        QVERIFY(!w.popupShown());
        QVERIFY(!menu->isVisible());
        // Nothing put off: tomorrow's ring is next.
        QCOMPARE(w.alarmCountdown()->deadline(), QDateTime(TestDay().addDays(1), QTime(12, 0)));
        return;
    }
    menu->findChild<QAction *>(choice)->trigger();
    QVERIFY(!w.popupShown());
    QVERIFY(w.tray.shown);
    QCOMPARE(w.alarmCountdown()->deadline(), snoozedAt.addSecs(60 * minutes));
    // It rings once more as its own pop-up.
    w.clock.moment = w.alarmCountdown()->deadline();
    emit w.alarmCountdown()->timeout();
    QVERIFY(w.popupShown());
    QCOMPARE(w.controller->ring().comment, QStringLiteral("会議"));
}

void AlarmPopupTest::beepFollowsTheLoadedSetting_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QTime>("moment");
    QTest::addColumn<bool>("tickBoxFirst");
    QTest::addColumn<int>("plays");
    QTest::newRow("beep on") << "noon_lunch_10_before_beep_5s.ini" << QTime(11, 50) << false << 1;
    QTest::newRow("beep off") << "noon_meeting_no_beep_5s.ini" << QTime(12, 0) << false << 0;
    QTest::newRow("ticked but not applied") << "noon_meeting_no_beep_5s.ini" << QTime(12, 0) << true << 0;
}

void AlarmPopupTest::beepFollowsTheLoadedSetting()
{
    QFETCH(QString, fixture);
    QFETCH(QTime, moment);
    QFETCH(bool, tickBoxFirst);
    QFETCH(int, plays);

    PopupUnderTest w;
    w.clock.moment = QDateTime(TestDay(), QTime(11, 0));
    QVERIFY(w.folder.useFixture(fixture));
    w.start();
    if (tickBoxFirst) {
        w.controller->editSettings();
        w.child<QCheckBox>("beepCheckBox")->setChecked(true);
    }
    QVERIFY(w.ring(moment));
    for (int i = 0; i < 3; ++i) w.tick();
    QCOMPARE(w.sound.plays, plays);
}

void AlarmPopupTest::showFromTheIconUndoesTheCompactLayout()
{
    PopupUnderTest w;
    QVERIFY(w.ringAt(QStringLiteral("noon_meeting_until_clicked.ini"), QTime(12, 0)));
    w.controller->dismissAlarm();
    QVERIFY(w.window->isCompactLayout());

    emit w.tray.leftPressed();

    QVERIFY(!w.window->isCompactLayout());
    QTRY_COMPARE(w.window->frameGeometry().size(), QSize(343, 444));
    QVERIFY(!w.child<QWidget>("alarmPage")->isVisible());
    const Qt::WindowFlags flags = w.window->windowHandle()->flags();
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!w.staysOnTop());
}

void AlarmPopupTest::alarmWhileTheMainWindowIsOpen()
{
    PopupUnderTest w;
    w.clock.moment = QDateTime(TestDay(), QTime(11, 0));
    QVERIFY(w.folder.useFixture(QStringLiteral("noon_lunch_10_before_beep_5s.ini")));
    w.start();
    w.controller->editSettings();
    const QPoint placed = w.window->pos();
    w.child<QLineEdit>("offsetField")->setText(QStringLiteral("99"));

    QVERIFY(w.ring(QTime(11, 50)));
    QVERIFY(w.popupShown());
    QVERIFY(w.window->isCompactLayout());
    QCOMPARE(w.window->pos(), placed);

    QTest::mouseClick(w.child<QWidget>("dismissHint"), Qt::LeftButton);
    // The dismissal goes back to the full layout without a reload: the edit not yet applied stays.
    QCOMPARE(w.child<QLineEdit>("offsetField")->text(), QStringLiteral("99"));
    QVERIFY(w.window->isVisible());
    QVERIFY(!w.window->isCompactLayout());
    QVERIFY(!w.tray.shown);
    QCOMPARE(w.alarmCountdown()->deadline(), QDateTime(TestDay().addDays(1), QTime(11, 50)));
}

void AlarmPopupTest::hugeCommentShowsItsStartAndStillDismisses()
{
    // 4 MB of "会議" after one "a", so that the shown start ends between the two bytes of a 議.
    const QByteArray comment = "a" + QByteArray("\x89\xEF\x8B\x63").repeated(1 << 20);
    const QByteArray file = "0\r\nTrue\r\nFalse\r\n0\r\n12:00," + comment + ",1\x95\x62\r\n";
    PopupUnderTest w;
    w.clock.moment = QDateTime(TestDay(), QTime(11, 0));
    QVERIFY(w.folder.writeIni(file));
    w.start();

    QVERIFY(w.ring(QTime(12, 0)));
    QVERIFY(w.popupShown());
    const std::optional<Bytes> shown = ToShiftJis(w.child<QPlainTextEdit>("commentMemo")->toPlainText());
    QVERIFY(shown.has_value());
    QCOMPARE(QByteArray::fromStdString(*shown), comment.left(static_cast<qsizetype>(kShownTextBytes) - 1));

    w.tick();
    w.tick();
    QVERIFY(!w.popupShown());
    QVERIFY(w.tray.shown);
    QVERIFY(w.folder.iniBytes() == file);  // not QCOMPARE: a difference would print megabytes
}

void AlarmPopupTest::japaneseAfternoonRowRingsAtItsHour()
{
    // Read with the designators of the user's locale, which this test runs in.
    QCOMPARE(QLocale::system().language(), QLocale::Japanese);
    const QByteArray file = "0\r\nTrue\r\nFalse\r\n0\r\n"
                            "8:30,a,1\x95\x62\r\n"
                            "\"\x8C\xDF\x8C\xE3 9:05\",b,1\x95\x62\r\n";  // "午後 9:05", quoted as saved
    PopupUnderTest w;
    w.clock.moment = QDateTime(TestDay(), QTime(11, 0));
    QVERIFY(w.folder.writeIni(file));
    w.start();

    QVERIFY(w.ring(QTime(21, 5)));
    QVERIFY(w.popupShown());
    QCOMPARE(w.label("reminderTimeLabel"), QStringLiteral("21時 5分"));
    QCOMPARE(w.child<QPlainTextEdit>("commentMemo")->toPlainText(), QStringLiteral("b"));
}

void AlarmPopupTest::deletedRowStillRingsUntilApplied()
{
    PopupUnderTest w;
    w.clock.moment = QDateTime(TestDay(), QTime(11, 0));
    QVERIFY(w.folder.useFixture(QStringLiteral("noon_lunch_10_before_beep_5s.ini")));
    w.start();
    w.controller->editSettings();
    QTest::mouseClick(w.child<QPushButton>("deleteButton"), Qt::LeftButton);  // the only reminder goes
    QCOMPARE(GridTime(w), QString());

    QVERIFY(w.ring(QTime(11, 50)));

    // Not applied, the deletion changes nothing about what rings: the loaded reminder comes, whole.
    QCOMPARE(MessageBox::takeShown().size(), 0);
    QVERIFY(w.popupShown());
    QCOMPARE(w.label("reminderTimeLabel"), QStringLiteral("12時 0分"));
    QCOMPARE(w.child<QPlainTextEdit>("commentMemo")->toPlainText(), QStringLiteral("昼休み"));
    QCOMPARE(w.sound.plays, 1);
    for (int i = 0; i < 6; ++i) w.tick();

    // Its display time over, the full layout comes back with the deletion still unapplied.
    QVERIFY(w.controller->state() == ProgramState::Editing);
    QVERIFY(!w.window->isCompactLayout());
    QCOMPARE(GridTime(w), QString());
    QCOMPARE(w.folder.iniBytes(), ProgramFolder::fixtureBytes(QStringLiteral("noon_lunch_10_before_beep_5s.ini")));
}

void AlarmPopupTest::dismissalWithTheFileGoneShowsTheSettings()
{
    PopupUnderTest w;
    QVERIFY(w.ringAt(QStringLiteral("noon_meeting_until_clicked.ini"), QTime(12, 0)));
    QFile::remove(w.folder.iniPath());

    w.controller->dismissAlarm();

    // Nothing to reload and so nothing to withdraw with: the settings come up, where an Apply
    // writes Timer.ini anew, rather than a pop-up that no longer rings.
    QVERIFY(w.window->isVisible());
    QVERIFY(!w.window->isMinimized());
    QVERIFY(!w.window->isCompactLayout());
    QVERIFY(w.controller->state() == ProgramState::Editing);
    QVERIFY(!w.staysOnTop());
    // The rows loaded last still ring.
    QCOMPARE(w.alarmCountdown()->deadline(), QDateTime(TestDay().addDays(1), QTime(12, 0)));
    QVERIFY(!w.clockTicker()->isActive());
}

void AlarmPopupTest::withoutNotificationAreaDismissalLeavesTheFullLayoutOnTheTaskBar()
{
    PopupUnderTest w;
    w.tray.available = false;
    QVERIFY(w.ringAt(QStringLiteral("noon_meeting_until_clicked.ini"), QTime(12, 0)));
    QVERIFY(w.popupShown());

    QTest::mouseClick(w.child<QWidget>("commentMemo")->findChild<QWidget *>(QStringLiteral("qt_scrollarea_viewport")),
                      Qt::LeftButton);

    // No icon to come back from: the task-bar entry must bring back the settings, not the pop-up.
    QVERIFY(w.window->isVisible());
    QVERIFY(w.window->isMinimized());
    QVERIFY(!w.window->isCompactLayout());
    QVERIFY(!w.child<QWidget>("alarmPage")->isVisible());
    QVERIFY(w.alarmCountdown()->isActive());
}

void AlarmPopupTest::approachingAlarmIsLaidOutWhileHidden()
{
    PopupUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("noon_meeting_no_beep_5s.ini")));
    w.clock.moment = QDateTime(TestDay(), QTime(11, 0));
    w.create();
    w.controller->start();
    QVERIFY(!w.windowBuilt());

    // A little before the moment: the pop-up is built and laid out, and nothing shows yet.
    w.clock.moment = QDateTime(TestDay(), QTime(11, 59, 57));
    auto *preparation = w.controller->findChild<QTimer *>(QStringLiteral("alarmPreparation"));
    QVERIFY(preparation->isActive());
    preparation->start(0);  // its time has come
    QTRY_VERIFY(w.windowBuilt());
    w.window = &w.shell->window();
    QVERIFY(!w.window->isVisible());
    QVERIFY(w.tray.shown);
    QVERIFY(w.window->isCompactLayout());
    QCOMPARE(w.label("reminderTimeLabel"), QStringLiteral("12時 0分"));

    QVERIFY(w.ring(QTime(12, 0)));
    QVERIFY(w.popupShown());
    QCOMPARE(w.label("clockLabel"), QStringLiteral("12時 0分 0秒"));
    QTRY_VERIFY(!w.tray.shown);
}

void AlarmPopupTest::keysGoToThePopupAlone()
{
    PopupUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("noon_meeting_until_clicked.ini")));
    w.clock.moment = QDateTime(TestDay(), QTime(11, 0));
    w.start();
    w.controller->editSettings();
    auto *quit = w.child<QPushButton>("quitButton");
    quit->setFocus();
    QVERIFY(w.ring(QTime(12, 0)));

    // Whatever had the keyboard in the settings, the pop-up has it now, and keeps Space and Enter
    // from everything underneath.
    QWidget *focused = w.window->focusWidget();
    QCOMPARE(focused, w.child<QWidget>("alarmPage"));
    QTest::keyClick(focused, Qt::Key_Space);
    QTest::keyClick(focused, Qt::Key_Return);
    QCOMPARE(MessageBox::takeShown().size(), 0);
    QVERIFY(w.popupShown());

    QTest::keyClick(focused, Qt::Key_Escape);
    // The pop-up came over the full layout, which comes back.
    QVERIFY(w.controller->state() == ProgramState::Editing);
    QVERIFY(!w.window->isCompactLayout());
    QVERIFY(!w.clockTicker()->isActive());
}

void AlarmPopupTest::leavingThePopupForTheSettingsEndsIt()
{
    PopupUnderTest w;
    QVERIFY(w.ringAt(QStringLiteral("noon_lunch_10_before_beep_5s.ini"), QTime(11, 50)));

    w.controller->editSettings();  // as a second start or the icon does

    QVERIFY(!w.window->isCompactLayout());
    QVERIFY(!w.staysOnTop());
    QVERIFY(!w.clockTicker()->isActive());
    QVERIFY(w.window->isVisible());
    // Edits begun now survive the pop-up's display time, and the close box applies them.
    w.child<QLineEdit>("offsetField")->setText(QStringLiteral("30"));
    w.clock.moment = w.clock.moment.addSecs(10);
    QVERIFY(w.window->isVisible());
    QVERIFY(!w.window->close());
    QCOMPARE(TextsOf(MessageBox::takeShown()).size(), 1);
    QVERIFY(w.folder.iniBytes().startsWith("30\r\n"));
    QVERIFY(!w.window->isVisible());
}

void AlarmPopupTest::popupOverAModalDialogTakesAClick()
{
    PopupUnderTest w;
    w.clock.moment = QDateTime(TestDay(), QTime(11, 0));
    QVERIFY(w.folder.useFixture(QStringLiteral("noon_meeting_until_clicked.ini")));
    w.start();
    w.controller->editSettings();
    w.child<QLineEdit>("offsetField")->setText(QStringLiteral("7"));
    // As the add dialog or a message box is, over the full layout.
    QDialog dialog(w.window);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();

    QVERIFY(w.ring(QTime(12, 0)));

    // The main window under the dialog keeps the full layout and its edit; the pop-up is a window
    // of its own, on top.
    QVERIFY(!w.window->isCompactLayout());
    QCOMPARE(w.child<QLineEdit>("offsetField")->text(), QStringLiteral("7"));
    QPointer<QWidget> popup;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("popupOverDialog") && window->isVisible()) popup = window;
    }
    QVERIFY(popup);
    QVERIFY(popup->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(popup->findChild<QLabel *>(QStringLiteral("reminderTimeLabel"))->text(), QStringLiteral("12時 0分"));
    w.tick();
    QCOMPARE(popup->findChild<QLabel *>(QStringLiteral("clockLabel"))->text(), QStringLiteral("12時 0分 1秒"));

    // Clicked through the window system, which drops a click on a window that a modal one blocks.
    QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, QPoint(150, 130));

    QVERIFY(!w.clockTicker()->isActive());
    QVERIFY(w.controller->state() == ProgramState::Editing);
    QVERIFY(!popup || !popup->isVisible());
    QVERIFY(dialog.isVisible());
    QVERIFY(w.window->isVisible());
    QCOMPARE(w.child<QLineEdit>("offsetField")->text(), QStringLiteral("7"));
}

void AlarmPopupTest::missedRemindersFollowInTheSameWindow()
{
    // Three rows at noon, the first and the last alike, each until clicked.
    PopupUnderTest w;
    w.clock.moment = QDateTime(TestDay(), QTime(11, 0));
    QVERIFY(w.folder.writeIni("0\r\nTrue\r\nFalse\r\n0\r\n"
                              "12:00,lunch,\x81\x87\r\n12:00,call,\x81\x87\r\n12:00,lunch,\x81\x87\r\n"));
    w.create();
    w.controller->start();
    // Laid out for the first while hidden.
    w.clock.moment = QDateTime(TestDay(), QTime(11, 59, 57));
    w.controller->findChild<QTimer *>(QStringLiteral("alarmPreparation"))->start(0);
    QTRY_VERIFY(w.windowBuilt());
    w.window = &w.shell->window();
    QVERIFY(w.ring(QTime(12, 0)));

    QStringList comments;
    for (int popup = 0; popup < 3; ++popup) {
        QVERIFY(w.popupShown());
        QVERIFY(w.window->isCompactLayout());
        comments << w.child<QPlainTextEdit>("commentMemo")->toPlainText();
        QTest::mouseClick(w.child<QWidget>("dismissHint"), Qt::LeftButton);
    }
    QCOMPARE(comments, QStringList({"lunch", "call", "lunch"}));
    QVERIFY(!w.window->isVisible());
    QVERIFY(w.tray.shown);
}

void AlarmPopupTest::popupInItsOwnWindowIsPresentedAsInTheMainWindow()
{
    PopupUnderTest w;
    w.clock.moment = QDateTime(TestDay(), QTime(11, 0));
    QVERIFY(w.folder.useFixture(QStringLiteral("noon_meeting_until_clicked.ini")));
    w.start();
    // A box of this program, modal and on its own, while the program waits in the notification area.
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QVERIFY(w.ring(QTime(12, 0)));

    QWidget *page = AlarmPageShown();
    QVERIFY(page);
    QWidget *popup = page->window();
    QVERIFY(popup != w.window);
    // The same outer size as the compact layout, and the icon leaves once the pop-up is on screen.
    QTRY_COMPARE(popup->frameGeometry().size(), QSize(343, 185));
    QCOMPARE(page->geometry(), popup->rect());
    QVERIFY(w.tray.shown);
    QTRY_VERIFY(!w.tray.shown);
    QVERIFY(popup->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
}

void AlarmPopupTest::endingsHandTheKeyboardOnByWhyThePopupEnded_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<Over>("over");
    QTest::addColumn<ProgramState>("after");
    QTest::addColumn<Keyboard>("keyboard");
    using S = ProgramState;
    auto row = [](const char *name, Ending ending, Over over, S after, Keyboard keyboard) {
        QTest::newRow(name) << ending << over << after << keyboard;
    };
    // clang-format off
    // The user was done with the pop-up: what they were doing goes on, the keyboard where it was.
    row("click, withdrawn",                    Ending::Click,           Over::Withdrawn,               S::Withdrawn, Keyboard::Hidden);
    row("display time, withdrawn",             Ending::DisplayTimeOver, Over::Withdrawn,               S::Withdrawn, Keyboard::Hidden);
    row("close box, withdrawn",                Ending::CloseBox,        Over::Withdrawn,               S::Withdrawn, Keyboard::Hidden);
    row("minimise box, withdrawn",             Ending::MinimiseBox,     Over::Withdrawn,               S::Withdrawn, Keyboard::Hidden);
    row("click, full layout had it",           Ending::Click,           Over::FullLayoutWithKeyboard,  S::Editing,   Keyboard::OffsetField);
    row("Escape, full layout had it",          Ending::Escape,          Over::FullLayoutWithKeyboard,  S::Editing,   Keyboard::OffsetField);
    row("display time, full layout had it",    Ending::DisplayTimeOver, Over::FullLayoutWithKeyboard,  S::Editing,   Keyboard::OffsetField);
    row("close box, full layout had it",       Ending::CloseBox,        Over::FullLayoutWithKeyboard,  S::Editing,   Keyboard::OffsetField);
    row("click, another window had it",        Ending::Click,           Over::FullLayoutBehindAnother, S::Editing,   Keyboard::OtherWindow);
    row("display time, another window had it", Ending::DisplayTimeOver, Over::FullLayoutBehindAnother, S::Editing,   Keyboard::OtherWindow);
    row("click, over a dialog",                Ending::Click,           Over::ModalDialog,             S::Editing,   Keyboard::Dialog);
    row("display time, over a dialog",         Ending::DisplayTimeOver, Over::ModalDialog,             S::Editing,   Keyboard::Dialog);
    row("close box, over a dialog",            Ending::CloseBox,        Over::ModalDialog,             S::Editing,   Keyboard::Dialog);
    // The user asked for the full layout: it comes forward with the keyboard.
    row("icon pressed, withdrawn",             Ending::IconPressed,     Over::Withdrawn,               S::Editing,   Keyboard::MainWindow);
    row("second start, withdrawn",             Ending::SecondStart,     Over::Withdrawn,               S::Editing,   Keyboard::MainWindow);
    row("icon pressed, another window had it", Ending::IconPressed,     Over::FullLayoutBehindAnother, S::Editing,   Keyboard::MainWindow);
    row("second start, another window had it", Ending::SecondStart,     Over::FullLayoutBehindAnother, S::Editing,   Keyboard::MainWindow);
    // clang-format on
}

void AlarmPopupTest::endingsHandTheKeyboardOnByWhyThePopupEnded()
{
    QFETCH(Ending, ending);
    QFETCH(Over, over);
    QFETCH(ProgramState, after);
    QFETCH(Keyboard, keyboard);

    PopupUnderTest w;
    w.clock.moment = QDateTime(TestDay(), QTime(11, 0));
    // Noon, 10 minutes before, 5 seconds; written by hand with LF line ends, so a save would show.
    const QByteArray file = "10\nTrue\nTrue\n0\n12:00,lunch,5\x95\x62\n";
    QVERIFY(w.folder.writeIni(file));
    w.start();
    QWidget other;
    std::unique_ptr<QDialog> dialog;
    auto *offset = w.child<QLineEdit>("offsetField");
    if (over != Over::Withdrawn) {
        w.controller->editSettings();
        QTRY_COMPARE(QApplication::activeWindow(), w.window);
        offset->setFocus();
    }
    if (over == Over::FullLayoutBehindAnother) {
        other.show();
        other.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &other);
    }
    if (over == Over::ModalDialog) {
        // As the add dialog or a message box is, over the full layout.
        dialog = std::make_unique<QDialog>(w.window);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        dialog->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), dialog.get());
    }

    QVERIFY(w.ring(QTime(11, 50)));
    QCoreApplication::processEvents();
    QWidget *page = AlarmPageShown();
    QVERIFY(page);
    QWidget *host = page->window();
    QCOMPARE(host == w.window, over != Over::ModalDialog);

    switch (ending) {
    case Ending::Click:
        // Through the window system, which drops a click on a window that a modal one blocks.
        QTest::mouseClick(host->windowHandle(), Qt::LeftButton, {}, page->mapTo(host, QPoint(150, 130)));
        break;
    case Ending::Escape: QTest::keyClick(w.window->focusWidget(), Qt::Key_Escape); break;
    case Ending::DisplayTimeOver:
        for (int i = 0; i < 6; ++i) w.tick();
        break;
    case Ending::CloseBox: QVERIFY(!host->close()); break;
    case Ending::MinimiseBox: host->setWindowState(Qt::WindowMinimized); break;
    case Ending::IconPressed: emit w.tray.leftPressed(); break;
    case Ending::SecondStart: w.controller->editSettings(RingEnd::SecondStart); break;
    }
    QCoreApplication::processEvents();

    QCOMPARE(w.controller->state(), after);
    QVERIFY(!w.clockTicker()->isActive());
    QVERIFY(!AlarmPageShown());
    QCOMPARE(MessageBox::takeShown().size(), 0);
    QVERIFY(w.folder.iniBytes() == file);
    switch (keyboard) {
    case Keyboard::Hidden: QVERIFY(!w.window->isVisible()); break;
    case Keyboard::OffsetField:
        QTRY_COMPARE(QApplication::activeWindow(), w.window);
        QCOMPARE(w.window->focusWidget(), offset);
        break;
    case Keyboard::MainWindow: QTRY_COMPARE(QApplication::activeWindow(), w.window); break;
    case Keyboard::OtherWindow: QCOMPARE(QApplication::activeWindow(), &other); break;
    case Keyboard::Dialog:
        QVERIFY(dialog->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), dialog.get());
        break;
    }
    if (keyboard != Keyboard::Hidden) {
        QVERIFY(w.window->isVisible());
        QVERIFY(!w.window->isCompactLayout());
    }
}

QTEST_MAIN(AlarmPopupTest)
#include "alarm_popup_test.moc"
