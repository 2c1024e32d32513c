#!/usr/bin/python3 -B
"""Another program for the scenarios to type into: a plain one-line text field in a window of its
own (Tk, an ordinary X client with its own keyboard focus). After every change it writes the
field's whole text to the file named on its command line, so that a scenario can read what
arrived without touching the window.

Usage: typing_field.py OUTPUT_FILE X Y
"""

import os
import sys
import tkinter

TITLE = "typing field"


def main(argv):
    output, x, y = argv[1], int(argv[2]), int(argv[3])
    root = tkinter.Tk(className="typingfield")
    root.title(TITLE)
    root.geometry("360x48+%d+%d" % (x, y))
    text = tkinter.StringVar(root)

    def save(*_):
        # Replaced whole, so that a reader never sees a file half written.
        with open(output + ".part", "w", encoding="utf-8") as f:
            f.write(text.get())
        os.replace(output + ".part", output)
    text.trace_add("write", save)
    save()
    field = tkinter.Entry(root, textvariable=text)
    field.pack(fill="both", expand=True)
    field.focus_set()
    root.mainloop()


if __name__ == "__main__":
    main(sys.argv)
