/*
 * Holds the rows and a parallel list of their identities behind one pointer that copies of a table
 * share. Code that changes rows first calls ownRows, which clones them if another table still
 * holds them, so an edit never shows through in a copy. Both lists must grow, shrink and move
 * together, since a row's index is the only link between its cells and its identity. Text passes
 * between a row and its one-line form through appendRowText and SplitRowText, which mirror each
 * other's quoting.
 */
#include "reminder_table.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <unordered_map>

#include "whole_number.h"

namespace {

bool NeedsQuotes(const Bytes &text)
{
    // The unsigned byte keeps Shift-JIS lead bytes, negative as a signed char, from counting as
    // control characters. Trail bytes start at 0x40, so none can pass for a space, a quote or a
    // comma. A NUL does count, as it would end the text if written unquoted.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b <= 32 || c == '"' || c == ',';
    });
}

bool IsSkippable(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 1 && b <= 32;
}

// Reads the row-text fields. A NUL outside quotes ends the text, as it ends a C string: it
// cannot start or continue an unquoted field, and treating it otherwise would never advance.
std::vector<Bytes> SplitRowText(const Bytes &text)
{
    std::vector<Bytes> fields;
    std::size_t pos = 0;
    const std::size_t end = text.size();
    auto skip = [&] {
        while (pos < end && IsSkippable(text[pos])) ++pos;
    };
    skip();
    while (pos < end && text[pos] != '\0') {
        Bytes field;
        if (text[pos] == '"') {
            ++pos;
            bool closed = false;
            while (pos < end) {
                const std::size_t quote = text.find('"', pos);
                if (quote == Bytes::npos) break;
                field.append(text, pos, quote - pos);
                // A doubled quote stands for one quote and the field goes on: "a""b" in quotes
                // reads as a, a quote, then b. A single quote closes the field.
                if (quote + 1 < end && text[quote + 1] == '"') {
                    field += '"';
                    pos = quote + 2;
                } else {
                    pos = quote + 1;
                    closed = true;
                    break;
                }
            }
            if (!closed) {
                // No closing quote: the field runs to the end of the text less its last character.
                field.append(text, pos, Bytes::npos);
                field = sjis::withoutLastCharacter(field);
                pos = end;
            }
        } else {
            const std::size_t start = pos;
            while (pos < end && text[pos] != ',' && static_cast<unsigned char>(text[pos]) > 32) ++pos;
            field.assign(text, start, pos - start);
        }
        fields.push_back(std::move(field));
        skip();
        // The comma is optional between fields, so spaces alone also separate them. A comma that
        // is the text's last byte still announces an empty field: "a," gives two fields, and ",,"
        // gives three, which is how a blank row is written.
        if (pos < end && text[pos] == ',') {
            if (pos == end - 1) fields.emplace_back();
            ++pos;
            skip();
        }
    }
    return fields;
}

const Bytes kEmpty;

// Identities are never reused while the program runs.
ReminderId NewId()
{
    // Counting starts at 1, which leaves 0 free to mean no reminder.
    static ReminderId last = 0;
    return ++last;
}

// Lets whole rows be keys of the map in carryIdsFrom. Multiplying before each mix makes the order
// of the cells count; a collision costs only time, as the map still compares the rows themselves.
struct RowHash {
    std::size_t operator()(const ReminderTable::Row &row) const
    {
        std::size_t hash = 0;
        for (const Bytes &cell : row) hash = hash * 1'000'003 ^ std::hash<Bytes>()(cell);
        return hash;
    }
};

}  // namespace

ReminderTable::ReminderTable() : rows_(std::make_shared<Rows>())
{
    rows_->cells.resize(2);
    rows_->cells[0] = {sjis::kHeaderTime, sjis::kHeaderComment, sjis::kHeaderDuration};
    rows_->ids = {0, NewId()};
}

ReminderTable::Rows &ReminderTable::ownRows()
{
    // The clone leaves the other tables on the old rows, so a cell reference taken before this
    // call may point into rows this table no longer uses.
    if (rows_.use_count() > 1) rows_ = std::make_shared<Rows>(*rows_);
    return *rows_;
}

