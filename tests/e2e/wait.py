"""Waiting for a condition of the X state or of a file, never for a fixed time."""

import time


class WaitTimeout(AssertionError):
    pass


def wait_for(condition, timeout, what, interval=0.02):
    """Polls condition() until it returns a true value, which is returned; raises WaitTimeout
    naming `what` when it stays false for `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise WaitTimeout("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def stays(condition, duration, what, interval=0.05):
    """Checks that condition() holds throughout `duration` seconds (for 'nothing happens' checks,
    where the duration is the claim being tested, not a stand-in for an event)."""
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        if not condition():
            raise AssertionError("stopped holding: %s" % what)
        time.sleep(interval)
