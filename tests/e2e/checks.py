"""The checks of the process-level test scripts: each says ok or FAIL with what differed,
and the script ends with the count of failures as its status."""
import sys

failures = 0


def check(name, expected, actual):
    global failures
    if expected == actual:
        print(f"ok: {name}")
    else:
        failures += 1
        shown = lambda value: repr(value[:80] if isinstance(value, (bytes, str)) else value)
        print(f"FAIL: {name}: expected {shown(expected)}, got {shown(actual)}")


def finish():
    if failures:
        print(f"{failures} failed")
        sys.exit(1)
    print("all passed")