void ReminderTable::reserveRows(int count)
{
    // Room can only be reserved in rows of its own, so a shared table is cloned here although no
    // cell changes.
    Rows &rows = ownRows();
    rows.cells.reserve(static_cast<std::size_t>(std::max(count, 0)));
    rows.ids.reserve(static_cast<std::size_t>(std::max(count, 0)));
}

void ReminderTable::setRowCount(int count)
{
    const auto wanted = static_cast<std::size_t>(std::max(count, 2));
    // An unchanged count leaves shared rows shared.
    if (wanted != rows_->cells.size()) {
        Rows &rows = ownRows();
        rows.cells.resize(wanted);
        while (rows.ids.size() > wanted) rows.ids.pop_back();
        while (rows.ids.size() < wanted) rows.ids.push_back(NewId());
    }
    if (currentRow_ >= rowCount()) currentRow_ = rowCount() - 1;
}

const Bytes &ReminderTable::cell(int row, int cell) const
{
    if (row < 0 || row >= rowCount() || cell < 0 || cell >= kCellCount) return kEmpty;
    return rows_->cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(cell)];
}

ReminderId ReminderTable::idAt(int row) const
{
    if (row < 1 || row >= rowCount()) return 0;
    return rows_->ids[static_cast<std::size_t>(row)];
}

int ReminderTable::rowOf(ReminderId id) const
{
    // The search below starts after the header, whose identity is 0 too; a result of 0 therefore
    // always means not found.
    if (id == 0) return 0;
    const auto &ids = rows_->ids;
    const auto found = std::find(ids.begin() + 1, ids.end(), id);
    return found == ids.end() ? 0 : static_cast<int>(found - ids.begin());
}

void ReminderTable::carryIdsFrom(const ReminderTable &previous)
{
    // Shared rows already carry the same identities.
    if (sharesRowsWith(previous)) return;
    // The rows of `previous` by their cells, each list in row order and used up from its front.
    std::unordered_map<Row, std::vector<std::size_t>, RowHash> byCells;
    const auto &before = previous.rows_->cells;
    byCells.reserve(before.size());
    // Runs from the last row down to row 1, leaving out the header, so that the back of each list
    // is its earliest row. Equal rows 2 and 5 are stored as 5, 2 and handed out as 2, then 5, with
    // a cheap pop_back.
    for (std::size_t r = before.size(); r-- > 1;) byCells[before[r]].push_back(r);
    Rows &rows = ownRows();
    for (std::size_t r = 1; r < rows.cells.size(); ++r) {
        const auto found = byCells.find(rows.cells[r]);
        // A used-up list counts as no match: if one old row now appears twice, the second gets a
        // new identity, and no two rows share one.
        if (found == byCells.end() || found->second.empty()) {
            rows.ids[r] = NewId();
            continue;
        }
        rows.ids[r] = previous.rows_->ids[found->second.back()];
        found->second.pop_back();
    }
}

void ReminderTable::setCell(int row, int cell, Bytes text)
{
    if (row < 0 || cell < 0 || cell >= kCellCount) return;
    if (row >= rowCount()) setRowCount(row + 1);
    // Setting a cell to what it holds is no change: the rows stay shared.
    if (this->cell(row, cell) == text) return;
    ownRows().cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(cell)] = std::move(text);
}

// The upper bound is at least 1, because the table keeps two rows or more.
void ReminderTable::setCurrentRow(int row) { currentRow_ = std::clamp(row, 1, rowCount() - 1); }

Bytes ReminderTable::rowText(int row) const
{
    Bytes text;
    appendRowText(row, text);
    return text;
}

void ReminderTable::appendRowText(int row, Bytes &out) const
{
    for (int c = 0; c < kCellCount; ++c) {
        if (c > 0) out += ',';
        const Bytes &value = cell(row, c);
        if (!NeedsQuotes(value)) {
            out += value;
            continue;
        }
        out += '"';
        std::size_t pos = 0;
        // Each pass copies up to and including a quote and then adds a second one, the pair
        // SplitRowText reads back as one.
        for (std::size_t quote; (quote = value.find('"', pos)) != Bytes::npos; pos = quote + 1) {
            out.append(value, pos, quote + 1 - pos);
            out += '"';
        }
        out.append(value, pos, Bytes::npos);
        out += '"';
    }
}

