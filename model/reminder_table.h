#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "reminder_id.h"
#include "sjis.h"
#include "time_of_day.h"

// The user's reminders as the main window's grid shows them: row 0 is the header, rows 1..n the
// reminders, each with a time cell, a comment cell and a display-duration cell, all texts.
// The table never has fewer than two rows; the empty table is the header and one blank row.
//
// A copy shares the rows with the table it was copied from until either of them changes: the
// program keeps the table it loaded for the reminders that ring while the user edits another, and
// so pays for a second table of many rows only once the user has edited one.
//
// Each data row has an identity (reminder_id.h) of its own, which moves with it: a row entering the
// table gets a new one, a sort or a delete moves or drops it, a cell set in place keeps it, and a
// load keeps those of the rows it finds unchanged (carryIdsFrom).
class ReminderTable {
public:
    enum Cell { TimeCell = 0, CommentCell = 1, DurationCell = 2 };
    static constexpr int kCellCount = 3;
    using Row = std::array<Bytes, kCellCount>;

    ReminderTable();
    // A copy is cheap (above); a move is a copy, so that no table is ever left without rows.
    ReminderTable(const ReminderTable &) = default;
    ReminderTable &operator=(const ReminderTable &) = default;

    int rowCount() const { return static_cast<int>(rows_->cells.size()); }
    // Rows leaving the table are discarded, rows entering it are blank; never below 2. When the
    // count drops to the current row or below, the new last row becomes current.
    void setRowCount(int count);
    // Makes room for `count` rows without changing the table, for a caller about to add many.
    void reserveRows(int count);

    // A cell of a row at or beyond the row count reads as the empty text.
    const Bytes &cell(int row, int cell) const;
    void setCell(int row, int cell, Bytes text);

    // The current row is always a data row (1..rowCount-1).
    int currentRow() const { return currentRow_; }
    void setCurrentRow(int row);

    // Whether the table holds any reminder is told by row 1's time cell alone.
    bool holdsReminders() const { return !cell(1, TimeCell).empty(); }

    // The one-line, comma-separated form of a row used by Timer.ini, the delete and the sort.
    // setRowText(r, rowText(r)) leaves every cell exactly as it was.
    Bytes rowText(int row) const;
    // rowText(row) added to the end of `out`, for writing many rows into one text.
    void appendRowText(int row, Bytes &out) const;
    void setRowText(int row, const Bytes &rowText);

    // The row the add flow writes a new reminder into: row 1 of the empty table, otherwise a new
    // blank row at the end. Always the last row.
    int placeNewReminder();

    // Removes the current row; deleting the only reminder leaves the empty table.
    void deleteCurrentRow();

    // Stable sort of the data rows by parsed time. If any time cell does not parse, throws
    // ConversionError for that cell and leaves the table exactly as it was.
    void sortByTime(const TimeLocale &locale);

    // The display-duration cell for the seconds text typed in the add dialog: the text followed by
    // "秒" when it reads as a whole number above 0, "∞" otherwise.
    static Bytes durationCellFor(const Bytes &secondsText);
    // The seconds text that gives `durationCell` back through durationCellFor: the typed seconds of
    // a "秒" cell, the empty text for "∞" and for a cell that durationCellFor never writes.
    static Bytes secondsTextFor(const Bytes &durationCell);
    // The seconds a display-duration cell keeps the pop-up up; 0 or less means until clicked.
    static std::int32_t autoCloseSecondsOf(const Bytes &durationCell);

    // Whether this table and `other` still hold the very same rows, neither changed since one was
    // copied from the other.
    bool sharesRowsWith(const ReminderTable &other) const { return rows_ == other.rows_; }

    // The identity of data row `row`; 0 for the header and beyond the table.
    ReminderId idAt(int row) const;
    // The data row whose identity is `id`; 0 when none is.
    int rowOf(ReminderId id) const;
    // After a load into this table: each data row whose three cells some row of `previous` has too
    // takes that row's identity (among equal rows, the first unmatched one in order); every other
    // row gets a new one. Nothing else changes.
    void carryIdsFrom(const ReminderTable &previous);

private:
    struct Rows {
        std::vector<Row> cells;
        std::vector<ReminderId> ids;  // one per row, 0 for the header
    };
    // The rows, made this table's own first when another table shares them.
    Rows &ownRows();

    std::shared_ptr<Rows> rows_;
    int currentRow_ = 1;
};
