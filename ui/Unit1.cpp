#include "Unit1.h"

#include "add_reminder_dialog.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QWindow>
#include <limits>

#include "alarm_countdown.h"
#include "alarm_texts.h"
#include "alert_sound.h"
#include "clock.h"
#include "message_box.h"
#include "reminder_grid_model.h"
#include "second_ticker.h"
#include "shift_jis_text.h"
#include "system_time_locale.h"
#include "tray_icon.h"
#include "whole_number.h"

TForm1 *Form1 = nullptr;

namespace {

constexpr int kOuterWidth = 343;
constexpr int kFullOuterHeight = 444;
constexpr int kCompactOuterHeight = 185;
constexpr int kPanelHeight = 153;
constexpr int kGridRowHeight = 24;
const QPoint kWindowPosition(214, 125);
// Pointer offset of the notification menu: it opens left of and above the pointer.
const QPoint kTrayMenuOffset(70, 10);
// The frame the window was laid out for (the 337-pixel panel spans the client area of a 343-pixel
// window; the 153-pixel panel fills a 185-pixel one). Used until the window system tells the real one.
const QMargins kDesignFrameMargins(3, 29, 3, 3);

const QString kOffsetMessage = QStringLiteral("表示時刻のオフセット値が不正です。正の整数を半角で入力してください。");
const QString kCloseMessage = QStringLiteral(
    "この操作ではアプリケーションを最小化してタスクトレイに格納する\r\n"
    "だけでアプリケーションは終了されません。\r\n"
    "アプリケーションを終了するには「終了」ボタンを押してください。");
const QString kQuitQuestion = QStringLiteral(
    "設定を変更している場合、変更分は保存されません。\r\nこのままアプリケーションを終了させますか");

QFont FormFont(int pixelSize, bool bold = false)
{
    QFont font;
    // The face the layout was drawn with first; then proportional Japanese Gothic faces that
    // Linux desktops carry, so that kana and kanji never fall back to a face without them.
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, QPoint at)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(at);
    label->adjustSize();
    return label;
}

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    return button;
}

std::int64_t MsSinceMidnight(const QDateTime &moment) { return moment.time().msecsSinceStartOfDay(); }

}  // namespace