void ReminderTable::setRowText(int row, const Bytes &rowText)
{
    if (row < 0) return;
    if (row >= rowCount()) setRowCount(row + 1);
    Row &target = ownRows().cells[static_cast<std::size_t>(row)];
    // Cleared first, so that fields the text lacks come out blank; fields past the third are
    // dropped. The row keeps its identity.
    target = Row{};
    std::vector<Bytes> fields = SplitRowText(rowText);
    for (std::size_t i = 0; i < fields.size() && i < target.size(); ++i) target[i] = std::move(fields[i]);
}

int ReminderTable::placeNewReminder()
{
    // Only a lone data row with an empty time cell is reused, and its identity with it. With more
    // rows, a blank time in row 1 does not make the table empty.
    if (rowCount() > 2 || holdsReminders()) setRowCount(rowCount() + 1);
    return rowCount() - 1;
}

void ReminderTable::deleteCurrentRow()
{
    const int row = currentRow_;
    if (row <= 0 || row >= rowCount()) return;
    Rows &rows = ownRows();
    rows.cells.erase(rows.cells.begin() + row);
    rows.ids.erase(rows.ids.begin() + row);
    // Restores the two-row minimum with a blank row, whose new identity keeps the deleted
    // reminder's from coming back to life.
    if (rowCount() < 2) {
        rows.cells.emplace_back();
        rows.ids.push_back(NewId());
    }
    // The index stays, so the following row becomes current; after deleting the last row, the one
    // before it does.
    if (currentRow_ >= rowCount()) currentRow_ = rowCount() - 1;
}

void ReminderTable::sortByTime(const TimeLocale &locale)
{
    const int dataRows = rowCount() - 1;
    if (dataRows <= 1) return;
    // All times are parsed before any row moves, so a ConversionError leaves the table whole, and
    // the comparisons need no parsing. A single data row has returned already, unparsed.
    std::vector<std::int64_t> times(static_cast<std::size_t>(dataRows));
    for (int i = 0; i < dataRows; ++i)
        times[static_cast<std::size_t>(i)] = timeOfDayToMilliseconds(parseTime(cell(i + 1, TimeCell), locale));

    std::vector<std::size_t> order(times.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return times[a] < times[b]; });

    // Move the rows into their places in the table itself, one cycle of the order at a time: a
    // second table of every row would be allocated, filled and freed at each sort.
    Rows &all = ownRows();
    std::vector<Row> &rows = all.cells;
    std::vector<ReminderId> &ids = all.ids;
    // order[i] is the data row that belongs in place i, counted from 0, hence the + 1 for the
    // header. Times 30, 10, 20 give the order 1, 2, 0: 30 is held, 10 moves to place 0, 20 to
    // place 1, and the held 30 fills place 2.
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) continue;
        Row held = std::move(rows[start + 1]);
        const ReminderId heldId = ids[start + 1];
        std::size_t to = start;
        for (;;) {
            const std::size_t from = order[to];
            // Marks the place as done, so the outer loop does not walk the same cycle again.
            order[to] = to;
            if (from == start) {
                rows[to + 1] = std::move(held);
                ids[to + 1] = heldId;
                break;
            }
            rows[to + 1] = std::move(rows[from + 1]);
            ids[to + 1] = ids[from + 1];
            to = from;
        }
    }
}

Bytes ReminderTable::durationCellFor(const Bytes &secondsText)
{
    return readWholeNumber(secondsText, 0) > 0 ? secondsText + sjis::kSecondsMark : sjis::kInfinityMark;
}

Bytes ReminderTable::secondsTextFor(const Bytes &durationCell)
{
    const Bytes &mark = sjis::kSecondsMark;
    // A cell that is only the mark has no seconds and is turned away here too.
    if (durationCell.size() <= mark.size() ||
        durationCell.compare(durationCell.size() - mark.size(), mark.size(), mark) != 0)
        return {};
    Bytes seconds = durationCell.substr(0, durationCell.size() - mark.size());
    // "0秒" or "abc秒", written by hand, would come back as "∞": they are not the add's seconds.
    return durationCellFor(seconds) == durationCell ? seconds : Bytes();
}

std::int32_t ReminderTable::autoCloseSecondsOf(const Bytes &durationCell)
{
    // The last character is the mark, so "90秒" reads as 90.
    return readWholeNumber(sjis::withoutLastCharacter(durationCell), 0);
}
