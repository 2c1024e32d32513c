/*
 * Tests the main window together with the controller behind it, from loading Timer.ini to
 * quitting. Each test makes a WindowUnderTest, which brings its own program folder, a clock the
 * test can set and a tray that records what happens to the icon; the folder and clock are prepared
 * before the start, because the start reads them. A start with a readable file arms an
 * AlarmCountdown and waits in the tray, editSettings() brings the window up, and edits stay in
 * memory until Apply writes them or Cancel reloads the file. Message boxes are collected and read
 * with takeShown(). Modal dialogs block their caller, so they are worked from a timer queued
 * before they open.
 */
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/alarm_countdown.h"
#include "text/shift_jis_text.h"
#include "window_test_support.h"
#include "windows/add_reminder_dialog.h"
#include "windows/preferences_dialog.h"

namespace {

// How an Apply's save is made to fail.
enum class DiskFailure { ImmutableTimerIni, ImmutableFolder, TimerIniIsAFolder, DiskFillsPartWay };

// A refused Apply, a refused close and a refused minimise all answer with this same text.
const QString kOffsetMessage = QStringLiteral("表示時刻のオフセット値が不正です。正の整数を半角で入力してください。");
const QString kCloseMessage = QStringLiteral("この操作ではアプリケーションを最小化してタスクトレイに格納する\r\n"
                                             "だけでアプリケーションは終了されません。\r\n"
                                             "アプリケーションを終了するには「終了」ボタンを押してください。");
const QString kQuitQuestion = QStringLiteral(
    "設定を変更している場合、変更分は保存されません。\r\nこのままアプリケーションを終了させますか");

// Both halves are needed: a hidden window without an icon would leave the user no way back to the
// program, so it must not pass as withdrawn.
bool IsWithdrawn(const WindowUnderTest &w) { return !w.window->isVisible() && w.tray.shown; }

// Every name in `folder`, hidden ones included: a temporary file left by a failed save shows here.
QStringList EntriesOf(const QString &folder)
{
    // Sorted by name, so two listings of an unchanged folder compare equal.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Rows count from 0 here, while currentRow() of the settings table counts from 1. Column 0 is the
// time, 1 the comment and 2 the display time. An empty table still has one blank row, so its row 0
// gives an empty string.
QString GridText(const WindowUnderTest &w, int row, int column)
{
    auto *grid = w.child<QTableView>("reminderGrid");
    return grid->model()->index(row, column).data().toString();
}

// How Timer.ini stands as the program starts.
enum class AtStart { NoFile, Readable, AFolder, Unreadable };

}  // namespace

// Test data passes through QVariant, which has to know these types before they can serve as
// columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(DiskFailure)
Q_DECLARE_METATYPE(AtStart)
Q_DECLARE_METATYPE(QList<MessageBox::Answer>)

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Withdrawing hides the last window of the program as a matter of course. Without this Qt
    // could take that as the moment to quit in the middle of a test.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void startUpShowsWhatTheLoadLeft_data();
    void startUpShowsWhatTheLoadLeft();
    void firstStartShowsTheFullLayoutWithDefaults();
    void startWithSettingsFileFillsTheControls();
    void windowIsBuiltOnlyWhenFirstNeeded();
    void controlsSitWhereTheLayoutPutsThem_data();
    void controlsSitWhereTheLayoutPutsThem();
    void japaneseTextHasAFaceWithItsGlyphs();
    void everyControlTellsAScreenReaderWhatItIs();
    void preferencesComeFromTheMenuAndLastInTheWindowsTabOrder();
    void holdFollowsTheSettingsDialog();
    void alarmIsArmedForTheNextReminder_data();
    void alarmIsArmedForTheNextReminder();
    void clockChangeChoosesTheAlarmAgain();
    void applyWritesTheFileAndReloads();
    void hugeCommentShowsItsStartAndIsWrittenBackWhole();
    void enterPressesTheFocusedOrTheDefaultButton();
    void offsetValidation_data();
    void offsetValidation();
    void cancelDiscardsEdits();
    void deleteRemovesTheSelectedRow();
    void addButtonPutsTheNewReminderInTimeOrder();
    void addThatCannotSortReportsTheBadTime();
    void doubleClickOrF2EditsTheRow_data();
    void doubleClickOrF2EditsTheRow();
    void noEditUnlessAskedOnAReminder_data();
    void noEditUnlessAskedOnAReminder();
    void enterOnTheGridAppliesRatherThanEdits();
    void cancelDropsAnEdit();
    void applyThatCannotWriteKeepsTheEdits_data();
    void applyThatCannotWriteKeepsTheEdits();
    void closeAndMinimiseApplyOnlyAValidOffset_data();
    void closeAndMinimiseApplyOnlyAValidOffset();
    void quitEndsWithoutWritingOnlyWhenMeant_data();
    void quitEndsWithoutWritingOnlyWhenMeant();
    void leftPressOnTheIconShowsTheFullLayout();
    void rightPressOpensTheMenuLeftOfAndAboveThePointer();
    void rightPressJustAfterCancelOpensAMenuThatStays_data();
    void rightPressJustAfterCancelOpensAMenuThatStays();
    void iconMenuFollowsThePauseUnopened_data();
    void iconMenuFollowsThePauseUnopened();
    void withoutNotificationAreaReloadStaysOnTheTaskBar();
};

// One row for each state of the file. The columns shown and minimised are separate because a
// minimised window still counts as visible in Qt: an unreadable file gives true for both.
void MainWindowTest::startUpShowsWhatTheLoadLeft_data()
{
    QTest::addColumn<AtStart>("file");
    QTest::addColumn<bool>("shown");      // the window on screen (the full layout)
    QTest::addColumn<bool>("minimised");  // and then minimised on the task bar
    QTest::addColumn<int>("iconAdds");
    QTest::addColumn<bool>("armed");
    QTest::addColumn<QString>("error");  // the error box's text, if one came
    // clang-format off
    QTest::newRow("no Timer.ini")          << AtStart::NoFile     << true  << false << 0 << false << QString();
    // Of the four, only a file that was loaded arms the alarm and leaves the window hidden.
    QTest::newRow("Timer.ini")             << AtStart::Readable   << false << false << 1 << true  << QString();
    // A folder of that name is no settings file: the first start's full layout, without a box.
    QTest::newRow("Timer.ini is a folder") << AtStart::AFolder    << true  << false << 0 << false << QString();
    // As in every stay on the task bar, the icon is there as well, or docks once an area appears.
    QTest::newRow("Timer.ini unreadable")  << AtStart::Unreadable << true  << true  << 1 << false << QStringLiteral("I/O エラー (103)");
    // clang-format on
}

void MainWindowTest::startUpShowsWhatTheLoadLeft()
{
    QFETCH(AtStart, file);
    QFETCH(bool, shown);
    QFETCH(bool, minimised);
    QFETCH(int, iconAdds);
    QFETCH(bool, armed);
    QFETCH(QString, error);

    WindowUnderTest w;
    if (file == AtStart::AFolder) QVERIFY(QDir().mkdir(w.folder.iniPath()));
    if (file == AtStart::Readable || file == AtStart::Unreadable) {
        QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    }
    if (file == AtStart::Unreadable) {
#ifdef __SANITIZE_ADDRESS__
        // The sanitizers test memory through a pipe of their own, which fails without a descriptor
        // and then reports every object as invalid. The plain build runs this case.
        QSKIP("needs free file descriptors under the sanitizers");
#endif
        // Lives until the end of this block, so the load runs with no descriptor to open the file
        // with, while the checks after the block have descriptors again.
        const NoFreeDescriptors noDescriptors;
        QVERIFY(noDescriptors.isSet());
        w.start();
    } else {
        w.start();
    }

    const QList<MessageBox::Shown> boxes = MessageBox::takeShown();
    // An expected text stands for exactly one box, an empty one for no box at all.
    QCOMPARE(boxes.size(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty()) {
        QCOMPARE(boxes[0].kind, MessageBox::Kind::Error);
        QCOMPARE(boxes[0].text, error);
    }
    QCOMPARE(w.window->isVisible(), shown);
    if (minimised) {
        // The window system may report the minimised state only after a while, so it is waited for
        // and not read once.
        QTRY_VERIFY(w.window->isMinimized());
    } else {
        QVERIFY(!w.window->isMinimized());
    }
    if (shown) QVERIFY(!w.window->isCompactLayout());
    QCOMPARE(w.tray.adds, iconAdds);
    QCOMPARE(w.tray.shown, iconAdds > 0);
    QCOMPARE(w.child<AlarmCountdown>("alarmCountdown")->isActive(), armed);
}

// Without a settings file the full layout comes up at once with an offset of 0, 前 selected and the
// beep off.
void MainWindowTest::firstStartShowsTheFullLayoutWithDefaults()
{
    WindowUnderTest w;
    MainWindow &window = w.start();

    QCOMPARE(window.windowTitle(), QStringLiteral("Brantel"));
    QCOMPARE(w.child<QLineEdit>("offsetField")->text(), QStringLiteral("0"));
    QVERIFY(w.child<QRadioButton>("beforeButton")->isChecked());
    QVERIFY(!w.child<QCheckBox>("beepCheckBox")->isChecked());
    QVERIFY(!w.child<QWidget>("alarmPage")->isVisible());

    auto *grid = w.child<QTableView>("reminderGrid");
    // The one row is the blank row of an empty table, not a reminder.
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("時刻"));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("コメント"));
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("表示時間"));
    QCOMPARE(grid->columnWidth(0), 55);
    QCOMPARE(grid->columnWidth(1), 176);
    QCOMPARE(grid->columnWidth(2), 55);
    QCOMPARE(grid->verticalHeader()->defaultSectionSize(), 24);

    // Starting alone must leave the folder as it was; the file first appears with an Apply.
    QVERIFY(!w.folder.hasIni());
    // The outer size, frame included, is held whatever frame the window system draws.
    QTRY_COMPARE(window.frameGeometry().size(), QSize(343, 444));
    // Equal limits mean the user cannot resize the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
}

