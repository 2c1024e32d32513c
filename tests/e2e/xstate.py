"""Reading what the X server, the window manager and the notification area show, with python-xlib.

A snapshot lists every window of one process (by _NET_WM_PID) with what a user would see of it:
title, type, mapped or not, position and size with the window manager's frame, the _NET_WM_STATE
flags, whether it has a task-bar entry, and whether it is docked in trayer's notification area.
"""

import select
import threading
import time

from Xlib import X, Xatom, display as xdisplay, error as xerror

WM_STATE_NAMES = {0: "Withdrawn", 1: "Normal", 3: "Iconic"}


class WindowInfo:
    def __init__(self, **fields):
        self.__dict__.update(fields)

    @property
    def outer(self):
        """(x, y, width, height) including the window manager's frame."""
        left, right, top, bottom = self.frame_extents
        return (self.x - left, self.y - top, self.width + left + right,
                self.height + top + bottom)

    @property
    def on_screen(self):
        # Mapped is not enough: a user sees a top-level once the window manager manages it.
        return (self.viewable and "HIDDEN" not in self.net_state
                and (self.in_client_list or self.override_redirect))

    def asks_for(self, function):
        """Whether the window offers the window manager's `function` ("close", "minimize"),
        by its _MOTIF_WM_HINTS; a window without functions in its hints offers all."""
        bits = {"resize": 0x2, "move": 0x4, "minimize": 0x8, "maximize": 0x10, "close": 0x20}
        if self.motif is None or not self.motif[0] & 0x1:
            return True
        functions = self.motif[1]
        if functions & 0x1:  # MWM_FUNC_ALL: the bits listed are the ones taken away
            return not functions & bits[function]
        return bool(functions & bits[function])

    @property
    def in_task_bar(self):
        return self.in_client_list and "SKIP_TASKBAR" not in self.net_state

    def describe(self):
        return ("0x%x %r type=%s class=%r %s%s map=%s wm_state=%s net_state=%s "
                "client=%dx%d+%d+%d outer=%dx%d+%d+%d frame=%s%s%s transient_for=%s motif=%s" % (
                    self.id, self.title, self.window_type, self.wm_class,
                    "override-redirect " if self.override_redirect else "",
                    "DOCKED " if self.docked else "",
                    {0: "unmapped", 1: "unviewable", 2: "viewable"}[self.map_state],
                    self.wm_state, ",".join(sorted(self.net_state)) or "-",
                    self.width, self.height, self.x, self.y,
                    self.outer[2], self.outer[3], self.outer[0], self.outer[1],
                    self.frame_extents, " in-client-list" if self.in_client_list else "",
                    " task-bar" if self.in_task_bar else "",
                    "0x%x" % self.transient_for if self.transient_for else "-",
                    "-" if self.motif is None else ",".join("0x%x" % v for v in self.motif[:3])))


class XState:
    def __init__(self, x):
        self.x = x
        self.root = x.screen().root
        names = ["_NET_WM_PID", "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_STATE",
                 "_NET_WM_WINDOW_TYPE", "_NET_FRAME_EXTENTS", "_NET_CLIENT_LIST",
                 "_NET_CLIENT_LIST_STACKING",
                 "_NET_ACTIVE_WINDOW", "WM_STATE", "_MOTIF_WM_HINTS"]
        self.atom = {name: x.intern_atom(name) for name in names}
        self._atom_names = {}

    def atom_name(self, atom):
        if atom not in self._atom_names:
            self._atom_names[atom] = self.x.get_atom_name(atom)
        return self._atom_names[atom]

    def _property(self, window, name, kind=X.AnyPropertyType):
        value = window.get_full_property(self.atom[name], kind)
        return None if value is None else value.value

    def client_list(self):
        value = self._property(self.root, "_NET_CLIENT_LIST")
        return list(value) if value is not None else []

    def stacking(self):
        """The managed clients from the bottom of the stack to its top."""
        value = self._property(self.root, "_NET_CLIENT_LIST_STACKING")
        return list(value) if value is not None else []

    def client_titled(self, title):
        """The managed client titled `title`, as WindowInfo, or None."""
        self.x.sync()
        for window_id in self.client_list():
            try:
                info = self._describe(self.x.create_resource_object("window", window_id), True, False)
            except xerror.XError:
                continue
            if info.title == title:
                return info
        return None

    def active_window(self):
        value = self._property(self.root, "_NET_ACTIVE_WINDOW")
        return value[0] if value is not None and len(value) else 0

    def _walk(self, window, depth, out, docked_under):
        try:
            children = window.query_tree().children
        except xerror.XError:
            return
        for child in children:
            out.append((child, depth, docked_under))
            inner_docked = docked_under
            if not docked_under:
                try:
                    wm_class = child.get_wm_class()
                except xerror.XError:
                    wm_class = None
                if wm_class and wm_class[1] == "trayer" and wm_class[0] == "panel":
                    inner_docked = True
            self._walk(child, depth + 1, out, inner_docked)

    def windows(self, pid):
        """Every window that carries _NET_WM_PID == pid, as WindowInfo; racing destruction
        of a window simply drops it from the snapshot."""
        self.x.sync()
        clients = set(self.client_list())
        found = []
        all_windows = []
        self._walk(self.root, 1, all_windows, False)
        for window, _, docked in all_windows:
            try:
                window_pid = self._property(window, "_NET_WM_PID", Xatom.CARDINAL)
                if window_pid is None or len(window_pid) == 0 or window_pid[0] != pid:
                    continue
                found.append(self._describe(window, window.id in clients, docked))
            except xerror.XError:
                continue
        return found

    def _describe(self, window, in_client_list, docked):
        attributes = window.get_attributes()
        geometry = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        title = self._property(window, "_NET_WM_NAME", self.atom["UTF8_STRING"])
        if title is not None:
            title = title.decode("utf-8", errors="replace") if isinstance(title, bytes) else title
        else:
            legacy = window.get_wm_name()
            title = legacy if isinstance(legacy, str) or legacy is None else legacy.decode(
                "latin-1")
        states = self._property(window, "_NET_WM_STATE", Xatom.ATOM)
        net_state = {self.atom_name(a).replace("_NET_WM_STATE_", "") for a in (states or [])}
        types = self._property(window, "_NET_WM_WINDOW_TYPE", Xatom.ATOM)
        window_type = (self.atom_name(types[0]).replace("_NET_WM_WINDOW_TYPE_", "")
                       if types is not None and len(types) else "-")
        extents = self._property(window, "_NET_FRAME_EXTENTS", Xatom.CARDINAL)
        frame_extents = tuple(extents) if extents is not None and len(extents) == 4 \
            else (0, 0, 0, 0)
        wm_state = self._property(window, "WM_STATE")
        motif = self._property(window, "_MOTIF_WM_HINTS")
        motif = tuple(motif) if motif is not None and len(motif) >= 3 else None
        transient = window.get_wm_transient_for()
        return WindowInfo(
            id=window.id, window=window, title=title or "", wm_class=window.get_wm_class(),
            window_type=window_type, map_state=attributes.map_state,
            viewable=attributes.map_state == X.IsViewable,
            override_redirect=bool(attributes.override_redirect),
            x=-origin.x, y=-origin.y, width=geometry.width, height=geometry.height,
            frame_extents=frame_extents, net_state=net_state,
            wm_state=WM_STATE_NAMES.get(wm_state[0], str(wm_state[0])) if wm_state is not None
            and len(wm_state) else "-",
            in_client_list=in_client_list, docked=docked, motif=motif,
            transient_for=transient.id if transient else 0)

    def describe_all(self):
        """Every managed client and mapped override-redirect window, for failure reports."""
        lines = []
        for window_id in self.client_list():
            try:
                window = self.x.create_resource_object("window", window_id)
                lines.append(self._describe(window, True, False).describe())
            except xerror.XError:
                pass
        return lines


