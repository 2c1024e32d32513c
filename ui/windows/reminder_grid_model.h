#pragma once

#include <QAbstractTableModel>

#include "reminder_table.h"

// Shows a ReminderTable in the reminder grid: the table's row 0 is the grid's header, its rows 1..n
// are the grid's rows 0..n-1. Cells are decoded from Shift-JIS each time they are shown, so the
// table stays the only store of the reminders; only as much of a cell as the grid can show is
// decoded, never the rest of a huge one. Read-only.
class ReminderGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReminderGridModel(const ReminderTable &table, QObject *parent = nullptr);

    // Call after the table has been changed behind the model's back (load, delete, add).
    void tableReplaced();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const ReminderTable &table_;
};
