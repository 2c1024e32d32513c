"""The ordinary account that the input-method scenarios run as.

Mozc's conversion server refuses to run as root, and the suite itself may run as root (CI does):
those scenarios then run their whole desktop as the account "brantel-e2e" instead, which is
created when it is missing. Run by an ordinary user, they run as that user. Each desktop gives the
account a fresh home folder (and so its own configuration folder), removed with the desktop.
"""

import os
import pwd
import subprocess
import tempfile

NAME = "brantel-e2e"


class Account:
    def __init__(self, name=NAME):
        if os.geteuid() != 0:
            entry = pwd.getpwuid(os.geteuid())
            self.name, self.uid, self.gid = entry.pw_name, entry.pw_uid, entry.pw_gid
            return
        self.name = name
        try:
            entry = pwd.getpwnam(name)
        except KeyError:
            made = subprocess.run(["useradd", "--system", "--user-group", "--no-create-home",
                                   "--home-dir", "/nonexistent", "--shell", "/usr/sbin/nologin",
                                   name], capture_output=True)
            try:
                # The other half of the suite, running side by side, may have made it first.
                entry = pwd.getpwnam(name)
            except KeyError:
                raise RuntimeError("useradd %s failed (%d): %s" % (
                    name, made.returncode, made.stderr.decode(errors="replace").strip()))
        self.uid = entry.pw_uid
        self.gid = entry.pw_gid

    def popen_arguments(self):
        """What subprocess.Popen needs to run a process as this account, and with none of the
        suite's own groups."""
        if os.geteuid() == self.uid:
            return {}
        return {"user": self.uid, "group": self.gid, "extra_groups": []}

    def give(self, path):
        """Makes a file, or a folder and everything in it, this account's."""
        os.chown(path, self.uid, self.gid)
        if os.path.isdir(path):
            for folder, folders, files in os.walk(path):
                for name in folders + files:
                    os.lchown(os.path.join(folder, name), self.uid, self.gid)

    def new_home(self):
        home = tempfile.mkdtemp(prefix="brantel-e2e-home-")
        os.makedirs(os.path.join(home, ".config"))
        self.give(home)
        return home

    def env(self, home):
        """The environment of a program run as this account on a desktop whose home is `home`."""
        return {
            "HOME": home,
            "USER": self.name,
            "LOGNAME": self.name,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        }