TForm1::TForm1(QString exeDir, const Clock &clock, AlertSound &alertSound, TrayIcon &trayIcon, QWidget *parent)
    : QWidget(parent, Qt::Window),
      exeDir_(std::move(exeDir)),
      clock_(clock),
      alertSound_(alertSound),
      trayIcon_(trayIcon),
      timeLocale_(TimeLocaleOf(QLocale::system())),
      frameMargins_(kDesignFrameMargins)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Brantel"));
    setFont(FormFont(12));

    createFullLayout();
    createAlarmPanel();
    createTrayMenu();
    createTimers();
    setTabOrder();

    setTitleBarButtons(true);
    holdOuterSize(kFullOuterHeight);
    // The window appears on the screen the user works on, at the same place on it.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        designPosition_ = screen->geometry().topLeft() + kWindowPosition;
        move(*designPosition_);
    }

    winId();  // the window handle carries the stacking and title-bar changes from here on
    windowHandle()->installEventFilter(this);

    connect(&trayIcon_, &TrayIcon::leftPressed, this, &TForm1::Show1Click);
    connect(&trayIcon_, &TrayIcon::rightPressed, this, &TForm1::openTrayMenu);

    runReporting([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    // The grid reads the table, which goes before the widgets do: let go of it first.
    StringGrid1->setModel(nullptr);
}

void TForm1::createFullLayout()
{
    gridModel_ = new ReminderGridModel(state_.table, this);
    StringGrid1 = new QTableView(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(12, 128, 310, 233);
    StringGrid1->setModel(gridModel_);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A range of rows may be highlighted; the commands work on the current row alone.
    StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StringGrid1->setShowGrid(true);
    StringGrid1->setWordWrap(false);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    StringGrid1->horizontalHeader()->setFixedHeight(kGridRowHeight);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->horizontalHeader()->setHighlightSections(false);
    StringGrid1->horizontalHeader()->setSectionsClickable(false);
    connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid()) state_.table.setCurrentRow(current.row() + 1);
            });

    Button1 = MakeButton(this, "Button1", QStringLiteral("時刻追加"), {96, 96, 73, 23});
    Button2 = MakeButton(this, "Button2", QStringLiteral("時刻削除"), {200, 96, 73, 25});
    Label1 = MakeLabel(this, "Label1", QStringLiteral("表示時刻のオフセット"), {8, 8});

    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 32, 49, 20);
    // Offsets are typed in half-width digits: keep the Japanese input converter out of this field.
    Edit1->setAttribute(Qt::WA_InputMethodEnabled, false);
    Edit1->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhPreferNumbers);

    Label2 = MakeLabel(this, "Label2", QStringLiteral("分"), {64, 36});

    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(88, 24, 97, 33);
    radioGroup1Items_ = new QButtonGroup(RadioGroup1);
    const QString items[] = {QStringLiteral("前"), QStringLiteral("後")};
    for (int i = 0; i < 2; ++i) {
        auto *item = new QRadioButton(items[i], RadioGroup1);
        item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        item->setGeometry(8 + i * 44, 8, 40, 17);
        radioGroup1Items_->addButton(item, i);
    }
    radioGroup1Items_->button(0)->setChecked(true);

    Label3 = MakeLabel(this, "Label3", QStringLiteral("に表示"), {192, 36});

    CheckBox1 = new QCheckBox(QStringLiteral("メッセージ表示時にBeep音を鳴らす"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(8, 64, 233, 17);

    Label4 = MakeLabel(this, "Label4", QStringLiteral("時刻設定"), {8, 104});

    Button3 = MakeButton(this, "Button3", QStringLiteral("設定反映"), {10, 376, 89, 25});
    Button4 = MakeButton(this, "Button4", QStringLiteral("キャンセル"), {122, 376, 89, 25});
    Button5 = MakeButton(this, "Button5", QStringLiteral("終了"), {234, 376, 89, 25});
    for (QPushButton *button : {Button3, Button4, Button5}) button->setFont(FormFont(16));
    Button3->setDefault(true);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
}

void TForm1::createAlarmPanel()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, kOuterWidth - kDesignFrameMargins.left() - kDesignFrameMargins.right(), kPanelHeight);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setAutoFillBackground(true);
    Panel1->setFont(FormFont(16));

    Label5 = MakeLabel(Panel1, "Label5", QStringLiteral("設定時刻"), {8, 8});
    Label6 = MakeLabel(Panel1, "Label6", QString(), {8, 24});
    Label7 = MakeLabel(Panel1, "Label7", QStringLiteral("現在時刻"), {112, 8});
    Label8 = MakeLabel(Panel1, "Label8", QString(), {112, 24});
    Label9 = MakeLabel(Panel1, "Label9", QStringLiteral("コメント"), {8, 52});

    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 72, 305, 41);
    Memo1->setFont(FormFont(19, true));
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::NoTextInteraction);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->document()->setDocumentMargin(0);
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Base, memoPalette.color(QPalette::Button));
    Memo1->setPalette(memoPalette);
    Memo1->viewport()->setCursor(Qt::ArrowCursor);

    Label10 = MakeLabel(Panel1, "Label10", QStringLiteral("クリックすると閉じます！"), {88, 124});

    // A click anywhere on the panel dismisses the pop-up, whichever of its parts is hit.
    for (QWidget *part : std::initializer_list<QWidget *>{Panel1, Label5, Label6, Label7, Label8, Label9, Memo1,
                                                           Memo1->viewport(), Label10}) {
        part->installEventFilter(this);
    }
    Panel1->hide();
}

