// The settings dialog "設定": what it shows at first, how the keyboard goes through it, and what
// it gives back.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>
#include <string>

#include "control_lookup.h"
#include "windows/preferences_dialog.h"

namespace {

QRadioButton *radio(const QWidget &d, const char *name) { return ControlOf<QRadioButton>(d, name); }
QCheckBox *checkBox(const QWidget &d, const char *name) { return ControlOf<QCheckBox>(d, name); }
QPushButton *button(const QWidget &d, const char *name) { return ControlOf<QPushButton>(d, name); }

// Presses `key` on whatever has the keyboard in `dialog`, and says what has it then.
QString press(QDialog &dialog, Qt::Key key)
{
    // Keys go to the focused control as real ones would, or to the dialog when nothing has the
    // focus. The focus is asked for again afterwards because the key may have moved it or closed
    // the dialog; with no focus the name comes back empty.
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : &dialog, key);
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// Every choice away from its default: the sound file `soundFile` at `volume`, played over and
// over, held back while do not disturb, on the screen under the pointer.
Preferences everyChoiceAway(const std::string &soundFile, int volume)
{
    // The keyboard test compares its outcome with this value as a whole, so a choice changed here
    // needs a matching key step there.
    Preferences preferences;
    preferences.sound = AlarmSound::File;
    preferences.soundFile = soundFile;
    preferences.keepRinging = true;
    preferences.volume = volume;
    preferences.holdWhileDoNotDisturb = true;
    preferences.popupScreen = PopupScreen::UnderPointer;
    return preferences;
}

}  // namespace

// Each test builds its own dialog from a Preferences value, acts on its controls, and reads the
// outcome back through preferences(), result() or the preview signal. No state passes from one
// test to the next. Only the tests that press keys show the dialog, since they need a window with
// the focus.
class PreferencesDialogTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheDefaults();
    void showsWhatItIsGiven();
    void everyChoiceByKeyboardAlone();
    void escapeLeavesWithoutAccepting();
    void previewPlaysWhatTheControlsHold();
    void aPathThatIsNoUtf8IsKeptUntilChanged();
};

void PreferencesDialogTest::showsTheDefaults()
{
    // The braces matter: with parentheses this line would declare a function instead of a dialog.
    PreferencesDialog dialog{Preferences()};
    QCOMPARE(dialog.windowTitle(), QStringLiteral("設定"));
    QVERIFY(radio(dialog, "bellButton")->isChecked());
    QCOMPARE(radio(dialog, "bellButton")->text(), QStringLiteral("ベル"));
    QCOMPARE(radio(dialog, "alarmButton")->text(), QStringLiteral("アラーム"));
    QCOMPARE(radio(dialog, "fileButton")->text(), QStringLiteral("ファイル"));
    // The path field and its browse button are usable only while the file sound is chosen, and the
    // bell is chosen here.
    QVERIFY(!ControlOf<QLineEdit>(dialog, "fileField")->isEnabled());
    QVERIFY(!button(dialog, "browseButton")->isEnabled());
    QVERIFY(!checkBox(dialog, "keepRingingCheckBox")->isChecked());
    QCOMPARE(checkBox(dialog, "keepRingingCheckBox")->text(), QStringLiteral("鳴らし続ける"));
    QCOMPARE(ControlOf<QSlider>(dialog, "volumeSlider")->value(), 100);
    QCOMPARE(button(dialog, "previewButton")->text(), QStringLiteral("試聴"));
    QVERIFY(!checkBox(dialog, "holdCheckBox")->isChecked());
    QCOMPARE(checkBox(dialog, "holdCheckBox")->text(), QStringLiteral("通知停止中は表示しない"));
    QVERIFY(radio(dialog, "mainScreenButton")->isChecked());
    QCOMPARE(radio(dialog, "mainScreenButton")->text(), QStringLiteral("メイン画面"));
    QCOMPARE(radio(dialog, "pointerScreenButton")->text(), QStringLiteral("マウスのある画面"));
    // isHidden is asked because this dialog is never shown: isVisible would be false for every
    // control in it, and the check would prove nothing.
    QVERIFY(ControlOf<QLabel>(dialog, "noticeLabel")->isHidden());
    QVERIFY(dialog.preferences() == Preferences());
}

void PreferencesDialogTest::showsWhatItIsGiven()
{
    const Preferences given = everyChoiceAway("/home/me/着信.ogg", 35);
    PreferencesDialog dialog{given};
    QVERIFY(radio(dialog, "fileButton")->isChecked());
    QCOMPARE(ControlOf<QLineEdit>(dialog, "fileField")->text(), QStringLiteral("/home/me/着信.ogg"));
    QVERIFY(ControlOf<QLineEdit>(dialog, "fileField")->isEnabled());
    QCOMPARE(ControlOf<QSlider>(dialog, "volumeSlider")->value(), 35);
    QVERIFY(radio(dialog, "pointerScreenButton")->isChecked());
    // The full round trip: what went in must come out equal, including the choices not checked one
    // by one above.
    QVERIFY(dialog.preferences() == given);
    dialog.showNotice(QStringLiteral("鳴らせませんでした"));
    QVERIFY(!ControlOf<QLabel>(dialog, "noticeLabel")->isHidden());
    QCOMPARE(ControlOf<QLabel>(dialog, "noticeLabel")->text(), QStringLiteral("鳴らせませんでした"));
}

