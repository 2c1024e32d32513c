#pragma once

#include <QDateTime>
#include <QDialog>
#include <cstdint>
#include <optional>

#include "comment_history.h"
#include "reminder_table.h"
#include "settings_edits.h"
#include "settings_file.h"
#include "time_of_day.h"

class DayRuleGroup;
class QComboBox;
class QLineEdit;
class QPushButton;

// The add-reminder dialog "時刻追加": the time, comment and display seconds of one new reminder,
// with the comment history to pick from and prune. A new one is made for every add, and for every
// edit of a row, which shows the row in it under "時刻編集".
// Its controls carry object names by role: "timeField", "commentField", "secondsField", "okButton",
// "cancelButton", "deleteEntryButton", and the labels "timeLabel", "commentLabel", "secondsLabel";
// below them, after 項目削除 in the tab order, the group "鳴らす日" ("dayRuleGroup", DayRuleGroup).
class AddReminderDialog : public QDialog {
    Q_OBJECT
public:
    // `locale` gives the separators the OK check reads the time and the seconds with.
    explicit AddReminderDialog(QWidget *owner = nullptr, TimeLocale locale = {});

    // OK: shows every message that applies, in order; closes the dialog as accepted only when
    // the time parses, the seconds read as a number of 0 or more, and the days can be taken (a
    // weekday or a date chosen, and a date whose moment is still to come).
    void confirmEntry();
    // Cancel: closes the dialog, not accepted.
    void cancel();
    // Delete entry: removes the entry picked in the comment list, leaving its text in the field.
    // Does nothing when no entry is picked.
    void deleteCommentEntry();

    // Offers `list` in the comment field, whose text stays the placeholder.
    void setCommentList(CommentList list);
    // Makes this the edit of a row: titled "時刻編集", with the row's time, comment (the placeholder
    // when it has none) and display seconds in the fields. Called after setCommentList().
    void showReminder(const ReminderTable::Row &row);

    // Shows `rule` in the group "鳴らす日", "now" being `now`: the date field offers the date of the
    // reminder's next moment by its time field when the rule has none, and OK checks a date against
    // `now`. Called after showReminder() for an edit; an add that does not call it shows a new
    // reminder's rule and checks against the moment the dialog was made.
    void showDays(const DayRule &rule, const QDateTime &now);
    // The rule the group gives: the one shown, its weekdays, 祝日は休む and date as the group has them.
    DayRule dayRule() const;

    // Whether the user changed a field since it was filled: typed into it, or picked or removed an
    // entry of the comment list. An edit keeps the row's own bytes where nothing was changed.
    bool timeChanged() const { return timeChanged_; }
    bool commentChanged() const { return commentChanged_; }
    bool secondsChanged() const { return secondsChanged_; }

    bool accepted() const { return accepted_; }
    std::int32_t itemCount() const { return comments_.itemCount; }
    const CommentList &commentList() const { return comments_; }
    // The picked entry (unless edited since) and the comment field's text, in the model's bytes.
    CommentChoice commentChoice() const;
    Bytes timeText() const;
    Bytes secondsText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void describeControls();
    void placeOnWorkingScreen(QWidget *owner);

    QLineEdit *timeField_;
    QComboBox *commentField_;
    QLineEdit *secondsField_;
    QPushButton *okButton_;
    QPushButton *cancelButton_;
    QPushButton *deleteEntryButton_;
    DayRuleGroup *dayRuleGroup_;
    DayRule shownRule_;
    QDateTime now_ = QDateTime::currentDateTime();

    TimeLocale locale_;
    bool accepted_ = false;
    // The list the comment field offers, in the model's bytes; its itemCount is the dialog's count.
    CommentList comments_;
    std::optional<std::size_t> pickedEntry_;
    // The bytes of a removed entry while the field still shows it unedited: the field shows only
    // the start of a long entry, decoded, so its text cannot stand for the entry's bytes.
    std::optional<Bytes> removedEntryShown_;
    bool timeChanged_ = false;
    bool commentChanged_ = false;
    bool secondsChanged_ = false;
};

// The add flow behind the main window's "時刻追加": shows a new AddReminderDialog owned by
// `owner` modally, "now" being `now`, and hands what it held as it closed to `edits` (SettingsEdits::finishAdd, which
// may throw ConversionError). The new reminder's identity, or 0 when none was added.
ReminderId addReminder(QWidget *owner, SettingsEdits &edits, const TimeLocale &locale,
                       const QDateTime &now = QDateTime::currentDateTime());

// The edit of `reminder` behind a double-click or F2 on the grid: shows it in a new dialog titled
// "時刻編集", and hands what the dialog held as it closed to `edits` (SettingsEdits::finishEdit).
void editReminder(QWidget *owner, SettingsEdits &edits, ReminderId reminder, const TimeLocale &locale,
                  const QDateTime &now = QDateTime::currentDateTime());