// The expected values are those of the fixture: 15 minutes before, two reminders and two history
// entries. Several later tests start from the same file and count from these numbers.
void MainWindowTest::startWithSettingsFileFillsTheControls()
{
    WindowUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    w.start();

    QCOMPARE(w.child<QLineEdit>("offsetField")->text(), QStringLiteral("15"));
    QVERIFY(w.child<QRadioButton>("beforeButton")->isChecked());
    QCOMPARE(w.child<QTableView>("reminderGrid")->model()->rowCount(), 2);
    QCOMPARE(GridText(w, 0, 0), QStringLiteral("07:30"));
    QCOMPARE(GridText(w, 0, 1), QStringLiteral("電車の時間"));
    QCOMPARE(GridText(w, 0, 2), QStringLiteral("60秒"));
    QCOMPARE(GridText(w, 1, 2), QStringLiteral("∞"));
    // The history has no place in the grid, so it is read from the controller's edits.
    QCOMPARE(w.controller->edits().settings().historyCount, 2);
}

void MainWindowTest::windowIsBuiltOnlyWhenFirstNeeded()
{
    WindowUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    // create() and the controller's own start() are used in place of w.start(), which hands back a
    // window and so needs one to exist.
    w.create();
    w.controller->start();

    // Waiting in the notification area costs no window, fonts or styles, and in an X11 tray not
    // even the icon's menu.
    QVERIFY(w.tray.shown);
    QVERIFY(!w.windowBuilt());
    // No top-level widget at all: this rules out the menu as well as the window.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());

    // The first left press builds the window, fills it from the settings loaded earlier, shows it
    // and takes the icon away.
    emit w.tray.leftPressed();
    QVERIFY(w.windowBuilt());
    QVERIFY(w.shell->window().isVisible());
    QCOMPARE(w.shell->window().findChild<QLineEdit *>(QStringLiteral("offsetField"))->text(), QStringLiteral("15"));
    QVERIFY(!w.tray.shown);
}

// Positions and sizes are in pixels. An empty text leaves the caption of that control unchecked,
// as for the grid and the memo.
void MainWindowTest::controlsSitWhereTheLayoutPutsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");  // a width of 0: the control fits its text
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");

    QTest::newRow("offsetLabel") << "offsetLabel" << QRect(8, 8, 0, 0) << "表示時刻のオフセット" << 12;
    QTest::newRow("offsetField") << "offsetField" << QRect(8, 32, 49, 20) << "0" << 12;
    QTest::newRow("minutesLabel") << "minutesLabel" << QRect(64, 36, 0, 0) << "分" << 12;
    QTest::newRow("directionBox") << "directionBox" << QRect(88, 24, 97, 33) << "" << 12;
    QTest::newRow("shownLabel") << "shownLabel" << QRect(192, 36, 0, 0) << "に表示" << 12;
    QTest::newRow("beepCheckBox") << "beepCheckBox" << QRect(8, 64, 233, 17) << "メッセージ表示時にBeep音を鳴らす"
                                  << 12;
    QTest::newRow("addButton") << "addButton" << QRect(96, 96, 73, 23) << "時刻追加" << 12;
    QTest::newRow("reminderTableLabel") << "reminderTableLabel" << QRect(8, 104, 0, 0) << "時刻設定" << 12;
    QTest::newRow("deleteButton") << "deleteButton" << QRect(200, 96, 73, 25) << "時刻削除" << 12;
    QTest::newRow("reminderGrid") << "reminderGrid" << QRect(12, 128, 310, 233) << "" << 12;
    QTest::newRow("applyButton") << "applyButton" << QRect(10, 376, 89, 25) << "設定反映" << 16;
    QTest::newRow("cancelButton") << "cancelButton" << QRect(122, 376, 89, 25) << "キャンセル" << 16;
    QTest::newRow("quitButton") << "quitButton" << QRect(234, 376, 89, 25) << "終了" << 16;
    // Added in the room right of the beep: every control above keeps its place.
    QTest::newRow("preferencesButton") << "preferencesButton" << QRect(250, 60, 73, 23) << "設定…" << 12;
    QTest::newRow("reminderTimeCaption") << "reminderTimeCaption" << QRect(8, 8, 0, 0) << "設定時刻" << 16;
    QTest::newRow("clockCaption") << "clockCaption" << QRect(112, 8, 0, 0) << "現在時刻" << 16;
    QTest::newRow("commentCaption") << "commentCaption" << QRect(8, 52, 0, 0) << "コメント" << 16;
    QTest::newRow("commentMemo") << "commentMemo" << QRect(8, 72, 305, 41) << "" << 19;
    QTest::newRow("dismissHint") << "dismissHint" << QRect(88, 124, 0, 0) << "クリックすると閉じます！" << 16;
}

// Builds the window anew for each row and finds the control by name. Controls of the alarm page
// are found as well, although that page is hidden during a first start.
void MainWindowTest::controlsSitWhereTheLayoutPutsThem()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, pixelSize);

    WindowUnderTest w;
    w.start();
    auto *control = w.window->findChild<QWidget *>(name);
    QVERIFY(control);
    // pos() counts from the parent widget, not from the window. A control moved into another
    // container needs a new position in the table even when it looks the same on screen.
    QCOMPARE(control->pos(), geometry.topLeft());
    if (geometry.width() > 0) {
        QCOMPARE(control->size(), geometry.size());
    } else {
        // Labels fit their text: nothing of it may be cut off.
        QVERIFY(control->width() >= control->sizeHint().width());
    }
    QString shown = control->property("text").toString();
    if (auto *edit = qobject_cast<QLineEdit *>(control)) shown = edit->text();
    if (!text.isEmpty()) QCOMPARE(shown, text);
    // pixelSize() is -1 for a font that was sized in points, so this also holds the fonts to sizes
    // given in pixels.
    QCOMPARE(control->font().pixelSize(), pixelSize);
}

