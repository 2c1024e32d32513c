"""A home folder of its own that scripts/install.sh installs Brantel into, and the places the
install uses in it, where a desktop looks for them: shared by the install test and the end-to-end
suite."""

import os
import subprocess

INSTALL_SCRIPT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                               "..", "scripts", "install.sh"))


class InstallHome:
    """The folder `path` (made here) as HOME. The XDG base folders are taken out of `base_env` and
    set again only as given: a relative one is set but counts as unset, as a desktop reads it."""

    def __init__(self, path, base_env, data_home=None, config_home=None):
        self.path = path
        os.makedirs(path)
        self.env = {k: v for k, v in base_env.items()
                    if k not in ("XDG_DATA_HOME", "XDG_CONFIG_HOME")}
        self.env["HOME"] = path
        data = os.path.join(path, ".local", "share")
        config = os.path.join(path, ".config")
        if data_home is not None:
            self.env["XDG_DATA_HOME"] = data_home
            if os.path.isabs(data_home):
                data = data_home
        if config_home is not None:
            self.env["XDG_CONFIG_HOME"] = config_home
            if os.path.isabs(config_home):
                config = config_home
        self.folder = os.path.join(data, "brantel")
        self.program = os.path.join(self.folder, "Brantel")
        self.ini = os.path.join(self.folder, "Timer.ini")
        self.lock = os.path.join(self.folder, "Timer.ini.lock")
        self.launcher = os.path.join(path, ".local", "bin", "brantel")
        self.menu_entry = os.path.join(data, "applications", "brantel.desktop")
        self.autostart_entry = os.path.join(config, "autostart", "brantel.desktop")
        self.icons = os.path.join(data, "icons", "hicolor")

    def run(self, *options):
        """install.sh with `options`: (exit status, what it printed)."""
        result = subprocess.run(["bash", INSTALL_SCRIPT, *options], env=self.env,
                                capture_output=True, timeout=120)
        return result.returncode, (result.stdout + result.stderr).decode(errors="replace")

    def files(self, top=None):
        """Every file and link under `top` (the home folder unless given), relative to it."""
        top = top or self.path
        found = []
        for folder, _, names in os.walk(top):
            found += [os.path.relpath(os.path.join(folder, name), top) for name in names]
        return sorted(found)
