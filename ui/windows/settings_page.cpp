/*
 * Shows the settings held by the edits and turns what the user does into commands on them or
 * signals to the owner. A change travels from a control's signal to the edits; refreshControls()
 * and showOffsetAndBeep() copy the other way, with refreshing_ set so that nothing echoes back.
 * The page listens to no signal from the edits, so its own commands on the table or a day rule are
 * followed by refreshControls(). Data rows count from 1, below the header in row 0, while grid
 * rows count from 0, hence the +1 and -1 wherever the two meet.
 */
#include "windows/settings_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <limits>

#include "platform/system_time_zone.h"
#include "program/clock.h"
#include "text/shift_jis_text.h"
#include "whole_number.h"
#include "windows/focused_button.h"
#include "windows/form_font.h"
#include "windows/message_box.h"
#include "windows/number_field.h"
#include "windows/placed_label.h"
#include "windows/reminder_grid_model.h"

namespace {

// Height of the header and of each row. Nine of them, the header and eight reminders, take 216 of
// the grid's 233 pixels.
constexpr int kGridRowHeight = 24;
const QString kOffsetMessage = QStringLiteral("表示時刻のオフセット値が不正です。正の整数を半角で入力してください。");

// The parent owns the button, so nobody deletes it by hand. The name is read as Latin-1; text
// outside that belongs in `text`.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    return button;
}

}  // namespace

SettingsPage::SettingsPage(SettingsEdits &edits, const Clock &clock, TimeLocale locale, QWidget *parent)
    : QWidget(parent), edits_(edits), clock_(clock), locale_(std::move(locale))
{
    setObjectName(QStringLiteral("settingsPage"));
    // Comes first, as the three calls after it use the controls it makes. refreshControls() then
    // fills them with the signals already connected, which is why it needs its guard.
    createControls();
    setTabOrder();
    describeForScreenReaders();
    refreshControls();
}

SettingsPage::~SettingsPage()
{
    // The grid reads the settings' table, which may go before the widgets do: let go of it first.
    grid_->setModel(nullptr);
}