void MainWindowTest::japaneseTextHasAFaceWithItsGlyphs()
{
    WindowUnderTest w;
    w.start();
    for (const char *name : {"offsetLabel", "applyButton", "reminderTimeCaption", "commentMemo"}) {
        const QFont font = w.child<QWidget>(name)->font();
        // One kanji and one katakana, both found in the captions. The name of the control is the
        // failure message, since four controls share this line.
        QVERIFY2(QFontMetrics(font).inFont(QChar(u'時')), name);
        QVERIFY2(QFontMetrics(font).inFont(QChar(u'ッ')), name);
    }
    auto *edit = w.child<QLineEdit>("offsetField");
    // The offset must be typed in half-width characters, so the input method is kept away from the
    // field, and the hint asks for Latin characters as well.
    QVERIFY(!edit->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(edit->inputMethodHints() & Qt::ImhLatinOnly);
    // Being the default button is what lets Enter in the offset field apply the settings.
    QVERIFY(w.child<QPushButton>("applyButton")->isDefault());
}

void MainWindowTest::everyControlTellsAScreenReaderWhatItIs()
{
    WindowUnderTest w;
    w.start();
    QStringList controls;
    // findChildren() goes through hidden pages too, which is how the alarm page comes into the
    // count. Direct children of a scroll area, such as the viewport of the grid, are left out
    // because the area itself is the control a user meets.
    for (QWidget *widget : w.window->findChildren<QWidget *>()) {
        // What the keyboard can reach is what a screen reader names.
        if (!(widget->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractScrollArea *>(widget->parentWidget()))
            continue;
        // The names are gathered so that a wrong count prints what was found. A new control that
        // Tab can reach has to raise the expected number and bring an accessible name and
        // description.
        controls << widget->objectName();
        QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
        QVERIFY2(!widget->accessibleDescription().isEmpty(), qPrintable(widget->objectName()));
    }
    // The grid, six buttons, the offset, two radio buttons, the check box and the alarm page.
    QVERIFY2(controls.size() == 12, qPrintable(controls.join(QLatin1Char(' '))));
}

// Opens the preferences in both ways and checks whose dialog it becomes: nobody's from the tray
// menu, the window's from its button.
void MainWindowTest::preferencesComeFromTheMenuAndLastInTheWindowsTabOrder()
{
    WindowUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    w.create();
    w.controller->start();
    // Opens with `open` and says over what the dialog came, closing it.
    const auto dialogOwner = [&w](const std::function<void()> &open) {
        QWidget *owner = nullptr;
        bool opened = false;
        // Queued before open() is called: the dialog holds open() until it is closed, and the
        // timer fires inside that wait.
        QTimer::singleShot(0, [&] {
            if (auto *dialog = qobject_cast<PreferencesDialog *>(QApplication::activeModalWidget())) {
                opened = true;
                owner = dialog->parentWidget();
                dialog->reject();
            }
        });
        open();
        // Two cases must stay apart: no dialog came, which is nullopt, and a dialog came without a
        // parent, which is an optional that holds a null pointer.
        return opened ? std::optional<QWidget *>(owner) : std::nullopt;
    };
    // From the icon's menu, withdrawn: on its own, and the window is not built for it.
    emit w.tray.rightPressed();
    QAction *item = w.child<QAction>("preferencesAction");
    QVERIFY(item);
    QCOMPARE(dialogOwner([item] { item->trigger(); }), std::optional<QWidget *>(nullptr));
    QVERIFY(!w.windowBuilt());
    w.child<QMenu>("trayMenu")->hide();

    // From the full layout, by keyboard: Tab from 終了, the last control before it, then Space.
    w.controller->editSettings();
    // The window exists only from editSettings() on, so the pointer is filled in here, before it
    // is waited for.
    w.window = &w.shell->window();
    QVERIFY(QTest::qWaitForWindowExposed(w.window));
    auto *quit = w.child<QPushButton>("quitButton");
    quit->setFocus();
    QTest::keyClick(quit, Qt::Key_Tab);
    auto *button = w.child<QPushButton>("preferencesButton");
    QCOMPARE(QApplication::focusWidget(), button);
    QCOMPARE(dialogOwner([button] { QTest::keyClick(button, Qt::Key_Space); }),
             std::optional<QWidget *>(&w.shell->window()));
    // Both dialogs were rejected, and a rejected dialog must not create the preferences file.
    QVERIFY(!QFile::exists(w.folder.exeDir() + QStringLiteral("brantel.conf")));
}

// Turns the hold on and off through the preferences dialog and watches both the tip of the icon
// and the life of the watch object behind it.
void MainWindowTest::holdFollowsTheSettingsDialog()
{
    WindowUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    w.create();
    // The desktop says do not disturb all along.
    int made = 0;
    // The controller owns the watch. A QPointer becomes null when its object is deleted, so the
    // test can see the watch go without keeping it alive.
    QPointer<FakeDoNotDisturbWatch> watch;
    w.controller->setDoNotDisturbWatchMaker([&] {
        auto quiet = std::make_unique<FakeDoNotDisturbWatch>();
        // Switched on before the controller receives it, so the hold has to follow from the state
        // the watch is already in, not from a later change.
        quiet->turn(true);
        watch = quiet.get();
        ++made;
        return quiet;
    });
    w.controller->start();
    // Without brantel.conf the option is off: no watch, nothing held.
    QCOMPARE(made, 0);
    QVERIFY(!w.tray.tip.contains(QStringLiteral("通知停止中のため保留中")));
    const auto chooseHold = [&w](bool on) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<PreferencesDialog *>(QApplication::activeModalWidget());
            if (!dialog) return;
            dialog->findChild<QCheckBox *>(QStringLiteral("holdCheckBox"))->setChecked(on);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
            ran = true;
            // openDialog() returns only when the dialog has closed. If OK left it open the test
            // would hang, so it is closed here in any case.
            if (dialog->isVisible()) dialog->reject();
        });
        w.preferences->openDialog(nullptr);
        // False when no preferences dialog came up, so each call is checked with QVERIFY.
        return ran;
    };
    QVERIFY(chooseHold(true));
    QCOMPARE(made, 1);
    QVERIFY(watch);
    QVERIFY(w.tray.tip.contains(QStringLiteral("通知停止中のため保留中")));
    QVERIFY(chooseHold(false));
    // Turning the option off deletes the watch and does not merely ignore it. The count stays at
    // 1, so no second watch was made along the way either.
    QVERIFY(!watch);
    QVERIFY(!w.tray.tip.contains(QStringLiteral("通知停止中のため保留中")));
    QCOMPARE(made, 1);
}

void MainWindowTest::alarmIsArmedForTheNextReminder_data()
{
    QTest::addColumn<QTime>("now");
    // Counts from 1 as the settings table does: 1 is the 07:30 reminder, 2 the one at 23:10.
    QTest::addColumn<int>("alarmRow");
    QTest::addColumn<QDateTime>("deadline");

    // Reminders 07:30 and 23:10, each shown 15 minutes before.
    const QDate today = TestDay();
    // The deadline is the reminder's time less the offset: 07:30 less 15 minutes is 07:15, and
    // 23:10 less 15 minutes is 22:55.
    QTest::newRow("morning, before the first") << QTime(6, 0) << 1 << QDateTime(today, QTime(7, 15));
    QTest::newRow("between the two") << QTime(9, 0) << 2 << QDateTime(today, QTime(22, 55));
    // At 23:00 both moments of the day, 07:15 and 22:55, are behind, although 23:10 itself is
    // still to come. The choice goes by the moment of ringing, so the first reminder is next, a
    // day later.
    QTest::newRow("after the last, rings tomorrow") << QTime(23, 0) << 1 << QDateTime(today.addDays(1), QTime(7, 15));
    // Four seconds before 07:15 the first reminder must still be chosen.
    QTest::newRow("seconds ahead") << QTime(7, 14, 56) << 1 << QDateTime(today, QTime(7, 15));
}

void MainWindowTest::alarmIsArmedForTheNextReminder()
{
    QFETCH(QTime, now);
    QFETCH(int, alarmRow);
    QFETCH(QDateTime, deadline);

    WindowUnderTest w;
    // Set before the start, because the alarm is chosen while the program starts.
    w.clock.moment = QDateTime(TestDay(), now);
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    w.start();

    auto *countdown = w.child<AlarmCountdown>("alarmCountdown");
    QVERIFY(countdown->isActive());
    // The tip names the armed reminder by its time.
    const QString rowTime = alarmRow == 1 ? QStringLiteral("07:30") : QStringLiteral("23:10");
    QVERIFY2(w.tray.tip.contains(rowTime), qPrintable(w.tray.tip));
    QCOMPARE(countdown->deadline(), deadline);
}

// A jump of the clock has to lead to a new choice of reminder made from the rows in memory,
// without reading the file again.
void MainWindowTest::clockChangeChoosesTheAlarmAgain()
{
    WindowUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    w.start();
    auto *countdown = w.child<AlarmCountdown>("alarmCountdown");
    // The clock of a fresh WindowUnderTest stands between the two reminders, so the later one is
    // armed: 23:10 less 15 minutes.
    QCOMPARE(countdown->deadline(), QDateTime(TestDay(), QTime(22, 55)));

    // The wall clock jumps past the pending reminder by more than the hour in which it would still
    // ring late; even with the file gone, the loaded rows count.
    QFile::remove(w.folder.iniPath());
    // 00:30 is one hour and 35 minutes after the 22:55 that was pending. That ring is dropped, and
    // the next one is 07:30 less 15 minutes on the new day.
    w.clock.moment = QDateTime(TestDay().addDays(1), QTime(0, 30));
    // Emitted by hand, since changing the test's clock does not by itself make the countdown
    // notice.
    emit countdown->clockChanged();

    QVERIFY2(w.tray.tip.contains(QStringLiteral("07:30")), qPrintable(w.tray.tip));
    QCOMPARE(countdown->deadline(), QDateTime(TestDay().addDays(1), QTime(7, 15)));
}

