// The row text must carry any three cells unchanged, whatever bytes they hold: the delete and
// the sort move rows through it, and Timer.ini stores it. Any text at all, read as a row text,
// must give cells that survive a second trip.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "reminder_table.h"

namespace {

// Cuts the input into three cells: the first two bytes give the lengths of the first two cells,
// the rest of the input is the third.
ReminderTable::Row CellsFrom(const std::uint8_t *data, std::size_t size)
{
    ReminderTable::Row cells;
    if (size < 2) return cells;
    std::string rest(reinterpret_cast<const char *>(data) + 2, size - 2);
    std::size_t length = data[0] % (rest.size() + 1);
    cells[0] = rest.substr(0, length);
    rest.erase(0, length);
    length = data[1] % (rest.size() + 1);
    cells[1] = rest.substr(0, length);
    cells[2] = rest.substr(length);
    return cells;
}

ReminderTable::Row CellsOf(const ReminderTable &table, int row)
{
    return {table.cell(row, 0), table.cell(row, 1), table.cell(row, 2)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ReminderTable table;
    table.setRowCount(4);

    const ReminderTable::Row cells = CellsFrom(data, size);
    for (int c = 0; c < ReminderTable::kCellCount; ++c) table.setCell(1, c, cells[static_cast<std::size_t>(c)]);
    const Bytes rowText = table.rowText(1);
    table.setRowText(2, rowText);
    FUZZ_CHECK(CellsOf(table, 2) == cells);

    // Any line of a hand-edited file.
    const Bytes anyText(reinterpret_cast<const char *>(data), size);
    table.setRowText(3, anyText);
    const ReminderTable::Row read = CellsOf(table, 3);
    table.setRowText(2, table.rowText(3));
    FUZZ_CHECK(CellsOf(table, 2) == read);
    // The rows around are untouched.
    FUZZ_CHECK(CellsOf(table, 1) == cells);
    FUZZ_CHECK(table.rowCount() == 4);
    return 0;
}