void TForm1::createTrayMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Show1 = PopupMenu1->addAction(QStringLiteral("表示"));
    Show1->setObjectName(QStringLiteral("Show1"));
    Exit1 = PopupMenu1->addAction(QStringLiteral("終了"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    connect(Show1, &QAction::triggered, this, &TForm1::Show1Click);
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
}

void TForm1::createTimers()
{
    Timer1 = new AlarmCountdown(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &AlarmCountdown::timeout, this, &TForm1::Timer1Timer);
    // A clock that was set, or a time zone that changed, moves the wall-clock moment of the
    // pending alarm: choose it again from what the last reload loaded.
    connect(Timer1, &AlarmCountdown::clockChanged, this, [this] {
        if (hasLoaded_ && Timer1->isActive()) scheduleAlarm();
    });

    Timer2 = new SecondTicker(clock_, this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    connect(Timer2, &SecondTicker::tick, this, &TForm1::Timer2Timer);
}

void TForm1::setTabOrder()
{
    QWidget *const order[] = {StringGrid1, Button2, Button1, Edit1, radioGroup1Items_->button(0),
                              radioGroup1Items_->button(1), Button3, CheckBox1, Button4, Button5};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
    StringGrid1->setFocus();
}

void TForm1::ShowAtStartUp()
{
    // Withdrawn into the notification area, or already on the task bar for want of one.
    if (isVisible() || trayIcon_.isShown()) return;
    // No settings file: the full layout. A start-up reload that failed: the task bar, since
    // without the icon there would be no way back.
    if (lastReloadFoundFile_) {
        showMinimisedOnTaskBar();
    } else {
        setWindowStateQuietly(Qt::WindowNoState);
        show();
    }
}

void TForm1::FormCreate()
{
    state_.table.setCell(0, ReminderTable::TimeCell, sjis::kHeaderTime);
    state_.table.setCell(0, ReminderTable::CommentCell, sjis::kHeaderComment);
    state_.table.setCell(0, ReminderTable::DurationCell, sjis::kHeaderDuration);
    StringGrid1->setColumnWidth(0, 55);
    StringGrid1->setColumnWidth(1, 176);
    StringGrid1->setColumnWidth(2, 55);
    refreshGrid();

    const QString path = exeDir_ + QStringLiteral("Timer.ini");
    lastReloadFoundFile_ = QFileInfo(path).isFile();
    if (!lastReloadFoundFile_) {
        setWindowStateQuietly(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        return;
    }

    copyControlsToState();
    const LoadResult loaded = loadSettingsFile(QFile::encodeName(path).toStdString(), state_, timeLocale_);
    copyStateToControls();
    refreshGrid();
    lastLoad_ = loaded;
    loadedDirectionIndex_ = state_.directionIndex;
    hasLoaded_ = true;
    beepOnAlarm_ = loaded.beepOnAlarm;

    scheduleAlarm();
    // Minimising and withdrawing are one step here: a hidden window needs no minimised state,
    // and setting one would only come back later from the window system.
    ToTaskTray();
}

void TForm1::scheduleAlarm()
{
    const QDateTime now = clock_.now();
    schedule_ = scheduleNextAlarm(lastLoad_.loadedTimes, lastLoad_.offsetMinutes, loadedDirectionIndex_,
                                  MsSinceMidnight(now));
    if (schedule_.alarmRow == 0) {
        Timer1->stop();
        return;
    }
    Timer1->start(AlarmCountdown::deadlineFor(now, schedule_.daysAhead, schedule_.momentMs));
}

void TForm1::copyControlsToState()
{
    // The offset has passed ErrCheck or comes from the file, so it always has a Shift-JIS form.
    if (const auto offset = ToShiftJis(Edit1->text())) state_.offsetText = *offset;
    state_.directionIndex = radioGroup1Items_->checkedId() == 1 ? 1 : 0;
    state_.beepChecked = CheckBox1->isChecked();
}

void TForm1::copyStateToControls()
{
    Edit1->setText(FromShiftJis(state_.offsetText));
    radioGroup1Items_->button(state_.directionIndex == 1 ? 1 : 0)->setChecked(true);
    CheckBox1->setChecked(state_.beepChecked);
}

void TForm1::refreshGrid()
{
    gridModel_->tableReplaced();
    StringGrid1->setCurrentIndex(gridModel_->index(state_.table.currentRow() - 1, 0));
}

bool TForm1::ErrCheck()
{
    const auto text = ToShiftJis(Edit1->text());
    // The magnitude of the lowest 32-bit number has no 32-bit value, so it is refused as well.
    if (!text || !isWholeNumber(*text) || readWholeNumber(*text, 0) == std::numeric_limits<std::int32_t>::min()) {
        MessageBox::showMessage(this, kOffsetMessage);
        return false;
    }
    const std::int32_t offset = readWholeNumber(*text, 0);
    if (offset < 0) {
        radioGroup1Items_->button(0)->setChecked(true);
        Edit1->setText(QString::number(-offset));
    }
    return true;
}

void TForm1::Button1Click()
{
    // A sort that meets an unparsable time is reported after the new row and history stand.
    runReporting([this] { addReminder(this, state_, timeLocale_); });
    refreshGrid();
}

void TForm1::Button2Click()
{
    state_.table.deleteCurrentRow();
    refreshGrid();
}

bool TForm1::Button3Click()
{
    if (!ErrCheck()) return false;
    return runReporting([this] {
        copyControlsToState();
        saveSettingsFile(QFile::encodeName(exeDir_ + QStringLiteral("Timer.ini")).toStdString(), state_);
        FormCreate();
    });
}

void TForm1::Button4Click()
{
    runReporting([this] { FormCreate(); });
}

void TForm1::Button5Click()
{
    if (!MessageBox::confirm(this, kQuitQuestion)) return;
    quitRequested_ = true;
    close();
}

void TForm1::Exit1Click()
{
    quitRequested_ = true;
    close();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (quitRequested_) {
        trayIcon_.remove();
        event->accept();
        emit programEnding();
        return;
    }
    // The close box and Alt+F4 end up here; only a quit command may close the window.
    event->ignore();
    HandleSysCommand(SystemCommand::Close);
}

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A hidden window is not minimised by the user, whatever the window system reports for it
    // while it withdraws.
    if (event->type() != QEvent::WindowStateChange || !isVisible()) return;
    // The window system reports back the states this program set as well; only a state that
    // differs from the one asked for is the user's doing.
    const Qt::WindowStates actual = windowState() & (Qt::WindowMinimized | Qt::WindowMaximized);
    if (actual == intendedState_) return;
    const bool minimisedByUser = (actual & Qt::WindowMinimized) && !(intendedState_ & Qt::WindowMinimized);
    intendedState_ = actual;
    if (minimisedByUser) {
        // The minimise box. Handled after the state change has been delivered, since the handling
        // may show boxes and hide this window.
        QMetaObject::invokeMethod(this, [this] { HandleSysCommand(SystemCommand::Minimize); }, Qt::QueuedConnection);
    }
}

void TForm1::HandleSysCommand(SystemCommand command)
{
    // The pop-up asks for no title-bar buttons, but some window managers draw them anyway (and
    // Alt+F4 works regardless): closing or minimising the pop-up dismisses it, as a click does,
    // rather than saving the settings underneath it.
    if (popupShown_) {
        Panel1Click();
        return;
    }
    if (!ErrCheck()) return;
    if (command == SystemCommand::Close) MessageBox::showMessage(this, kCloseMessage);
    // A failed Apply leaves the window as the user had it, on screen.
    if (!Button3Click() && command == SystemCommand::Minimize) {
        setWindowStateQuietly(windowState() & ~Qt::WindowMinimized);
    }
}

void TForm1::ToTaskTray()
{
    if (trayIcon_.isAvailable()) {
        hide();
    } else {
        // Hiding without a notification area would leave no way back: stay on the task bar, in
        // the full layout, since there is no icon to bring that back from.
        showFullLayout();
        showMinimisedOnTaskBar();
    }
    // Without a notification area the icon still docks as soon as one appears.
    trayIcon_.add();
}

void TForm1::showMinimisedOnTaskBar()
{
    if (isVisible()) {
        setWindowStateQuietly(windowState() | Qt::WindowMinimized);
        return;
    }
    // Window managers (openbox among them) ignore a minimise asked for before they have taken
    // the window on: show it, and minimise it once it is on screen.
    setWindowStateQuietly(windowState() & ~Qt::WindowMinimized);
    minimiseWhenExposed_ = true;
    show();
}

void TForm1::openTrayMenu() { PopupMenu1->popup(QCursor::pos() - kTrayMenuOffset); }

void TForm1::Show1Click()
{
    minimiseWhenExposed_ = false;
    showFullLayout();
    trayIcon_.remove();
    setWindowStateQuietly(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    show();
    raise();
    activateWindow();
}

void TForm1::showFullLayout()
{
    holdOuterSize(kFullOuterHeight);
    setTitleBarButtons(true);
    Panel1->hide();
    compactLayout_ = false;
}

void TForm1::showCompactLayout()
{
    minimiseWhenExposed_ = false;
    holdOuterSize(kCompactOuterHeight);
    Panel1->show();
    Panel1->raise();
    setStaysOnTop(true);
    setTitleBarButtons(false);
    compactLayout_ = true;
}

void TForm1::Timer1Timer()
{
    Timer1->stop();
    TimeOfDay time = 0;
    try {
        time = parseTime(state_.table.cell(schedule_.alarmRow, ReminderTable::TimeCell), timeLocale_);
    } catch (const Failure &failure) {
        trayIcon_.remove();
        MessageBox::showError(this, FromShiftJis(failure.message()));
        return;
    }

    Label6->setText(FromShiftJis(reminderTimeText(time)));
    Label6->adjustSize();
    Memo1->setPlainText(ShownStartOf(state_.table.cell(schedule_.alarmRow, ReminderTable::CommentCell)));
    autoCloseSeconds_ =
        ReminderTable::autoCloseSecondsOf(state_.table.cell(schedule_.alarmRow, ReminderTable::DurationCell));
    elapsedTicks_ = 0;
    Label8->setText(FromShiftJis(clockText(MsSinceMidnight(clock_.now()))));
    Label8->adjustSize();

    showCompactLayout();
    popupShown_ = true;
    setWindowStateQuietly(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // Taking the icon out of the notification area costs a few milliseconds of round trips with
    // the window system; the pop-up's window is asked for first so that it comes on time.
    trayIcon_.remove();

    if (beepOnAlarm_) alertSound_.play();
    Timer2->start();
}

void TForm1::Timer2Timer()
{
    Label8->setText(FromShiftJis(clockText(MsSinceMidnight(clock_.now()))));
    Label8->adjustSize();
    if (elapsedTicks_ >= autoCloseSeconds_ && autoCloseSeconds_ > 0) Panel1Click();
    if (elapsedTicks_ < std::numeric_limits<std::int32_t>::max()) ++elapsedTicks_;
}

void TForm1::Panel1Click()
{
    setStaysOnTop(false);
    Timer2->stop();
    popupShown_ = false;
    runReporting([this] { FormCreate(); });
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle()) {
        if (event->type() == QEvent::Expose && windowHandle()->isExposed()) {
            followWindowFrame();
            if (minimiseWhenExposed_) {
                minimiseWhenExposed_ = false;
                QMetaObject::invokeMethod(
                    this, [this] { setWindowStateQuietly(windowState() | Qt::WindowMinimized); },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && Panel1->isVisible()) {
        Panel1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the focused button, or else the default button "設定反映" while it is on screen.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !compactLayout_) {
        if (auto *focused = qobject_cast<QPushButton *>(focusWidget())) {
            focused->click();
        } else {
            Button3->click();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TForm1::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::WinIdChange:
        followWindowFrame();
        break;
    case QEvent::Resize:
        // The panel covers the client area of the compact layout, whatever height the window
        // manager's frame leaves it.
        if (Panel1) Panel1->resize(width(), std::max(kPanelHeight, height()));
        break;
    default:
        break;
    }
    return handled;
}

void TForm1::followWindowFrame()
{
    // The window manager's frame is known only once it has taken the window on, which may first
    // happen when a reminder rings: the size constraints hold the outer size, so they follow it.
    // A window that is withdrawn again loses its frame, and the last one seen stays in force.
    if (!windowHandle()) return;
    const QMargins margins = windowHandle()->frameMargins();
    if (margins.isNull() || margins == frameMargins_) return;
    frameMargins_ = margins;
    holdOuterSize(heldOuterHeight_);
    // The window was placed before its frame was known, so the window manager may have put the
    // client area, not the frame, at the window's place; put the frame there. Only the first
    // time: afterwards the window is where the user left it.
    if (designPosition_) {
        move(*designPosition_);
        designPosition_.reset();
    }
}

void TForm1::holdOuterSize(int outerHeight)
{
    heldOuterHeight_ = outerHeight;
    setFixedSize(kOuterWidth - frameMargins_.left() - frameMargins_.right(),
                 outerHeight - frameMargins_.top() - frameMargins_.bottom());
}

void TForm1::setTitleBarButtons(bool withSystemMenu)
{
    // Never maximised; the system menu brings the close and minimise boxes with it.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (withSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    if (QWindow *window = windowHandle()) {
        // Through the window handle: QWidget::setWindowFlags would recreate a visible window.
        window->setFlags(flags | (window->flags() & Qt::WindowStaysOnTopHint));
        overrideWindowFlags(window->flags());
    } else {
        setWindowFlags(flags);
    }
}

void TForm1::setStaysOnTop(bool onTop)
{
    if (QWindow *window = windowHandle()) {
        window->setFlag(Qt::WindowStaysOnTopHint, onTop);
        overrideWindowFlags(window->flags());
    }
}

void TForm1::setWindowStateQuietly(Qt::WindowStates state)
{
    intendedState_ = state & (Qt::WindowMinimized | Qt::WindowMaximized);
    setWindowState(state);
}

bool TForm1::runReporting(const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const Failure &failure) {
        MessageBox::showError(this, FromShiftJis(failure.message()));
    } catch (const std::exception &failure) {
        MessageBox::showError(this, QString::fromLocal8Bit(failure.what()));
    }
    return false;
}