// An Apply on a first start writes the defaults, shows no message and withdraws the window to the
// tray.
void MainWindowTest::applyWritesTheFileAndReloads()
{
    WindowUnderTest w;
    w.start();
    QTest::mouseClick(w.child<QPushButton>("applyButton"), Qt::LeftButton);

    QCOMPARE(MessageBox::takeShown().size(), 0);
    QCOMPARE(w.folder.iniBytes(), ProgramFolder::fixtureBytes(QStringLiteral("first_start_apply.ini")));
    QVERIFY(IsWithdrawn(w));
    // Nothing to ring in an empty table.
    QVERIFY(!w.child<AlarmCountdown>("alarmCountdown")->isActive());
}

// A comment of megabytes, as a damaged Timer.ini may hold: the grid decodes only what it can
// show, while the table keeps every byte for the next Apply.
void MainWindowTest::hugeCommentShowsItsStartAndIsWrittenBackWhole()
{
    const QByteArray den("\x93\x64");  // 電
    // After the "a", the limit falls between the two bytes of a 電.
    const QByteArray comment = "a" + den.repeated(4 << 20);
    // The comment has 1 + 2 * 4,194,304 = 8,388,609 bytes and sits in the line of the only
    // reminder. Its bytes are what the last check expects to find again.
    const QByteArray file = "0\r\nTrue\r\nFalse\r\n0\r\n07:30," + comment + ",60\x95\x62\r\n";
    WindowUnderTest w;
    QVERIFY(w.folder.writeIni(file));
    w.start();

    const QString shown = GridText(w, 0, 1);
    const std::optional<Bytes> shownBytes = ToShiftJis(shown);
    QVERIFY(shownBytes.has_value());
    QVERIFY(shownBytes->size() <= kShownTextBytes);
    // After the single byte of the "a", whole characters end at odd byte counts. The limit falls
    // inside one, so the text has to stop a byte earlier; taking the full limit would show half a
    // character.
    QCOMPARE(QByteArray::fromStdString(*shownBytes), comment.left(static_cast<qsizetype>(kShownTextBytes) - 1));
    QCOMPARE(GridText(w, 0, 2), QStringLiteral("60秒"));

    w.controller->editSettings();
    // Applied without touching the row. If the table had taken its comment from the shortened text
    // of the grid, this would cut the file down to what was shown.
    QTest::mouseClick(w.child<QPushButton>("applyButton"), Qt::LeftButton);

    QCOMPARE(MessageBox::takeShown().size(), 0);
    QVERIFY(IsWithdrawn(w));
    // QVERIFY rather than QCOMPARE: a difference would be printed megabytes long.
    QVERIFY(w.folder.iniBytes() == file);
}

// Enter belongs to the focused button if there is one, and otherwise to the default button. Both
// halves run in one window, which works because the first leaves it open.
void MainWindowTest::enterPressesTheFocusedOrTheDefaultButton()
{
    WindowUnderTest w;
    w.start();
    // On "キャンセル", Enter cancels: without a settings file that changes nothing.
    w.child<QPushButton>("cancelButton")->setFocus();
    QTest::keyClick(w.child<QPushButton>("cancelButton"), Qt::Key_Return);
    QVERIFY(!w.folder.hasIni());
    // On a start without a file Cancel keeps the window up. With a file loaded it withdraws, as
    // cancelDiscardsEdits() shows.
    QVERIFY(w.window->isVisible());

    // In the offset field, Enter is "設定反映".
    w.child<QLineEdit>("offsetField")->setFocus();
    // The result must be the same file that a click on the button gives after a first start.
    QTest::keyClick(w.child<QLineEdit>("offsetField"), Qt::Key_Return);
    QCOMPARE(w.folder.iniBytes(), ProgramFolder::fixtureBytes(QStringLiteral("first_start_apply.ini")));
    QVERIFY(IsWithdrawn(w));
}

// Accepted text is kept as it was typed, both in the field and in the first line of the file; 007
// stays 007. The exception is a negative number, which loses its sign and moves the selection: -15
// with 後 becomes 15 with 前.
void MainWindowTest::offsetValidation_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("fieldAfter");
    QTest::addColumn<bool>("beforeAfter");  // "前" selected after Apply
    QTest::addColumn<QByteArray>("firstLine");

    // "後" is selected before each Apply.
    QTest::newRow("negative turns to before") << "-15" << true << "15" << true << QByteArray("15");
    QTest::newRow("leading zeros kept") << "007" << true << "007" << false << QByteArray("007");
    QTest::newRow("plus sign kept") << "+5" << true << "+5" << false << QByteArray("+5");
    QTest::newRow("leading space kept") << " 5" << true << " 5" << false << QByteArray(" 5");
    QTest::newRow("dollar hex kept") << "$1E" << true << "$1E" << false << QByteArray("$1E");
    QTest::newRow("0x hex kept") << "0x1E" << true << "0x1E" << false << QByteArray("0x1E");
    QTest::newRow("a day or more") << "1440" << true << "1440" << false << QByteArray("1440");
    QTest::newRow("zero") << "0" << true << "0" << false << QByteArray("0");
    QTest::newRow("empty") << "" << false << "" << false << QByteArray();
    QTest::newRow("letters") << "abc" << false << "abc" << false << QByteArray();
    QTest::newRow("fraction") << "1.5" << false << "1.5" << false << QByteArray();
    // Not the mirror image of the row with a leading space: blanks are accepted before the number
    // but not after it.
    QTest::newRow("trailing blank") << "5 " << false << "5 " << false << QByteArray();
    QTest::newRow("full-width digits") << "１５" << false << "１５" << false << QByteArray();
    // One more than 2,147,483,647, the largest signed 32-bit number.
    QTest::newRow("above 32 bits") << "2147483648" << false << "2147483648" << false << QByteArray();
    // This number does fit in 32 bits, but its positive counterpart 2,147,483,648 does not, so it
    // cannot be turned to 前 as -15 is.
    QTest::newRow("lowest 32-bit number") << "-2147483648" << false << "-2147483648" << false << QByteArray();
}

void MainWindowTest::offsetValidation()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, fieldAfter);
    QFETCH(bool, beforeAfter);
    QFETCH(QByteArray, firstLine);

    WindowUnderTest w;
    w.start();
    // A first start has 前 selected. Moving to 後 first makes the switch back by a negative number
    // visible, and shows that the other rows leave the choice alone.
    w.child<QRadioButton>("afterButton")->setChecked(true);
    w.child<QLineEdit>("offsetField")->setText(typed);
    QTest::mouseClick(w.child<QPushButton>("applyButton"), Qt::LeftButton);

    const QStringList shown = TextsOf(MessageBox::takeShown());
    QCOMPARE(w.child<QLineEdit>("offsetField")->text(), fieldAfter);
    QCOMPARE(w.child<QRadioButton>("beforeButton")->isChecked(), beforeAfter);
    if (accepted) {
        QCOMPARE(shown, QStringList());
        // Splitting at the line feed leaves the carriage return at the end of each piece, so it is
        // part of what is compared. The second line is True for 前 and False for 後.
        const QList<QByteArray> lines = w.folder.iniBytes().split('\n');
        QCOMPARE(lines.value(0), firstLine + '\r');
        QCOMPARE(lines.value(1), QByteArray(beforeAfter ? "True\r" : "False\r"));
        QVERIFY(IsWithdrawn(w));
    } else {
        QCOMPARE(shown, QStringList{kOffsetMessage});
        // A refused offset stops the Apply before anything is written: no file appears, and the
        // window stays up with the text still there to be corrected.
        QVERIFY(!w.folder.hasIni());
        QVERIFY(w.window->isVisible());
    }
}