class FrameRecorder:
    """Records every map and size change of the window manager's frames around one program's
    top-level windows, as they happen, from a connection and a thread of its own.

    A frame is a child of the root window, so its MapNotify and ConfigureNotify reach a root
    listener without any race with the window manager; the frame follows the client's size,
    so a client that changes size after it is shown shows as a frame that does. The recorder
    must run before the program maps anything: start() it before starting the program.
    """

    def __init__(self, display_name):
        self.display_name = display_name
        self.records = []  # (monotonic time, "map" or "size", frame id, outer width, height, client)
        self._stop = threading.Event()
        self._thread = None
        self._ready = threading.Event()

    def start(self):
        self._thread = threading.Thread(target=self._listen, daemon=True)
        self._thread.start()
        self._ready.wait(5)
        return self

    def stop(self):
        self._stop.set()
        if self._thread is not None:
            self._thread.join(5)

    def _listen(self):
        x = xdisplay.Display(self.display_name)
        root = x.screen().root
        root.change_attributes(event_mask=X.SubstructureNotifyMask)
        x.sync()
        self._ready.set()
        state = XState(x)
        sizes = {}    # root child -> (outer width, height)
        frames = {}   # frame -> client WindowInfo at the time it was reparented
        try:
            while not self._stop.is_set():
                if not x.pending_events():
                    select.select([x.fileno()], [], [], 0.05)
                    if not x.pending_events():
                        continue
                event = x.next_event()
                now = time.monotonic()
                if event.type in (X.CreateNotify, X.ConfigureNotify):
                    if event.type == X.CreateNotify and event.parent.id != root.id:
                        continue
                    size = (event.width + 2 * event.border_width,
                            event.height + 2 * event.border_width)
                    sizes[event.window.id] = size
                    if event.type == X.ConfigureNotify and event.window.id in frames:
                        self.records.append((now, "size", event.window.id) + size +
                                            (frames[event.window.id],))
                elif event.type == X.MapNotify and event.window.id in frames:
                    self.records.append((now, "map", event.window.id) +
                                        sizes.get(event.window.id, (0, 0)) +
                                        (frames[event.window.id],))
                elif event.type == X.ReparentNotify and event.parent.id != root.id:
                    frame = self._root_child(x, root, event.parent)
                    try:
                        client = state._describe(event.window, False, False)
                        pid = state._property(event.window, "_NET_WM_PID", Xatom.CARDINAL)
                    except xerror.XError:
                        continue
                    client.pid = pid[0] if pid is not None and len(pid) else 0
                    if frame is not None:
                        frames[frame] = client
        finally:
            x.close()

    @staticmethod
    def _root_child(x, root, window):
        try:
            while True:
                parent = window.query_tree().parent
                if parent.id == root.id:
                    return window.id
                window = parent
        except xerror.XError:
            return None

    def frame_history(self, pid, title):
        """The records of the frames around the program's normal top-level window titled
        `title` (not dialogs, which name an owner), oldest first."""
        return [r for r in self.records
                if r[5].pid == pid and r[5].title == title and not r[5].transient_for
                and r[5].window_type in ("NORMAL", "-")]
