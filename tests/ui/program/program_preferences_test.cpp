// What the program keeps beside Timer.ini, in effect: the file read at the start and written only
// at an OK that changed something, the sound it chooses, and the word of a sound that could not
// be played, waiting in the icon's tip until the dialog shows it.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "fake_tray_icon.h"
#include "program/program_preferences.h"
#include "program_fakes.h"
#include "windows/message_box.h"

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The settings dialog while it is up, modal.
PreferencesDialog *OpenDialog() { return qobject_cast<PreferencesDialog *>(QApplication::activeModalWidget()); }

}  // namespace

class ProgramPreferencesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void withoutTheFileTheBellAndNoFile();
    void theFileChoosesTheSound();
    void okSavesWhatChangedAndPutsItIntoEffect();
    void cancelOrNothingChangedWritesNothing();
    void aSoundThatFailedWaitsInTheTipUntilTheDialogShowsIt();
    void aFileThatCannotBeReadIsToldAndNeverReplaced();

private:
    // Opens the dialog and, once it is up, runs `inside` on it.
    void withDialog(ProgramPreferences &preferences, const std::function<void(PreferencesDialog &)> &inside);
    QString path() const { return folder_->filePath(QStringLiteral("brantel.conf")); }

    std::unique_ptr<QTemporaryDir> folder_;
    // The program's files in that folder.
    std::unique_ptr<SettingsStore> store_;
    RecordingAlertSound sound_;
    FakeTrayIcon tray_;
};

void ProgramPreferencesTest::init()
{
    folder_ = std::make_unique<QTemporaryDir>();
    store_ = std::make_unique<SettingsStore>(QFile::encodeName(folder_->path() + QLatin1Char('/')).toStdString());
    sound_.setChoice({});
    tray_.notice.clear();
    MessageBox::setAnsweringInAdvance(true);
    MessageBox::takeShown();
}

void ProgramPreferencesTest::withDialog(ProgramPreferences &preferences,
                                        const std::function<void(PreferencesDialog &)> &inside)
{
    bool ran = false;
    QTimer::singleShot(0, this, [&] {
        PreferencesDialog *dialog = OpenDialog();
        if (!dialog) return;
        inside(*dialog);
        ran = true;
        // A check that failed inside leaves the dialog up: it must not wait for ever.
        if (dialog->isVisible()) dialog->reject();
    });
    preferences.openDialog(nullptr);
    QVERIFY(ran);
    QVERIFY(!OpenDialog());
}

void ProgramPreferencesTest::withoutTheFileTheBellAndNoFile()
{
    ProgramPreferences preferences(*store_, sound_, tray_);
    preferences.load();
    QCOMPARE(int(sound_.choice().kind), int(AlertSound::Choice::Kind::Bell));
    QCOMPARE(sound_.choice().repeat, false);
    QCOMPARE(sound_.choice().volume, 100);
    QVERIFY(tray_.notice.isEmpty());
    QVERIFY(!QFile::exists(path()));
}

void ProgramPreferencesTest::theFileChoosesTheSound()
{
    WriteAll(path(), "brantel.conf 1\nsound=file\nsound-file=/x/\xe9\x88\xb4.ogg\nkeep-ringing=yes\nvolume=30\n");
    ProgramPreferences preferences(*store_, sound_, tray_);
    preferences.load();
    QCOMPARE(int(sound_.choice().kind), int(AlertSound::Choice::Kind::File));
    QCOMPARE(sound_.choice().file, QStringLiteral("/x/鈴.ogg"));
    QCOMPARE(sound_.choice().repeat, true);
    QCOMPARE(sound_.choice().volume, 30);
}