// The table, the history, the offset, the direction and the beep are all changed first, so a
// Cancel that put back only some of them would show.
void MainWindowTest::cancelDiscardsEdits()
{
    WindowUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    w.start();
    w.controller->editSettings();
    w.child<QTableView>("reminderGrid")->selectRow(0);
    QTest::mouseClick(w.child<QPushButton>("deleteButton"), Qt::LeftButton);
    // A history no command gives, set as a load would.
    w.controller->edits().loadInto().history.assign(1, "x");
    w.controller->edits().loadInto().historyCount = 1;
    w.child<QLineEdit>("offsetField")->setText(QStringLiteral("99"));
    w.child<QRadioButton>("afterButton")->setChecked(true);
    w.child<QCheckBox>("beepCheckBox")->setChecked(true);

    QTest::mouseClick(w.child<QPushButton>("cancelButton"), Qt::LeftButton);

    QCOMPARE(w.child<QLineEdit>("offsetField")->text(), QStringLiteral("15"));
    QVERIFY(w.child<QRadioButton>("beforeButton")->isChecked());
    QVERIFY(!w.child<QCheckBox>("beepCheckBox")->isChecked());
    QCOMPARE(w.child<QTableView>("reminderGrid")->model()->rowCount(), 2);
    QCOMPARE(GridText(w, 0, 0), QStringLiteral("07:30"));
    QCOMPARE(w.controller->edits().settings().historyCount, 2);
    QVERIFY(IsWithdrawn(w));
    // Cancel reads the file and must not write it.
    QCOMPARE(w.folder.iniBytes(), ProgramFolder::fixtureBytes(QStringLiteral("two_reminders_15_before.ini")));

    // Cancel reloaded the file whole: applying now writes back exactly what it held.
    w.controller->editSettings();
    QTest::mouseClick(w.child<QPushButton>("applyButton"), Qt::LeftButton);
    QVERIFY(IsWithdrawn(w));
    QCOMPARE(w.folder.iniBytes(), ProgramFolder::fixtureBytes(QStringLiteral("two_reminders_15_before.ini")));
}

void MainWindowTest::deleteRemovesTheSelectedRow()
{
    WindowUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    w.start();
    w.controller->editSettings();
    auto *grid = w.child<QTableView>("reminderGrid");
    // The second reminder chosen by a click on it, as the user does.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(grid->model()->index(1, 1)).center());
    // Row 1 of the grid is row 2 of the settings table. Delete goes by this current row, so the
    // click has to reach the table and not just the selection in the view.
    QCOMPARE(w.controller->edits().settings().table.currentRow(), 2);
    QTest::mouseClick(w.child<QPushButton>("deleteButton"), Qt::LeftButton);

    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(GridText(w, 0, 0), QStringLiteral("07:30"));
    // After a deletion the remaining row becomes the current one, so the next press of the button
    // works without another click.
    QCOMPARE(w.controller->edits().settings().table.currentRow(), 1);
    // Deleting the only reminder leaves the empty table.
    QTest::mouseClick(w.child<QPushButton>("deleteButton"), Qt::LeftButton);
    // The count stays at 1 although no reminder is left: this is the blank row of an empty table.
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(GridText(w, 0, 0), QString());
}

// Presses "時刻追加" and, once the dialog is up, types `time` and `comment` and presses OK.
void AddThroughTheDialog(WindowUnderTest &w, const QString &time, const QString &comment)
{
    bool driven = false;
    // Queued first, because the click at the end opens a modal dialog and does not return until
    // that dialog is closed.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<AddReminderDialog *>(QApplication::activeModalWidget());
        if (!dialog) return;
        driven = true;
        dialog->findChild<QLineEdit *>(QStringLiteral("timeField"))->setText(time);
        dialog->findChild<QComboBox *>(QStringLiteral("commentField"))->setEditText(comment);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        // If the dialog refused the input it would stay open and the click would never return, so
        // it is cancelled.
        if (dialog->isVisible()) dialog->cancel();
    });
    QTest::mouseClick(w.child<QPushButton>("addButton"), Qt::LeftButton);
    // On failure QVERIFY2 returns from this helper and not from the test that called it: the test
    // is marked as failed but runs on to its own checks.
    QVERIFY2(driven, "no add dialog came up");
}

// 12:00 is added to 07:30 and 23:10 and has to end up between them, in row 1.
void MainWindowTest::addButtonPutsTheNewReminderInTimeOrder()
{
    WindowUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    w.start();
    w.controller->editSettings();
    AddThroughTheDialog(w, QStringLiteral("12:00"), QStringLiteral("昼食〜"));

    QCOMPARE(w.child<QTableView>("reminderGrid")->model()->rowCount(), 3);
    QCOMPARE(GridText(w, 1, 0), QStringLiteral("12:00"));
    // Not the same character that was typed: 〜 went in and ～ comes back, so a comparison with the
    // typed text would fail.
    QCOMPARE(GridText(w, 1, 1), QStringLiteral("昼食～"));
    // The helper sets no display time, so this is the value the dialog starts with.
    QCOMPARE(GridText(w, 1, 2), QStringLiteral("60秒"));
    // The fixture has two history entries, and the comment just typed is the third.
    QCOMPARE(w.controller->edits().settings().historyCount, 3);
    QVERIFY(MessageBox::takeShown().isEmpty());
    // Nothing reaches the file before Apply.
    QCOMPARE(w.folder.iniBytes(), ProgramFolder::fixtureBytes(QStringLiteral("two_reminders_15_before.ini")));
}

void MainWindowTest::addThatCannotSortReportsTheBadTime()
{
    WindowUnderTest w;
    // 25:00 is loaded without a message. It becomes an error only when the rows are sorted, since
    // sorting needs each text as a time.
    QVERIFY(w.folder.writeIni("0\r\nTrue\r\nFalse\r\n0\r\n9:00,a,\r\n25:00,b,\r\n"));
    w.start();
    w.controller->editSettings();
    AddThroughTheDialog(w, QStringLiteral("8:00"), QString());

    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, MessageBox::Kind::Error);
    QCOMPARE(shown[0].text, QStringLiteral("'25:00' は時刻ではありません."));
    // The new row stays where it was placed, unsorted.
    QCOMPARE(GridText(w, 2, 0), QStringLiteral("8:00"));
    // A finished sort would have put 8:00 in row 0, so finding 9:00 there shows that the order was
    // left alone.
    QCOMPARE(GridText(w, 0, 0), QStringLiteral("9:00"));
}

namespace {

// Runs `open` on the window and, when an edit dialog comes up, types `comment` over its comment
// and presses OK. Gives the dialog's title and the time it showed, or nothing when none came.
std::optional<QStringList> EditThroughTheDialog(const std::function<void()> &open, const QString &comment)
{
    // Filled in from inside the dialog. It stays empty when no dialog opens, which some callers
    // expect and others treat as a failure.
    std::optional<QStringList> shown;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<AddReminderDialog *>(QApplication::activeModalWidget());
        if (!dialog) return;
        // Read before the comment is typed and OK is pressed, while the dialog still shows what it
        // was opened with.
        shown = QStringList{dialog->windowTitle(), dialog->findChild<QLineEdit *>(QStringLiteral("timeField"))->text()};
        QLineEdit *field = dialog->findChild<QComboBox *>(QStringLiteral("commentField"))->lineEdit();
        field->selectAll();
        // A single key event carries the whole comment and replaces the selected text, as typing
        // over it would.
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, comment, Qt::NoModifier);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        if (dialog->isVisible()) dialog->cancel();
    });
    // Comes back only after the dialog has closed, if one opened.
    open();
    // A dialog that never came would leave the shot to fire at the next test: fire it now.
    QCoreApplication::processEvents();
    return shown;
}

// A double-click as the mouse gives it: a click, then the second press.
void DoubleClickGridAt(QTableView *grid, QPoint point)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

void DoubleClickGridRow(QTableView *grid, int row)
{
    DoubleClickGridAt(grid, grid->visualRect(grid->model()->index(row, 1)).center());
}

}  // namespace

void MainWindowTest::doubleClickOrF2EditsTheRow_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("double-click") << false;
    QTest::newRow("F2 on the current row") << true;
}

