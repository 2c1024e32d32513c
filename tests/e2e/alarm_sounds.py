"""The chosen alarm sound, heard through the suite's private sound server: the theme's alarm and
a file of the user's play (each longer than the bell, so it is not the bell that stood in), the
volume lowers what reaches the speaker, a sound that keeps ringing goes on while an ∞ pop-up is up
and stops as soon as it is clicked, and a file that is gone plays the bell.

The choice is written into brantel.conf beside Timer.ini before each start, as the settings
dialog writes it; the test files are made with sox as the scenario starts.
"""

import os
import subprocess
import time

import sound as sound_module
import timer_ini
from scenarios import COMMENT_MEMO, clock_time, expect, expect_heard, open_icon_menu, scenario, wait_popup
from wait import WaitTimeout, wait_for

# How soon after the click a sound that keeps ringing must be silent.
SILENT_WITHIN = 0.5


def make_tone(context, name, seconds, frequency=440, level=0.5):
    """A sine tone of `seconds` at `level` of full scale, in the format `name`'s suffix names."""
    path = os.path.join(context.desktop.runtime_dir, name)
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", path, "synth", str(seconds), "sine",
                    str(frequency), "vol", str(level)], check=True)
    return path


def start_with(context, conf, comment, display):
    """Brantel with one reminder that beeps 7 s on and `conf` as its brantel.conf."""
    when, moment = clock_time(7)
    run = context.start(timer_ini.build(beep=True, rows=[(when, comment, display)]),
                        files={"brantel.conf": ("brantel.conf 1\n" + conf).encode("utf-8")})
    run.wait_withdrawn_and_docked()
    return run, moment


def loud_span(sound, start, end=None):
    """Seconds from the first to the last loud sample recorded from `start`, and the peak."""
    values = sound.samples(start, end)
    loud = [i for i, v in enumerate(values) if abs(v) >= sound_module.LOUD]
    if not loud:
        return 0.0, 0
    return (loud[-1] - loud[0]) / sound_module.RATE, max(abs(v) for v in values)


def ring_and_measure(context, sound, conf, what, display="3秒", listen=3.0):
    run, moment = start_with(context, conf, what, display)
    mark = sound.position()
    popup, shown_at = wait_popup(run, moment)
    expect_heard(run, sound, mark, shown_at, what)
    end = sound.position() + sound.bytes_for(listen)
    wait_for(lambda: sound.position() >= end, listen + 10, "the recording to cover %s" % what)
    span, peak = loud_span(sound, mark, end)
    context.note("%s: loud for %.2f s, peak sample %d" % (what, span, peak))
    run.wait_withdrawn_and_docked(timeout=8)
    run.stop()
    return span, peak


@scenario
def chosen_sounds_play_at_their_volume(context):
    sound = context.desktop.start_sound()
    tone = make_tone(context, "tone.flac", 2.5)
    # The theme's alarm lasts six seconds, the bell a seventh of one.
    span, _ = ring_and_measure(context, sound, "sound=alarm\n", "the theme's alarm")
    expect(span >= 1.5, "the theme's alarm sounded for only %.2f s: the bell stood in?" % span)
    span, full = ring_and_measure(context, sound, "sound=file\nsound-file=%s\n" % tone, "the file at full volume")
    expect(span >= 1.5, "the file sounded for only %.2f s: the bell stood in?" % span)
    span, lowered = ring_and_measure(context, sound, "sound=file\nsound-file=%s\nvolume=40\n" % tone,
                                     "the file at 40 % volume")
    expect(span >= 1.5, "the quieter file sounded for only %.2f s" % span)
    expect(lowered < 0.7 * full, "at 40 %% volume the file peaked at %d, against %d at full volume" % (lowered, full))