void SettingsPage::createControls()
{
    // The model keeps references to this very table and these days, so the settings must be
    // changed in place for the grid to follow them.
    gridModel_ = new ReminderGridModel(edits_.settings().table, edits_.settings().days, locale_, this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("reminderGrid"));
    grid_->setGeometry(12, 128, 310, 233);
    grid_->setModel(gridModel_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A range of rows may be highlighted; the commands work on the current row alone.
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab leave the grid for the next control; the arrow keys move within it.
    grid_->setTabKeyNavigation(false);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid_->setShowGrid(true);
    grid_->setWordWrap(false);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    grid_->horizontalHeader()->setFixedHeight(kGridRowHeight);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->horizontalHeader()->setSectionsClickable(false);
    // The columns take 55 + 176 + 55 = 286 of the grid's 310 pixels and leave 24 for the frame and
    // the vertical scroll bar. With the horizontal bar switched off, wider columns would run out
    // of sight.
    grid_->setColumnWidth(0, 55);
    grid_->setColumnWidth(1, 176);
    grid_->setColumnWidth(2, 55);
    // Not the grid's `activated`: Enter gives that too, and Enter presses "設定反映". A double-click
    // on the header or below the last row has no index, and gives nothing.
    connect(grid_, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { requestEdit(index.row() + 1); });
    // F2 edits the current row, as it starts an edit in a grid elsewhere; a right click on a row,
    // the menu key and Shift+F10 open the row's menu.
    grid_->installEventFilter(this);
    // Mouse events in a scroll area arrive at its viewport, while the keys go to the grid itself,
    // so both are watched.
    grid_->viewport()->installEventFilter(this);
    // The selection model exists only since setModel(), so this connection has to come after it;
    // another setModel() would bring a new selection model without the connection.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        // A model reset leaves no current row for a moment. Neither that nor the row
        // refreshControls() puts back may be taken for the user's choice.
        if (current.isValid() && !refreshing_) edits_.setCurrentRow(current.row() + 1);
    });

    addButton_ = makeButton(this, "addButton", QStringLiteral("時刻追加"), {96, 96, 73, 23});
    deleteButton_ = makeButton(this, "deleteButton", QStringLiteral("時刻削除"), {200, 96, 73, 25});
    placeLabel(this, "offsetLabel", QStringLiteral("表示時刻のオフセット"), {8, 8});

    offsetField_ = new NumberField(QString(), this);
    offsetField_->setObjectName(QStringLiteral("offsetField"));
    offsetField_->setGeometry(8, 32, 49, 20);
    offsetField_->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhPreferNumbers);

    placeLabel(this, "minutesLabel", QStringLiteral("分"), {64, 36});

    auto *directionBox = new QGroupBox(this);
    directionBox->setObjectName(QStringLiteral("directionBox"));
    directionBox->setGeometry(88, 24, 97, 33);
    beforeButton_ = new QRadioButton(QStringLiteral("前"), directionBox);
    beforeButton_->setObjectName(QStringLiteral("beforeButton"));
    beforeButton_->setGeometry(8, 8, 40, 17);
    afterButton_ = new QRadioButton(QStringLiteral("後"), directionBox);
    afterButton_->setObjectName(QStringLiteral("afterButton"));
    afterButton_->setGeometry(52, 8, 40, 17);
    auto *directionGroup = new QButtonGroup(directionBox);
    directionGroup->addButton(beforeButton_);
    directionGroup->addButton(afterButton_);

    placeLabel(this, "shownLabel", QStringLiteral("に表示"), {192, 36});

    beepCheckBox_ = new QCheckBox(QStringLiteral("メッセージ表示時にBeep音を鳴らす"), this);
    beepCheckBox_->setObjectName(QStringLiteral("beepCheckBox"));
    beepCheckBox_->setGeometry(8, 64, 233, 17);

    // Right of the beep, in the room the layout left there; last in the tab order, so that every
    // control before it keeps its place and its turn.
    preferencesButton_ = makeButton(this, "preferencesButton", QStringLiteral("設定…"), {250, 60, 73, 23});

    placeLabel(this, "reminderTableLabel", QStringLiteral("時刻設定"), {8, 104});

    applyButton_ = makeButton(this, "applyButton", QStringLiteral("設定反映"), {10, 376, 89, 25});
    cancelButton_ = makeButton(this, "cancelButton", QStringLiteral("キャンセル"), {122, 376, 89, 25});
    quitButton_ = makeButton(this, "quitButton", QStringLiteral("終了"), {234, 376, 89, 25});
    for (QPushButton *button : {applyButton_, cancelButton_, quitButton_}) button->setFont(formFont(16));
    // Drawn as the default button; Enter reaches it through keyPressEvent.
    applyButton_->setDefault(true);

    // Each change the user makes goes to the edits as it is made, so that a reload keeps whatever
    // Timer.ini does not give. An offset with a character Shift-JIS lacks is never stored; the
    // offset check refuses it.
    connect(offsetField_, &QLineEdit::textChanged, this, [this](const QString &text) {
        // setText() in showOffsetAndBeep() emits textChanged too; without this check the settings'
        // own text would come back as an edit.
        if (refreshing_) return;
        if (const auto bytes = ToShiftJis(text)) edits_.setOffsetText(*bytes);
    });
    connect(beforeButton_, &QRadioButton::toggled, this, [this](bool checked) {
        // Switching between the two buttons fires toggled on both. Only the one going on sends a
        // command, so one click stores one direction.
        if (checked && !refreshing_) edits_.setDirection(OffsetDirection::Before);
    });
    connect(afterButton_, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked && !refreshing_) edits_.setDirection(OffsetDirection::After);
    });
    connect(beepCheckBox_, &QCheckBox::toggled, this, [this](bool checked) {
        if (!refreshing_) edits_.setBeep(checked);
    });

    connect(addButton_, &QPushButton::clicked, this, &SettingsPage::addRequested);
    connect(deleteButton_, &QPushButton::clicked, this, &SettingsPage::deleteReminder);
    connect(applyButton_, &QPushButton::clicked, this, &SettingsPage::applyRequested);
    connect(cancelButton_, &QPushButton::clicked, this, &SettingsPage::cancelRequested);
    connect(quitButton_, &QPushButton::clicked, this, &SettingsPage::quitRequested);
    connect(preferencesButton_, &QPushButton::clicked, this, &SettingsPage::preferencesRequested);
}

void SettingsPage::setTabOrder()
{
    QWidget *const order[] = {grid_,        deleteButton_, addButton_,    offsetField_, beforeButton_,     afterButton_,
                              applyButton_, beepCheckBox_, cancelButton_, quitButton_,  preferencesButton_};
    // Links each control to the next, ten links for eleven controls; the bound i + 1 keeps order[i
    // + 1] inside the array. The qualified name is needed because this class's own setTabOrder()
    // hides the static one.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) QWidget::setTabOrder(order[i], order[i + 1]);
}

