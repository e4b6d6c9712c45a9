#!/usr/bin/env python3
"""Standard input and output that another process has made non-blocking.

The parent of a filter may leave O_NONBLOCK set on a pipe it shares with it. The filter
must then wait for the pipe as it would for a blocking one: a slow writer and a slow
reader on such pipes get the whole output, exactly what a plain run gives.

    nonblocking.py ZWVX
"""
import fcntl
import os
import subprocess
import sys
import tempfile
import threading
import time

from checks import check, finish

zwvx = sys.argv[1]


def non_blocking(fd):
    fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) | os.O_NONBLOCK)


text = b"".join(b"hangug mal %d hangug-eo KBS *k [English] han\n" % i for i in range(40000))
with tempfile.TemporaryFile() as source:
    source.write(text)
    source.seek(0)
    expected = subprocess.run([zwvx], stdin=source, capture_output=True, check=True).stdout

# A slow writer on a non-blocking standard input: reads find the pipe empty again and again.
read_end, write_end = os.pipe()
non_blocking(read_end)
with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
    child = subprocess.Popen([zwvx], stdin=read_end, stdout=out, stderr=err)
    os.close(read_end)
    try:
        for start in range(0, len(text), 65536):
            os.write(write_end, text[start:start + 65536])
            time.sleep(0.01)
    except BrokenPipeError:
        pass  # the filter has ended early: what it wrote tells why
    os.close(write_end)
    status = child.wait(timeout=60)
    out.seek(0)
    err.seek(0)
    check("slow writer: status", 0, status)
    check("slow writer: no message", b"", err.read())
    check("slow writer: whole output", expected, out.read())

# A slow reader on a non-blocking standard output: writes find the pipe full again and again.
read_end, write_end = os.pipe()
non_blocking(write_end)
with tempfile.TemporaryFile() as source, tempfile.TemporaryFile() as err:
    source.write(text)
    source.seek(0)
    child = subprocess.Popen([zwvx], stdin=source, stdout=write_end, stderr=err)
    os.close(write_end)
    received = []

    def drain():
        while True:
            time.sleep(0.002)
            piece = os.read(read_end, 16384)
            if not piece:
                return
            received.append(piece)

    reader = threading.Thread(target=drain)
    reader.start()
    status = child.wait(timeout=120)
    reader.join(timeout=120)
    os.close(read_end)
    err.seek(0)
    check("slow reader: status", 0, status)
    check("slow reader: no message", b"", err.read())
    check("slow reader: whole output", expected, b"".join(received))

finish()