void ProgramPreferencesTest::okSavesWhatChangedAndPutsItIntoEffect()
{
    WriteAll(path(), "brantel.conf 1\nfuture=kept\n");
    ProgramPreferences preferences(*store_, sound_, tray_);
    preferences.load();
    QSignalSpy changed(&preferences, &ProgramPreferences::changed);
    withDialog(preferences, [](PreferencesDialog &dialog) {
        dialog.findChild<QRadioButton *>(QStringLiteral("alarmButton"))->setChecked(true);
        dialog.findChild<QCheckBox *>(QStringLiteral("holdCheckBox"))->setChecked(true);
        dialog.findChild<QRadioButton *>(QStringLiteral("pointerScreenButton"))->setChecked(true);
        dialog.findChild<QPushButton *>(QStringLiteral("previewButton"))->click();
        dialog.findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    });
    QCOMPARE(
        ReadAll(path()),
        QByteArray("brantel.conf 1\nfuture=kept\nsound=alarm\nhold-while-do-not-disturb=yes\npopup-screen=pointer\n"));
    QCOMPARE(int(sound_.choice().kind), int(AlertSound::Choice::Kind::Alarm));
    QCOMPARE(changed.size(), 1);
    QVERIFY(preferences.preferences().holdWhileDoNotDisturb);
    QCOMPARE(int(preferences.preferences().popupScreen), int(PopupScreen::UnderPointer));
    // 試聴 played the dialog's choice, and the sound was stopped as the dialog closed.
    QCOMPARE(sound_.previews.size(), 1);
    QCOMPARE(int(sound_.previews[0].kind), int(AlertSound::Choice::Kind::Alarm));
    QVERIFY(sound_.stops >= 1);
}

void ProgramPreferencesTest::cancelOrNothingChangedWritesNothing()
{
    ProgramPreferences preferences(*store_, sound_, tray_);
    preferences.load();
    withDialog(preferences, [](PreferencesDialog &dialog) {
        dialog.findChild<QRadioButton *>(QStringLiteral("alarmButton"))->setChecked(true);
        dialog.findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    });
    QVERIFY(!QFile::exists(path()));
    withDialog(preferences,
               [](PreferencesDialog &dialog) { dialog.findChild<QPushButton *>(QStringLiteral("okButton"))->click(); });
    QVERIFY(!QFile::exists(path()));
    QCOMPARE(int(sound_.choice().kind), int(AlertSound::Choice::Kind::Bell));
}

void ProgramPreferencesTest::aSoundThatFailedWaitsInTheTipUntilTheDialogShowsIt()
{
    // The real sound, with a file that is gone and a sound library that is not there: the bell
    // stands in, and the failure handler is the one the program installs.
    AlertSound sound("libno-such-sound-library.so.0");
    ProgramPreferences preferences(*store_, sound, tray_);
    WriteAll(path(), "sound=file\nsound-file=/no/such/ring.ogg\n");
    preferences.load();
    sound.play();
    QVERIFY2(tray_.notice.contains(QStringLiteral("/no/such/ring.ogg")), qPrintable(tray_.notice));
    const QString told = tray_.notice;
    QString shown;
    withDialog(preferences, [&](PreferencesDialog &dialog) {
        shown = dialog.findChild<QLabel *>(QStringLiteral("noticeLabel"))->text();
        // Seen now: the tip says it no longer.
        QVERIFY(tray_.notice.isEmpty());
        dialog.reject();
    });
    QCOMPARE(shown, told);
    QVERIFY(tray_.notice.isEmpty());
    // Once: the next dialog has nothing to say.
    withDialog(preferences, [&](PreferencesDialog &dialog) {
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("noticeLabel"))->isHidden());
        dialog.reject();
    });
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void ProgramPreferencesTest::aFileThatCannotBeReadIsToldAndNeverReplaced()
{
    QVERIFY(QDir(folder_->path()).mkdir(QStringLiteral("brantel.conf")));
    ProgramPreferences preferences(*store_, sound_, tray_);
    preferences.load();
    QVERIFY2(tray_.notice.contains(QStringLiteral("brantel.conf")), qPrintable(tray_.notice));
    QCOMPARE(int(sound_.choice().kind), int(AlertSound::Choice::Kind::Bell));
    withDialog(preferences, [](PreferencesDialog &dialog) {
        dialog.findChild<QRadioButton *>(QStringLiteral("alarmButton"))->setChecked(true);
        dialog.findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    });
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(int(shown[0].kind), int(MessageBox::Kind::Error));
    QVERIFY(QFileInfo(path()).isDir());
    QCOMPARE(int(sound_.choice().kind), int(AlertSound::Choice::Kind::Bell));
}

QTEST_MAIN(ProgramPreferencesTest)
#include "program_preferences_test.moc"