// Changes the comment of the second reminder, by mouse or by key, and follows it through the grid,
// the history and the file.
void MainWindowTest::doubleClickOrF2EditsTheRow()
{
    QFETCH(bool, byKey);
    WindowUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    w.start();
    w.controller->editSettings();
    auto *grid = w.child<QTableView>("reminderGrid");
    const std::optional<QStringList> shown = EditThroughTheDialog(
        [&] {
            if (byKey) {
                // A single click makes the row current without opening the dialog; F2 then edits
                // the current row.
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  grid->visualRect(grid->model()->index(1, 1)).center());
                QTest::keyClick(grid, Qt::Key_F2);
            } else {
                DoubleClickGridRow(grid, 1);
            }
        },
        QStringLiteral("最終"));

    // The title and the time show that an existing reminder was opened for editing and that it was
    // the right one.
    QCOMPARE(shown, QStringList({QStringLiteral("時刻編集"), QStringLiteral("23:10")}));
    QCOMPARE(GridText(w, 1, 1), QStringLiteral("最終"));
    // An edited comment joins the history just as an added one does, so two entries become three.
    QCOMPARE(w.controller->edits().settings().historyCount, 3);
    // Nothing reaches the file before Apply; then the edited row does, and the new history entry.
    QCOMPARE(w.folder.iniBytes(), ProgramFolder::fixtureBytes(QStringLiteral("two_reminders_15_before.ini")));
    QTest::mouseClick(w.child<QPushButton>("applyButton"), Qt::LeftButton);
    QVERIFY(IsWithdrawn(w));
    // The first line is the offset and the second the direction. The fourth counts the history
    // lines that follow it, here 3, so a new entry changes both the count and the list. Each
    // reminder then takes a line of its own with time, comment and display time.
    QCOMPARE(w.folder.iniBytes(), QByteArray("15\r\nTrue\r\nFalse\r\n3\r\n\x93\x64\x8E\xD4\x82\xCC\x8E\x9E\x8A\xD4\r\n"
                                             "\x8F\x49\x93\x64\x82\xCC\x8E\x9E\x8A\xD4\r\n\x8D\xC5\x8F\x49\r\n"
                                             "07:30,\x93\x64\x8E\xD4\x82\xCC\x8E\x9E\x8A\xD4,60\x95\x62\r\n"
                                             "23:10,\x8D\xC5\x8F\x49,\x81\x87\r\n"));
}

// The column where names the place or key tried. The last branch of the test takes any name it
// does not know as "below", so a new kind of row needs a branch of its own.
void MainWindowTest::noEditUnlessAskedOnAReminder_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("where");
    const QByteArray twoRows = ProgramFolder::fixtureBytes(QStringLiteral("two_reminders_15_before.ini"));
    QTest::newRow("the empty table's blank row") << QByteArray("0\r\nTrue\r\nFalse\r\n0\r\n") << "row";
    QTest::newRow("F2 on the empty table") << QByteArray("0\r\nTrue\r\nFalse\r\n0\r\n") << "F2";
    QTest::newRow("the header") << twoRows << "header";
    QTest::newRow("below the last row") << twoRows << "below";
    QTest::newRow("a single click on a row") << twoRows << "click";
}

void MainWindowTest::noEditUnlessAskedOnAReminder()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, where);
    WindowUnderTest w;
    QVERIFY(w.folder.writeIni(ini));
    w.start();
    w.controller->editSettings();
    auto *grid = w.child<QTableView>("reminderGrid");
    const std::optional<QStringList> shown = EditThroughTheDialog(
        [&] {
            if (where == "row") {
                DoubleClickGridRow(grid, 0);
            } else if (where == "F2") {
                QTest::keyClick(grid, Qt::Key_F2);
            } else if (where == "header") {
                QHeaderView *header = grid->horizontalHeader();
                // Ten pixels into the heading of the comment column, off the border between two
                // headings, and halfway down.
                const QPoint point(header->sectionPosition(1) + 10, header->height() / 2);
                QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, point);
                QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, point);
            } else if (where == "click") {
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  grid->visualRect(grid->model()->index(1, 1)).center());
            } else {
                // Five pixels above the lower edge. Two rows of 24 pixels each end far above that
                // point in a grid 233 pixels high, so no reminder lies under it.
                DoubleClickGridAt(grid, QPoint(20, grid->viewport()->height() - 5));
            }
        },
        QStringLiteral("x"));
    // The helper has let its queued timer run by now, so an empty result means that no dialog was
    // open.
    QCOMPARE(shown, std::nullopt);
    QCOMPARE(w.folder.iniBytes(), ini);
    QVERIFY(w.window->isVisible());
}

// With a reminder current in the grid, Enter still means the default button. The window withdraws,
// and no edit dialog opens.
void MainWindowTest::enterOnTheGridAppliesRatherThanEdits()
{
    WindowUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    w.start();
    w.controller->editSettings();
    auto *grid = w.child<QTableView>("reminderGrid");
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 0));
    const std::optional<QStringList> shown = EditThroughTheDialog([&] { QTest::keyClick(grid, Qt::Key_Return); }, "x");
    QCOMPARE(shown, std::nullopt);
    QVERIFY(IsWithdrawn(w));
}

void MainWindowTest::cancelDropsAnEdit()
{
    WindowUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    w.start();
    w.controller->editSettings();
    auto *grid = w.child<QTableView>("reminderGrid");
    // The optional serves as the condition here: it holds a value only if the dialog came up.
    QVERIFY(EditThroughTheDialog([&] { DoubleClickGridRow(grid, 0); }, QStringLiteral("始発")));
    QCOMPARE(GridText(w, 0, 1), QStringLiteral("始発"));
    QTest::mouseClick(w.child<QPushButton>("cancelButton"), Qt::LeftButton);
    QVERIFY(IsWithdrawn(w));
    QCOMPARE(GridText(w, 0, 1), QStringLiteral("電車の時間"));
    // The edit had added a third entry to the history. Cancel takes that back along with the
    // comment.
    QCOMPARE(w.controller->edits().settings().historyCount, 2);
    QCOMPARE(w.folder.iniBytes(), ProgramFolder::fixtureBytes(QStringLiteral("two_reminders_15_before.ini")));
}

// Three of the failures give the same report, so the message alone cannot tell them apart; the
// disk that fills up has a text of its own.
void MainWindowTest::applyThatCannotWriteKeepsTheEdits_data()
{
    QTest::addColumn<DiskFailure>("failure");
    QTest::addColumn<QString>("report");

    const QString notOpened = QStringLiteral("I/O エラー (103)");
    QTest::newRow("Timer.ini immutable") << DiskFailure::ImmutableTimerIni << notOpened;
    QTest::newRow("program folder immutable") << DiskFailure::ImmutableFolder << notOpened;
    QTest::newRow("Timer.ini replaced by a folder") << DiskFailure::TimerIniIsAFolder << notOpened;
    // The error box ends a report with a full stop unless it already ends in one or in a bracket.
    QTest::newRow("disk fills part-way") << DiskFailure::DiskFillsPartWay << QStringLiteral("ディスクがいっぱいです.");
}

