#pragma once

#include <QAbstractTableModel>

#include "calendar_date.h"
#include "reminder_days.h"
#include "reminder_table.h"
#include "time_of_day.h"

// Shows a ReminderTable in the reminder grid: the table's row 0 is the grid's header, its rows 1..n
// are the grid's rows 0..n-1. Cells are decoded from Shift-JIS each time they are shown, so the
// table stays the only store of the reminders; only as much of a cell as the grid can show is
// decoded, never the rest of a huge one. A reminder whose days are not every day shows its rule's
// mark after its comment ("〔月〜金・祝休〕"), in the text a screen reader reads too. Read-only.
class ReminderGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ReminderGridModel(const ReminderTable &table, const ReminderDays &days, TimeLocale locale,
                      QObject *parent = nullptr);

    // "Now" for the marks (a date passed shows "〔済〕"): `nowMs` after midnight on `today`.
    void setNow(CalendarDate today, std::int64_t nowMs);

    // Call after the table has been changed behind the model's back (load, delete, add).
    void tableReplaced();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const ReminderTable &table_;
    const ReminderDays &days_;
    TimeLocale locale_;
    CalendarDate today_;
    std::int64_t nowMs_ = 0;
};
