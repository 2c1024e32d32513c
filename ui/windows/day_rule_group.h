#pragma once

#include <QGroupBox>
#include <array>
#include <cstdint>

#include "calendar_date.h"
#include "day_rule.h"

class QCheckBox;
class QDateEdit;

// The add and edit dialogs' group "鳴らす日": the seven weekday boxes "月" to "日", "祝日は休む",
// and "日付指定" with its date field (a calendar drop-down). While 日付指定 is checked the weekday
// boxes are disabled, and while it is not the date field is. The group only shows a rule and
// reads one back; the rule's meaning is the model's (DayRule). Its controls follow one another
// in the tab order 月 … 日, 祝日は休む, 日付指定, date; the dialog chains the group after its own
// controls through firstInTabOrder() and lastInTabOrder(). Laid out at a fixed size (kSize) for
// the dialog's fixed layout.
class DayRuleGroup : public QGroupBox {
    Q_OBJECT

public:
    static constexpr QSize kSize{240, 92};

    // Shows a new reminder's rule: every weekday checked, 祝日は休む and 日付指定 unchecked.
    explicit DayRuleGroup(QWidget *parent = nullptr);

    // Shows `rule`; the date field shows the rule's date, or `suggestedDate` (the date of the
    // reminder's next moment) when the rule has none.
    void showRule(const DayRule &rule, CalendarDate suggestedDate);

    // The rule the controls give, on `base`: its weekdays, 祝日は休む and date replaced, its off and
    // skip kept as they were (the dialog does not show them). With 日付指定 unchecked the rule has
    // no date.
    DayRule ruleOn(const DayRule &base) const;

    // What OK must tell instead of closing the dialog, or an empty text when the rule can be
    // taken: "鳴らす曜日を選んでください。" with no weekday checked and 日付指定 unchecked; "その日時は
    // 過ぎています。" when the date's moment at `reminderTimeMs` after midnight is before now
    // (`nowMs` after midnight on `today`, all local).
    QString problem(std::int64_t reminderTimeMs, CalendarDate today, std::int64_t nowMs) const;

    QWidget *firstInTabOrder() const;
    QWidget *lastInTabOrder() const;

private:
    void createControls();
    void describeControls();
    void followDateChoice();
    CalendarDate shownDate() const;

    std::array<QCheckBox *, 7> weekdayBoxes_{};
    QCheckBox *restsOnHolidaysBox_ = nullptr;
    QCheckBox *datedBox_ = nullptr;
    QDateEdit *dateField_ = nullptr;
};