void MainWindowTest::applyThatCannotWriteKeepsTheEdits()
{
    QFETCH(DiskFailure, failure);
    QFETCH(QString, report);

    WindowUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    w.start();
    // Remembered from before the edits, for comparison after the failed save.
    const QDateTime armed = w.child<AlarmCountdown>("alarmCountdown")->deadline();
    QVERIFY(armed.isValid());
    w.controller->editSettings();
    w.child<QLineEdit>("offsetField")->setText(QStringLiteral("30"));
    w.child<QTableView>("reminderGrid")->selectRow(1);
    QTest::mouseClick(w.child<QPushButton>("deleteButton"), Qt::LeftButton);
    // Taken after the edits. The comparison that follows shows they have not reached the file, so
    // these bytes are still what has to survive.
    const QByteArray oldBytes = w.folder.iniBytes();
    QCOMPARE(oldBytes, ProgramFolder::fixtureBytes(QStringLiteral("two_reminders_15_before.ini")));
    if (failure == DiskFailure::TimerIniIsAFolder) {
        QVERIFY(QFile::remove(w.folder.iniPath()));
        QVERIFY(QDir().mkdir(w.folder.iniPath()));
        // Puts something into the folder, so a save that cleared the folder out of its way would
        // be noticed by the checks at the end.
        QFile inside(w.folder.iniPath() + QStringLiteral("/inside"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        QCOMPARE(inside.write(oldBytes), oldBytes.size());
    }
    // Listed after the folder has been prepared and before the save is tried, so any difference
    // later on comes from the save.
    const QStringList entriesBefore = EntriesOf(w.folder.exeDir());

    {
        // Each guard is undone as the scope ends, however it is left.
        std::optional<ImmutableFile> immutable;
        std::optional<FileSizeLimit> sizeLimit;
        switch (failure) {
        case DiskFailure::ImmutableTimerIni: immutable.emplace(w.folder.iniPath()); break;
        case DiskFailure::ImmutableFolder: immutable.emplace(w.folder.exeDir()); break;
        case DiskFailure::TimerIniIsAFolder: break;
        case DiskFailure::DiskFillsPartWay:
            // Far less than the file being written, more than nothing: the save gets some way.
            sizeLimit.emplace(32);
            break;
        }
        if (immutable && !immutable->isSet())
            QSKIP("chattr +i is refused here (not root, or a file system without the flag)");
        if (sizeLimit && !sizeLimit->isSet()) QSKIP("the file size limit cannot be lowered here");
        // Still inside the scope, so the obstacle is in force while the save runs. The checks
        // after the scope read the folder with the obstacle gone.
        QTest::mouseClick(w.child<QPushButton>("applyButton"), Qt::LeftButton);
    }

    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, MessageBox::Kind::Error);
    QCOMPARE(shown[0].text, report);
    // The old file stays whole and no half-written file is left beside it.
    QCOMPARE(EntriesOf(w.folder.exeDir()), entriesBefore);
    if (failure == DiskFailure::TimerIniIsAFolder) {
        QVERIFY(QFileInfo(w.folder.iniPath()).isDir());
        QFile inside(w.folder.iniPath() + QStringLiteral("/inside"));
        QVERIFY(inside.open(QIODevice::ReadOnly));
        QCOMPARE(inside.readAll(), oldBytes);
    } else {
        QCOMPARE(w.folder.iniBytes(), oldBytes);
    }
    // The window stays up as the user left it: no reload has undone the edits.
    QVERIFY(w.window->isVisible());
    // The icon returns only with a withdrawal, and a failed Apply must not withdraw.
    QVERIFY(!w.tray.shown);
    QCOMPARE(w.child<QLineEdit>("offsetField")->text(), QStringLiteral("30"));
    QCOMPARE(w.child<QTableView>("reminderGrid")->model()->rowCount(), 1);
    QCOMPARE(GridText(w, 0, 0), QStringLiteral("07:30"));
    // The deleted reminder is the very one the alarm was armed for. The alarm still stands,
    // because edits that were not saved do not change when the program rings.
    QVERIFY(w.child<AlarmCountdown>("alarmCountdown")->isActive());
    QCOMPARE(w.child<AlarmCountdown>("alarmCountdown")->deadline(), armed);
}

// Closing with a valid offset explains that the program goes on running, while minimising does the
// same work without a message. With an invalid offset both give the offset message, and nothing is
// saved.
void MainWindowTest::closeAndMinimiseApplyOnlyAValidOffset_data()
{
    QTest::addColumn<bool>("minimise");  // the minimise box, else the close box
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("applied");  // written and withdrawn; else left up, unsaved

    QTest::newRow("close, valid offset") << false << QStringLiteral("0") << QStringList{kCloseMessage} << true;
    QTest::newRow("close, invalid offset") << false << QStringLiteral("x") << QStringList{kOffsetMessage} << false;
    QTest::newRow("minimise, valid offset") << true << QStringLiteral("0") << QStringList() << true;
    QTest::newRow("minimise, invalid offset") << true << QStringLiteral("1.5") << QStringList{kOffsetMessage} << false;
}

void MainWindowTest::closeAndMinimiseApplyOnlyAValidOffset()
{
    QFETCH(bool, minimise);
    QFETCH(QString, offset);
    QFETCH(QStringList, messages);
    QFETCH(bool, applied);

    WindowUnderTest w;
    w.start();
    w.child<QLineEdit>("offsetField")->setText(offset);
    if (minimise) {
        w.window->setWindowState(Qt::WindowMinimized);  // as the window manager's minimise box does
        // The change of window state is handled through the event queue, so pending events are run
        // before the result is looked at.
        QCoreApplication::processEvents();
    } else {
        // The close box never closes the window.
        QVERIFY(!w.window->close());
    }

    QCOMPARE(TextsOf(MessageBox::takeShown()), messages);
    // Neither box ends the program, whether the offset was accepted or not.
    QVERIFY(w.controller->state() != ProgramState::Ending);
    if (applied) {
        QCOMPARE(w.folder.iniBytes(), ProgramFolder::fixtureBytes(QStringLiteral("first_start_apply.ini")));
        QVERIFY(IsWithdrawn(w));
    } else {
        QVERIFY(!w.folder.hasIni());
        QVERIFY(w.window->isVisible());
        QVERIFY(!w.tray.shown);
        // A refused minimise still leaves the window on the task bar, as the user asked.
        QCOMPARE(w.window->isMinimized(), minimise);
    }
}

// The question comes from the quit button, where edits could be lost. The entry in the icon's menu
// ends the program without asking.
void MainWindowTest::quitEndsWithoutWritingOnlyWhenMeant_data()
{
    QTest::addColumn<QString>("how");  // "quit button" or "icon menu"
    QTest::addColumn<QList<MessageBox::Answer>>("answers");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("ends");

    QTest::newRow("quit button, いいえ") << "quit button" << QList{MessageBox::Answer::No} << true << false;
    QTest::newRow("quit button, はい") << "quit button" << QList{MessageBox::Answer::Yes} << true << true;
    QTest::newRow("icon menu, never asked") << "icon menu" << QList<MessageBox::Answer>() << false << true;
}

void MainWindowTest::quitEndsWithoutWritingOnlyWhenMeant()
{
    QFETCH(QString, how);
    QFETCH(QList<MessageBox::Answer>, answers);
    QFETCH(bool, asked);
    QFETCH(bool, ends);

    WindowUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    w.start();
    if (how == "quit button") {
        w.controller->editSettings();
        // The fixture has 15, so 45 is an edit not yet saved. It has to be in the field after いいえ
        // and must not be in the file after はい.
        w.child<QLineEdit>("offsetField")->setText(QStringLiteral("45"));
    }
    const bool windowWasUp = w.window->isVisible();
    // The signal is counted as well as the state read, so a signal sent twice would fail too.
    QSignalSpy ending(w.controller.get(), &ReminderController::programEnding);
    // The answer has to be ready before the button is pressed, because the box comes up within
    // that press.
    MessageBox::setNextAnswers(answers);

    if (how == "quit button")
        QTest::mouseClick(w.child<QPushButton>("quitButton"), Qt::LeftButton);
    else {
        emit w.tray.rightPressed();
        w.child<QAction>("quitAction")->trigger();
    }

    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(shown[0].kind, MessageBox::Kind::Confirmation);
        QCOMPARE(shown[0].caption, QStringLiteral("確認"));
        QCOMPARE(shown[0].text, kQuitQuestion);
    }
    QCOMPARE(ending.count(), ends ? 1 : 0);
    QCOMPARE(w.controller->state() == ProgramState::Ending, ends);
    if (ends) {
        QVERIFY(!w.window->isVisible());
        // Ending takes the icon away together with the window.
        QVERIFY(!w.tray.shown);
    } else {
        // Nothing changes: the window and its edits stay as they were.
        QCOMPARE(w.window->isVisible(), windowWasUp);
        QCOMPARE(w.child<QLineEdit>("offsetField")->text(), QStringLiteral("45"));
    }
    // Quitting never saves.
    QCOMPARE(w.folder.iniBytes(), ProgramFolder::fixtureBytes(QStringLiteral("two_reminders_15_before.ini")));
}

// Going from the tray to the full layout swaps the icon for the window. The alarm page stays
// hidden, since it was the user and not a reminder that asked for the window.
void MainWindowTest::leftPressOnTheIconShowsTheFullLayout()
{
    WindowUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    w.start();
    const QDateTime armed = w.child<AlarmCountdown>("alarmCountdown")->deadline();

    emit w.tray.leftPressed();

    QVERIFY(w.window->isVisible());
    QVERIFY(!w.window->isMinimized());
    QVERIFY(!w.tray.shown);
    QVERIFY(!w.child<QWidget>("alarmPage")->isVisible());
    QTRY_COMPARE(w.window->frameGeometry().size(), QSize(343, 444));
    // Showing the window leaves the pending alarm alone.
    QVERIFY(w.child<AlarmCountdown>("alarmCountdown")->isActive());
    QCOMPARE(w.child<AlarmCountdown>("alarmCountdown")->deadline(), armed);
}