void SettingsPage::describeForScreenReaders()
{
    struct Description {
        QWidget *control;
        QString name;
        QString description;
    };
    // Each entry gives the control, the name to be spoken and what it does. The name of the
    // preferences button leaves out the "…" of its caption.
    const Description descriptions[] = {
        {grid_, QStringLiteral("時刻設定"),
         QStringLiteral(
             "通知する時刻、コメント、表示時間の一覧。上下の矢印キーで行を選び、F2かダブルクリックで行を編集します")},
        {deleteButton_, QStringLiteral("時刻削除"), QStringLiteral("一覧で選んだ行を削除します")},
        {addButton_, QStringLiteral("時刻追加"), QStringLiteral("通知する時刻を追加する画面を開きます")},
        {offsetField_, QStringLiteral("表示時刻のオフセット"),
         QStringLiteral("通知を時刻の何分前または何分後に表示するか、半角の整数で入力します")},
        {beforeButton_, QStringLiteral("前"), QStringLiteral("オフセットの分だけ時刻より前に表示します")},
        {afterButton_, QStringLiteral("後"), QStringLiteral("オフセットの分だけ時刻より後に表示します")},
        {beepCheckBox_, QStringLiteral("メッセージ表示時にBeep音を鳴らす"),
         QStringLiteral("通知を表示するときに音を鳴らします")},
        {applyButton_, QStringLiteral("設定反映"),
         QStringLiteral("設定を保存し、次の通知を準備して通知領域に格納します")},
        {cancelButton_, QStringLiteral("キャンセル"), QStringLiteral("変更を取り消し、保存した設定に戻します")},
        {quitButton_, QStringLiteral("終了"), QStringLiteral("設定を保存せずにアプリケーションを終了します")},
        {preferencesButton_, QStringLiteral("設定"),
         QStringLiteral("通知音、通知停止中の扱い、表示する画面を設定する画面を開きます")},
    };
    for (const Description &d : descriptions) {
        d.control->setAccessibleName(d.name);
        d.control->setAccessibleDescription(d.description);
    }
}

void SettingsPage::focusFirstControl() { grid_->setFocus(); }

void SettingsPage::refreshControls()
{
    // Must run before the flag is set below, because it clears the flag as it ends. Called later,
    // it would leave the grid's reset unguarded.
    showOffsetAndBeep();
    refreshing_ = true;
    // Read once, so that the day and the time belong to the same moment even when midnight falls
    // between the two uses.
    const QDateTime now = clock_.now();
    gridModel_->setNow(SystemTimeZone::fromQDate(now.date()), now.time().msecsSinceStartOfDay());
    gridModel_->tableReplaced();
    // The reset dropped the grid's current row, so it is set again from the table: data row 3 is
    // grid row 2. A row the grid does not have gives an invalid index, which leaves no row
    // current.
    grid_->setCurrentIndex(gridModel_->index(edits_.settings().table.currentRow() - 1, 0));
    refreshing_ = false;
}

void SettingsPage::showOffsetAndBeep()
{
    const Settings &settings = edits_.settings();
    refreshing_ = true;
    // Setting text or a check mark emits the same signals as the user's own change, so all three
    // settings are shown between raising and lowering the flag.
    offsetField_->setText(FromShiftJis(settings.offsetText));
    (settings.direction == OffsetDirection::After ? afterButton_ : beforeButton_)->setChecked(true);
    beepCheckBox_->setChecked(settings.beepOnAlarm);
    refreshing_ = false;
}

bool SettingsPage::checkOffset()
{
    // Takes the field's text, not the stored offset, because text that cannot be converted never
    // reached the edits. It is then null, and the condition tests that before reading it.
    const auto text = ToShiftJis(offsetField_->text());
    // The magnitude of the lowest 32-bit number has no 32-bit value, so it is refused as well.
    if (!text || !isWholeNumber(*text) || readWholeNumber(*text, 0) == std::numeric_limits<std::int32_t>::min()) {
        MessageBox::showMessage(this, kOffsetMessage);
        // The refused text stays in the field for the user to correct.
        return false;
    }
    const std::int32_t offset = readWholeNumber(*text, 0);
    // For "-5" the edits receive -5 and hold the positive form afterwards; the field and the
    // direction buttons still show the old state until they are set again. Zero and positive
    // offsets pass unchanged.
    if (offset < 0) {
        edits_.makeOffsetPositive(offset);
        showOffsetAndBeep();
    }
    return true;
}

void SettingsPage::deleteReminder()
{
    edits_.deleteCurrentReminder();
    // The model does not notice that a row has gone; the reset gives the grid its new row count
    // and current row.
    refreshControls();
}

// The double-click, F2 and the menu's "編集" all meet here, so the canEdit() check holds for each of
// them. `row` is a data row, and the signal carries the reminder's id instead of it.
void SettingsPage::requestEdit(int row)
{
    const ReminderId reminder = edits_.settings().table.idAt(row);
    if (edits_.canEdit(reminder)) emit editRequested(reminder);
}

