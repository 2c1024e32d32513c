"""Timer.ini contents in the program's own byte layout: Shift-JIS text, CR LF after every line."""

DEFAULT_SAVE = b"0\r\nTrue\r\nFalse\r\n0\r\n,,\r\n"
# The comments the add dialog offers before any was entered; they go into the history once the
# dialog has offered them.
DEFAULT_HISTORY = ["電車の時間", "終電の時間"]


def row_text(cells):
    """The one-line form of a table row: a cell is quoted when it holds a control character,
    a space, a double quote or a comma."""
    fields = []
    for cell in cells:
        if any(ch <= " " or ch in '",' for ch in cell):
            fields.append('"' + cell.replace('"', '""') + '"')
        else:
            fields.append(cell)
    return ",".join(fields)


def build(offset="0", before=True, beep=False, history=(), rows=(("", "", ""),)):
    lines = [offset, "True" if before else "False", "True" if beep else "False",
             str(len(history))]
    lines += list(history)
    lines += [row_text(row) for row in rows]
    return "".join(line + "\r\n" for line in lines).encode("cp932")


def seconds_cell(seconds):
    return "%d秒" % seconds if seconds > 0 else "∞"
