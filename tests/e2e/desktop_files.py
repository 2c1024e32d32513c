"""Reading what scripts/install.sh leaves for the desktop, the way a desktop reads it: desktop
entries (their keys and the command line of Exec) and PNG icons (size and pixels)."""

import struct
import zlib


def read_desktop_entry(path):
    """The keys of the [Desktop Entry] group, with the string escapes (\\s \\n \\t \\r \\\\)
    undone."""
    keys = {}
    group = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                group = line
                continue
            if group != "[Desktop Entry]":
                continue
            key, _, value = line.partition("=")
            keys[key.strip()] = unescape_string(value.strip())
    return keys


def unescape_string(value):
    out = []
    chars = iter(value)
    for ch in chars:
        if ch != "\\":
            out.append(ch)
            continue
        nxt = next(chars, "")
        out.append({"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(nxt, "\\" + nxt))
    return "".join(out)


def exec_argv(value):
    """The command line of an Exec value (already string-unescaped): arguments split at spaces,
    a double-quoted argument taken whole with \\" \\` \\$ \\\\ undone inside, "%%" made "%". Field
    codes (%f, %u, ...) are dropped, as a launcher given no files does."""
    argv = []
    current = None
    i = 0
    while i < len(value):
        ch = value[i]
        if ch == " ":
            if current is not None:
                argv.append(current)
                current = None
            i += 1
            continue
        current = current or ""
        if ch == '"':
            i += 1
            while i < len(value) and value[i] != '"':
                if value[i] == "\\" and i + 1 < len(value) and value[i + 1] in '"`$\\':
                    i += 1
                current += value[i]
                i += 1
            if i >= len(value):
                raise ValueError("unterminated quote in Exec=%s" % value)
            i += 1
            continue
        current += ch
        i += 1
    if current is not None:
        argv.append(current)
    result = []
    for arg in argv:
        if len(arg) == 2 and arg[0] == "%" and arg[1] != "%":
            continue
        result.append(arg.replace("%%", "%"))
    return result


def read_png(path):
    """(width, height, RGBA bytes) of an 8-bit RGBA or RGB PNG without interlacing."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG file" % path)
    pos = 8
    idat = b""
    width = height = None
    channels = 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("%s: only 8-bit RGB(A) without interlacing is read here" % path)
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    pos = 0
    for _ in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[x] = (line[x] + pred) & 0xFF
        rows.append(bytes(line))
        previous = line
    pixels = b"".join(rows)
    if channels == 3:
        pixels = b"".join(pixels[i:i + 3] + b"\xff" for i in range(0, len(pixels), 3))
    return width, height, pixels
