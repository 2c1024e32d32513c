/*
 * Answers the grid's questions from the table, the day rules and the "now" last given, composing a
 * cell's text at the moment it is asked for. It holds references, so the table and the days must
 * stay alive while a view uses the model. setNow() announces nothing itself, so call it before
 * tableReplaced(), whose reset makes the view ask again.
 */
#include "windows/reminder_grid_model.h"

#include "text/shift_jis_text.h"

ReminderGridModel::ReminderGridModel(const ReminderTable &table, const ReminderDays &days, TimeLocale locale,
                                     QObject *parent)
    : QAbstractTableModel(parent), table_(table), days_(days), locale_(std::move(locale))
{}

void ReminderGridModel::setNow(CalendarDate today, std::int64_t nowMs)
{
    today_ = today;
    nowMs_ = nowMs;
}

void ReminderGridModel::tableReplaced()
{
    beginResetModel();
    endResetModel();
}

int ReminderGridModel::rowCount(const QModelIndex &parent) const
{
    // A table of four rows gives three here, the header row not counting. Cells have no children.
    return parent.isValid() ? 0 : table_.rowCount() - 1;
}

int ReminderGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ReminderTable::kCellCount;
}

QVariant ReminderGridModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const int row = index.row() + 1;
    const Bytes &cell = table_.cell(row, index.column());
    if (index.column() != ReminderTable::CommentCell || !days_.anyRule()) return ShownStartOf(cell);
    // A time that cannot be read is passed on as no time, and the mark is still asked for.
    const std::optional<TimeOfDay> time = tryParseTime(table_.cell(row, ReminderTable::TimeCell), locale_);
    const Bytes mark = days_.markOf(table_.idAt(row),
                                    time ? std::optional<std::int64_t>(timeOfDayToMilliseconds(*time)) : std::nullopt,
                                    today_, nowMs_);
    return ShownStartOf(cell) + FromShiftJis(mark);
}

QVariant ReminderGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return FromShiftJis(table_.cell(0, section));
}
