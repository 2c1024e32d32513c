/*
 * Drives the dialog that adds or edits a reminder with mouse clicks, key events and input-method
 * events, and checks what it shows, refuses and hands back. Some tests build AddReminderDialog
 * directly and read its controls and results. The others run addReminder or editReminder on a
 * Settings through runAddFlow and runEditFlow, which copy the flow's edits back so that the
 * table's rows and the comment history can be compared. Message boxes are answered in advance, so
 * no test waits at one; their texts are collected and compared instead.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "add_dialog_flow.h"
#include "control_lookup.h"
#include "shown_texts.h"
#include "text/shift_jis_text.h"
#include "windows/add_reminder_dialog.h"
#include "windows/message_box.h"

namespace {

// This message and the next one refuse the input and keep the dialog open; okChecksInput compares
// the texts in full and in the order they come.
const QString kTimeMessage = QStringLiteral("時刻が不正です。半角でXX:YYの形式で入力してください。");
const QString kSecondsMessage = QStringLiteral("表示時間が不正です。半角で単位無しの数値を入力してください。");
// A question, not a refusal: with the box answered in advance the add goes through, as the rows
// for 5, 5.5 and 9.99 seconds show.
const QString kShortNotice = QStringLiteral("表示時間が非常に短いがＯＫですか。");
// The comment field holds this as its real text, not as a hint drawn in an empty field:
// currentText() returns it, and an untouched dialog reports it as the typed text. The flows turn
// it into an empty comment, as storedCells expects.
const QString kPlaceholder = QStringLiteral("入力または選択");

QLineEdit *timeField(const QWidget &dialog) { return ControlOf<QLineEdit>(dialog, "timeField"); }
QLineEdit *secondsField(const QWidget &dialog) { return ControlOf<QLineEdit>(dialog, "secondsField"); }
QComboBox *commentField(const QWidget &dialog) { return ControlOf<QComboBox>(dialog, "commentField"); }
QPushButton *okButton(const QWidget &dialog) { return ControlOf<QPushButton>(dialog, "okButton"); }
QPushButton *cancelButton(const QWidget &dialog) { return ControlOf<QPushButton>(dialog, "cancelButton"); }
QPushButton *deleteEntryButton(const QWidget &dialog) { return ControlOf<QPushButton>(dialog, "deleteEntryButton"); }

// For comparing and printing the stored text byte by byte. FromShiftJis would not do where a test
// is about bytes that form no character.
QByteArray bytes(const Bytes &text) { return QByteArray::fromStdString(text); }

// At least `size` bytes of Shift-JIS text: kana, kanji and ASCII, every character whole.
Bytes longText(std::size_t size)
{
    // One piece is 16 bytes: five two-byte characters and six ASCII ones. `.value()` relies on all
    // of them having a Shift-JIS form.
    const Bytes piece = ToShiftJis(QStringLiteral("会議の準備 abc, ")).value();
    Bytes text;
    // Whole pieces are appended until the length reaches `size`, so the overshoot is less than one
    // piece and the reserved room is enough. longText(3000) gives 188 pieces, 3008 bytes; 2 MB
    // divides evenly and comes out exact.
    text.reserve(size + piece.size());
    while (text.size() < size) text += piece;
    return text;
}
Bytes sjis(const QString &text) { return ToShiftJis(text).value(); }

QStringList comboEntries(const QComboBox *combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
    return entries;
}

// Types `text` as a keyboard would deliver it: one key event per character.
void typeText(QWidget *widget, const QString &text)
{
    // The step is taken at the end of the body because a character may take two units. U+1F600 is
    // a surrogate pair and goes out as one event with both halves; sent apart, each half would
    // reach the field as a broken character.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // The key code is unknown on purpose of the text: a line edit inserts the event's text, so
        // characters with no key of their own, such as kanji, can be sent the same way as ASCII.
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length;
    }
}

// Selects the field's whole text and types over it, as a user replacing the text would.
void replaceText(QLineEdit *field, const QString &text)
{
    // Typing goes over the selection, which removes the old text with the first character. An
    // empty `text` has no first character, so that case needs Backspace; without it the old text
    // would stay.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        typeText(field, text);
}

// Picks entry `index` from the comment list's drop-down with the mouse.
void pickEntry(AddReminderDialog &dialog, int index)
{
    QComboBox *combo = commentField(dialog);
    // The list has to be open before its view has a window to wait for and items with a place to
    // click. A failed check in here returns from pickEntry alone, and the calling test goes on.
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    // visualRect gives viewport coordinates, which is why the click below goes to the view's
    // viewport and not to the view.
    const QRect item = view->visualRect(combo->model()->index(index, 0));
    // Near the item's left end: a long entry's item reaches far beyond the visible part of the list.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(item.left() + 4, item.center().y()));
    // The list may close a little after the click, so this waits for it instead of looking once.
    // The index is compared afterwards, which catches a click that landed on another entry.
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(combo->currentIndex(), index);
}

// Runs the add flow for `state`; `drive` acts on the dialog once it is up and must close it.
void runAddFlow(Settings &state, const std::function<void(AddReminderDialog &)> &drive, QWidget *owner = nullptr)
{
    // The flow blocks in its modal dialog, so the steps are handed over to run while it is up. An
    // exception from the flow passes through here to the test, past the two checks below.
    const DrivenDialog seen = DriveAddDialog(
        [&] {
            // The flow's edits, handed back into `state` even when the sort throws.
            SettingsEdits edits(state);
            // The guard runs when the lambda is left, by return or by exception, and before
            // `edits` is destroyed, as it was declared later. Without it
            // unparsableRowStopsTheSortButTheAddStands would see the state from before the add.
            const auto handBack = qScopeGuard([&] { state = edits.settings(); });
            addReminder(owner, edits, TimeLocale());
        },
        drive);
    QVERIFY2(seen.driven, "the add flow showed no modal add dialog");
    QVERIFY2(!seen.leftOpen, "the dialog was still open after the test's steps");
}

// Runs the edit flow for row `row` of `state`, as runAddFlow does for an add; gives the dialog's title.
QString runEditFlow(Settings &state, int row, const std::function<void(AddReminderDialog &)> &drive)
{
    // Stays empty when `drive` was never reached, which is how the missing dialog is noticed
    // below.
    QString title;
    const DrivenDialog seen = DriveAddDialog(
        [&] {
            SettingsEdits edits(state);
            const auto handBack = qScopeGuard([&] { state = edits.settings(); });
            // The flow takes the reminder's id, not its row: an edit of the time sorts the table
            // again, and the row number may then belong to another reminder.
            editReminder(nullptr, edits, edits.settings().table.idAt(row), TimeLocale());
        },
        [&](AddReminderDialog &dialog) {
            // Read before `drive` runs, since the steps close the dialog and the title is needed
            // after it is gone.
            title = dialog.windowTitle();
            drive(dialog);
        });
    // A warning and no QVERIFY2, because that macro returns without a value and this function
    // returns a string. editFlowReplacesTheRow compares the title, so there a missing dialog is a
    // failure.
    if (title.isEmpty()) qWarning("the edit flow showed no modal dialog");
    if (seen.leftOpen) qWarning("the dialog was still open after the test's steps");
    return title;
}

void clickOk(AddReminderDialog &dialog) { QTest::mouseClick(okButton(dialog), Qt::LeftButton); }
void clickCancel(AddReminderDialog &dialog) { QTest::mouseClick(cancelButton(dialog), Qt::LeftButton); }
void clickDelete(AddReminderDialog &dialog) { QTest::mouseClick(deleteEntryButton(dialog), Qt::LeftButton); }

Settings stateWithHistory(const QStringList &history)
{
    // The history's length is held twice, as the list's size and as historyCount. Both are set
    // here and have to agree, or the state would not be one with that history.
    Settings state;
    for (const QString &entry : history) state.history.push_back(sjis(entry));
    state.historyCount = static_cast<std::int32_t>(history.size());
    return state;
}

QStringList historyOf(const Settings &state)
{
    QStringList history;
    for (const Bytes &entry : state.history) history << FromShiftJis(entry);
    return history;
}

// The table's data rows as "time|comment|duration".
QStringList rowsOf(const ReminderTable &table)
{
    QStringList rows;
    // Starts at 1 because row 0 holds no reminder: a table with one reminder has a rowCount() of
    // 2. The cells are decoded for reading, so tests about exact bytes compare rowText() or cell()
    // instead.
    for (int row = 1; row < table.rowCount(); ++row) {
        rows << FromShiftJis(table.cell(row, ReminderTable::TimeCell)) + u'|' +
                    FromShiftJis(table.cell(row, ReminderTable::CommentCell)) + u'|' +
                    FromShiftJis(table.cell(row, ReminderTable::DurationCell));
    }
    return rows;
}

void addRow(ReminderTable &table, const QString &time, const QString &comment)
{
    // Writes past the dialog: nothing is checked or sorted, so a test can put rows out of order or
    // give one a time that cannot be read, such as "noon". The duration is 60秒 in each row made
    // here.
    const int row = table.placeNewReminder();
    table.setCell(row, ReminderTable::TimeCell, sjis(time));
    table.setCell(row, ReminderTable::CommentCell, sjis(comment));
    table.setCell(row, ReminderTable::DurationCell, sjis(QStringLiteral("60秒")));
}

}  // namespace

// Qt Test runs the slots in the order declared, and a slot with a `_data` partner once for each
// row of its table. init() comes before each of those runs. The first group looks at the dialog as
// built, the second at the comment list and history, the third at the table.
class AddReminderDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init() { MessageBox::setAnsweringInAdvance(true); }

    void controls_data();
    void controls();
    void window();
    void placement();
    void tabOrder();
    void okChecksInput_data();
    void okChecksInput();
    void keysPressOnlyTheFocusedButton_data();
    void keysPressOnlyTheFocusedButton();
    void everyControlIsDescribedForScreenReaders();
    void commentFieldRefusesWhatShiftJisCannotHold();

    void clicksAndTypingMakeTheCommentChoice_data();
    void clicksAndTypingMakeTheCommentChoice();
    void addFlowBringsTheHistoryAndTableUpToDate_data();
    void addFlowBringsTheHistoryAndTableUpToDate();
    void longEntriesAreShownByTheirStart();
    void entryKeepsItsBytes_data();
    void entryKeepsItsBytes();
    void waveDashIsStoredAsShiftJis();

    void storedCells_data();
    void storedCells();
    void tableIsSortedAfterEachAdd();
    void editFlowReplacesTheRow_data();
    void editFlowReplacesTheRow();
    void editKeepsTheBytesOfWhatWasNotChanged();
    void editTakesACommentComposedByTheInputMethod();
    void firstReminderGoesIntoRowOne();
    void unparsableRowStopsTheSortButTheAddStands();
};

void AddReminderDialogTest::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");  // width and height 0: the label fits its text

    QTest::newRow("timeLabel") << "timeLabel" << QStringLiteral("時刻(XX:YY)の形式") << QRect(8, 8, 0, 0);
    QTest::newRow("timeField") << "timeField" << QStringLiteral("12:00") << QRect(8, 24, 49, 20);
    QTest::newRow("secondsLabel") << "secondsLabel" << QStringLiteral("表示時間(秒単位)") << QRect(144, 8, 0, 0);
    QTest::newRow("secondsField") << "secondsField" << QStringLiteral("60") << QRect(144, 24, 49, 20);
    QTest::newRow("commentLabel") << "commentLabel" << QStringLiteral("コメント") << QRect(8, 56, 0, 0);
    QTest::newRow("commentField") << "commentField" << kPlaceholder << QRect(8, 72, 169, 20);
    QTest::newRow("deleteEntryButton") << "deleteEntryButton" << QStringLiteral("項目削除") << QRect(184, 68, 57, 25);
    QTest::newRow("okButton") << "okButton" << QStringLiteral("OK") << QRect(32, 112, 65, 25);
    QTest::newRow("cancelButton") << "cancelButton" << QStringLiteral("キャンセル") << QRect(152, 112, 65, 25);
}

void AddReminderDialogTest::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);

    AddReminderDialog dialog;
    dialog.show();
    QWidget *control = dialog.findChild<QWidget *>(name);
    QVERIFY(control);
    // Labels take the size their text needs in the font in use, so the table gives them a place
    // and no size. What is checked is that the text is not cut off and does not run past the
    // dialog's right edge.
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->pos(), geometry.topLeft());
        QVERIFY(label->width() >= label->sizeHint().width());
        QVERIFY(label->geometry().right() < dialog.width());
    } else {
        QCOMPARE(control->geometry(), geometry);
        if (auto *field = qobject_cast<QLineEdit *>(control)) QCOMPARE(field->text(), text);
        if (auto *combo = qobject_cast<QComboBox *>(control)) QCOMPARE(combo->currentText(), text);
        if (auto *button = qobject_cast<QPushButton *>(control)) {
            QCOMPARE(button->text(), text);
            // Enter must never stand for a button.
            QVERIFY(!button->autoDefault());
            // autoDefault is tested along with this because a dialog can promote an auto-default
            // button to default when the focus moves, and Enter in a text field would then press
            // it.
            QVERIFY(!button->isDefault());
        }
    }
    // pixelSize() is -1 for a font whose size was set in points, so this also proves that the size
    // was given in pixels and the fixed geometry above fits the text at different resolutions.
    QCOMPARE(control->font().pixelSize(), 12);
}

void AddReminderDialogTest::window()
{
    AddReminderDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("時刻追加"));
    const Qt::WindowFlags flags = dialog.windowFlags();
    // This hint turns off the platform's usual set of title bar buttons, so the flags that follow
    // mean what they say: a title and none of the buttons.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // The offscreen platform draws no frame, so the whole 260 x 280 is client area: the original
    // 260 x 180, grown downward by the group "鳴らす日" and its margin.
    QCOMPARE(dialog.frameGeometry().size(), QSize(260, 280));
    // Equal minimum and maximum sizes are what stops the user from resizing the window; the
    // controls sit at fixed places and would not follow.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.font().families().value(0), QStringLiteral("ＭＳ Ｐゴシック"));
    // The Windows face is not there on Linux; the Japanese fallback must be what draws the text.
    QCOMPARE(QFontInfo(ControlOf<QLabel>(dialog, "timeLabel")->font()).family(), QStringLiteral("IPAPGothic"));

    // Time and number are asked for in half-width characters, so the input method is off in these
    // two fields. The comment is where Japanese is typed, and it must be on there.
    QVERIFY(!timeField(dialog)->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(!secondsField(dialog)->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(commentField(dialog)->lineEdit()->testAttribute(Qt::WA_InputMethodEnabled));

    QVERIFY(commentField(dialog)->isEditable());
    // With another policy, Enter in the editable field would add the typed text to the list as an
    // entry, and the list would no longer match the history offered.
    QCOMPARE(commentField(dialog)->insertPolicy(), QComboBox::NoInsert);
    // An editable combo box gets a completer by default, which would finish a typed comment from
    // an entry that starts the same way.
    QVERIFY(!commentField(dialog)->completer());
    QCOMPARE(commentField(dialog)->count(), 0);
    QVERIFY(!dialog.accepted());
}

void AddReminderDialogTest::placement()
{
    // The owner is not shown; it gives the dialog a screen, whose geometry is the base of the
    // expected place.
    QWidget owner;
    AddReminderDialog dialog(&owner);
    dialog.show();
    const QRect screen = owner.screen()->geometry();
    const QRect available = owner.screen()->availableGeometry();
    const QRect frame = dialog.frameGeometry();
    QCOMPARE(frame.top(), screen.top() + 136);
    // QRect::right() is the last pixel inside, hence the + 1 to get the edge. The usual place
    // needs 617 + 260 = 877 pixels from the screen's left. On an available area 800 wide starting
    // at 0, the frame ends at 799 and so starts at 540.
    if (available.right() + 1 >= screen.left() + 617 + 260) {
        QCOMPARE(frame.left(), screen.left() + 617);
    } else {
        // A screen too narrow for the usual place: the dialog stays whole at its right edge.
        QCOMPARE(frame.right(), available.right());
    }
}

void AddReminderDialogTest::tabOrder()
{
    AddReminderDialog dialog;
    dialog.show();
    // focusWidget() is null while no window of the program is active, so the order cannot be read
    // before this.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), timeField(dialog));

    QStringList order;
    // The walk starts in timeField. Fourteen other stops and the return to timeField make 15, so
    // the last entry proves that the ring closes and holds no further stop.
    for (int i = 0; i < 15; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        // The comment list's text field takes the focus on the list's behalf.
        if (focus && focus->parentWidget() == commentField(dialog)) focus = commentField(dialog);
        order << (focus ? focus->objectName() : QString());
    }
    // The group "鳴らす日" after 項目削除; its date field is disabled while 日付指定 is unchecked.
    QCOMPARE(order, QStringList({"commentField", "secondsField", "okButton", "cancelButton", "deleteEntryButton",
                                 "mondayBox", "tuesdayBox", "wednesdayBox", "thursdayBox", "fridayBox", "saturdayBox",
                                 "sundayBox", "restsOnHolidaysBox", "datedBox", "timeField"}));
}

void AddReminderDialogTest::okChecksInput_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("accepted");

    // Which messages OK shows, in which order, and whether it closes the dialog; which texts read
    // as a time or a number of seconds is the model's to prove.
    const QStringList none;
    QTest::newRow("defaults") << "12:00"
                              << "60" << none << true;
    QTest::newRow("hour 25") << "25:00"
                             << "60" << QStringList{kTimeMessage} << false;
    QTest::newRow("empty seconds") << "12:00"
                                   << "" << none << true;
    // Zero is below ten and still brings no notice, and the empty field in the row above behaves
    // the same. The notice is for short times of more than zero seconds.
    QTest::newRow("zero seconds") << "12:00"
                                  << "0" << none << true;
    QTest::newRow("five seconds") << "12:00"
                                  << "5" << QStringList{kShortNotice} << true;
    QTest::newRow("five and a half") << "12:00"
                                     << "5.5" << QStringList{kShortNotice} << true;
    // Together with the next row this fixes the limit: 9.99 is short, 10 is not.
    QTest::newRow("just under ten") << "12:00"
                                    << "9.99" << QStringList{kShortNotice} << true;
    QTest::newRow("ten") << "12:00"
                         << "10" << none << true;
    QTest::newRow("negative") << "12:00"
                              << "-1" << QStringList{kSecondsMessage} << false;
    QTest::newRow("both bad") << "25:00"
                              << "-1" << QStringList{kTimeMessage, kSecondsMessage} << false;
    // The two fields are judged independently: a refused time does not stop the question about the
    // short seconds, and answering that question does not let the time through.
    QTest::newRow("bad time, short seconds") << "12-00"
                                             << "5" << QStringList{kTimeMessage, kShortNotice} << false;
    // -5 is below ten as well, but a refused number is not also asked about.
    QTest::newRow("bad seconds never short") << "12:00"
                                             << "-5" << QStringList{kSecondsMessage} << false;
}

void AddReminderDialogTest::okChecksInput()
{
    QFETCH(QString, time);
    QFETCH(QString, seconds);
    QFETCH(QStringList, messages);
    QFETCH(bool, accepted);

    AddReminderDialog dialog;
    dialog.show();
    // setText puts the text in whole, without key events, so the table's texts reach OK exactly as
    // they are written there.
    timeField(dialog)->setText(time);
    secondsField(dialog)->setText(seconds);
    clickOk(dialog);

    // The list is compared in order, so a refused time must be reported before anything about the
    // seconds. When both are refused, one OK brings both messages.
    QCOMPARE(TakeShownTexts(), messages);
    QCOMPARE(dialog.accepted(), accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    // A refused input stays as the user left it.
    QCOMPARE(timeField(dialog)->text(), time);
    QCOMPARE(secondsField(dialog)->text(), seconds);
}

void AddReminderDialogTest::keysPressOnlyTheFocusedButton_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("outcome");  // "accepted", "cancelled", "entry deleted" or "nothing"

    // Return and the keypad's Enter are separate keys in Qt and the second carries a modifier, so
    // each needs its own rows.
    const struct {
        const char *name;
        int key;
        int modifiers;
    } keys[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
        {"Space", Qt::Key_Space, Qt::NoModifier},
        {"Escape", Qt::Key_Escape, Qt::NoModifier},
    };
    const struct {
        const char *focus;
        const char *pressed;  // what a pressing key does there
    } targets[] = {
        {"okButton", "accepted"}, {"cancelButton", "cancelled"}, {"deleteEntryButton", "entry deleted"},
        {"timeField", "nothing"}, {"commentField", "nothing"},   {"secondsField", "nothing"},
    };
    for (const auto &target : targets) {
        // Told apart by the end of the object name. A new target whose name does not follow that
        // pattern would be treated as a text field and expected to ignore the keys.
        const bool button = QByteArray(target.focus).endsWith("Button");
        for (const auto &key : keys) {
            // Escape never cancels, and no button is the default: in a text field no key presses one.
            // (Space in a text field is typed into it, which the table does not look at.)
            if (!button && key.key == Qt::Key_Space) continue;
            const char *outcome = button && key.key != Qt::Key_Escape ? target.pressed : "nothing";
            // The table has 21 rows: four keys on each of three buttons and three keys on each of
            // three text fields. The name is built from both parts, as in "Return on okButton", so
            // a failure names the pair.
            QTest::addRow("%s on %s", key.name, target.focus)
                << QString::fromLatin1(target.focus) << key.key << key.modifiers << QString::fromLatin1(outcome);
        }
    }
}

void AddReminderDialogTest::keysPressOnlyTheFocusedButton()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, outcome);

    AddReminderDialog dialog;
    CommentList list;
    // The entries and their count are separate members; both are given, since itemCount() is what
    // the test reads after a deletion.
    list.entries = {Bytes("a"), Bytes("b")};
    list.itemCount = 2;
    dialog.setCommentList(list);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // An entry picked, so that delete entry has something to remove.
    pickEntry(dialog, 0);

    // ControlOf takes a plain C string. The temporary behind qPrintable lives to the end of this
    // statement, which is long enough for the lookup.
    QWidget *target = ControlOf<QWidget>(dialog, qPrintable(focus));
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));

    // Cancelling and accepting both hide the dialog, so the next check alone cannot tell them
    // apart; accepted() does.
    const bool closes = outcome == "accepted" || outcome == "cancelled";
    QCOMPARE(dialog.isVisible(), !closes);
    QCOMPARE(dialog.accepted(), outcome == "accepted");
    // Starts from two entries, so a deletion leaves one. Every other outcome must leave both, the
    // Cancel included.
    QCOMPARE(dialog.itemCount(), outcome == "entry deleted" ? 1 : 2);
    QCOMPARE(TakeShownTexts(), QStringList());
}

void AddReminderDialogTest::everyControlIsDescribedForScreenReaders()
{
    AddReminderDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QStringList described;
    // Searches through all levels, which is how the text fields inside the comment list and the
    // date field are found.
    for (QWidget *control : dialog.findChildren<QWidget *>()) {
        if (!control->isVisibleTo(&dialog)) continue;
        // Looks at what a user can reach with Tab and at the labels. Containers and helper widgets
        // that take no such focus are passed over.
        if (!(control->focusPolicy() & Qt::TabFocus) && !qobject_cast<QLabel *>(control)) continue;
        // The comment list's inner text field has no object name, so it appears under its class
        // name, which keeps it visible in the list compared below.
        const QString name = control->objectName().isEmpty() ? control->metaObject()->className()
                                                             : control->objectName();
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(name));
        QVERIFY2(!control->accessibleDescription().isEmpty(), qPrintable(name));
        described << name;
    }
    // findChildren gives the order of creation, which is not what is tested. Sorting makes the
    // list independent of it; capitals come before small letters, so "QLineEdit" is first.
    described.sort();
    // The comment list's text field (a QLineEdit of its own) is described too, and so is the date
    // field's.
    QCOMPARE(described, QStringList({"QLineEdit",   "cancelButton", "commentField",        "commentLabel",
                                     "dateField",   "datedBox",     "deleteEntryButton",   "fridayBox",
                                     "mondayBox",   "okButton",     "qt_spinbox_lineedit", "restsOnHolidaysBox",
                                     "saturdayBox", "secondsField", "secondsLabel",        "sundayBox",
                                     "thursdayBox", "timeField",    "timeLabel",           "tuesdayBox",
                                     "wednesdayBox"}));
}

void AddReminderDialogTest::commentFieldRefusesWhatShiftJisCannotHold()
{
    AddReminderDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QLineEdit *field = commentField(dialog)->lineEdit();
    replaceText(field, QStringLiteral("会議"));

    const QString emoji = QStringLiteral("\U0001F600");
    typeText(field, emoji);
    QCOMPARE(field->text(), QStringLiteral("会議"));

    // The pasted text is half acceptable. Nothing of it may go in, so the field must not gain the
    // "x" either: a paste is refused whole, not thinned out.
    QGuiApplication::clipboard()->setText(QStringLiteral("x") + emoji);
    field->paste();
    QCOMPARE(field->text(), QStringLiteral("会議"));

    // The third way into the field after keys and the clipboard. Committed text arrives as an
    // event of its own and not as key presses, so a filter on keys would miss it.
    QInputMethodEvent commit;
    commit.setCommitString(emoji);
    QApplication::sendEvent(field, &commit);
    QCOMPARE(field->text(), QStringLiteral("会議"));

    // Characters Shift-JIS holds still go in, Japanese input's own wave dash among them.
    typeText(field, QStringLiteral("〜ａ"));
    QGuiApplication::clipboard()->setText(QStringLiteral("−"));
    field->paste();
    QCOMPARE(field->text(), QStringLiteral("会議〜ａ−"));
}

void AddReminderDialogTest::clicksAndTypingMakeTheCommentChoice_data()
{
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<int>("count");
    // "pick N", "type TEXT" (added at the cursor), "replace TEXT" (over the whole field),
    // "delete", then "ok", "cancel" or "close" (the window's close, as Alt+F4).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("offeredAfter");
    QTest::addColumn<int>("countAfter");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("picked");  // -1: no entry picked
    QTest::addColumn<QString>("text");

    const QStringList abc{"a", "b", "c"};
    QTest::newRow("untouched, the placeholder")
        << QStringList{"a", "b"} << 2 << QStringList{"ok"} << QStringList{"a", "b"} << 2 << true << -1 << kPlaceholder;
    QTest::newRow("a pick") << abc << 3 << QStringList{"pick 1", "ok"} << abc << 3 << true << 1 << "b";
    // A picked entry may be empty: index 0 with the text "" is a pick, and differs from picked -1
    // with an emptied field.
    QTest::newRow("a pick of an empty entry")
        << QStringList{"", "b"} << 2 << QStringList{"pick 0", "ok"} << QStringList{"", "b"} << 2 << true << 0 << "";
    QTest::newRow("a later pick replaces the first")
        << abc << 3 << QStringList{"pick 0", "pick 2", "ok"} << abc << 3 << true << 2 << "c";
    QTest::newRow("typed over the field")
        << abc << 3 << QStringList{"replace 会議 準備", "ok"} << abc << 3 << true << -1 << QStringLiteral("会議 準備");
    QTest::newRow("a pick after typing") << abc << 3 << QStringList{"replace x", "pick 1", "ok"} << abc << 3 << true
                                         << 1 << "b";
    // The pick puts "a" in the field and typing makes it "a2". From then on no entry counts as
    // picked, so delete finds nothing to remove and all three entries stay.
    QTest::newRow("typing after a pick, delete then removes nothing")
        << abc << 3 << QStringList{"pick 0", "type 2", "delete", "ok"} << abc << 3 << true << -1 << "a2";
    QTest::newRow("delete with nothing picked")
        << abc << 3 << QStringList{"delete", "ok"} << abc << 3 << true << -1 << kPlaceholder;
    QTest::newRow("delete removes the pick and keeps its text")
        << abc << 3 << QStringList{"pick 1", "delete", "ok"} << QStringList{"a", "c"} << 2 << true << -1 << "b";
    // Picking and deleting "b" leaves a, c, d with nothing picked, so the second delete does
    // nothing. Entry 2 is now "d"; deleting it leaves a, c, and its text stays in the field.
    QTest::newRow("a second delete needs a new pick")
        << QStringList{"a", "b", "c", "d"} << 4 << QStringList{"pick 1", "delete", "delete", "pick 2", "delete", "ok"}
        << QStringList{"a", "c"} << 2 << true << -1 << "d";
    QTest::newRow("a pick after a delete") << abc << 3 << QStringList{"pick 1", "delete", "pick 1", "ok"}
                                           << QStringList{"a", "c"} << 2 << true << 1 << "c";
    QTest::newRow("emptied after a delete") << abc << 3 << QStringList{"pick 1", "delete", "replace ", "ok"}
                                            << QStringList{"a", "c"} << 2 << true << -1 << "";
    // The dialog makes no difference between the placeholder left alone and the same words typed:
    // in both cases it reports them as typed text with no pick.
    QTest::newRow("the placeholder typed back after a delete")
        << abc << 3 << QStringList{"pick 1", "delete", "replace " + kPlaceholder, "ok"} << QStringList{"a", "c"} << 2
        << true << -1 << kPlaceholder;
    // Index 0 is picked twice because the second entry moves up when the first is gone. The field
    // keeps "b" although the list is empty.
    QTest::newRow("every entry deleted") << QStringList{"a", "b"} << 2
                                         << QStringList{"pick 0", "delete", "pick 0", "delete", "ok"} << QStringList()
                                         << 0 << true << -1 << "b";
    // The count is handed back as it came, -3, and not corrected to the zero entries shown. Delete
    // must not bring it to -4.
    QTest::newRow("a negative count offers nothing, deletes nothing")
        << QStringList() << -3 << QStringList{"delete", "ok"} << QStringList() << -3 << true << -1 << kPlaceholder;
    // Cancel does not undo the work on the list: the deletion of "a" stands, and the later pick,
    // index 1 of the shortened list, is still reported. What the flow makes of a cancelled dialog
    // is tested separately.
    QTest::newRow("cancel after a pick and a delete") << abc << 3 << QStringList{"pick 0", "delete", "pick 1", "cancel"}
                                                      << QStringList{"b", "c"} << 2 << false << 1 << "c";
    QTest::newRow("the window's close is cancel")
        << abc << 3 << QStringList{"pick 0", "delete", "close"} << QStringList{"b", "c"} << 2 << false << -1 << "a";
}

void AddReminderDialogTest::clicksAndTypingMakeTheCommentChoice()
{
    QFETCH(QStringList, offered);
    QFETCH(int, count);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, offeredAfter);
    QFETCH(int, countAfter);
    QFETCH(bool, accepted);
    QFETCH(int, picked);
    QFETCH(QString, text);

    AddReminderDialog dialog;
    CommentList list;
    for (const QString &entry : offered) list.entries.push_back(ToShiftJis(entry).value());
    list.itemCount = count;
    dialog.setCommentList(list);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The entries must be there and the placeholder untouched before the first step, or a pick
    // that did nothing could pass for a result.
    QCOMPARE(comboEntries(commentField(dialog)), offered);
    QCOMPARE(commentField(dialog)->currentText(), kPlaceholder);

    QLineEdit *commentText = commentField(dialog)->lineEdit();
    for (const QString &step : steps) {
        // Everything after the first space, later spaces included: "replace 会議 準備" gives "会議 準備".
        // "replace " gives an empty text, which empties the field, and a step without a space
        // gives an empty argument.
        const QString argument = step.section(u' ', 1);
        if (step.startsWith("pick ")) {
            pickEntry(dialog, argument.toInt());
        } else if (step.startsWith("type ")) {
            commentText->setFocus();
            // End moves the cursor behind the last character and drops a selection, so the text is
            // added and does not replace what a pick left selected.
            QTest::keyClick(commentText, Qt::Key_End);
            typeText(commentText, argument);
        } else if (step.startsWith("replace ")) {
            replaceText(commentText, argument);
        } else if (step == "delete") {
            clickDelete(dialog);
        } else if (step == "ok") {
            clickOk(dialog);
        } else if (step == "cancel") {
            clickCancel(dialog);
        } else if (step == "close") {
            QVERIFY(dialog.close());
        } else {
            // A misspelt step fails the row here; passed over in silence, the row would test less
            // than it says.
            QFAIL(qPrintable("no such step: " + step));
        }
    }

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.accepted(), accepted);
    QStringList kept;
    for (const Bytes &entry : dialog.commentList().entries) kept << FromShiftJis(entry);
    QCOMPARE(kept, offeredAfter);
    QCOMPARE(comboEntries(commentField(dialog)), offeredAfter);
    QCOMPARE(dialog.itemCount(), countAfter);
    const CommentChoice choice = dialog.commentChoice();
    // -1 stands for no pick, in keeping with the table's column. The index counts in the list
    // after its deletions.
    QCOMPARE(choice.pickedEntry ? int(*choice.pickedEntry) : -1, picked);
    QCOMPARE(FromShiftJis(choice.typedText), text);
    // A removed entry's text stays in the field, not a neighbour's.
    QCOMPARE(commentField(dialog)->currentText(), text);
    QCOMPARE(TakeShownTexts(), QStringList());
}

void AddReminderDialogTest::addFlowBringsTheHistoryAndTableUpToDate_data()
{
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("close");  // "ok", "cancel" or "close"
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("historyAfter");
    QTest::addColumn<QStringList>("rowsAfter");

    const QStringList abc{"a", "b", "c"};
    const QString added = QStringLiteral("会議 準備");
    const QString before = QStringLiteral("8:00|x|60秒");
    // In the flow the first entry, "a", is deleted before OK, and the typed comment joins at the
    // end. The new row stands before 8:00 because the table is sorted by time.
    QTest::newRow("OK") << abc << "ok" << abc << QStringList{"b", "c", added}
                        << QStringList{QStringLiteral("7:00|会議 準備|30秒"), before};
    // An empty history offers two default comments. One of them is deleted, so the other and the
    // typed comment make up the history from now on.
    QTest::newRow("OK, from an empty history")
        << QStringList() << "ok" << QStringList{"電車の時間", "終電の時間"} << QStringList{"終電の時間", added}
        << QStringList{QStringLiteral("7:00|会議 準備|30秒"), before};
    // Cancel adds neither the row nor the typed comment, but the deletion of "a" reaches the
    // history all the same.
    QTest::newRow("Cancel") << abc << "cancel" << abc << QStringList{"b", "c"} << QStringList{before};
    QTest::newRow("the window's close") << abc << "close" << abc << QStringList{"b", "c"} << QStringList{before};
}

void AddReminderDialogTest::addFlowBringsTheHistoryAndTableUpToDate()
{
    QFETCH(QStringList, history);
    QFETCH(QString, close);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, historyAfter);
    QFETCH(QStringList, rowsAfter);

    Settings state = stateWithHistory(history);
    addRow(state.table, "8:00", "x");
    QWidget owner;
    // A QPointer turns null when its object is destroyed. That makes the check after the flow
    // possible without touching a dialog that no longer exists.
    QPointer<AddReminderDialog> shown;
    runAddFlow(
        state,
        [&](AddReminderDialog &dialog) {
            shown = &dialog;
            QCOMPARE(dialog.parentWidget(), &owner);
            QVERIFY(dialog.isModal());
            QCOMPARE(comboEntries(commentField(dialog)), offered);
            // The first entry deleted, then a whole reminder typed in.
            pickEntry(dialog, 0);
            clickDelete(dialog);
            replaceText(timeField(dialog), "7:00");
            replaceText(commentField(dialog)->lineEdit(), QStringLiteral("会議 準備"));
            replaceText(secondsField(dialog), "30");
            if (close == "ok")
                clickOk(dialog);
            else if (close == "cancel")
                clickCancel(dialog);
            else
                dialog.close();
        },
        &owner);
    // The dialog lives for the one add.
    QVERIFY(!shown);
    QCOMPARE(historyOf(state), historyAfter);
    // The count must follow the list through both changes: one entry less for the deletion, one
    // more for the comment when the dialog closed with OK.
    QCOMPARE(state.historyCount, static_cast<std::int32_t>(historyAfter.size()));
    QCOMPARE(rowsOf(state.table), rowsAfter);
}

void AddReminderDialogTest::longEntriesAreShownByTheirStart()
{
    // A damaged Timer.ini may hold history entries of megabytes; the list shows only their start.
    const Bytes longEntry = longText(2 * 1024 * 1024);
    const QString longEntryText = FromShiftJis(longEntry);
    Settings state = stateWithHistory({"short"});
    state.history.push_back(longEntry);
    // Differs from the entry before it in the last byte alone, so the two look alike in the list.
    // The final comparison shows that they are still kept as two different entries.
    state.history.push_back(longEntry + "!");
    state.historyCount = 3;
    runAddFlow(state, [&](AddReminderDialog &dialog) {
        QComboBox *combo = commentField(dialog);
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(0), QStringLiteral("short"));
        for (int i = 1; i < 3; ++i) {
            const QString shown = combo->itemText(i);
            QVERIFY2(shown.size() <= qsizetype(kShownTextBytes), qPrintable(QString::number(shown.size())));
            // A lower limit as well: an entry shown as an empty or very short text would pass the
            // other two checks but tell the user nothing.
            QVERIFY(shown.size() >= 256);
            // Also proves that the cut falls between characters. Half of a two-byte character at
            // the end would decode to something the full text does not have there.
            QVERIFY(longEntryText.startsWith(shown));
        }
        clickCancel(dialog);
    });
    // Compared as stored bytes: opening and cancelling the dialog must not write the shortened
    // texts back in place of the long ones.
    QCOMPARE(state.history, (std::vector<Bytes>{"short", longEntry, longEntry + "!"}));
}

void AddReminderDialogTest::entryKeepsItsBytes_data()
{
    QTest::addColumn<QByteArrayList>("history");
    QTest::addColumn<int>("picked");
    QTest::addColumn<bool>("removed");  // the picked entry deleted before OK, its text left in the field
    QTest::addColumn<QByteArray>("comment");
    QTest::addColumn<QByteArrayList>("historyAfter");

    // A hand-edited Timer.ini may hold bytes that are no Shift-JIS character (here a lead byte with
    // nothing after it); the entry must keep them, not a re-encoding of what is shown.
    const QByteArray lone("x\x82");
    // Or entries of megabytes, of which the field shows only the start.
    const QByteArray big = bytes(longText(2 * 1024 * 1024));
    // A picked entry already belongs to the history, so the history comes out as it was and the
    // comment cell takes the entry's own bytes.
    QTest::newRow("lone lead byte, picked")
        << QByteArrayList{"first", lone} << 1 << false << lone << QByteArrayList{"first", lone};
    // Deleted from the list but still in the field, the text counts as a new comment and joins at
    // the end: lone, a, b becomes a, b, lone. The bytes must survive that way too, although the
    // entry they came from is gone.
    QTest::newRow("lone lead byte, picked and removed")
        << QByteArrayList{lone, "a", "b"} << 0 << true << lone << QByteArrayList{"a", "b", lone};
    QTest::newRow("2 MB, picked") << QByteArrayList{"a", big, "b"} << 1 << false << big
                                  << QByteArrayList{"a", big, "b"};
    QTest::newRow("2 MB, picked and removed")
        << QByteArrayList{"a", big, "b"} << 1 << true << big << QByteArrayList{"a", "b", big};
}

void AddReminderDialogTest::entryKeepsItsBytes()
{
    QFETCH(QByteArrayList, history);
    QFETCH(int, picked);
    QFETCH(bool, removed);
    QFETCH(QByteArray, comment);
    QFETCH(QByteArrayList, historyAfter);

    Settings state;
    for (const QByteArray &entry : history) state.history.push_back(entry.toStdString());
    state.historyCount = static_cast<std::int32_t>(history.size());
    runAddFlow(state, [&](AddReminderDialog &dialog) {
        pickEntry(dialog, picked);
        if (removed) clickDelete(dialog);
        clickOk(dialog);
    });
    // The table starts without reminders, so the one just added is in row 1. The comparison is
    // made on bytes, not on decoded text, in which different bytes might look the same.
    QVERIFY(bytes(state.table.cell(1, ReminderTable::CommentCell)) == comment);
    QByteArrayList kept;
    for (const Bytes &entry : state.history) kept << bytes(entry);
    QVERIFY(kept == historyAfter);
    QCOMPARE(state.historyCount, static_cast<std::int32_t>(historyAfter.size()));
}

void AddReminderDialogTest::waveDashIsStoredAsShiftJis()
{
    Settings state;
    runAddFlow(state, [](AddReminderDialog &dialog) {
        replaceText(commentField(dialog)->lineEdit(), QStringLiteral("9時\u301C"));
        clickOk(dialog);
    });
    // Written out as bytes so that the expected value does not come from the conversion being
    // tested. The same bytes are expected in the comment cell and in the history.
    const QByteArray expected("9\x8E\x9E\x81\x60");
    QCOMPARE(bytes(state.table.cell(1, ReminderTable::CommentCell)), expected);
    QCOMPARE(bytes(state.history.back()), expected);
}

void AddReminderDialogTest::storedCells_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("notice");

    // The time cell is the text as typed; the display cell is made from the seconds as typed (the
    // model's table proves which texts give which cell); a short time's notice does not stop the add.
    QTest::newRow("hour alone kept as typed") << "9"
                                              << "60" << QStringLiteral("9||60秒") << false;
    // The text reads as a time, or OK would refuse it, yet the cell keeps "pm 1:5" and gets no
    // tidied form.
    QTest::newRow("time not reformatted") << "pm 1:5"
                                          << "60" << QStringLiteral("pm 1:5||60秒") << false;
    QTest::newRow("seconds as typed") << "12:00"
                                      << " 60" << QStringLiteral("12:00|| 60秒") << false;
    // A valid number, so there is no refusal, but not written as plain digits: the duration cell
    // becomes ∞ and not 60秒. In " 60", by contrast, the blank is kept and the mark added.
    QTest::newRow("no whole seconds") << "12:00"
                                      << "6e1" << QStringLiteral("12:00||∞") << false;
    QTest::newRow("short, after its notice") << "12:00"
                                             << "5" << QStringLiteral("12:00||5秒") << true;
}

void AddReminderDialogTest::storedCells()
{
    QFETCH(QString, time);
    QFETCH(QString, seconds);
    QFETCH(QString, row);
    QFETCH(bool, notice);

    Settings state;
    runAddFlow(state, [&](AddReminderDialog &dialog) {
        timeField(dialog)->setText(time);
        secondsField(dialog)->setText(seconds);
        clickOk(dialog);
    });
    // The part between the two bars is empty because the comment was left alone: the placeholder
    // still in the field is not stored as a comment.
    QCOMPARE(rowsOf(state.table), QStringList{row});
    QCOMPARE(TakeShownTexts(), notice ? QStringList{kShortNotice} : QStringList());
}

void AddReminderDialogTest::tableIsSortedAfterEachAdd()
{
    Settings state;
    addRow(state.table, "12:00", "A");
    addRow(state.table, "pm 6:00", "B");
    addRow(state.table, "12:00:00", "C");
    // Row 2 is "pm 6:00" at this point. The check at the end looks at the row number again after
    // three sorts.
    state.table.setCurrentRow(2);
    for (const QString &time : {QStringLiteral("9:00"), QStringLiteral("12:00"), QStringLiteral("23:59")}) {
        runAddFlow(state, [&](AddReminderDialog &dialog) {
            timeField(dialog)->setText(time);
            replaceText(commentField(dialog)->lineEdit(), "new " + time);
            clickOk(dialog);
        });
    }
    // "12:00" and "12:00:00" are the same moment, and such rows keep the order they stood in: A,
    // then C, then the one added last. "pm 6:00" sorts as 18:00, between noon and 23:59.
    QCOMPARE(rowsOf(state.table), QStringList({"9:00|new 9:00|60秒", "12:00|A|60秒", "12:00:00|C|60秒",
                                               "12:00|new 12:00|60秒", "pm 6:00|B|60秒", "23:59|new 23:59|60秒"}));
    // An add leaves the current row's number as it was and does not follow the reminder: row 2 is
    // now "12:00|A". An edit is different, as editFlowReplacesTheRow shows.
    QCOMPARE(state.table.currentRow(), 2);
}

void AddReminderDialogTest::firstReminderGoesIntoRowOne()
{
    Settings state;
    runAddFlow(state, [](AddReminderDialog &dialog) { clickOk(dialog); });
    // Two rows for one reminder: row 0 is counted but holds none.
    QCOMPARE(state.table.rowCount(), 2);
    QCOMPARE(rowsOf(state.table), QStringList{"12:00||60秒"});
}

void AddReminderDialogTest::unparsableRowStopsTheSortButTheAddStands()
{
    Settings state = stateWithHistory({"a"});
    addRow(state.table, "12:00", "A");
    addRow(state.table, "noon", "B");
    QByteArray failedText;
    // The sort throws inside runAddFlow, after the dialog has closed. If nothing is thrown,
    // failedText stays empty and the comparison with "noon" fails.
    try {
        runAddFlow(state, [](AddReminderDialog &dialog) {
            timeField(dialog)->setText("9:00");
            replaceText(commentField(dialog)->lineEdit(), "t");
            clickOk(dialog);
        });
    } catch (const ConversionError &error) {
        failedText = bytes(error.text());
    }
    QCOMPARE(failedText, QByteArray("noon"));
    // The new row is still last, where it was placed, although 9:00 is earlier than 12:00: the
    // failed sort moved nothing. The comment had joined the history as well.
    QCOMPARE(rowsOf(state.table), QStringList({"12:00|A|60秒", "noon|B|60秒", "9:00|t|60秒"}));
    QCOMPARE(historyOf(state), QStringList({"a", "t"}));
}

namespace {
// What an edit step leaves alone.
const QString kAsIs = QStringLiteral("<as is>");
}  // namespace

void AddReminderDialogTest::editFlowReplacesTheRow_data()
{
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("time");       // typed over the time field, or kAsIs
    QTest::addColumn<QString>("comment");    // typed over the comment, or kAsIs
    QTest::addColumn<int>("pick");           // an entry picked from the list, or -1
    QTest::addColumn<bool>("deleteFirst");   // the list's first entry picked and deleted first
    QTest::addColumn<QString>("seconds");    // typed over the seconds, or kAsIs
    QTest::addColumn<QString>("close");      // "ok" or "cancel"
    QTest::addColumn<QStringList>("shown");  // the dialog's time, comment and seconds as it opened
    QTest::addColumn<QStringList>("rowsAfter");
    QTest::addColumn<QStringList>("historyAfter");
    QTest::addColumn<int>("currentAfter");

    // The table the edits start from: 8:00 "x" 60秒, 9:05 "会議" ∞, 12:00 with no comment 10秒.
    const QStringList rows{QStringLiteral("8:00|x|60秒"), QStringLiteral("9:05|会議|∞"), QStringLiteral("12:00||10秒")};
    const QStringList ab{"a", "b"};
    // The stored duration ∞ has no number of seconds, so the field opens empty, and an OK without
    // a change must leave ∞ in the cell.
    QTest::newRow("OK unchanged") << ab << 2 << kAsIs << kAsIs << -1 << false << kAsIs << "ok"
                                  << QStringList{"9:05", QStringLiteral("会議"), ""} << rows << ab << 2;
    // The default comments an empty history offers do not become history by an unchanged edit.
    QTest::newRow("OK unchanged, empty history")
        << QStringList() << 3 << kAsIs << kAsIs << -1 << false << kAsIs << "ok"
        << QStringList{"12:00", QStringLiteral("入力または選択"), "10"} << rows << QStringList() << 3;
    // Row 1 gets 13:00 and the sort moves it behind 9:05 and 12:00 to row 3. The current row goes
    // along from 1 to 3, since it belongs to the reminder edited.
    QTest::newRow("time changed, the table sorts again and the row stays current")
        << ab << 1 << "13:00" << kAsIs << -1 << false << kAsIs << "ok" << QStringList{"8:00", "x", "60"}
        << QStringList{QStringLiteral("9:05|会議|∞"), QStringLiteral("12:00||10秒"), QStringLiteral("13:00|x|60秒")}
        << ab << 3;
    QTest::newRow("comment typed joins the history") << ab << 2 << kAsIs << QStringLiteral("打合せ") << -1 << false
                                                     << kAsIs << "ok" << QStringList{"9:05", QStringLiteral("会議"), ""}
                                                     << QStringList{rows[0], QStringLiteral("9:05|打合せ|∞"), rows[2]}
                                                     << QStringList{"a", "b", QStringLiteral("打合せ")} << 2;
    // The two default comments were only offered until now. With a new comment they enter the
    // history together with it, and "y" comes last.
    QTest::newRow("comment typed, from an empty history")
        << QStringList() << 1 << kAsIs << "y" << -1 << false << kAsIs << "ok" << QStringList{"8:00", "x", "60"}
        << QStringList{"8:00|y|60秒", rows[1], rows[2]} << QStringList{"電車の時間", "終電の時間", "y"} << 1;
    // The second entry, index 1, is put in the row. It is in the history already, so it is neither
    // added again nor moved.
    QTest::newRow("comment picked leaves the history")
        << ab << 1 << kAsIs << kAsIs << 1 << false << kAsIs << "ok" << QStringList{"8:00", "x", "60"}
        << QStringList{"8:00|b|60秒", rows[1], rows[2]} << ab << 1;
    // An emptied field clears the comment cell. An empty text is not taken into the history.
    QTest::newRow("comment emptied") << ab << 2 << kAsIs << "" << -1 << false << kAsIs << "ok"
                                     << QStringList{"9:05", QStringLiteral("会議"), ""}
                                     << QStringList{rows[0], "9:05||∞", rows[2]} << ab << 2;
    QTest::newRow("seconds changed") << ab << 2 << kAsIs << kAsIs << -1 << false << "30"
                                     << "ok" << QStringList{"9:05", QStringLiteral("会議"), ""}
                                     << QStringList{rows[0], QStringLiteral("9:05|会議|30秒"), rows[2]} << ab << 2;
    // The time field folds full-width digits as they are typed: still a change.
    QTest::newRow("time typed in full-width digits")
        << ab << 1 << QStringLiteral("１３:００") << kAsIs << -1 << false << kAsIs << "ok"
        << QStringList{"8:00", "x", "60"}
        << QStringList{QStringLiteral("9:05|会議|∞"), QStringLiteral("12:00||10秒"), QStringLiteral("13:00|x|60秒")}
        << ab << 3;
    QTest::newRow("seconds typed in full-width digits")
        << ab << 2 << kAsIs << kAsIs << -1 << false << QStringLiteral("３０") << "ok"
        << QStringList{"9:05", QStringLiteral("会議"), ""}
        << QStringList{rows[0], QStringLiteral("9:05|会議|30秒"), rows[2]} << ab << 2;
    // Emptying the field is a change in itself: 60秒 becomes ∞. It differs from a field that opened
    // empty and was left so, where the old cell is kept.
    QTest::newRow("seconds emptied") << ab << 1 << kAsIs << kAsIs << -1 << false << ""
                                     << "ok" << QStringList{"8:00", "x", "60"}
                                     << QStringList{"8:00|x|∞", rows[1], rows[2]} << ab << 1;
    // All three fields are typed over before Cancel, so a change that was applied early would show
    // up in the rows.
    QTest::newRow("Cancel leaves the row")
        << ab << 2 << "13:00"
        << "z" << -1 << false << "30"
        << "cancel" << QStringList{"9:05", QStringLiteral("会議"), ""} << rows << ab << 2;
    // Deleted entries stand, as after an add's Cancel.
    QTest::newRow("Cancel after deleting an entry")
        << ab << 2 << kAsIs << kAsIs << -1 << true << kAsIs << "cancel"
        << QStringList{"9:05", QStringLiteral("会議"), ""} << rows << QStringList{"b"} << 2;
}

void AddReminderDialogTest::editFlowReplacesTheRow()
{
    QFETCH(QStringList, history);
    QFETCH(int, row);
    QFETCH(QString, time);
    QFETCH(QString, comment);
    QFETCH(int, pick);
    QFETCH(bool, deleteFirst);
    QFETCH(QString, seconds);
    QFETCH(QString, close);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, rowsAfter);
    QFETCH(QStringList, historyAfter);
    QFETCH(int, currentAfter);

    Settings state = stateWithHistory(history);
    for (const QString &text :
         {QStringLiteral("8:00,x,60秒"), QStringLiteral("9:05,会議,∞"), QStringLiteral("12:00,,10秒")})
        state.table.setRowText(state.table.placeNewReminder(), ToShiftJis(text).value());
    // The row to be edited is also the current one, which is what lets currentAfter show whether
    // the current row follows its reminder through the sort.
    state.table.setCurrentRow(row);
    QStringList opened;
    const QString title = runEditFlow(state, row, [&](AddReminderDialog &dialog) {
        // Read before any step changes a field. This covers how the stored cells are shown: 60秒 as
        // "60", ∞ as an empty text and an empty comment as the placeholder.
        opened << timeField(dialog)->text() << commentField(dialog)->currentText() << secondsField(dialog)->text();
        // Comes before the other steps because picking an entry writes its text into the comment
        // field and would overwrite a comment typed earlier.
        if (deleteFirst) {
            pickEntry(dialog, 0);
            clickDelete(dialog);
        }
        // Typed with key events and not set with setText, which does not emit textEdited. The rows
        // with full-width digits also need the keys, as the field folds them while they are typed.
        if (time != kAsIs) replaceText(timeField(dialog), time);
        if (comment != kAsIs) replaceText(commentField(dialog)->lineEdit(), comment);
        if (pick >= 0) pickEntry(dialog, pick);
        if (seconds != kAsIs) replaceText(secondsField(dialog), seconds);
        if (close == "ok")
            clickOk(dialog);
        else
            clickCancel(dialog);
    });
    QCOMPARE(title, QStringLiteral("時刻編集"));
    QCOMPARE(opened, shown);
    QCOMPARE(TakeShownTexts(), QStringList());
    QCOMPARE(rowsOf(state.table), rowsAfter);
    QCOMPARE(historyOf(state), historyAfter);
    QCOMPARE(state.historyCount, static_cast<std::int32_t>(historyAfter.size()));
    QCOMPARE(state.table.currentRow(), currentAfter);
}

// The dialog shows only the start of a long comment, decoded, and no seconds for a cell that the
// add never writes: left unchanged, the row keeps its own bytes all the same.
void AddReminderDialogTest::editKeepsTheBytesOfWhatWasNotChanged()
{
    // 3008 bytes, more than the dialog shows of an entry, so the field's text cannot be the source
    // of the bytes expected afterwards.
    const Bytes longComment = longText(3000);
    const Bytes undecodable = "@ÿþz";
    Settings state = stateWithHistory({"a"});
    for (const Bytes &comment : {longComment, undecodable}) {
        const int row = state.table.placeNewReminder();
        state.table.setCell(row, ReminderTable::TimeCell, "07:30:00");
        state.table.setCell(row, ReminderTable::CommentCell, comment);
        // No mark for seconds follows the number, so the dialog does not read it as a duration and
        // its field opens empty. A cell rebuilt from that field would come out as ∞.
        state.table.setCell(row, ReminderTable::DurationCell, "300");
    }
    // A copy, not a reference: the flows change `state`, and each row is compared with what it was
    // before the first of them.
    const ReminderTable before = state.table;
    for (int row : {1, 2}) {
        runEditFlow(state, row, [](AddReminderDialog &dialog) {
            QCOMPARE(secondsField(dialog)->text(), QString());
            clickOk(dialog);
        });
        QCOMPARE(TakeShownTexts(), QStringList());
        // Every row is compared after each edit, not just the one edited. Both have the same time,
        // so the sort after an edit must leave them in their order too.
        for (int r = 1; r < before.rowCount(); ++r) QCOMPARE(bytes(state.table.rowText(r)), bytes(before.rowText(r)));
    }
    // The comments shown were not in the history, and an unchanged comment does not get into it.
    QCOMPARE(historyOf(state), QStringList{"a"});

    // Only what was changed is taken from the dialog.
    runEditFlow(state, 1, [](AddReminderDialog &dialog) {
        // 9 is below ten, so this edit brings the notice about a short time, which the first two
        // edits did not.
        replaceText(secondsField(dialog), "9");
        clickOk(dialog);
    });
    QCOMPARE(TakeShownTexts(), QStringList{kShortNotice});
    QVERIFY(state.table.cell(1, ReminderTable::CommentCell) == longComment);
    // The leading zero and the seconds are still there: the time was not written anew when the
    // duration changed.
    QCOMPARE(bytes(state.table.cell(1, ReminderTable::TimeCell)), QByteArray("07:30:00"));
    // The changed cell takes the form an add writes, number and mark, in place of the bare "300"
    // it held before.
    QCOMPARE(bytes(state.table.cell(1, ReminderTable::DurationCell)), bytes("9" + ::sjis::kSecondsMark));
}

// Japanese is typed through the input method: its committed text changes the comment as keys do.
void AddReminderDialogTest::editTakesACommentComposedByTheInputMethod()
{
    Settings state = stateWithHistory({"a"});
    addRow(state.table, "8:00", "x");
    runEditFlow(state, 1, [](AddReminderDialog &dialog) {
        QLineEdit *field = commentField(dialog)->lineEdit();
        field->setFocus();
        // Committed text replaces the selection; without this the old "x" would stay beside the
        // new comment.
        field->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("打合せ"));
        // sendEvent delivers the event before it returns, so the text is in the field when OK is
        // clicked.
        QApplication::sendEvent(field, &commit);
        clickOk(dialog);
    });
    QCOMPARE(rowsOf(state.table), QStringList{QStringLiteral("8:00|打合せ|60秒")});
    QCOMPARE(historyOf(state), QStringList({"a", QStringLiteral("打合せ")}));
}

QTEST_MAIN(AddReminderDialogTest)
#include "add_reminder_dialog_test.moc"
