/*
 * Drives the dialog that adds a reminder with keys, mouse clicks and input method events, and
 * checks what it leaves in the settings. Some tests show a TForm2 by itself to look at its
 * controls, tab order and input checks. The others go through runAddFlow, which starts the modal
 * RunAddFlow on a SettingsState, acts on the dialog from a timer and returns once it is closed;
 * table rows, comment history and history count are compared afterwards. The settings hold
 * Shift-JIS bytes, so helpers convert on the way in and out. Message boxes are recorded in
 * MessageBox itself, so their texts can still be read after the dialog has gone.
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
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "Unit2.h"
#include "message_box.h"
#include "shift_jis_text.h"

namespace {

const QString kTimeMessage = QStringLiteral("時刻が不正です。半角でXX:YYの形式で入力してください。");
const QString kSecondsMessage = QStringLiteral("表示時間が不正です。半角で単位無しの数値を入力してください。");
const QString kShortNotice = QStringLiteral("表示時間が非常に短いがＯＫですか。");
const QString kPlaceholder = QStringLiteral("入力または選択");

QByteArray bytes(const Bytes &text) { return QByteArray::fromStdString(text); }
// value() throws when the text has no Shift-JIS form, so a badly chosen test text stops the test
// instead of storing something else.
Bytes sjis(const QString &text) { return ToShiftJis(text).value(); }

QStringList shownTexts()
{
    QStringList texts;
    // The order of the boxes is kept, and tests rely on it: with both fields bad, the time message
    // must come before the seconds message.
    for (const MessageBox::Shown &shown : MessageBox::takeShown()) texts << shown.text;
    return texts;
}

QStringList comboEntries(const QComboBox *combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
    return entries;
}

// Types `text` as a keyboard would deliver it: one key event per character.
void typeText(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        // A character beyond U+FFFF takes two QChars, as U+1F600 is D83D DE00. Both halves go into
        // one event; sent singly, the field would be offered half a character at a time. A high
        // surrogate at the very end goes alone.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // The field takes its input from the event's text, so the key code does not matter.
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length;
    }
}

// Selects the field's whole text and types over it, as a user replacing the text would.
void replaceText(QLineEdit *field, const QString &text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Typing an empty text sends no event at all and would leave the old text selected, so
    // emptying the field needs a real key.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        typeText(field, text);
}

// Picks entry `index` from the comment list's drop-down with the mouse.
void pickEntry(TForm2 &dialog, int index)
{
    QComboBox *combo = dialog.ComboBox1;
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    // A failed check here marks the test as failed but returns only from this helper, so the
    // caller's remaining steps still run.
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    // visualRect counts in viewport coordinates, which is why the click goes to the viewport and
    // not to the view.
    const QRect item = view->visualRect(combo->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    // The drop-down must be gone before the next step, since an open pop-up would catch the clicks
    // meant for the dialog.
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(combo->currentIndex(), index);
}

// Runs the add flow for `state`; `drive` acts on the dialog once it is up and must close it.
void runAddFlow(SettingsState &state, const std::function<void(TForm2 &)> &drive, QWidget *owner = nullptr)
{
    bool driven = false;
    bool leftOpen = false;
    // The timer has to be set before RunAddFlow, which does not return while the dialog is up. It
    // fires inside the dialog's own event loop and finds the dialog there as the active modal
    // widget.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TForm2 *>(QApplication::activeModalWidget());
        // With no modal TForm2 up, driven stays false and the check after the flow reports it.
        if (!dialog) return;
        driven = true;
        drive(*dialog);
        // A failed check inside drive returns early and can leave the dialog open. Cancelling it
        // here lets RunAddFlow return, so the failure is reported instead of the run hanging.
        if (dialog->isVisible()) {
            leftOpen = true;
            dialog->Button2Click();
        }
    });
    RunAddFlow(owner, state, TimeLocale());
    QVERIFY2(driven, "the add flow showed no modal TForm2");
    QVERIFY2(!leftOpen, "the dialog was still open after the test's steps");
}

// These three click with the mouse rather than call the handlers, so the link from button to
// handler is tested as well.
void clickOk(TForm2 &dialog) { QTest::mouseClick(dialog.Button1, Qt::LeftButton); }
void clickCancel(TForm2 &dialog) { QTest::mouseClick(dialog.Button2, Qt::LeftButton); }
void clickDelete(TForm2 &dialog) { QTest::mouseClick(dialog.Button3, Qt::LeftButton); }

SettingsState stateWithHistory(const QStringList &history)
{
    SettingsState state;
    for (const QString &entry : history) state.history.push_back(sjis(entry));
    // The count is stored apart from the list and has to be set with it;
    // negativeCountOffersNothing makes the two disagree on purpose.
    state.historyCount = static_cast<std::int32_t>(history.size());
    return state;
}

QStringList historyOf(const SettingsState &state)
{
    QStringList history;
    for (const Bytes &entry : state.history) history << FromShiftJis(entry);
    return history;
}

// The table's data rows as "time|comment|duration".
QStringList rowsOf(const ReminderTable &table)
{
    QStringList rows;
    // Row 0 holds no reminder. A table without reminders still has a blank row 1, so it gives the
    // single entry "||" and not an empty list.
    for (int row = 1; row < table.rowCount(); ++row) {
        rows << FromShiftJis(table.cell(row, ReminderTable::TimeCell)) + u'|'
                    + FromShiftJis(table.cell(row, ReminderTable::CommentCell)) + u'|'
                    + FromShiftJis(table.cell(row, ReminderTable::DurationCell));
    }
    return rows;
}

void addRow(ReminderTable &table, const QString &time, const QString &comment)
{
    // The first reminder fills the blank row 1, and later ones get rows of their own. Nothing is
    // sorted here, so a test can set up an order that the add flow has to put right.
    const int row = table.placeNewReminder();
    table.setCell(row, ReminderTable::TimeCell, sjis(time));
    table.setCell(row, ReminderTable::CommentCell, sjis(comment));
    table.setCell(row, ReminderTable::DurationCell, sjis(QStringLiteral("60秒")));
}

}  // namespace

class Unit2Test : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so that a message box raised by OK does
    // not wait for a user.
    void init() { MessageBox::setAnsweringInAdvance(true); }

    void controls_data();
    void controls();
    void window();
    void placement();
    void tabOrder();
    void okChecksInput_data();
    void okChecksInput();
    void escapeAndEnterLeaveTheDialogOpen();
    void closingTheWindowCountsAsCancel();
    void commentFieldRefusesWhatShiftJisCannotHold();

    void emptyHistoryOffersDefaultsAndCancelKeepsThem();
    void typedCommentJoinsTheHistory();
    void typedCommentEqualToAnEntryIsNotAddedAgain();
    void placeholderOrEmptiedFieldGivesNoComment_data();
    void placeholderOrEmptiedFieldGivesNoComment();
    void pickedEntryIsUsedByteForByte();
    void pickedEmptyEntryGivesAnEmptyComment();
    void editingAfterAPickMakesATypedComment();
    void cancelKeepsDeletions();
    void deletedEntryTypedAgainGoesToTheEnd();
    void deletingEveryEntry_data();
    void deletingEveryEntry();
    void negativeCountOffersNothing();
    void fullHistoryDropsItsOldestEntry();
    void waveDashIsStoredAsShiftJis();

    void storedCells_data();
    void storedCells();
    void tableIsSortedAfterEachAdd();
    void firstReminderGoesIntoRowOne();
    void unparsableRowStopsTheSortButTheAddStands();
};

void Unit2Test::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");  // width and height 0: the label fits its text

    QTest::newRow("Label1") << "Label1" << QStringLiteral("時刻(XX:YY)の形式") << QRect(8, 8, 0, 0);
    QTest::newRow("Edit1") << "Edit1" << QStringLiteral("12:00") << QRect(8, 24, 49, 20);
    QTest::newRow("Label3") << "Label3" << QStringLiteral("表示時間(秒単位)") << QRect(144, 8, 0, 0);
    QTest::newRow("Edit2") << "Edit2" << QStringLiteral("60") << QRect(144, 24, 49, 20);
    QTest::newRow("Label2") << "Label2" << QStringLiteral("コメント") << QRect(8, 56, 0, 0);
    // The hint must be the combo box's actual current text, so the dialog has to tell it from a
    // comment when OK is pressed.
    QTest::newRow("ComboBox1") << "ComboBox1" << kPlaceholder << QRect(8, 72, 169, 20);
    QTest::newRow("Button3") << "Button3" << QStringLiteral("項目削除") << QRect(184, 68, 57, 25);
    QTest::newRow("Button1") << "Button1" << QStringLiteral("OK") << QRect(32, 112, 65, 25);
    QTest::newRow("Button2") << "Button2" << QStringLiteral("キャンセル") << QRect(152, 112, 65, 25);
}

void Unit2Test::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);

    TForm2 dialog;
    dialog.show();
    // The lookup goes by object name, so a control that loses its name fails here even if it still
    // shows.
    QWidget *control = dialog.findChild<QWidget *>(name);
    QVERIFY(control);
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->pos(), geometry.topLeft());
        // Together these two checks keep the label's text uncut: it is at least as wide as its
        // text needs, and it ends inside the dialog. right() is the last pixel covered, so it must
        // be less than the width.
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
            QVERIFY(!button->isDefault());
        }
    }
    QCOMPARE(control->font().pixelSize(), 12);
}

void Unit2Test::window()
{
    TForm2 dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("時刻追加"));
    const Qt::WindowFlags flags = dialog.windowFlags();
    // CustomizeWindowHint drops the default title bar set, leaving just what is asked for: a
    // title, with no close button, system menu, minimize or maximize button.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // The offscreen platform draws no frame, so the whole 260 x 180 is client area.
    QCOMPARE(dialog.frameGeometry().size(), QSize(260, 180));
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.font().families().value(0), QStringLiteral("ＭＳ Ｐゴシック"));
    // The Windows face is not there on Linux; the Japanese fallback must be what draws the text.
    QCOMPARE(QFontInfo(dialog.Label1->font()).family(), QStringLiteral("IPAPGothic"));

    // Time and seconds are to be typed in half-width characters, so the input method is off in
    // both fields. Comments may be Japanese, so it stays on in the combo box's text field.
    QVERIFY(!dialog.Edit1->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(!dialog.Edit2->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(dialog.ComboBox1->lineEdit()->testAttribute(Qt::WA_InputMethodEnabled));

    QVERIFY(dialog.ComboBox1->isEditable());
    // An editable combo box would by default add typed text to its list on Enter. Neither that nor
    // completion may happen here, since the entries stand for the stored history.
    QCOMPARE(dialog.ComboBox1->insertPolicy(), QComboBox::NoInsert);
    QVERIFY(!dialog.ComboBox1->completer());
    // A dialog shown by itself has no entries; they come from the settings when the add flow runs
    // it.
    QCOMPARE(dialog.ComboBox1->count(), 0);
    QVERIFY(!dialog.accepted());
}

void Unit2Test::placement()
{
    QWidget owner;
    TForm2 dialog(&owner);
    dialog.show();
    // The usual place counts from the screen's own corner, while the room for it is judged by the
    // available area.
    const QRect screen = owner.screen()->geometry();
    const QRect available = owner.screen()->availableGeometry();
    const QRect frame = dialog.frameGeometry();
    QCOMPARE(frame.top(), screen.top() + 136);
    // The dialog needs the pixels from 617 up to, but not including, 877. right() is the last
    // pixel inside, hence the + 1: an area 877 wide just suffices, while one 800 wide ends at 799
    // and puts the left edge at 540.
    if (available.right() + 1 >= screen.left() + 617 + 260) {
        QCOMPARE(frame.left(), screen.left() + 617);
    } else {
        // A screen too narrow for the usual place: the dialog stays whole at its right edge.
        QCOMPARE(frame.right(), available.right());
    }
}

void Unit2Test::tabOrder()
{
    TForm2 dialog;
    dialog.show();
    // The focus widget is known only while the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), dialog.Edit1);

    QStringList order;
    // There are six stops, so the sixth Tab must come back to Edit1 and show that the ring is
    // closed.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        // The comment list's text field takes the focus on the list's behalf.
        if (focus && focus->parentWidget() == dialog.ComboBox1) focus = dialog.ComboBox1;
        order << (focus ? focus->objectName() : QString());
    }
    // The order differs from the layout: Edit2 stands beside Edit1 on screen but is reached after
    // the comment list.
    QCOMPARE(order, QStringList({"ComboBox1", "Edit2", "Button1", "Button2", "Button3", "Edit1"}));
}

void Unit2Test::okChecksInput_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("accepted");

    const QStringList none;
    QTest::newRow("defaults") << "12:00" << "60" << none << true;
    QTest::newRow("hour alone") << "9" << "60" << none << true;
    QTest::newRow("pm with seconds") << "pm 3:05:30" << "60" << none << true;
    QTest::newRow("hour 25") << "25:00" << "60" << QStringList{kTimeMessage} << false;
    QTest::newRow("hyphen") << "12-00" << "60" << QStringList{kTimeMessage} << false;
    QTest::newRow("empty time") << "" << "60" << QStringList{kTimeMessage} << false;
    QTest::newRow("full-width time") << QStringLiteral("１２:００") << "60" << QStringList{kTimeMessage} << false;
    // Empty and zero seconds pass without the notice about short times, although both are below
    // ten; storedCells_data has them stored as ∞.
    QTest::newRow("empty seconds") << "12:00" << "" << none << true;
    QTest::newRow("zero seconds") << "12:00" << "0" << none << true;
    // The notice covers values above 0 and below 10, so 9.99 raises it and 10 does not. It is not
    // a refusal: with the answer given in advance, OK still goes through.
    QTest::newRow("five seconds") << "12:00" << "5" << QStringList{kShortNotice} << true;
    QTest::newRow("five and a half") << "12:00" << "5.5" << QStringList{kShortNotice} << true;
    QTest::newRow("just under ten") << "12:00" << "9.99" << QStringList{kShortNotice} << true;
    QTest::newRow("ten") << "12:00" << "10" << none << true;
    QTest::newRow("exponent") << "12:00" << "6e1" << none << true;
    // Blanks on either side pass the check, but they are not stored alike; see the two blank rows
    // in storedCells_data.
    QTest::newRow("trailing blank") << "12:00" << "60 " << none << true;
    QTest::newRow("leading blank") << "12:00" << " 60" << none << true;
    QTest::newRow("negative") << "12:00" << "-1" << QStringList{kSecondsMessage} << false;
    QTest::newRow("letters") << "12:00" << "abc" << QStringList{kSecondsMessage} << false;
    QTest::newRow("unit") << "12:00" << QStringLiteral("60秒") << QStringList{kSecondsMessage} << false;
    QTest::newRow("full-width ten") << "12:00" << QStringLiteral("１０") << QStringList{kSecondsMessage} << false;
    // A bad time does not end the checking, so the user gets both messages from one click, time
    // first.
    QTest::newRow("both bad") << "25:00" << "-1" << QStringList{kTimeMessage, kSecondsMessage} << false;
    // The notice about short times appears even when the bad time keeps the dialog open.
    QTest::newRow("bad time, short seconds") << "12-00" << "5" << QStringList{kTimeMessage, kShortNotice} << false;
    // -5 is below ten too, but it must be refused as invalid without the notice on top.
    QTest::newRow("bad seconds never short") << "12:00" << "-5" << QStringList{kSecondsMessage} << false;
}

void Unit2Test::okChecksInput()
{
    QFETCH(QString, time);
    QFETCH(QString, seconds);
    QFETCH(QStringList, messages);
    QFETCH(bool, accepted);

    TForm2 dialog;
    dialog.show();
    dialog.Edit1->setText(time);
    dialog.Edit2->setText(seconds);
    clickOk(dialog);

    QCOMPARE(shownTexts(), messages);
    QCOMPARE(dialog.accepted(), accepted);
    // OK closes the dialog exactly when it accepts, so visibility must be the opposite of
    // accepted().
    QCOMPARE(dialog.isVisible(), !accepted);
    // A refused input stays as the user left it.
    QCOMPARE(dialog.Edit1->text(), time);
    QCOMPARE(dialog.Edit2->text(), seconds);
}

void Unit2Test::escapeAndEnterLeaveTheDialogOpen()
{
    TForm2 dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The two buttons are included because a focused button could take Enter as a click on itself,
    // and on Cancel that would close the dialog.
    for (QWidget *target : {static_cast<QWidget *>(dialog.Edit1), static_cast<QWidget *>(dialog.Button1),
                            static_cast<QWidget *>(dialog.Button2)}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter);
        QVERIFY2(dialog.isVisible(), qPrintable(target->objectName()));
    }
    QVERIFY(shownTexts().isEmpty());
    // The default inputs pass OK's checks without a message, so the empty list above does not
    // prove that OK was left alone; this does.
    QVERIFY(!dialog.accepted());
}

void Unit2Test::closingTheWindowCountsAsCancel()
{
    SettingsState state = stateWithHistory({"a", "b"});
    runAddFlow(state, [](TForm2 &dialog) {
        dialog.Edit1->setText("8:00");
        pickEntry(dialog, 0);
        clickDelete(dialog);
        dialog.close();
    });
    // The typed 8:00 is dropped and row 1 stays blank, while the deletion of "a" lasts, just as
    // after Cancel.
    QCOMPARE(rowsOf(state.table), QStringList{"||"});
    QCOMPARE(historyOf(state), QStringList{"b"});
}

void Unit2Test::commentFieldRefusesWhatShiftJisCannotHold()
{
    TForm2 dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QLineEdit *field = dialog.ComboBox1->lineEdit();
    replaceText(field, QStringLiteral("会議"));

    const QString emoji = QStringLiteral("\U0001F600");
    // Text can reach the field by key, by paste and by an input method's commit. Each way is
    // tried, since a filter on key events alone would let the other two through.
    typeText(field, emoji);
    QCOMPARE(field->text(), QStringLiteral("会議"));

    // A paste is refused as a whole: the plain "x" in front of the emoji does not get in either.
    QGuiApplication::clipboard()->setText(QStringLiteral("x") + emoji);
    field->paste();
    QCOMPARE(field->text(), QStringLiteral("会議"));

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

void Unit2Test::emptyHistoryOffersDefaultsAndCancelKeepsThem()
{
    SettingsState state;
    QWidget owner;
    // The pointer turns null when the dialog is destroyed, so the check after the flow shows that
    // RunAddFlow does not leave it behind, even with an owner that lives on.
    QPointer<TForm2> shown;
    runAddFlow(
        state,
        [&](TForm2 &dialog) {
            shown = &dialog;
            QCOMPARE(dialog.parentWidget(), &owner);
            QCOMPARE(comboEntries(dialog.ComboBox1), QStringList({"電車の時間", "終電の時間"}));
            QCOMPARE(dialog.ComboBox1->currentText(), kPlaceholder);
            QCOMPARE(dialog.itemCount(), 2);
            // The defaults count as history while the dialog is up.
            QCOMPARE(state.historyCount, 2);
            // The time is changed first, so that the blank row afterwards shows Cancel dropping a
            // real edit.
            dialog.Edit1->setText("7:00");
            clickCancel(dialog);
        },
        &owner);
    QVERIFY(!shown);
    // The defaults offered for an empty history are stored for good, even though nothing was
    // added.
    QCOMPARE(historyOf(state), QStringList({"電車の時間", "終電の時間"}));
    QCOMPARE(state.historyCount, 2);
    QCOMPARE(rowsOf(state.table), QStringList{"||"});
}

void Unit2Test::typedCommentJoinsTheHistory()
{
    SettingsState state;
    runAddFlow(state, [](TForm2 &dialog) {
        replaceText(dialog.ComboBox1->lineEdit(), QStringLiteral("会議 準備"));
        clickOk(dialog);
    });
    QCOMPARE(rowsOf(state.table), QStringList{QStringLiteral("12:00|会議 準備|60秒")});
    // The two defaults went in when the flow started, so the typed comment comes third and the
    // count is 3.
    QCOMPARE(historyOf(state), QStringList({"電車の時間", "終電の時間", "会議 準備"}));
    QCOMPARE(state.historyCount, 3);
}

void Unit2Test::typedCommentEqualToAnEntryIsNotAddedAgain()
{
    SettingsState state = stateWithHistory({"歯医者", "b"});
    runAddFlow(state, [](TForm2 &dialog) {
        // The text is typed and not picked, so the match with the stored entry has to be found by
        // its content. The reminder gets the comment, and the history keeps its two entries in
        // their order.
        replaceText(dialog.ComboBox1->lineEdit(), QStringLiteral("歯医者"));
        clickOk(dialog);
    });
    QCOMPARE(rowsOf(state.table), QStringList{QStringLiteral("12:00|歯医者|60秒")});
    QCOMPARE(historyOf(state), QStringList({"歯医者", "b"}));
}

void Unit2Test::placeholderOrEmptiedFieldGivesNoComment_data()
{
    QTest::addColumn<bool>("emptyTheField");
    QTest::newRow("placeholder left") << false;
    QTest::newRow("field emptied") << true;
}

void Unit2Test::placeholderOrEmptiedFieldGivesNoComment()
{
    QFETCH(bool, emptyTheField);
    SettingsState state = stateWithHistory({"a", "b", "c"});
    runAddFlow(state, [&](TForm2 &dialog) {
        pickEntry(dialog, 1);
        clickDelete(dialog);
        // After the deletion "b" is still in the field, so the field must be overwritten for the
        // reminder to get no comment. The hint's text counts as no comment even when it has been
        // typed in by hand.
        replaceText(dialog.ComboBox1->lineEdit(), emptyTheField ? QString() : kPlaceholder);
        clickOk(dialog);
    });
    QCOMPARE(rowsOf(state.table), QStringList{"12:00||60秒"});
    QCOMPARE(historyOf(state), QStringList({"a", "c"}));
}

void Unit2Test::pickedEntryIsUsedByteForByte()
{
    // A hand-edited Timer.ini may hold bytes that are no Shift-JIS character (here a lead byte
    // with nothing after it); picking the entry must keep them, not a re-encoding of what is shown.
    SettingsState state;
    state.history = {"first", "x\x82"};
    state.historyCount = 2;
    runAddFlow(state, [](TForm2 &dialog) {
        pickEntry(dialog, 1);
        clickOk(dialog);
    });
    QCOMPARE(bytes(state.table.cell(1, ReminderTable::CommentCell)), QByteArray("x\x82"));
    // Compared as bytes, because decoded texts could look alike where the stored bytes differ.
    QCOMPARE(state.history, (std::vector<Bytes>{"first", "x\x82"}));
}

void Unit2Test::pickedEmptyEntryGivesAnEmptyComment()
{
    SettingsState state = stateWithHistory({"", "b"});
    runAddFlow(state, [](TForm2 &dialog) {
        pickEntry(dialog, 0);
        // An empty entry is a real one: it can be picked, shows as an empty field and stays in the
        // history without being added again.
        QCOMPARE(dialog.ComboBox1->currentText(), QString());
        clickOk(dialog);
    });
    QCOMPARE(rowsOf(state.table), QStringList{"12:00||60秒"});
    QCOMPARE(historyOf(state), QStringList({"", "b"}));
}

void Unit2Test::editingAfterAPickMakesATypedComment()
{
    SettingsState state = stateWithHistory({"a", "b"});
    runAddFlow(state, [](TForm2 &dialog) {
        pickEntry(dialog, 0);
        // The key lands behind the picked text and makes "a2". From then on the field no longer
        // stands for entry 0.
        typeText(dialog.ComboBox1->lineEdit(), "2");
        // An edited text is no entry, so delete entry has nothing to remove.
        clickDelete(dialog);
        QCOMPARE(dialog.itemCount(), 2);
        clickOk(dialog);
    });
    QCOMPARE(rowsOf(state.table), QStringList{"12:00|a2|60秒"});
    // The entry that was picked stays as it was, and the edited text is added at the end as a
    // comment of its own.
    QCOMPARE(historyOf(state), QStringList({"a", "b", "a2"}));
}

void Unit2Test::cancelKeepsDeletions()
{
    SettingsState state = stateWithHistory({"a", "b", "c", "d"});
    addRow(state.table, "8:00", "x");
    runAddFlow(state, [](TForm2 &dialog) {
        pickEntry(dialog, 1);
        clickDelete(dialog);
        // The removed entry's text stays in the field, and nothing is picked any more.
        QCOMPARE(dialog.ComboBox1->currentText(), QStringLiteral("b"));
        QCOMPARE(comboEntries(dialog.ComboBox1), QStringList({"a", "c", "d"}));
        QCOMPARE(dialog.itemCount(), 3);
        // A second click finds no picked entry and must remove nothing, although the field still
        // shows "b".
        clickDelete(dialog);
        QCOMPARE(dialog.itemCount(), 3);
        // With "b" gone the list is a, c, d, so index 2 is now "d", which leaves "a" and "c".
        pickEntry(dialog, 2);
        clickDelete(dialog);
        QCOMPARE(dialog.itemCount(), 2);
        clickCancel(dialog);
    });
    QCOMPARE(historyOf(state), QStringList({"a", "c"}));
    QCOMPARE(state.historyCount, 2);
    QCOMPARE(rowsOf(state.table), QStringList{"8:00|x|60秒"});
}

void Unit2Test::deletedEntryTypedAgainGoesToTheEnd()
{
    SettingsState state = stateWithHistory({"a", "b", "c"});
    runAddFlow(state, [](TForm2 &dialog) {
        pickEntry(dialog, 0);
        clickDelete(dialog);
        // The field still shows "a" after its deletion. OK therefore takes it as a typed comment
        // and adds it behind "b" and "c".
        clickOk(dialog);
    });
    QCOMPARE(rowsOf(state.table), QStringList{"12:00|a|60秒"});
    QCOMPARE(historyOf(state), QStringList({"b", "c", "a"}));
}

void Unit2Test::deletingEveryEntry_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QStringList>("history");
    QTest::newRow("typed comment") << "t" << QStringList{"t"};
    QTest::newRow("no comment") << QString() << QStringList();
}

void Unit2Test::deletingEveryEntry()
{
    QFETCH(QString, comment);
    QFETCH(QStringList, history);
    SettingsState state = stateWithHistory({"a", "b"});
    runAddFlow(state, [&](TForm2 &dialog) {
        for (int i = 0; i < 2; ++i) {
            // Index 0 both times: once "a" is removed, "b" moves up into its place.
            pickEntry(dialog, 0);
            clickDelete(dialog);
        }
        QCOMPARE(dialog.ComboBox1->count(), 0);
        QCOMPARE(dialog.itemCount(), 0);
        // This is needed in the row without a comment too: the deleted "b" is still in the field
        // and would otherwise go back into the history on OK.
        replaceText(dialog.ComboBox1->lineEdit(), comment);
        clickOk(dialog);
    });
    // A history emptied by the user stays empty when the flow ends; the two defaults are not put
    // back.
    QCOMPARE(historyOf(state), history);
    QCOMPARE(state.historyCount, static_cast<std::int32_t>(history.size()));
}

void Unit2Test::negativeCountOffersNothing()
{
    SettingsState state = stateWithHistory({"a"});
    // The count decides what is offered, not the list: with -3 the entry "a" is not shown, nor are
    // the defaults that a count of 0 brings. The dialog carries -3 unchanged, and after the flow
    // both the list and the count are at zero.
    state.historyCount = -3;
    runAddFlow(state, [](TForm2 &dialog) {
        QCOMPARE(dialog.ComboBox1->count(), 0);
        QCOMPARE(dialog.itemCount(), -3);
        clickCancel(dialog);
    });
    QCOMPARE(state.historyCount, 0);
    QVERIFY(state.history.empty());
}

void Unit2Test::fullHistoryDropsItsOldestEntry()
{
    QStringList fifty;
    for (int i = 0; i < 50; ++i) fifty << QString::number(i);
    SettingsState state = stateWithHistory(fifty);
    runAddFlow(state, [](TForm2 &dialog) {
        QCOMPARE(dialog.ComboBox1->count(), 50);
        replaceText(dialog.ComboBox1->lineEdit(), "new");
        clickOk(dialog);
    });
    // Fifty entries are the limit. The new comment goes to the end and "0", the first, gives way,
    // so the entries run from "1" to "49" and then "new", with the count still 50.
    QStringList expected = fifty.mid(1);
    expected << "new";
    QCOMPARE(historyOf(state), expected);
    QCOMPARE(state.historyCount, 50);
    QCOMPARE(rowsOf(state.table), QStringList{"12:00|new|60秒"});
}

void Unit2Test::waveDashIsStoredAsShiftJis()
{
    SettingsState state;
    runAddFlow(state, [](TForm2 &dialog) {
        replaceText(dialog.ComboBox1->lineEdit(), QStringLiteral("9時\u301C"));
        clickOk(dialog);
    });
    // Five bytes: 9 as it is, then 8E 9E for 時 and 81 60 for the wave dash. The cell and the
    // history entry must hold the same ones.
    const QByteArray expected("9\x8E\x9E\x81\x60");
    QCOMPARE(bytes(state.table.cell(1, ReminderTable::CommentCell)), expected);
    QCOMPARE(bytes(state.history.back()), expected);
}

void Unit2Test::storedCells_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("notice");

    QTest::newRow("hour alone kept as typed") << "9" << "60" << QStringLiteral("9||60秒") << false;
    // The time is checked but stored as typed: neither the pm nor the single-digit minute is
    // rewritten.
    QTest::newRow("time not reformatted") << "pm 1:5" << "60" << QStringLiteral("pm 1:5||60秒") << false;
    QTest::newRow("empty seconds") << "12:00" << "" << QStringLiteral("12:00||∞") << false;
    QTest::newRow("zero") << "12:00" << "0" << QStringLiteral("12:00||∞") << false;
    QTest::newRow("five") << "12:00" << "5" << QStringLiteral("12:00||5秒") << true;
    // OK accepts seconds written with a fraction or an exponent, but the cell keeps a number only
    // when it is written as a whole one. 5.5, 60.0 and 6e1 all end up as ∞, and 5.5 still raises
    // the notice on the way.
    QTest::newRow("five and a half") << "12:00" << "5.5" << QStringLiteral("12:00||∞") << true;
    QTest::newRow("fraction zero") << "12:00" << "60.0" << QStringLiteral("12:00||∞") << false;
    QTest::newRow("exponent") << "12:00" << "6e1" << QStringLiteral("12:00||∞") << false;
    // A blank after the digits turns the duration into ∞. One before them does not, and it is kept
    // in the cell in front of the 60.
    QTest::newRow("trailing blank") << "12:00" << "60 " << QStringLiteral("12:00||∞") << false;
    QTest::newRow("leading blank") << "12:00" << " 60" << QStringLiteral("12:00|| 60秒") << false;
    QTest::newRow("large") << "12:00" << "86400" << QStringLiteral("12:00||86400秒") << false;
}

void Unit2Test::storedCells()
{
    QFETCH(QString, time);
    QFETCH(QString, seconds);
    QFETCH(QString, row);
    QFETCH(bool, notice);

    SettingsState state;
    runAddFlow(state, [&](TForm2 &dialog) {
        dialog.Edit1->setText(time);
        dialog.Edit2->setText(seconds);
        clickOk(dialog);
    });
    // The comment field is left at its hint, so the middle cell is empty in each expected row.
    QCOMPARE(rowsOf(state.table), QStringList{row});
    QCOMPARE(shownTexts(), notice ? QStringList{kShortNotice} : QStringList());
}

void Unit2Test::tableIsSortedAfterEachAdd()
{
    SettingsState state;
    addRow(state.table, "12:00", "A");
    addRow(state.table, "pm 6:00", "B");
    addRow(state.table, "12:00:00", "C");
    // Row 2 holds "B" at this point; the last check of the test looks at where the current row
    // ends up.
    state.table.setCurrentRow(2);
    // Each round opens a new dialog on the table the round before left, so the sort runs three
    // times in a row.
    for (const QString &time : {QStringLiteral("9:00"), QStringLiteral("12:00"), QStringLiteral("23:59")}) {
        runAddFlow(state, [&](TForm2 &dialog) {
            dialog.Edit1->setText(time);
            replaceText(dialog.ComboBox1->lineEdit(), "new " + time);
            clickOk(dialog);
        });
    }
    // The order follows the times and not their texts: pm 6:00 counts as 18:00 and comes before
    // 23:59. 12:00 and 12:00:00 are the same time, so "A" and "C" keep their order and the
    // reminder added later comes after both.
    QCOMPARE(rowsOf(state.table), QStringList({"9:00|new 9:00|60秒", "12:00|A|60秒", "12:00:00|C|60秒",
                                               "12:00|new 12:00|60秒", "pm 6:00|B|60秒",
                                               "23:59|new 23:59|60秒"}));
    // The current row keeps its number and does not follow its reminder: row 2 was "B" before and
    // is "A" now.
    QCOMPARE(state.table.currentRow(), 2);
}

void Unit2Test::firstReminderGoesIntoRowOne()
{
    SettingsState state;
    runAddFlow(state, [](TForm2 &dialog) { clickOk(dialog); });
    // Row 0 and the one reminder: the blank row 1 is filled, not pushed down by a new row.
    QCOMPARE(state.table.rowCount(), 2);
    QCOMPARE(rowsOf(state.table), QStringList{"12:00||60秒"});
}

void Unit2Test::unparsableRowStopsTheSortButTheAddStands()
{
    SettingsState state = stateWithHistory({"a"});
    addRow(state.table, "12:00", "A");
    // "noon" is no time the sort can read, so the sort started by the next add has to fail on this
    // row.
    addRow(state.table, "noon", "B");
    QByteArray failedText;
    try {
        // The error leaves RunAddFlow as an exception and passes through runAddFlow too, so that
        // helper's own closing checks do not run here.
        runAddFlow(state, [](TForm2 &dialog) {
            dialog.Edit1->setText("9:00");
            replaceText(dialog.ComboBox1->lineEdit(), "t");
            clickOk(dialog);
        });
    } catch (const ConversionError &error) {
        failedText = bytes(error.text());
    }
    // The text stays empty if nothing is thrown, so this check also proves that the error came,
    // and that it carries the offending cell.
    QCOMPARE(failedText, QByteArray("noon"));
    // The new 9:00 is stored but stays last, and the rows before it keep their places: a failed
    // sort moves nothing. The comment has reached the history as well.
    QCOMPARE(rowsOf(state.table), QStringList({"12:00|A|60秒", "noon|B|60秒", "9:00|t|60秒"}));
    QCOMPARE(historyOf(state), QStringList({"a", "t"}));
}

QTEST_MAIN(Unit2Test)
#include "unit2_test.moc"
