#!/usr/bin/env python3
"""A user at a terminal, or a program in a dialogue with the filter through pipes.

Before the filter waits for more input, every line it has read is translated and its output
written: a line's output comes before the next line is sent, on one job and on several,
also after a first burst of input larger than a block has set the jobs going. A reader that
stops early ends the filter quietly on several jobs too.

    interactive.py ZWVX
"""
import select
import subprocess
import sys

from checks import check, finish

zwvx = sys.argv[1]


def read_lines(stream, count, seconds=10):
    """Reads `count` lines, waiting at most `seconds` for each; returns what came."""
    data = b""
    while data.count(b"\n") < count:
        ready, _, _ = select.select([stream], [], [], seconds)
        if not ready:
            break
        chunk = stream.read1(65536)
        if not chunk:
            break
        data += chunk
    return data


burst = b"hangug mal [English] dosi\n" * 20000  # more than a block
burst_out = b"[han-guk] [mal] English [do-si]\n" * 20000
for options in (["--jobs=1"], ["--jobs=4"], ["--jobs=4", "--block-size=64"], []):
    name = " ".join(options) or "automatic jobs"
    process = subprocess.Popen([zwvx, *options], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    process.stdin.write(burst)
    process.stdin.flush()
    check(f"{name}: a burst, answered before more comes", burst_out,
          read_lines(process.stdout, 20000))
    for line, answer in ((b"hangug\n", b"[han-guk]\n"), (b"[open\n", b"open\n"),
                         (b"still open] dosi\n", b"still open [do-si]\n"), (b"mal\n", b"[mal]\n")):
        process.stdin.write(line)
        process.stdin.flush()
        check(f"{name}: {line!r} answered before the next line", answer,
              read_lines(process.stdout, 1))
    process.stdin.close()
    check(f"{name}: the end", b"", process.stdout.read())
    check(f"{name}: status", 0, process.wait())

# A reader that stops early: SIGPIPE ends the filter quietly, with the jobs at work.
big = b"hangug mal hangug mal hangug mal\n" * 300000
for options in (["--jobs=1"], ["--jobs=4"]):
    head = subprocess.Popen(["head", "-n", "1"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    process = subprocess.Popen([zwvx, *options], stdin=subprocess.PIPE, stdout=head.stdin,
                               stderr=subprocess.PIPE)
    head.stdin.close()
    try:
        process.stdin.write(big)
        process.stdin.close()
    except BrokenPipeError:
        pass
    first = head.stdout.read()
    errors = process.stderr.read()
    status = process.wait()
    head.wait()
    name = " ".join(options)
    check(f"{name}: early reader, first line", b"[han-guk] [mal] [han-guk] [mal] [han-guk] [mal]\n",
          first)
    check(f"{name}: early reader, quiet end", (b"", -13), (errors, status))

finish()
