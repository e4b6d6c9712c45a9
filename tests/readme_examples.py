#!/usr/bin/env python3
"""Runs the examples of the README: each line "$ COMMAND" of a code block, with the built
program first on PATH and its Python module on PYTHONPATH, must print the lines that follow
it, up to the next "$ " or the block's end ("..." in a line stands for any text). A command
that needs a program the machine lacks (uconv), or the Python module where the build has
none, is passed over.

    readme_examples.py README ZWVX_DIR MODULE_DIR
"""
import os
import re
import shutil
import subprocess
import sys

readme, program_dir, module_dir = (os.path.abspath(argument) for argument in sys.argv[1:4])
# The Python module is built where the build asks for it (not under the sanitizers).
has_module = any(name.startswith("zwvx.") and name.endswith(".so") for name in os.listdir(module_dir))
lines = open(readme, encoding="utf-8").read().split("\n")
examples = []  # (line number, command, expected lines)
in_fence = False
for number, line in enumerate(lines, 1):
    if line.startswith("```"):
        in_fence = not in_fence
        continue
    indented = line.startswith("    ")
    text = line[4:] if indented and not in_fence else line
    if not (in_fence or indented):
        continue
    if text.startswith("$ "):
        examples.append((number, text[2:], []))
    elif examples and examples[-1][0] + len(examples[-1][2]) + 1 == number:
        examples[-1][2].append(text)

env = dict(os.environ, PATH=program_dir + os.pathsep + os.environ["PATH"],
           PYTHONPATH=module_dir)
failures = 0
ran = 0
for number, command, expected in examples:
    # A comment after the command, and the continuation of a quoted Python program.
    shown = re.sub(r"\s+#[^'\"]*$", "", command)
    if "uconv" in shown and shutil.which("uconv") is None:
        continue
    if "python3" in shown and not has_module:
        continue
    if shown.endswith("-c '"):  # a program over several lines: not an example of one line
        continue
    result = subprocess.run(["bash", "-c", shown], capture_output=True, env=env,
                            cwd=os.path.dirname(os.path.abspath(readme)))
    got = result.stdout.decode("utf-8", "surrogateescape").rstrip("\n").split("\n")
    want = [line.rstrip() for line in expected]
    while want and want[-1] == "":
        want.pop()
    ok = len(got) == len(want) and all(
        re.fullmatch(".*".join(map(re.escape, w.split("..."))), g.rstrip()) for g, w in zip(got, want))
    ran += 1
    if not ok:
        failures += 1
        print(f"README line {number}: {shown}\n  expected: {want}\n  got:      {got}")
print(f"readme_examples: {ran} examples, {failures} failed")
sys.exit(1 if failures else 0)