CalendarDate SettingsPage::firstOpenDayOf(int row) const
{
    const QDateTime now = clock_.now();
    const std::optional<TimeOfDay> time = tryParseTime(edits_.settings().table.cell(row, ReminderTable::TimeCell),
                                                       locale_);
    // The time goes in as milliseconds after midnight, 9:00 as 32,400,000. A cell that cannot be
    // read as a time counts as midnight, 0.
    return firstOpenDay(time ? timeOfDayToMilliseconds(*time) : 0, SystemTimeZone::fromQDate(now.date()),
                        now.time().msecsSinceStartOfDay());
}

void SettingsPage::openRowMenu(int row, const QPoint &globalPos)
{
    const ReminderId reminder = edits_.settings().table.idAt(row);
    if (!edits_.canEdit(reminder)) return;
    // Worked out once, before the menu opens, and used for both the check mark and the toggle. The
    // choice thus applies to the day the menu showed, however long it stayed open.
    const CalendarDate firstOpen = firstOpenDayOf(row);
    // A reference into the settings, read only before exec(): that call runs an event loop, in
    // which other events can be handled.
    const DayRule &rule = edits_.settings().days.ruleOf(reminder);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("rowMenu"));
    QAction *edit = menu.addAction(QStringLiteral("編集"));
    edit->setObjectName(QStringLiteral("editAction"));
    QAction *skip = menu.addAction(QStringLiteral("次回は鳴らさない"));
    skip->setObjectName(QStringLiteral("skipNextAction"));
    skip->setCheckable(true);
    // Set before the enabled state, which reads it back: a skip that already holds stays
    // selectable so that it can be undone.
    skip->setChecked(rule.skipHolds(firstOpen));
    // Nothing to skip while the reminder never rings again.
    skip->setEnabled(skip->isChecked() || (!rule.isOff() && !rule.isDone(firstOpen)));
    QAction *off = menu.addAction(QStringLiteral("鳴らさない"));
    off->setObjectName(QStringLiteral("offAction"));
    off->setCheckable(true);
    off->setChecked(rule.isOff());
    // Null when the menu is closed without a choice, which matches none of the branches below.
    QAction *chosen = menu.exec(globalPos);
    if (chosen == edit) {
        requestEdit(row);
    } else if (chosen == skip) {
        // The edits do the toggling from their own rule; the check mark Qt flips on the action
        // goes away with the menu. The refresh then updates the mark beside the comment.
        edits_.toggleSkipNext(reminder, firstOpen, holidays_);
        refreshControls();
    } else if (chosen == off) {
        edits_.toggleOff(reminder);
        refreshControls();
    }
}

void SettingsPage::openCurrentRowMenu()
{
    const int row = edits_.settings().table.currentRow();
    // visualRect() is in the viewport's coordinates, so the viewport must do the mapping. Mapped
    // from the grid, the point would lie too high by the height of the header.
    openRowMenu(row, grid_->viewport()->mapToGlobal(grid_->visualRect(gridModel_->index(row - 1, 1)).center()));
}

bool SettingsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu && (watched == grid_ || watched == grid_->viewport())) {
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        // An event from the keyboard, or one sent to the grid and not its viewport, does not point
        // at a row, so the current row is used.
        if (menuEvent->reason() != QContextMenuEvent::Mouse || watched != grid_->viewport()) {
            openCurrentRowMenu();
            return true;
        }
        // The row under the pointer becomes current, as a left click would make it.
        const QModelIndex index = grid_->indexAt(menuEvent->pos());
        // A click below the last row opens nothing and leaves the current row alone; it still
        // counts as handled.
        if (!index.isValid()) return true;
        // Fires currentRowChanged, so the edits know the new current row before the menu opens.
        grid_->setCurrentIndex(index);
        openRowMenu(index.row() + 1, menuEvent->globalPos());
        return true;
    }
    // The modifiers are compared for equality, so Ctrl+Shift+F10 is not taken and goes on to the
    // grid.
    if (watched == grid_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F10 &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::ShiftModifier) {
        openCurrentRowMenu();
        return true;
    }
    if (watched == grid_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2 &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        // Uses the table's current row, which follows the grid's through currentRowChanged. F2
        // together with a modifier does not come here.
        requestEdit(edits_.settings().table.currentRow());
        return true;
    }
    // Whatever was not handled above goes on to the grid or its viewport as usual.
    return QWidget::eventFilter(watched, event);
}

void SettingsPage::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the focused button, or else the default button "設定反映".
    if (pressFocusedButton(this, event)) return;
    // Key_Return is the main key and Key_Enter the one on the number pad. click() takes the same
    // path as the mouse, through the button's clicked signal to applyRequested().
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        applyButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}
