#include "windows/add_reminder_dialog.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>

#include "placement/outer_size.h"
#include "placement/screen_fit.h"
#include "placement/working_screen.h"
#include "platform/system_time_zone.h"
#include "reminder_table.h"
#include "seconds_text.h"
#include "text/shift_jis_text.h"
#include "text/shift_jis_validator.h"
#include "windows/day_rule_group.h"
#include "windows/focused_button.h"
#include "windows/form_font.h"
#include "windows/message_box.h"
#include "windows/number_field.h"
#include "windows/placed_label.h"
#include "windows/screen_reader_description.h"

namespace {

// The original dialog's size, grown downward by the group "鳴らす日" and a margin below it.
constexpr int kDayRuleGroupTop = 144;
constexpr QSize kOuterSize(260, 180 + DayRuleGroup::kSize.height() + 8);
constexpr QPoint kScreenPosition(617, 136);
// Below this many seconds the pop-up is gone almost before it is read, so the user is told.
constexpr double kShortDisplaySeconds = 10;

QLineEdit *makeNumberField(QWidget *parent, const char *name, const QString &text, int left, int top)
{
    auto *field = new NumberField(text, parent);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(left, top, 49, 20);
    return field;
}

// No button of this dialog is a default button: Enter presses only the button that has the focus.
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

AddReminderDialog::AddReminderDialog(QWidget *owner, TimeLocale locale) : QDialog(owner), locale_(std::move(locale))
{
    setObjectName(QStringLiteral("addReminderDialog"));
    // A title bar without a system menu, minimise, maximise or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("時刻追加"));
    setFont(formFont(12));

    createControls();
    describeControls();
    new OuterSizeHolder(this, kOuterSize);
    placeOnWorkingScreen(owner);

    connect(okButton_, &QPushButton::clicked, this, &AddReminderDialog::confirmEntry);
    connect(cancelButton_, &QPushButton::clicked, this, &AddReminderDialog::cancel);
    connect(deleteEntryButton_, &QPushButton::clicked, this, &AddReminderDialog::deleteCommentEntry);
    connect(commentField_, &QComboBox::activated, this, [this](int index) {
        pickedEntry_ = index >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(index)) : std::nullopt;
        removedEntryShown_.reset();
        commentChanged_ = true;
    });
    // Not the fields' own modified flag: a number field that folds full-width digits sets its
    // text again, which clears it.
    connect(timeField_, &QLineEdit::textEdited, this, [this] { timeChanged_ = true; });
    connect(secondsField_, &QLineEdit::textEdited, this, [this] { secondsChanged_ = true; });
    // Once the user edits the text, it is a typed comment, whatever was picked or removed before.
    connect(commentField_->lineEdit(), &QLineEdit::textEdited, this, [this] {
        pickedEntry_.reset();
        removedEntryShown_.reset();
        commentChanged_ = true;
    });
}

void AddReminderDialog::createControls()
{
    // Made in tab order, so that the focus chain already runs time, comment, seconds, OK, Cancel,
    // delete entry.
    auto *timeLabel = placeLabel(this, "timeLabel", QStringLiteral("時刻(XX:YY)の形式"), {8, 8});
    auto *secondsLabel = placeLabel(this, "secondsLabel", QStringLiteral("表示時間(秒単位)"), {144, 8});
    auto *commentLabel = placeLabel(this, "commentLabel", QStringLiteral("コメント"), {8, 56});
    timeField_ = makeNumberField(this, "timeField", QStringLiteral("12:00"), 8, 24);

    commentField_ = new QComboBox(this);
    commentField_->setObjectName(QStringLiteral("commentField"));
    commentField_->setGeometry(8, 72, 169, 20);
    commentField_->setEditable(true);
    commentField_->setInsertPolicy(QComboBox::NoInsert);
    commentField_->setCompleter(nullptr);
    commentField_->setValidator(new ShiftJisValidator(commentField_));
    commentField_->setEditText(FromShiftJis(kCommentPlaceholder));

    secondsField_ = makeNumberField(this, "secondsField", QStringLiteral("60"), 144, 24);
    okButton_ = makeButton(this, "okButton", QStringLiteral("OK"), QRect(32, 112, 65, 25));
    cancelButton_ = makeButton(this, "cancelButton", QStringLiteral("キャンセル"), QRect(152, 112, 65, 25));
    deleteEntryButton_ = makeButton(this, "deleteEntryButton", QStringLiteral("項目削除"), QRect(184, 68, 57, 25));

    // A screen reader names each field after its label.
    // The days come after every control of the original dialog, below them and after them in
    // the tab order.
    dayRuleGroup_ = new DayRuleGroup(this);
    dayRuleGroup_->move(10, kDayRuleGroupTop);

    timeLabel->setBuddy(timeField_);
    secondsLabel->setBuddy(secondsField_);
    commentLabel->setBuddy(commentField_);

    setTabOrder(timeField_, commentField_);
    setTabOrder(commentField_, secondsField_);
    setTabOrder(secondsField_, okButton_);
    setTabOrder(okButton_, cancelButton_);
    setTabOrder(cancelButton_, deleteEntryButton_);
    setTabOrder(deleteEntryButton_, dayRuleGroup_->firstInTabOrder());
    timeField_->setFocus();
}

