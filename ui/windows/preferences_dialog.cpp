/*
 * Builds the settings dialog in code and carries a Preferences value through it. The constructor
 * creates the controls, fills them from the value it is given and keeps that value in loaded_;
 * preferences() later reads the controls back into a new value. createControls() has to run before
 * setControls(), which writes through the pointers it stores. Nothing is saved or played here: OK
 * and cancel end the dialog, and the preview button emits a signal carrying the choices as they
 * stand.
 */
#include "windows/preferences_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "windows/form_font.h"

namespace {

// Returns the pointer it was given with its type kept, so a control can be created, named and
// stored in one expression.
template <typename Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Decoding can lose information: a byte that is invalid in the file name encoding becomes a
// replacement character, and encoding the text again gives other bytes. preferences() therefore
// compares texts before it encodes one.
QString pathText(const std::string &path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace

PreferencesDialog::PreferencesDialog(const Preferences &preferences, QWidget *owner)
    : QDialog(owner), loaded_(preferences)
{
    setObjectName(QStringLiteral("preferencesDialog"));
    setWindowTitle(QStringLiteral("設定"));
    // Set before the controls exist, because createControls() measures text in the font they
    // inherit from the dialog.
    setFont(formFont(12));
    createControls();
    setControls(preferences);
}

void PreferencesDialog::createControls()
{
    auto *layout = new QVBoxLayout(this);
    noticeLabel_ = named(new QLabel(this), "noticeLabel");
    noticeLabel_->setWordWrap(true);
    // Without this the label would guess the format, and a notice that looks like markup would be
    // rendered as rich text.
    noticeLabel_->setTextFormat(Qt::PlainText);
    noticeLabel_->hide();
    layout->addWidget(noticeLabel_);

    auto *soundBox = named(new QGroupBox(QStringLiteral("通知音"), this), "soundBox");
    auto *soundLayout = new QVBoxLayout(soundBox);
    bellButton_ = named(new QRadioButton(QStringLiteral("ベル"), soundBox), "bellButton");
    alarmButton_ = named(new QRadioButton(QStringLiteral("アラーム"), soundBox), "alarmButton");
    fileButton_ = named(new QRadioButton(QStringLiteral("ファイル"), soundBox), "fileButton");
    // The group is exclusive, so checking one button clears the others; setControls() relies on
    // that and checks just one.
    auto *soundGroup = new QButtonGroup(soundBox);
    for (QRadioButton *button : {bellButton_, alarmButton_, fileButton_}) soundGroup->addButton(button);
    soundLayout->addWidget(bellButton_);
    soundLayout->addWidget(alarmButton_);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(fileButton_);
    fileField_ = named(new QLineEdit(soundBox), "fileField");
    fileField_->setAccessibleName(QStringLiteral("音声ファイル"));
    fileField_->setMinimumWidth(200);
    fileRow->addWidget(fileField_, 1);
    browseButton_ = named(new QPushButton(QStringLiteral("参照…"), soundBox), "browseButton");
    browseButton_->setAccessibleDescription(QStringLiteral("鳴らす音声ファイルを選びます"));
    fileRow->addWidget(browseButton_);
    soundLayout->addLayout(fileRow);
    keepRingingCheckBox_ = named(new QCheckBox(QStringLiteral("鳴らし続ける"), soundBox), "keepRingingCheckBox");
    keepRingingCheckBox_->setAccessibleDescription(QStringLiteral("通知が表示されている間、音を繰り返します"));
    soundLayout->addWidget(keepRingingCheckBox_);
    auto *volumeRow = new QHBoxLayout;
    auto *volumeLabel = named(new QLabel(QStringLiteral("音量"), soundBox), "volumeLabel");
    volumeRow->addWidget(volumeLabel);
    volumeSlider_ = named(new QSlider(Qt::Horizontal, soundBox), "volumeSlider");
    volumeSlider_->setRange(0, Preferences::kFullVolume);
    volumeSlider_->setSingleStep(5);
    volumeSlider_->setPageStep(10);
    volumeSlider_->setAccessibleName(QStringLiteral("音量"));
    volumeLabel->setBuddy(volumeSlider_);
    volumeRow->addWidget(volumeSlider_, 1);
    volumeValue_ = named(new QLabel(soundBox), "volumeValue");
    // Reserves room for the widest value, so the slider beside it keeps its length as the text
    // goes from "5%" to "100%".
    volumeValue_->setMinimumWidth(volumeValue_->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
    volumeRow->addWidget(volumeValue_);
    previewButton_ = named(new QPushButton(QStringLiteral("試聴"), soundBox), "previewButton");
    previewButton_->setAccessibleDescription(QStringLiteral("選んだ音を今いちど鳴らします"));
    volumeRow->addWidget(previewButton_);
    soundLayout->addLayout(volumeRow);
    layout->addWidget(soundBox);

    holdCheckBox_ = named(new QCheckBox(QStringLiteral("通知停止中は表示しない"), this), "holdCheckBox");
    holdCheckBox_->setAccessibleDescription(
        QStringLiteral("デスクトップの通知停止 (おやすみモード) の間は通知を出さず、終わってから表示します"));
    layout->addWidget(holdCheckBox_);

    auto *screenBox = named(new QGroupBox(QStringLiteral("表示する画面"), this), "screenBox");
    auto *screenLayout = new QHBoxLayout(screenBox);
    mainScreenButton_ = named(new QRadioButton(QStringLiteral("メイン画面"), screenBox), "mainScreenButton");
    pointerScreenButton_ = named(new QRadioButton(QStringLiteral("マウスのある画面"), screenBox),
                                 "pointerScreenButton");
    auto *screenGroup = new QButtonGroup(screenBox);
    screenGroup->addButton(mainScreenButton_);
    screenGroup->addButton(pointerScreenButton_);
    screenLayout->addWidget(mainScreenButton_);
    screenLayout->addWidget(pointerScreenButton_);
    layout->addWidget(screenBox);

    auto *buttons = new QDialogButtonBox(this);
    okButton_ = named(buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), "okButton");
    cancelButton_ = named(buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole),
                          "cancelButton");
    // Return pressed in the path field then accepts the dialog.
    okButton_->setDefault(true);
    layout->addWidget(buttons);

    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // toggled also fires when another sound is picked and this button is cleared, so the path
    // controls are switched off as well as on.
    connect(fileButton_, &QRadioButton::toggled, this, &PreferencesDialog::enableFileControls);
    connect(browseButton_, &QPushButton::clicked, this, &PreferencesDialog::chooseFile);
    connect(volumeSlider_, &QSlider::valueChanged, this,
            [this](int value) { volumeValue_->setText(QStringLiteral("%1%").arg(value)); });
    // The controls are read at the moment of the click, so a choice not yet accepted can be heard
    // while the dialog stays open.
    connect(previewButton_, &QPushButton::clicked, this, [this] { emit previewRequested(preferences()); });
}

void PreferencesDialog::setControls(const Preferences &preferences)
{
    switch (preferences.sound) {
    case AlarmSound::Bell: bellButton_->setChecked(true); break;
    case AlarmSound::Alarm: alarmButton_->setChecked(true); break;
    case AlarmSound::File: fileButton_->setChecked(true); break;
    }
    fileField_->setText(pathText(preferences.soundFile));
    keepRingingCheckBox_->setChecked(preferences.keepRinging);
    volumeSlider_->setValue(preferences.volume);
    // valueChanged fires only on a change. A new slider already stands at 0, so a volume of 0
    // would emit nothing and leave the label blank without this line.
    volumeValue_->setText(QStringLiteral("%1%").arg(preferences.volume));
    holdCheckBox_->setChecked(preferences.holdWhileDoNotDisturb);
    (preferences.popupScreen == PopupScreen::UnderPointer ? pointerScreenButton_ : mainScreenButton_)->setChecked(true);
    // With the bell or the alarm chosen, the file button was never checked and toggled has not
    // fired; this call is what disables the path controls then.
    enableFileControls();
}

// The path is returned whichever sound is chosen, so switching to the bell does not lose it. Bell
// is also the result when neither of the other two buttons is checked.
Preferences PreferencesDialog::preferences() const
{
    Preferences p;
    p.sound = fileButton_->isChecked()    ? AlarmSound::File
              : alarmButton_->isChecked() ? AlarmSound::Alarm
                                          : AlarmSound::Bell;
    // The path's own bytes while its text is the one shown: a name that is no UTF-8 survives.
    p.soundFile = fileField_->text() == pathText(loaded_.soundFile)
                      ? loaded_.soundFile
                      : QFile::encodeName(fileField_->text()).toStdString();
    p.keepRinging = keepRingingCheckBox_->isChecked();
    p.volume = volumeSlider_->value();
    p.holdWhileDoNotDisturb = holdCheckBox_->isChecked();
    p.popupScreen = pointerScreenButton_->isChecked() ? PopupScreen::UnderPointer : PopupScreen::Main;
    return p;
}

// An empty notice hides the label, and the layout then gives it no space.
void PreferencesDialog::showNotice(const QString &notice)
{
    noticeLabel_->setText(notice);
    noticeLabel_->setVisible(!notice.isEmpty());
}

// Asks the button itself instead of taking the signal's argument, so setControls() can call it
// directly too. A disabled field keeps its text.
void PreferencesDialog::enableFileControls()
{
    const bool file = fileButton_->isChecked();
    fileField_->setEnabled(file);
    browseButton_->setEnabled(file);
}

void PreferencesDialog::chooseFile()
{
    const QString current = fileField_->text();
    // The chooser starts beside the current file: "/music/bell.ogg" gives "/music". With no path
    // the folder stays empty, since absolutePath() of an empty name would not describe a file the
    // user picked.
    const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString chosen = QFileDialog::getOpenFileName(
        this, QStringLiteral("音声ファイルを選ぶ"), folder,
        QStringLiteral("音声ファイル (*.ogg *.oga *.wav *.flac *.mp3);;すべてのファイル (*)"));
    // A cancelled chooser returns an empty string, and the path already in the field stays.
    if (!chosen.isEmpty()) fileField_->setText(chosen);
}