@scenario
def sound_keeps_ringing_until_the_click_and_a_missing_file_rings_the_bell(context):
    sound = context.desktop.start_sound()
    tone = make_tone(context, "tone.ogg", 0.8)
    # A file that is gone: the bell, short as it is, plays in its place.
    span, peak = ring_and_measure(context, sound, "sound=file\nsound-file=/nonexistent/gone.ogg\n",
                                  "a missing file")
    expect(span < 1.0, "a missing file sounded for %.2f s, longer than the bell" % span)

    run, moment = start_with(context, "sound=file\nsound-file=%s\nkeep-ringing=yes\n" % tone,
                             "鳴り続ける", "∞")
    mark = sound.position()
    popup, shown_at = wait_popup(run, moment)
    expect_heard(run, sound, mark, shown_at, "the sound that keeps ringing")
    # Long after the file's own end it still sounds, second after second.
    for after in (2.5, 4.0):
        while time.time() < shown_at + after:
            time.sleep(0.05)
        last_second = sound.position() - sound.bytes_for(1.0)
        expect(sound.heard(last_second) is not None,
               "silence %.1f s after the pop-up came, with the sound to keep ringing\n%s" % (
                   after, sound.describe(mark)))
    clicked = sound.position()
    run.click_client(popup, COMMENT_MEMO[0] + 40, COMMENT_MEMO[1] + 12)
    run.wait_withdrawn_and_docked(timeout=5)
    quiet_from = clicked + sound.bytes_for(SILENT_WITHIN)
    end = quiet_from + sound.bytes_for(2.0)
    try:
        wait_for(lambda: sound.position() >= end, 10, "the recording to go on 2.5 s past the click")
    except WaitTimeout as exc:
        raise AssertionError("%s\n%s" % (exc, sound.describe(mark)))
    values = sound.samples(clicked, end)
    loud = [i for i, v in enumerate(values) if abs(v) >= sound_module.LOUD]
    last = loud[-1] / sound_module.RATE if loud else 0.0
    context.note("the last loud sample came %.0f ms after the click" % (last * 1000))
    expect(last <= SILENT_WITHIN, "the sound went on %.0f ms after the click\n%s" % (
        last * 1000, sound.describe(clicked)))


@scenario
def settings_dialog_from_the_icon_menu_by_keyboard(context):
    """設定… from the icon's menu, the keyboard alone in the dialog: the choice is saved beside
    Timer.ini, which stays as it was, and the next reminder plays it."""
    sound = context.desktop.start_sound()
    when, moment = clock_time(25)
    original = timer_ini.build(beep=True, rows=[(when, "アラームで", "3秒")])
    run = context.start(original)
    run.wait_withdrawn_and_docked()
    conf = os.path.join(run.folder, "brantel.conf")
    expect(not os.path.exists(conf), "brantel.conf was written at a start")
    # 設定…, the third of 表示, 一時停止, 設定… and 終了.
    menu = open_icon_menu(run)
    run.click(menu.x + menu.width // 2, menu.y + 5 * menu.height // 8)
    dialog = run.wait_dialog("設定")
    run.wait_active(dialog)
    # The keyboard starts on ベル: Down chooses アラーム, Enter is OK.
    run.key("Down")
    run.key("Return")
    run.wait_no_dialog("設定")
    wait_for(lambda: os.path.exists(conf), 5, "brantel.conf to be written at OK")
    with open(conf, "rb") as f:
        written = f.read()
    expect(written == b"brantel.conf 1\nsound=alarm\n", "brantel.conf after OK: %r" % written)
    expect(run.ini() == original, "Timer.ini changed at the settings dialog's OK")
    expect(time.time() < moment - 2, "the scenario was too slow: the reminder came before the dialog was done")
    mark = sound.position()
    popup, shown_at = wait_popup(run, moment)
    expect_heard(run, sound, mark, shown_at, "the alarm chosen in the dialog")
    end = sound.position() + sound.bytes_for(2.5)
    wait_for(lambda: sound.position() >= end, 12, "the recording to cover the alarm")
    span, peak = loud_span(sound, mark, end)
    context.note("the alarm chosen in the dialog: loud for %.2f s, peak sample %d" % (span, peak))
    expect(span >= 1.5, "the alarm chosen in the dialog sounded for only %.2f s: the bell?" % span)
    run.wait_withdrawn_and_docked(timeout=8)
    expect(run.ini() == original, "Timer.ini after the alarm")
