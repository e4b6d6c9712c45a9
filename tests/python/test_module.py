"""The Python module: the end-to-end cases through zwvx.translate give the program's bytes,
and streams, file objects, str and threads work as the module says.

Run by CTest with the built module on PYTHONPATH: python3 -m pytest tests/python
"""
import io
import os
import re
import threading

import pytest

import zwvx

CASES = os.path.join(os.path.dirname(__file__), "..", "e2e", "cases.txt")


def unescape(text):
    """The escapes of cases.txt: \\\\ \\t \\r \\n \\0 \\" \\xNN and \\{N:text}."""
    out = bytearray()
    i = 0
    raw = text.encode("latin-1")
    while i < len(raw):
        c = raw[i:i + 1]
        if c != b"\\" or i + 1 == len(raw):
            out += c
            i += 1
            continue
        e = raw[i + 1:i + 2]
        simple = {b"\\": b"\\", b"t": b"\t", b"r": b"\r", b"n": b"\n", b"0": b"\0", b'"': b'"'}
        if e in simple:
            out += simple[e]
            i += 2
        elif e == b"x":
            out.append(int(raw[i + 2:i + 4], 16))
            i += 4
        elif e == b"{":
            colon = raw.index(b":", i)
            close = raw.index(b"}", colon)
            out += unescape(raw[colon + 1:close].decode("latin-1")) * int(raw[i + 2:colon])
            i = close + 1
        else:
            raise ValueError(f"unknown escape {e!r}")
    return bytes(out)


def split_args(text):
    return [unescape(a or b) for a, b in re.findall(r'"([^"]*)"|(\S+)', text)]


def load_cases():
    cases = []
    section = None
    with open(CASES, encoding="latin-1") as f:
        for line in f.read().split("\n"):
            if line.startswith("=== "):
                cases.append({"name": line[4:], "args": [], "stdin": b"", "stdout": b"",
                              "stderr": b"", "status": 0})
                section = None
            elif not line or line.startswith("#") or not cases:
                continue
            elif line.startswith("args:"):
                cases[-1]["args"] = split_args(line[5:])
            elif line.startswith("status:"):
                cases[-1]["status"] = int(line[7:])
            elif line in ("stdin:", "stdout:", "stderr:"):
                section = line[:-1]
            elif line[0] == "|":
                cases[-1][section] += unescape(line[1:]) + b"\n"
            elif line[0] == "+":
                cases[-1][section] += unescape(line[1:])
            elif line[0] == "*":
                count, _, piece = line[1:].partition("|")
                cases[-1][section] += (unescape(piece) + b"\n") * int(count)
    return cases


@pytest.mark.parametrize("case", load_cases(), ids=lambda case: case["name"])
def test_end_to_end_case(case):
    # Arguments that are not UTF-8 reach the program as bytes; the module takes str options.
    options = [a.decode("utf-8", "surrogateescape") for a in case["args"]]
    try:
        converter = zwvx.Converter(options)
        output = converter.translate(case["stdin"])
    except zwvx.Error as error:
        assert error.status == case["status"]
        message = str(error).encode("utf-8", "surrogateescape")
        if error.output is None:  # the options ended the run: the usage text, or a refusal
            assert message == case["stdout"] + case["stderr"]
        else:
            assert error.output == case["stdout"]
            assert message == case["stderr"]
        return
    assert case["status"] == 0
    assert output == case["stdout"]
    assert converter.messages == case["stderr"]
    # Streamed in small pieces, the same.
    streamed = b"".join(converter.feed(case["stdin"][at:at + 5])
                        for at in range(0, len(case["stdin"]), 5))
    assert streamed + converter.finish() == case["stdout"]
    assert converter.messages == case["stderr"]


def test_streams_and_file_objects():
    text = b"hangug mal\n//delim .\nhan.guk\nHAN\n" * 1000 + b"last"
    whole = zwvx.translate(text, options=["-capoff"])
    converter = zwvx.Converter(["-capoff"])
    pieces = b"".join(converter.feed(text[at:at + 777]) for at in range(0, len(text), 777))
    assert pieces + converter.finish() == whole
    target = io.BytesIO()
    converter.translate_file(io.BytesIO(text), target, chunk_size=1000)
    assert target.getvalue() == whole


def test_str_with_utf8():
    assert zwvx.translate("한국 말, hang국\n", options=["--hangul"]) == "[han-guk] [mal], [hang-guk]\n"
    assert zwvx.translate("“dosi”\n", options=["--utf8"]) == "“[do-si]”\n"
    with pytest.raises(TypeError):
        zwvx.translate("dosi\n")


def test_errors_carry_the_message_and_the_output():
    with pytest.raises(zwvx.Error) as refused:
        zwvx.Converter(["-nosuch"])
    assert str(refused.value) == 'unknown or illegal option "nosuch"\n'
    assert refused.value.status == 1
    with pytest.raises(zwvx.Error) as ended:
        zwvx.translate(b"han\n" + b"a" * 9000 + b"\nguk\n")
    assert str(ended.value) == "line #2 too long\n"
    assert ended.value.output == b"[han]\n"


def test_many_short_texts():
    converter = zwvx.Converter()
    assert converter.translate_many([b"hangug", b"mal", b"KBS"]) == [b"[han-guk]\n", b"[mal]\n",
                                                                      b"KBS\n"]


def test_threads_translate_at_once():
    text = b"hangug mal dosi-ida\n" * 20000
    expected = zwvx.translate(text, options=["--jobs=1"])
    results = [None] * 4

    def work(i):
        results[i] = zwvx.Converter(["--jobs=1"]).translate(text)

    threads = [threading.Thread(target=work, args=(i,)) for i in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert results == [expected] * 4