// Follows the icon's menu through a pause and a resume, and then opens the window from it. Until
// that last step no window may be built.
void MainWindowTest::rightPressOpensTheMenuLeftOfAndAboveThePointer()
{
    WindowUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    w.create();
    w.controller->start();
    QCursor::setPos(QPoint(500, 400));

    emit w.tray.rightPressed();

    auto *menu = w.child<QMenu>("trayMenu");
    QVERIFY(menu->isVisible());
    // Measured from the pointer at 500, 400: 70 to the left and 10 up.
    QCOMPARE(menu->pos(), QPoint(430, 390));
    // The menu can contain hidden items, so only the visible ones are listed, in the order they
    // stand.
    const auto shownItems = [menu] {
        QStringList texts;
        for (const QAction *action : menu->actions()) {
            if (action->isVisible()) texts << action->text();
        }
        return texts;
    };
    QCOMPARE(shownItems(), QStringList({"表示", "一時停止", "設定…", "終了"}));
    auto *pauses = w.child<QMenu>("pauseMenu");
    QStringList pauseTexts;
    for (const QAction *action : pauses->actions()) pauseTexts << action->text();
    QCOMPARE(pauseTexts, QStringList({"30分", "1時間", "今日はもう鳴らさない"}));
    // The menu costs no window.
    QVERIFY(!w.windowBuilt());

    // A pause: the icon dims, and 再開 takes 一時停止's place until it is pressed.
    w.child<QAction>("pauseHourAction")->trigger();
    // Triggering an action from code does not close an open menu as a click would, so it is hidden
    // by hand before the next right press.
    menu->hide();
    QVERIFY(w.controller->isPaused());
    QVERIFY(w.tray.dimmed);
    emit w.tray.rightPressed();
    QCOMPARE(shownItems(), QStringList({"表示", "再開", "設定…", "終了"}));
    w.child<QAction>("resumeAction")->trigger();
    menu->hide();
    QVERIFY(!w.controller->isPaused());
    QVERIFY(!w.tray.dimmed);
    emit w.tray.rightPressed();
    QCOMPARE(shownItems(), QStringList({"表示", "一時停止", "設定…", "終了"}));
    QVERIFY(!w.windowBuilt());

    // The first item is 表示. It does what a left press on the icon does: the window is built and
    // shown, and the icon goes.
    menu->actions().first()->trigger();
    menu->hide();
    QVERIFY(w.windowBuilt());
    QVERIFY(w.shell->window().isVisible());
    QVERIFY(!w.tray.shown);
}

void MainWindowTest::rightPressJustAfterCancelOpensAMenuThatStays_data()
{
    QTest::addColumn<bool>("menuMade");
    QTest::addColumn<bool>("focusPassesAHiddenWindow");
    QTest::newRow("the first right press") << false << false;
    // An X11 tray opens a made menu at the pointer itself, before it tells of the press.
    QTest::newRow("the menu made, opened by the tray at the pointer") << true << false;
    // On its way the focus may stop at a window gone already (the menu the tray opened).
    QTest::newRow("the focus passing a hidden window") << true << true;
}

// After Cancel the toolkit may still count the hidden window as focused. When the focus then moves
// on, open menus are closed, so a menu opened at once would vanish again. The test therefore
// expects no open menu straight after the right press, and the menu to appear once the focus has
// settled.
void MainWindowTest::rightPressJustAfterCancelOpensAMenuThatStays()
{
    QFETCH(bool, menuMade);
    QFETCH(bool, focusPassesAHiddenWindow);
    WindowUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    w.start();
    // Has the menu built by an earlier right press, then closes it, so the press under test meets
    // a menu that exists.
    if (menuMade) {
        emit w.tray.rightPressed();
        w.tray.madeMenu()->hide();
    }
    w.controller->editSettings();
    QVERIFY(QTest::qWaitForWindowActive(w.window));
    QTest::mouseClick(w.child<QPushButton>("cancelButton"), Qt::LeftButton);
    QVERIFY(IsWithdrawn(w));
    // The toolkit still counts the withdrawn window as focused, as X11's does for a moment after
    // the window goes (the offscreen platform keeps it so until another window takes the focus).
    QCOMPARE(QGuiApplication::focusWindow(), w.window->windowHandle());
    QCursor::setPos(QPoint(500, 400));
    // Plays the part of the tray here. The press that follows has to close this menu again before
    // the delayed opening.
    if (menuMade) w.tray.madeMenu()->popup(QCursor::pos());

    emit w.tray.rightPressed();
    // No menu stands open for the toolkit to close under the pointer.
    QVERIFY(!w.tray.madeMenu() || !w.tray.madeMenu()->isVisible());

    QWidget gone;
    if (focusPassesAHiddenWindow) {
        QSignalSpy moved(qGuiApp, &QGuiApplication::focusWindowChanged);
        // Shown and hidden in one go, so the focus change it causes is for a window that is
        // already gone.
        gone.show();
        gone.hide();
        QTRY_VERIFY(!moved.isEmpty());
        QCoreApplication::processEvents();
        // The focus has not settled with a change of this kind, so the menu must go on waiting.
        QVERIFY(!w.tray.madeMenu()->isVisible());
    }
    // The focus moves on, and the toolkit closes every open menu as X11's does when the focus has
    // left the program.
    QWidget elsewhere;
    // Connected for one focus change only, and bound to the widget above, so no deactivation can
    // be sent into a later test.
    connect(
        qGuiApp, &QGuiApplication::focusWindowChanged, &elsewhere,
        [] {
            QEvent left(QEvent::ApplicationDeactivate);
            QCoreApplication::sendEvent(qApp, &left);
        },
        Qt::SingleShotConnection);
    elsewhere.show();
    // Both conditions are needed: after a first right press there may be no menu object yet.
    QTRY_VERIFY(w.tray.madeMenu() && w.tray.madeMenu()->isVisible());
    // The same place, left of and above the pointer, as for a menu that opens at once; neither the
    // delay nor the tray's own popup at the pointer may move it.
    QCOMPARE(w.tray.madeMenu()->pos(), QPoint(430, 390));
}

void MainWindowTest::iconMenuFollowsThePauseUnopened_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("再開") << "resume";
    QTest::newRow("the pause's own end") << "end";
}

// The menu is read through its pointer and left closed throughout, for both ways a pause can end.
void MainWindowTest::iconMenuFollowsThePauseUnopened()
{
    QFETCH(QString, ending);

    // A notification area over D-Bus shows the menu from the icon's exported copy, which follows
    // the menu as it is: made with the icon there, it has to be right while it is not open, from
    // the moment the pause begins or ends.
    WindowUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    w.create();
    w.controller->start();
    auto *menu = w.tray.menu();
    QVERIFY(menu);
    const auto shownItems = [menu] {
        QStringList texts;
        for (const QAction *action : menu->actions()) {
            if (action->isVisible()) texts << action->text();
        }
        return texts;
    };
    QCOMPARE(shownItems(), QStringList({"表示", "一時停止", "設定…", "終了"}));

    w.child<QAction>("pauseHalfHourAction")->trigger();
    QVERIFY(w.controller->isPaused());
    QCOMPARE(shownItems(), QStringList({"表示", "再開", "設定…", "終了"}));
    if (ending == "resume") {
        w.child<QAction>("resumeAction")->trigger();
    } else {
        auto *pauseEnd = w.child<AlarmCountdown>("pauseEnd");
        // The clock is moved to the end of the pause before the signal is sent, so that the time
        // the controller can read agrees with the timeout it is told of.
        w.clock.moment = pauseEnd->deadline();
        emit pauseEnd->timeout();
    }
    QVERIFY(!w.controller->isPaused());
    QCOMPARE(shownItems(), QStringList({"表示", "一時停止", "設定…", "終了"}));
    QVERIFY(!menu->isVisible());
    QVERIFY(!w.windowBuilt());
}

void MainWindowTest::withoutNotificationAreaReloadStaysOnTheTaskBar()
{
    WindowUnderTest w;
    // Set before the start, which is when the program decides where to wait.
    w.tray.available = false;
    QVERIFY(w.folder.useFixture(QStringLiteral("two_reminders_15_before.ini")));
    w.start();

    // Reachable from the task bar; the icon docks by itself once a notification area appears.
    QVERIFY(w.window->isVisible());
    QTRY_VERIFY(w.window->isMinimized());
    // The icon is added once even without an area to show it, which is what allows it to dock
    // later.
    QCOMPARE(w.tray.adds, 1);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