void PreferencesDialogTest::everyChoiceByKeyboardAlone()
{
    PreferencesDialog dialog{Preferences()};
    dialog.show();
    // Focus exists only once the window is active. Before that focusWidget() may be null, and the
    // next line dereferences it.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("bellButton"));
    // The arrows go through the sounds; ファイル opens its field, which Tab reaches next.
    QCOMPARE(press(dialog, Qt::Key_Down), QStringLiteral("alarmButton"));
    // Within a group of radio buttons an arrow key both moves the focus and checks the button it
    // lands on, so no Space is needed.
    QCOMPARE(press(dialog, Qt::Key_Down), QStringLiteral("fileButton"));
    QVERIFY(radio(dialog, "fileButton")->isChecked());
    // Tab passes over disabled controls, so landing here also shows that choosing the file sound
    // enabled the field.
    QCOMPARE(press(dialog, Qt::Key_Tab), QStringLiteral("fileField"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("/tmp/ring.wav"));
    QCOMPARE(press(dialog, Qt::Key_Tab), QStringLiteral("browseButton"));
    QCOMPARE(press(dialog, Qt::Key_Tab), QStringLiteral("keepRingingCheckBox"));
    press(dialog, Qt::Key_Space);
    QCOMPARE(press(dialog, Qt::Key_Tab), QStringLiteral("volumeSlider"));
    // The slider starts at 100, and these two keys together must take off 15 to reach the 85
    // expected below.
    press(dialog, Qt::Key_PageDown);
    press(dialog, Qt::Key_Left);
    QCOMPARE(press(dialog, Qt::Key_Tab), QStringLiteral("previewButton"));
    QCOMPARE(press(dialog, Qt::Key_Tab), QStringLiteral("holdCheckBox"));
    press(dialog, Qt::Key_Space);
    QCOMPARE(press(dialog, Qt::Key_Tab), QStringLiteral("mainScreenButton"));
    // Focus alone is checked here; that the button is also chosen shows in the final comparison.
    QCOMPARE(press(dialog, Qt::Key_Right), QStringLiteral("pointerScreenButton"));
    // Enter is OK.
    press(dialog, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const Preferences expected = everyChoiceAway("/tmp/ring.wav", 85);
    const Preferences seen = dialog.preferences();
    // Compared one by one first, because a failed QCOMPARE prints both values while the whole
    // comparison below only says that something differs.
    QCOMPARE(int(seen.sound), int(expected.sound));
    QCOMPARE(seen.soundFile, expected.soundFile);
    QCOMPARE(seen.volume, expected.volume);
    QVERIFY(seen == expected);
}

void PreferencesDialogTest::escapeLeavesWithoutAccepting()
{
    PreferencesDialog dialog{Preferences()};
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Changes a choice first, so that Escape is tried on a dialog that differs from what it was
    // given.
    press(dialog, Qt::Key_Down);
    press(dialog, Qt::Key_Escape);
    // This check carries the weight: Rejected is also the result of a dialog that was never
    // closed, so the result alone would not show that Escape worked.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void PreferencesDialogTest::previewPlaysWhatTheControlsHold()
{
    PreferencesDialog dialog{Preferences()};
    // The spy must exist before the click, as it records only signals sent after it was made. It
    // keeps the arguments as QVariants, hence the value<Preferences>() below.
    QSignalSpy previews(&dialog, &PreferencesDialog::previewRequested);
    radio(dialog, "alarmButton")->setChecked(true);
    ControlOf<QSlider>(dialog, "volumeSlider")->setValue(20);
    button(dialog, "previewButton")->click();
    QCOMPARE(previews.size(), 1);
    const auto played = previews[0][0].value<Preferences>();
    QCOMPARE(int(played.sound), int(AlarmSound::Alarm));
    QCOMPARE(played.volume, 20);
}

void PreferencesDialogTest::aPathThatIsNoUtf8IsKeptUntilChanged()
{
    Preferences given;
    given.sound = AlarmSound::File;
    // The byte 0x83 cannot begin a UTF-8 character, so decoding this path for display loses bytes
    // that the field's text cannot give back.
    given.soundFile = "/home/me/\x83\x78\x83\x8b.ogg";  // a Shift-JIS name
    PreferencesDialog dialog{given};
    // With the field untouched, the original bytes must come back, not a re-encoding of the text
    // on show.
    QCOMPARE(dialog.preferences().soundFile, given.soundFile);
    // setText emits textChanged but not textEdited, so a dialog listening only for the latter
    // would miss this change. From here on the path is the field's text in UTF-8.
    ControlOf<QLineEdit>(dialog, "fileField")->setText(QStringLiteral("/home/me/ベル.ogg"));
    QCOMPARE(dialog.preferences().soundFile, std::string("/home/me/ベル.ogg"));
}

QTEST_MAIN(PreferencesDialogTest)
#include "preferences_dialog_test.moc"
