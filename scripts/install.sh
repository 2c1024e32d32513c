#!/usr/bin/env bash
# Installs Brantel for the current user, without root (missing Debian packages may still need sudo):
#   bash scripts/install.sh [--autostart | --no-autostart] [--program FILE]
#   bash scripts/install.sh --uninstall
# The program goes into ${XDG_DATA_HOME:-~/.local/share}/brantel/, where its Timer.ini lives, with a
# launcher ~/.local/bin/brantel, a menu entry, the icon in the user's hicolor theme and, with
# --autostart, an entry that starts it at log-in. Installing again keeps Timer.ini and replaces the
# rest; --uninstall removes everything but Timer.ini. A running installed copy is ended first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    cat <<'END'
Usage: bash scripts/install.sh [--autostart | --no-autostart] [--program FILE]
       bash scripts/install.sh --uninstall

  (no option)     build a Release program if needed and install it for this user
  --autostart     also start Brantel at log-in
  --no-autostart  no longer start Brantel at log-in (an earlier --autostart stays otherwise)
  --program FILE  install this program file instead of building one
  --uninstall     remove the installed copy, keeping its Timer.ini
END
}

action=install
autostart=keep
program_source=
while [[ $# -gt 0 ]]; do
    case $1 in
        --autostart) autostart=on ;;
        --no-autostart) autostart=off ;;
        --uninstall) action=uninstall ;;
        --program)
            [[ $# -ge 2 ]] || { usage >&2; exit 2; }
            program_source=$2
            shift
            ;;
        -h | --help) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
    shift
done

# The base folders of the XDG base directory rules: an unset, empty or relative value means the
# default.
data_home=${XDG_DATA_HOME:-}
[[ $data_home == /* ]] || data_home=$HOME/.local/share
config_home=${XDG_CONFIG_HOME:-}
[[ $config_home == /* ]] || config_home=$HOME/.config

folder=$data_home/brantel
program=$folder/Brantel
launcher=$HOME/.local/bin/brantel
menu_entry=$data_home/applications/brantel.desktop
autostart_entry=$config_home/autostart/brantel.desktop
icon_theme=$data_home/icons/hicolor
icon_sizes=(16 22 24 32 48 64 128 256)

say() { printf '%s\n' "$*"; }
fail() { printf 'install.sh: %s\n' "$*" >&2; exit 1; }

case $folder in
    *[[:cntrl:]]*) fail "the install folder's path holds a control character: $folder" ;;
esac

# ---- a running installed copy -------------------------------------------------------------------

# The running copy holds Timer.ini.lock beside Timer.ini, which names it: process id, program name,
# host name, one per line. Only a process of this host whose program file is the installed one
# is ended; a lock left by a crash, or whose number now belongs to another program, is no copy.
end_running_copy() {
    local lock=$folder/Timer.ini.lock pid host exe
    [[ -f $lock ]] || return 0
    pid=$(sed -n 1p "$lock" 2>/dev/null || true)
    host=$(sed -n 3p "$lock" 2>/dev/null || true)
    [[ $pid =~ ^[1-9][0-9]*$ ]] || return 0
    if [[ -n $host && $host != "$(hostname)" ]]; then
        fail "Brantel may be running from $folder on $host (process $pid):" \
            "end it there (its menu's 終了) and run this again"
    fi
    exe=$(readlink "/proc/$pid/exe" 2>/dev/null) || return 0
    # Replaced on disk while running, the link names the old file so.
    exe=${exe% (deleted)}
    [[ $exe == "$(realpath -m "$program")" ]] || return 0
    say "Ending the running Brantel (process $pid) first:" \
        "unapplied changes in its window are not kept."
    kill -TERM "$pid" 2>/dev/null ||
        fail "Brantel runs as process $pid and cannot be ended from here:" \
            "end it (its menu's 終了) and run this again"
    local tries
    for ((tries = 0; tries < 50; tries++)); do
        # Gone, or a zombie waiting for its parent: the link is unreadable either way.
        readlink "/proc/$pid/exe" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "Brantel (process $pid) did not end: end it (its menu's 終了) and run this again"
}

# ---- desktop entries -----------------------------------------------------------------------------

# The Exec value for a program path: quoted whole (always allowed, and needed for spaces and the
# other reserved characters), with ", `, $ and \ escaped inside the quotes, % doubled (field
# codes), and then \ doubled once more for the file's string escapes.
exec_value() {
    local quoted=$1
    quoted=${quoted//\\/\\\\}
    quoted=${quoted//\"/\\\"}
    quoted=${quoted//\`/\\\`}
    quoted=${quoted//\$/\\\$}
    quoted=\"${quoted//%/%%}\"
    printf '%s' "${quoted//\\/\\\\}"
}

# A string value of a desktop entry: \ doubled.
string_value() { printf '%s' "${1//\\/\\\\}"; }

# Writes the project's desktop entry (resources/brantel.desktop) with the installed program's path
# in Exec and TryExec: started from the menu or at log-in, no working folder is assumed. Its name
# says that this is the copy in the home folder: beside the Debian package's entry, which keeps its
# reminders elsewhere, the menu then shows two programs that can be told apart.
write_entry() {
    local target=$1 extra=${2:-}
    mkdir -p "$(dirname "$target")"
    local exec_line try_line
    exec_line="Exec=$(exec_value "$program")"
    try_line="TryExec=$(string_value "$program")"
    {
        while IFS= read -r line || [[ -n $line ]]; do
            case $line in
                Exec=*) printf '%s\n%s\n' "$try_line" "$exec_line" ;;
                Name=*) printf '%s\n' "Name=Brantel (home folder)" ;;
                Name\[ja\]=*) printf '%s\n' "Name[ja]=Brantel (ホームフォルダー)" ;;
                *) printf '%s\n' "$line" ;;
            esac
        done < "$root/resources/brantel.desktop"
        [[ -z $extra ]] || printf '%s\n' "$extra"
    } > "$target.new"
    mv -f "$target.new" "$target"
}

# ---- install and uninstall -----------------------------------------------------------------------

build_program() {
    bash "$root/scripts/install-deps.sh"
    cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$root/build-release" -j "$(nproc)" --target Brantel brantel_sound
    program_source=$root/build-release/Brantel
}

install_icons() {
    mkdir -p "$icon_theme/scalable/apps"
    cp -f "$root/resources/brantel.svg" "$icon_theme/scalable/apps/brantel.svg"
    local size pid pids=()
    # Drawn side by side: eight small pictures, each mostly the drawing program's start-up.
    for size in "${icon_sizes[@]}"; do
        mkdir -p "$icon_theme/${size}x$size/apps"
        rsvg-convert -w "$size" -h "$size" -o "$icon_theme/${size}x$size/apps/brantel.png.new" \
            "$root/resources/brantel.svg" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || fail "rsvg-convert could not draw the icon"
    done
    for size in "${icon_sizes[@]}"; do
        mv -f "$icon_theme/${size}x$size/apps/brantel.png"{.new,}
    done
    # Icon caches look at the theme folder's time to notice a change.
    touch "$icon_theme"
}

install_launcher() {
    mkdir -p "$(dirname "$launcher")"
    # A link: the program finds its folder, and Timer.ini, through the real path of its file.
    ln -sfn "$program" "$launcher"
}

do_install() {
    if [[ -z $program_source ]]; then
        build_program
    fi
    [[ -f $program_source && -x $program_source ]] || fail "not a program file: $program_source"
    # Checked before anything changes: a failure leaves the installed copy as it was.
    if [[ -e $launcher && ! -L $launcher ]]; then
        fail "$launcher exists and is not a link to Brantel: move it away and run this again"
    fi
    command -v rsvg-convert >/dev/null ||
        fail "rsvg-convert is missing (package librsvg2-bin): run bash scripts/install-deps.sh"
    end_running_copy
    mkdir -p "$folder"
    # Copied beside and renamed over the old file, which is never half written.
    cp -f "$program_source" "$folder/.Brantel.new"
    chmod 755 "$folder/.Brantel.new"
    mv -f "$folder/.Brantel.new" "$program"
    # The sound module beside the program it was built with: every alarm sound but the bell.
    local module=${program_source%/*}/brantel-sound.so
    if [[ -f $module ]]; then
        cp -f "$module" "$folder/.brantel-sound.so.new"
        mv -f "$folder/.brantel-sound.so.new" "$folder/brantel-sound.so"
    else
        rm -f "$folder/brantel-sound.so"
        say "  note: no brantel-sound.so beside $program_source: every alarm sound plays as the bell"
    fi
    install_launcher
    install_icons
    write_entry "$menu_entry"
    case $autostart in
        on) write_entry "$autostart_entry" "X-GNOME-Autostart-enabled=true" ;;
        off) rm -f "$autostart_entry" ;;
    esac
    say "Installed Brantel in $folder"
    say "  menu entry: $menu_entry"
    say "  launcher:   $launcher"
    if [[ -f $autostart_entry ]]; then
        say "  starts at log-in: $autostart_entry"
    else
        say "  starts at log-in: no (give --autostart for that)"
    fi
    if [[ -f $folder/Timer.ini ]]; then
        say "  reminders kept: $folder/Timer.ini"
    fi
    case ":$PATH:" in
        *":$HOME/.local/bin:"*) ;;
        *) say "  note: $HOME/.local/bin is not on PATH yet" \
               "(Debian adds it at the next log-in once it exists)" ;;
    esac
}

do_uninstall() {
    end_running_copy
    rm -f "$program" "$folder/.Brantel.new" "$folder/Timer.ini.lock" "$folder/brantel-sound.so" \
        "$folder/.brantel-sound.so.new"
    rm -f "$menu_entry" "$autostart_entry"
    # The launcher only when it is ours: a link to the installed program.
    if [[ -L $launcher && $(readlink "$launcher") == "$program" ]]; then
        rm -f "$launcher"
    fi
    rm -f "$icon_theme/scalable/apps/brantel.svg"
    local size dirs=("$icon_theme/scalable")
    for size in "${icon_sizes[@]}"; do
        rm -f "$icon_theme/${size}x$size/apps/brantel.png"
        dirs+=("$icon_theme/${size}x$size")
    done
    # The theme's size folders go too when nothing else is left in them.
    for size in "${dirs[@]}"; do
        rmdir "$size/apps" "$size" 2>/dev/null || true
    done
    [[ -d $icon_theme ]] && touch "$icon_theme"
    if [[ -f $folder/Timer.ini ]]; then
        say "Removed Brantel; your reminders stay in $folder/Timer.ini"
    else
        rmdir "$folder" 2>/dev/null || true
        say "Removed Brantel"
    fi
}

case $action in
    install) do_install ;;
    uninstall) do_uninstall ;;
esac
