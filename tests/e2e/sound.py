"""A private PulseAudio server for the end-to-end desktop, and what reached its speaker.

The server has no configuration of its own (-n) and loads only a null sink, standing in for the
speaker, and its unix socket. A recorder (parec) takes the sink's monitor into a file of raw
samples for the whole scenario, so a test reads what a user would have heard. Everything the
server keeps lies in the desktop's runtime folder; no client may spawn another server.
"""

import array
import os

from wait import WaitTimeout, wait_for

SINK = "e2e_speaker"
# What the recorder writes: signed 16-bit little-endian mono at 16 kHz.
RATE = 16000
SAMPLE_BYTES = 2
# A sample this far from zero is sound: the null sink passes exact zeros when nothing plays, and
# the theme's bell peaks at about a quarter of full scale.
LOUD = 1000


def client_env(runtime_dir):
    """What every program on the desktop gets, whether or not the server runs: the server's
    socket, and a client configuration that forbids starting a server of the user's own."""
    folder = os.path.join(runtime_dir, "pulse")
    os.makedirs(folder, mode=0o700, exist_ok=True)
    config = os.path.join(folder, "client.conf")
    with open(config, "w") as f:
        f.write("autospawn = no\n")
    return {
        "PULSE_SERVER": "unix:" + os.path.join(folder, "native"),
        "PULSE_CLIENTCONFIG": config,
        "PULSE_COOKIE": os.path.join(folder, "cookie"),
    }


class SoundServer:
    def __init__(self, desktop):
        self.desktop = desktop
        self.folder = os.path.join(desktop.runtime_dir, "pulse")
        self.socket = os.path.join(self.folder, "native")
        self.log_path = os.path.join(self.folder, "server.log")
        self.recording_path = os.path.join(self.folder, "speaker.raw")
        self.server = None
        self.recorder = None

    def start(self):
        home = os.path.join(self.folder, "home")
        os.makedirs(home, mode=0o700, exist_ok=True)
        env = dict(
            # Its runtime and state folders, and the home it would keep a cookie in, all inside
            # the desktop's runtime folder, which is removed with the desktop.
            HOME=home,
            XDG_CONFIG_HOME=os.path.join(home, ".config"),
            PULSE_RUNTIME_PATH=self.folder,
            PULSE_STATE_PATH=os.path.join(self.folder, "state"),
        )
        # We run as root: PulseAudio warns but runs as a user's server (--system=no). No pid
        # file (ended by its pid like every piece), no exit when idle or asked by a client, and
        # no raised priority or CPU limiter, which would only matter on a real desktop.
        argv = ["pulseaudio", "-n", "--daemonize=no", "--system=no", "--use-pid-file=no",
                "--exit-idle-time=-1", "--disallow-exit", "--realtime=no", "--high-priority=no",
                "--no-cpu-limit", "--log-level=info", "--log-time",
                "-L", "module-null-sink sink_name=" + SINK,
                "-L", "module-native-protocol-unix socket=%s auth-anonymous=1" % self.socket]
        with open(self.log_path, "ab") as log:
            self.server = self.desktop.spawn("pulseaudio", argv, extra_env=env, stderr=log)

        def listening():
            self._check_alive(self.server, "pulseaudio")
            return os.path.exists(self.socket)
        self._wait(listening, "pulseaudio's socket " + self.socket)
        # The recorder's samples go to their file, its messages to the server's log.
        with open(self.recording_path, "wb") as samples, open(self.log_path, "ab") as log:
            self.recorder = self.desktop.spawn(
                "parec", ["parec", "--device=%s.monitor" % SINK, "--raw", "--format=s16le",
                          "--channels=1", "--rate=%d" % RATE, "--latency-msec=50"],
                stdout=samples, stderr=log)

        # The null sink produces silence while nothing plays, so a recording that grows is one
        # that would also carry a sound. Its first block is two seconds long: samples reach the
        # recorder only that long after the server starts, which is why scenarios start it
        # while the program starts.
        def recording():
            self._check_alive(self.recorder, "parec")
            self._check_alive(self.server, "pulseaudio")
            return self.position() > 0
        self._wait(recording, "the recorder to take samples from the sink's monitor")
        return self

    def _wait(self, condition, what):
        try:
            wait_for(condition, 15, what)
        except WaitTimeout as exc:
            raise RuntimeError("the sound server did not come up: %s\n%s" % (
                exc, self.describe()))

    def _check_alive(self, process, name):
        if process.poll() is not None:
            raise RuntimeError("the sound server did not come up: %s exited with status %r\n%s"
                               % (name, process.returncode, self.describe()))

    # ---- what was played -----------------------------------------------------------------------

    def position(self):
        """Bytes recorded so far: a mark to read the recording from."""
        try:
            return os.path.getsize(self.recording_path)
        except OSError:
            return 0

    def samples(self, start, end=None):
        with open(self.recording_path, "rb") as f:
            f.seek(start - start % SAMPLE_BYTES)
            data = f.read() if end is None else f.read(max(0, end - start))
        values = array.array("h")
        values.frombytes(data[:len(data) - len(data) % SAMPLE_BYTES])
        return values

    def peak(self, start, end=None):
        """The largest distance from zero of the samples recorded from `start` (up to `end`)."""
        values = self.samples(start, end)
        return max((abs(v) for v in values), default=0)

    def heard(self, start, end=None):
        """The peak when the recording from `start` holds sound, else None."""
        peak = self.peak(start, end)
        return peak if peak >= LOUD else None

    @staticmethod
    def seconds(byte_count):
        return byte_count / (RATE * SAMPLE_BYTES)

    @staticmethod
    def bytes_for(seconds):
        return int(seconds * RATE) * SAMPLE_BYTES

    def log(self, last=20):
        """The server's errors, which may lie early in its log, and the log's last lines."""
        try:
            with open(self.log_path, "rb") as f:
                lines = f.read().decode("utf-8", errors="replace").splitlines()
        except OSError:
            return []
        errors = [line for line in lines[:-last] if " E: " in line]
        return errors + lines[-last:]

    def describe(self, start=0):
        recorded = self.position() - start
        lines = ["%d bytes recorded (%.2f s), peak sample %d" % (
            recorded, self.seconds(recorded), self.peak(start) if recorded > 0 else 0)]
        lines.append("pulseaudio log:")
        lines += ["  " + line for line in self.log()]
        return "\n".join(lines)
