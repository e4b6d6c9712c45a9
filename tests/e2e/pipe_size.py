#!/usr/bin/env python3
"""Pipes on standard input and output are widened to 1 MiB, where the system allows it, so
that the process at the other end of either does not wait at every 64 KiB; the output is
the same.

    pipe_size.py ZWVX
"""
import fcntl
import os
import subprocess
import sys

from checks import check, finish

zwvx = sys.argv[1]
WIDE = 1 << 20

with open("/proc/sys/fs/pipe-max-size") as f:
    if int(f.read()) < WIDE:
        print("skipped: the system allows no pipe of 1 MiB")
        sys.exit(0)

text = b"hangug mal\n" * 1000
expected = subprocess.run([zwvx], input=text, capture_output=True, check=True).stdout

in_read, in_write = os.pipe()
out_read, out_write = os.pipe()
check("a new pipe's size", True, fcntl.fcntl(out_read, fcntl.F_GETPIPE_SZ) < WIDE)
process = subprocess.Popen([zwvx], stdin=in_read, stdout=out_write)
os.close(in_read)
os.close(out_write)
os.write(in_write, text)
os.close(in_write)
output = b""
while chunk := os.read(out_read, 65536):
    output += chunk
check("the exit status", 0, process.wait())
check("the output", expected, output)
check("standard output's pipe", WIDE, fcntl.fcntl(out_read, fcntl.F_GETPIPE_SZ))
os.close(out_read)
finish()
