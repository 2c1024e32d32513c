#!/usr/bin/python3 -B
"""A screen reader's view of the desktop, through AT-SPI (python3-pyatspi), for the suite.

  atspi_client.py listen PID EVENT...   prints "ready", then one JSON line per event of the program
                                         PID: when it came (time.time()), its type and detail, and
                                         its source's role, name, description and, for an alert,
                                         the names of the labels inside it (what Orca reads out),
                                         and for a menu or menu item its place on the screen;
                                         the states a screen reader speaks with a control
                                         (checked, focused, enabled) and the text it reads in it
  atspi_client.py tree PID              prints one JSON line per object of the program PID: depth,
                                         role, name, description, and those states and that text

Run as a program of the desktop under test (its session bus leads to the accessibility bus), as a
screen reader is.
"""

import json
import sys
import time

import pyatspi


def labels_inside(obj, depth=0):
    names = []
    if depth > 4:
        return names
    for child in obj:
        if child is None:
            continue
        if child.getRole() == pyatspi.ROLE_LABEL and child.name:
            names.append(child.name)
        names += labels_inside(child, depth + 1)
    return names


# What Orca says of a control besides its name and role.
SPOKEN_STATES = {pyatspi.STATE_CHECKED: "checked", pyatspi.STATE_FOCUSED: "focused",
                 pyatspi.STATE_SENSITIVE: "enabled"}


def states_and_text(obj):
    """The spoken states of `obj`, and its text when it has any (a field's, or a table cell's)."""
    states = obj.getState()
    record = {"states": sorted(name for state, name in SPOKEN_STATES.items() if states.contains(state))}
    try:
        text = obj.queryText()
    except NotImplementedError:
        return record
    record["text"] = text.getText(0, -1)
    return record


def listen(pid, events):
    def heard(event):
        seen = time.time()
        try:
            source = event.source
            if source.get_process_id() != pid:
                return
            record = {"at": seen, "type": event.type, "detail1": event.detail1,
                      "role": source.getRoleName(), "name": source.name,
                      "description": source.description, **states_and_text(source)}
            if source.getRole() == pyatspi.ROLE_ALERT:
                record["labels"] = labels_inside(source)
            if source.getRole() in (pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM):
                # Where a user would click it, on the screen.
                box = source.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                record["extents"] = [box.x, box.y, box.width, box.height]
        except Exception as exc:  # the object went before it could be asked
            record = {"at": seen, "type": event.type, "error": str(exc)}
        print(json.dumps(record, ensure_ascii=False), flush=True)

    pyatspi.Registry.registerEventListener(heard, *events)
    print("ready", flush=True)
    pyatspi.Registry.start()


def tree(pid):
    def walk(obj, depth):
        print(json.dumps({"depth": depth, "role": obj.getRoleName(), "name": obj.name,
                          "description": obj.description, **states_and_text(obj)},
                         ensure_ascii=False))
        for child in obj:
            if child is not None:
                walk(child, depth + 1)
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            walk(app, 0)


def main(argv):
    if len(argv) >= 3 and argv[1] == "listen":
        listen(int(argv[2]), argv[3:])
    elif len(argv) == 3 and argv[1] == "tree":
        tree(int(argv[2]))
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
