"""Waiting for a condition under a deadline, instead of sleeping for a fixed time."""

import time


class WaitTimeout(AssertionError):
    """The condition did not hold before the deadline. An AssertionError, so a test fails (not errors)."""


def wait_until(condition, timeout, what="the condition", interval=0.05):
    """Polls condition() until it returns a truthy value and returns that value.

    Raises WaitTimeout, naming `what` and the last value seen, once `timeout` seconds have passed.
    Exceptions from condition() propagate: a broken probe is not a timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise WaitTimeout(f"timed out after {timeout:.1f} s waiting for {what} (last: {value!r})")
        time.sleep(interval)


def holds_for(condition, duration, interval=0.1):
    """True if condition() stays truthy for `duration` seconds, False at its first falsy value.

    For "nothing happens" checks: the window stays on its page, no request arrives."""
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        if not condition():
            return False
        time.sleep(interval)
    return bool(condition())


def stable_value(probe, settle, timeout, what="a stable value", interval=0.1):
    """Waits until probe() returns the same non-None value for `settle` seconds; returns it."""
    deadline = time.monotonic() + timeout
    last, since = None, None
    while True:
        value = probe()
        now = time.monotonic()
        if value is None or value != last:
            last, since = value, now
        elif now - since >= settle:
            return value
        if now >= deadline:
            raise WaitTimeout(f"timed out after {timeout:.1f} s waiting for {what} (last: {last!r})")
        time.sleep(interval)
