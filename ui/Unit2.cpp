#include "Unit2.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>

#include "message_box.h"
#include "reminder_table.h"
#include "seconds_text.h"
#include "shift_jis_text.h"
#include "shift_jis_validator.h"

namespace {

constexpr int kOuterWidth = 260;
constexpr int kOuterHeight = 180;
constexpr QPoint kScreenPosition(617, 136);
// Below this many seconds the pop-up is gone almost before it is read, so the user is told.
constexpr double kShortDisplaySeconds = 10;

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

// Times and numbers are typed in half-width characters, so the input method stays off here.
QLineEdit *makeNumberField(QWidget *parent, const char *name, const QString &text, int left, int top)
{
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(left, top, 49, 20);
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    field->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    return field;
}

// No button of this dialog is a default button: Enter never stands for OK.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

TForm2::TForm2(QWidget *owner, TimeLocale locale) : QDialog(owner), locale_(std::move(locale))
{
    setObjectName(QStringLiteral("Form2"));
    // A title bar without a system menu, minimise, maximise or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("時刻追加"));
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
    font.setPixelSize(12);
    setFont(font);

    createControls();
    setFixedSize(kOuterWidth, kOuterHeight);
    placeOnOwnerScreen(owner);

    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    connect(ComboBox1, &QComboBox::activated, this, [this](int index) {
        pickedEntry_ = index >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(index)) : std::nullopt;
    });
    // Once the user edits the text, it is a typed comment, whatever was picked before.
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this] { pickedEntry_.reset(); });
}

void TForm2::createControls()
{
    // Made in tab order, so that the focus chain already runs Edit1, ComboBox1, Edit2, Button1,
    // Button2, Button3.
    Label1 = makeLabel(this, "Label1", QStringLiteral("時刻(XX:YY)の形式"), 8, 8);
    Label3 = makeLabel(this, "Label3", QStringLiteral("表示時間(秒単位)"), 144, 8);
    Label2 = makeLabel(this, "Label2", QStringLiteral("コメント"), 8, 56);
    Edit1 = makeNumberField(this, "Edit1", QStringLiteral("12:00"), 8, 24);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(8, 72, 169, 20);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setCompleter(nullptr);
    ComboBox1->setValidator(new ShiftJisValidator(ComboBox1));
    ComboBox1->setEditText(FromShiftJis(kCommentPlaceholder));

    Edit2 = makeNumberField(this, "Edit2", QStringLiteral("60"), 144, 24);
    Button1 = makeButton(this, "Button1", QStringLiteral("OK"), QRect(32, 112, 65, 25));
    Button2 = makeButton(this, "Button2", QStringLiteral("キャンセル"), QRect(152, 112, 65, 25));
    Button3 = makeButton(this, "Button3", QStringLiteral("項目削除"), QRect(184, 68, 57, 25));

    setTabOrder(Edit1, ComboBox1);
    setTabOrder(ComboBox1, Edit2);
    setTabOrder(Edit2, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    Edit1->setFocus();
}

// The dialog's place is fixed relative to the screen the owner is on, pulled back inside that
// screen when it is too small to hold it there.
void TForm2::placeOnOwnerScreen(QWidget *owner)
{
    QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    QPoint position = screen->geometry().topLeft() + kScreenPosition;
    position.setX(std::max(available.left(), std::min(position.x(), available.right() + 1 - kOuterWidth)));
    position.setY(std::max(available.top(), std::min(position.y(), available.bottom() + 1 - kOuterHeight)));
    move(position);
}

// 260 x 180 is the size of the whole window, title bar and frame included. The window manager's
// frame is known only once the window is mapped (and may change when the window is reparented),
// so the client size is worked out again whenever the window is shown or moved.
void TForm2::keepOuterSize()
{
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize client(kOuterWidth - frame.left() - frame.right(), kOuterHeight - frame.top() - frame.bottom());
    if (minimumSize() != client || maximumSize() != client) setFixedSize(client);
}

bool TForm2::event(QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Move) keepOuterSize();
    return QDialog::event(event);
}

// Escape is not Cancel here: only the Cancel button (or closing the window) cancels.
void TForm2::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm2::setCommentList(CommentList list)
{
    comments_ = std::move(list);
    pickedEntry_.reset();
    ComboBox1->clear();
    for (const Bytes &entry : comments_.entries) ComboBox1->addItem(FromShiftJis(entry));
    // Adding the first entry makes it current and shows it; the field starts from the placeholder.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(FromShiftJis(kCommentPlaceholder));
}

void TForm2::Button1Click()
{
    bool error = false;
    const std::optional<Bytes> time = ToShiftJis(Edit1->text());
    if (!time || !tryParseTime(*time, locale_)) {
        MessageBox::showMessage(this, QStringLiteral("時刻が不正です。半角でXX:YYの形式で入力してください。"));
        error = true;
    }
    const std::optional<Bytes> secondsText = ToShiftJis(Edit2->text());
    const double seconds = secondsText ? readSecondsText(*secondsText, locale_.decimalSeparator) : -1;
    if (seconds < 0) {
        MessageBox::showMessage(this, QStringLiteral("表示時間が不正です。半角で単位無しの数値を入力してください。"));
        error = true;
    }
    if (seconds > 0 && seconds < kShortDisplaySeconds)
        MessageBox::showMessage(this, QStringLiteral("表示時間が非常に短いがＯＫですか。"));
    if (error) return;
    Accepted = true;
    accept();
}

void TForm2::Button2Click()
{
    Accepted = false;
    reject();
}

void TForm2::Button3Click()
{
    if (!pickedEntry_) return;
    const QString shown = ComboBox1->currentText();
    const int index = static_cast<int>(*pickedEntry_);
    deleteCommentEntry(comments_, *pickedEntry_);
    pickedEntry_.reset();
    ComboBox1->removeItem(index);
    // Removing the current entry would show a neighbour's text; the field keeps the removed one's.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(shown);
}

CommentChoice TForm2::commentChoice() const
{
    // The field's validator admits only text that Shift-JIS can hold, so the conversion succeeds.
    return {pickedEntry_, ToShiftJis(ComboBox1->currentText()).value_or(Bytes())};
}

// Both texts passed the OK check, which converted them already, when the flow reads them.
Bytes TForm2::timeText() const { return ToShiftJis(Edit1->text()).value_or(Bytes()); }
Bytes TForm2::secondsText() const { return ToShiftJis(Edit2->text()).value_or(Bytes()); }

TForm2 *Form2 = nullptr;

void RunAddFlow(QWidget *owner, SettingsState &state, const TimeLocale &locale)
{
    QPointer<TForm2> dialog = new TForm2(owner, locale);
    // The dialog lives for this one add, and goes even when the sort throws.
    const auto destroy = qScopeGuard([&dialog] { delete dialog.data(); });
    dialog->setCommentList(openCommentList(state.history, state.historyCount));
    dialog->exec();
    if (!dialog) return;

    const bool accepted = dialog->accepted();
    const std::optional<Bytes> comment =
        closeCommentList(dialog->commentList(), accepted, dialog->commentChoice(), state.history, state.historyCount);
    if (!accepted) return;

    ReminderTable &table = state.table;
    const int row = table.placeNewReminder();
    table.setCell(row, ReminderTable::TimeCell, dialog->timeText());
    if (comment) table.setCell(row, ReminderTable::CommentCell, *comment);
    table.setCell(row, ReminderTable::DurationCell, ReminderTable::durationCellFor(dialog->secondsText()));
    table.sortByTime(locale);
}