// What a screen reader says of each control.
void AddReminderDialog::describeControls()
{
    describe(this, QStringLiteral("時刻追加"), QStringLiteral("新しい時刻を一つ表に追加します。"));
    describe(findChild<QLabel *>(QStringLiteral("timeLabel")), QStringLiteral("時刻(XX:YY)の形式"),
             QStringLiteral("時刻の欄の見出しです。"));
    describe(findChild<QLabel *>(QStringLiteral("secondsLabel")), QStringLiteral("表示時間(秒単位)"),
             QStringLiteral("表示時間の欄の見出しです。"));
    describe(findChild<QLabel *>(QStringLiteral("commentLabel")), QStringLiteral("コメント"),
             QStringLiteral("コメントの欄の見出しです。"));
    describe(timeField_, QStringLiteral("時刻"), QStringLiteral("知らせる時刻を、半角でXX:YYの形式で入力します。"));
    const QString comment = QStringLiteral("コメント");
    const QString commentDescription = QStringLiteral(
        "知らせるときに表示するコメントを入力するか、履歴から選択します。");
    describe(commentField_, comment, commentDescription);
    // The comment list's text field takes the focus on the list's behalf.
    describe(commentField_->lineEdit(), comment, commentDescription);
    describe(secondsField_, QStringLiteral("表示時間(秒単位)"),
             QStringLiteral("知らせる画面を表示しておく秒数を、半角で単位無しの数値で入力します。"
                            "空か0なら、クリックするまで表示します。"));
    describe(okButton_, QStringLiteral("OK"), QStringLiteral("入力した時刻を表に追加して閉じます。"));
    describe(cancelButton_, QStringLiteral("キャンセル"), QStringLiteral("時刻を追加せずに閉じます。"));
    describe(deleteEntryButton_, QStringLiteral("項目削除"),
             QStringLiteral("コメントの履歴から選択中の項目を削除します。"));
}

// The dialog's place is fixed relative to the screen the user works on, pulled back inside that
// screen when it is too small to hold it there.
void AddReminderDialog::placeOnWorkingScreen(QWidget *owner)
{
    const QScreen *screen = workingScreen(owner);
    if (!screen) return;
    const QRect frame(screen->geometry().topLeft() + kScreenPosition, kOuterSize);
    move(fittedFrame(frame, screen->availableGeometry()).topLeft());
}

