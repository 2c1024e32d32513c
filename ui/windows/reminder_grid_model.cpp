/*
 * Answers the grid's requests from a table held by reference, shifting rows by one because table
 * row 0 holds the headings.
 */
#include "windows/reminder_grid_model.h"

#include "text/shift_jis_text.h"

ReminderGridModel::ReminderGridModel(const ReminderTable &table, QObject *parent)
    : QAbstractTableModel(parent), table_(table)
{}

void ReminderGridModel::tableReplaced()
{
    // A reset drops the grid's current index, so the caller sets it again.
    beginResetModel();
    endResetModel();
}

int ReminderGridModel::rowCount(const QModelIndex &parent) const
{
    // A table of 4 rows gives 3 grid rows; cells have no children.
    return parent.isValid() ? 0 : table_.rowCount() - 1;
}

int ReminderGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ReminderTable::kCellCount;
}

QVariant ReminderGridModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const Bytes &cell = table_.cell(index.row() + 1, index.column());
    return ShownStartOf(cell);
}

QVariant ReminderGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return FromShiftJis(table_.cell(0, section));
}