// Enter presses the focused button, as Space does; with no default button, Enter in a text field
// does nothing. Escape is not Cancel here: only the Cancel button (or closing the window) cancels.
void AddReminderDialog::keyPressEvent(QKeyEvent *event)
{
    if (pressFocusedButton(this, event)) return;
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: event->accept(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void AddReminderDialog::setCommentList(CommentList list)
{
    comments_ = std::move(list);
    pickedEntry_.reset();
    removedEntryShown_.reset();
    commentField_->clear();
    // Only what the field can show is decoded: a damaged Timer.ini may hold entries of megabytes,
    // and decoding them whole would keep the dialog from opening for seconds.
    for (const Bytes &entry : comments_.entries) commentField_->addItem(ShownStartOf(entry));
    // Adding the first entry makes it current and shows it; the field starts from the placeholder.
    commentField_->setCurrentIndex(-1);
    commentField_->setEditText(FromShiftJis(kCommentPlaceholder));
}

void AddReminderDialog::showReminder(const ReminderTable::Row &row)
{
    setWindowTitle(QStringLiteral("時刻編集"));
    describe(this, QStringLiteral("時刻編集"), QStringLiteral("選んだ行の時刻、コメント、表示時間を変更します。"));
    describe(okButton_, QStringLiteral("OK"), QStringLiteral("入力した内容で行を置き換えて閉じます。"));
    describe(cancelButton_, QStringLiteral("キャンセル"), QStringLiteral("行を変更せずに閉じます。"));
    // Filled by the program, not typed: none of the three counts as changed.
    timeField_->setText(ShownStartOf(row[ReminderTable::TimeCell]));
    const Bytes &comment = row[ReminderTable::CommentCell];
    commentField_->setEditText(comment.empty() ? FromShiftJis(kCommentPlaceholder) : ShownStartOf(comment));
    secondsField_->setText(FromShiftJis(ReminderTable::secondsTextFor(row[ReminderTable::DurationCell])));
    timeChanged_ = commentChanged_ = secondsChanged_ = false;
}

void AddReminderDialog::showDays(const DayRule &rule, const QDateTime &now)
{
    shownRule_ = rule;
    now_ = now;
    const std::optional<Bytes> time = ToShiftJis(timeField_->text());
    const std::optional<TimeOfDay> parsed = time ? tryParseTime(*time, locale_) : std::nullopt;
    const std::int64_t timeMs = parsed ? timeOfDayToMilliseconds(*parsed) : 0;
    dayRuleGroup_->showRule(
        rule, firstOpenDay(timeMs, SystemTimeZone::fromQDate(now.date()), now.time().msecsSinceStartOfDay()));
}

DayRule AddReminderDialog::dayRule() const { return dayRuleGroup_->ruleOn(shownRule_); }

void AddReminderDialog::confirmEntry()
{
    bool error = false;
    const std::optional<Bytes> time = ToShiftJis(timeField_->text());
    const std::optional<TimeOfDay> parsed = time ? tryParseTime(*time, locale_) : std::nullopt;
    if (!parsed) {
        MessageBox::showMessage(this, QStringLiteral("時刻が不正です。半角でXX:YYの形式で入力してください。"));
        error = true;
    }
    const std::optional<Bytes> secondsText = ToShiftJis(secondsField_->text());
    const double seconds = secondsText ? readSecondsText(*secondsText, locale_.decimalSeparator) : -1;
    if (seconds < 0) {
        MessageBox::showMessage(this, QStringLiteral("表示時間が不正です。半角で単位無しの数値を入力してください。"));
        error = true;
    }
    if (seconds > 0 && seconds < kShortDisplaySeconds)
        MessageBox::showMessage(this, QStringLiteral("表示時間が非常に短いがＯＫですか。"));
    if (error) return;
    // The days are checked once the time is known: a date's moment is the time on that date.
    const QString daysProblem = dayRuleGroup_->problem(
        timeOfDayToMilliseconds(*parsed), SystemTimeZone::fromQDate(now_.date()), now_.time().msecsSinceStartOfDay());
    if (!daysProblem.isEmpty()) {
        MessageBox::showMessage(this, daysProblem);
        return;
    }
    accepted_ = true;
    accept();
}

void AddReminderDialog::cancel()
{
    accepted_ = false;
    reject();
}

void AddReminderDialog::deleteCommentEntry()
{
    if (!pickedEntry_ || *pickedEntry_ >= comments_.entries.size()) return;
    const std::size_t index = *pickedEntry_;
    const QString shown = commentField_->currentText();
    Bytes removed = comments_.entries[index];
    ::deleteCommentEntry(comments_, index);
    pickedEntry_.reset();
    commentField_->removeItem(static_cast<int>(index));
    // Removing the current entry would show a neighbour's text; the field keeps the removed one's,
    // and until it is edited stands for the removed entry's bytes.
    commentField_->setCurrentIndex(-1);
    commentField_->setEditText(shown);
    removedEntryShown_ = std::move(removed);
    commentChanged_ = true;
}

CommentChoice AddReminderDialog::commentChoice() const
{
    if (removedEntryShown_) return {std::nullopt, *removedEntryShown_};
    // The field's validator admits only text that Shift-JIS can hold, so the conversion succeeds.
    return {pickedEntry_, ToShiftJis(commentField_->currentText()).value_or(Bytes())};
}

// Both texts passed the OK check, which converted them already, when the flow reads them.
Bytes AddReminderDialog::timeText() const { return ToShiftJis(timeField_->text()).value_or(Bytes()); }
Bytes AddReminderDialog::secondsText() const { return ToShiftJis(secondsField_->text()).value_or(Bytes()); }

namespace {

ReminderEntry EntryOf(const AddReminderDialog &dialog)
{
    ReminderEntry entry;
    entry.accepted = dialog.accepted();
    entry.list = dialog.commentList();
    entry.choice = dialog.commentChoice();
    entry.timeText = dialog.timeText();
    entry.secondsText = dialog.secondsText();
    entry.timeChanged = dialog.timeChanged();
    entry.commentChanged = dialog.commentChanged();
    entry.secondsChanged = dialog.secondsChanged();
    entry.rule = dialog.dayRule();
    return entry;
}

}  // namespace

ReminderId addReminder(QWidget *owner, SettingsEdits &edits, const TimeLocale &locale, const QDateTime &now)
{
    QPointer<AddReminderDialog> dialog = new AddReminderDialog(owner, locale);
    // The dialog lives for this one add, and goes even when the sort throws.
    const auto destroy = qScopeGuard([&dialog] { delete dialog.data(); });
    dialog->setCommentList(edits.openAdd());
    dialog->showDays(DayRule(), now);
    dialog->exec();
    if (!dialog) return 0;
    return edits.finishAdd(EntryOf(*dialog), locale);
}

void editReminder(QWidget *owner, SettingsEdits &edits, ReminderId reminder, const TimeLocale &locale,
                  const QDateTime &now)
{
    const std::optional<SettingsEdits::EditSession> session = edits.openEdit(reminder);
    if (!session) return;
    QPointer<AddReminderDialog> dialog = new AddReminderDialog(owner, locale);
    const auto destroy = qScopeGuard([&dialog] { delete dialog.data(); });
    dialog->setCommentList(session->opened);
    dialog->showReminder(session->original);
    dialog->showDays(session->rule, now);
    dialog->exec();
    if (!dialog) return;
    edits.finishEdit(*session, EntryOf(*dialog), locale);
}
