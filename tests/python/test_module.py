"""The Python module: the end-to-end cases through zwvx.translate give the program's bytes,
and streams, file objects, str and threads work as the module says.

Run by CTest with the built module on PYTHONPATH: python3 -m pytest tests/python
"""
import io
import os
import re
import subprocess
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
        message = error.message
        assert str(error).encode("utf-8", "surrogateescape") == message.rstrip(b"\n")
        if error.output is None:  # the options refused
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


def test_the_notations_take_and_give_str():
    assert zwvx.translate("hangug mal\n", options=["--to=hangul"]) == "한국 말\n"
    assert zwvx.translate(b"hangug mal\n", options=["--to=hangul"]) == "한국 말\n".encode()
    assert zwvx.translate("한국 말\n", options=["--hangul", "--to=zw"]) == "hankuk mal\n"
    assert zwvx.Converter(["--to=zw"]).translate("kang-i han-guk\n") == "kang-i hankuk\n"


def test_errors_carry_the_message_and_the_output():
    with pytest.raises(zwvx.Error) as refused:
        zwvx.Converter(["-nosuch"])
    assert str(refused.value) == 'unknown or illegal option "nosuch"'
    assert refused.value.message == b'unknown or illegal option "nosuch"\n'
    assert refused.value.status == 1
    with pytest.raises(zwvx.Error) as ended:
        zwvx.translate(b"han\n" + b"a" * 9000 + b"\nguk\n")
    assert str(ended.value) == "line #2 too long"
    assert ended.value.output == b"[han]\n"


def test_help_and_version_give_their_text():
    assert zwvx.translate(b"", options=["--version"]) == b"zwvx 1.41\n"
    help_text = zwvx.translate(b"", options=["--help"]).decode()
    assert help_text.startswith("ZWVX") and "--output=FILE" in help_text
    # The usage text of "-?" goes to standard error, as the program writes it.
    asked = zwvx.Converter(["-?"])
    assert asked.translate(b"hangug\n") == b""
    assert asked.messages.startswith(b"ZWVX")


def test_any_buffer_is_a_text():
    expected = b"[han-guk] [mal]\n"
    assert zwvx.translate(memoryview(b"hangug mal\n")) == expected
    assert zwvx.translate(bytearray(b"hangug mal\n")) == expected
    import array
    assert zwvx.translate(array.array("B", b"hangug mal\n")) == expected
    with pytest.raises(TypeError):
        zwvx.translate(12)


def test_many_texts_say_which_failed_and_keep_the_others():
    converter = zwvx.Converter()
    too_long = b"han\n" + b"a" * 9000 + b"\n"
    with pytest.raises(zwvx.Error) as failed:
        converter.translate_many([b"hangug", too_long, b"mal", too_long])
    assert failed.value.index == 1
    assert str(failed.value) == "line #2 too long"
    results = failed.value.results
    assert results[0] == b"[han-guk]\n" and results[2] == b"[mal]\n"
    assert isinstance(results[1], zwvx.Error) and results[1].output == b"[han]\n"
    assert isinstance(results[3], zwvx.Error) and results[3].status == 1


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


# A message that holds bytes that are not UTF-8: an option line's parameter it quotes.
NOT_UTF8_LINE = b"//zwon \xff" + b"p" * 25 + b"\n"
NOT_UTF8_MESSAGE = b', parameter too long: "//opt zwon \xff' + b"p" * 18


def test_messages_that_are_not_utf8_reach_the_caller_on_every_path():
    def check(error, output, line=2):
        assert error.message.startswith(b"line #%05d" % line + NOT_UTF8_MESSAGE)
        assert str(error).encode("utf-8", "surrogateescape") == error.message.rstrip(b"\n")
        assert error.status == 1
        assert error.output == output

    text = b"hangug\n" + NOT_UTF8_LINE
    with pytest.raises(zwvx.Error) as ended:
        zwvx.translate(NOT_UTF8_LINE)
    check(ended.value, b"", line=1)
    with pytest.raises(zwvx.Error) as ended:
        zwvx.Converter().translate(text)
    check(ended.value, b"[han-guk]\n")
    converter = zwvx.Converter()
    streamed = converter.feed(text[:5]) + converter.feed(text[5:])
    with pytest.raises(zwvx.Error) as ended:
        converter.finish()
    check(ended.value, b"[han-guk]\n"[len(streamed):])
    assert converter.messages == ended.value.message
    # An option of the command line that is not UTF-8, as bytes or as a str that holds its
    # bytes as surrogates.
    for option in (b"-x\x81", "-x\udc81"):
        with pytest.raises(zwvx.Error) as refused:
            zwvx.Converter([option])
        assert refused.value.message == b'unknown or illegal option "x\x81"\n'
        assert refused.value.output is None
    with pytest.raises(TypeError):
        zwvx.Converter("-capoff")


# Texts made of pieces that cross lines: option lines, open marks, odd bytes, capitals.
PIECES = [b"hangug", b"mal", b" ", b" ", b"\n", b"\n", b"KBS", b"AI", b"W", b"Wa", b"Kw",
          b"Yeo", b"\n//seox\n", b"\n//delima\n", b"\n//delim e\n", b"\n//capoff\n",
          b"\n//capon\n", b"\n//zwoff \xff\n", b"\n//zwon \xc2\xbb\n", b"\xc2\xbb", b"\xff",
          b"[", b"]", b"*k", b"<ks:b0a1>", b"\x00", b"\r", b"\x81\x41", b"@", b"-",
          b"\n//outzw\n", b"\n//inzw\n", b"\n//notra\n", b"\n//trans\n", b"\n//optthru\n",
          b"\n//zwon \xff" + b"p" * 25 + b"\n", "한국".encode()]
OPTIONS = [[], ["-capoff"], ["-seox"], ["-delim=a"], ["-nath=k"], ["-outzw"], ["--utf8"],
           ["--hangul"], ["--width=20"], ["-debug1"], ["-debug2"], ["-debug3"], ["-debug5"],
           ["-silent"], ["-an", "-q"], ["--jobs=3", "--block-size=16"]]


def test_the_version_is_the_programs():
    binary = os.environ.get("ZWVX_BINARY")
    if not binary:
        pytest.skip("ZWVX_BINARY names the built program")
    printed = subprocess.run([binary, "--version"], capture_output=True, check=True).stdout
    assert printed == ("zwvx " + zwvx.__version__ + "\n").encode()


def test_random_texts_give_the_programs_bytes():
    binary = os.environ.get("ZWVX_BINARY")
    if not binary:
        pytest.skip("ZWVX_BINARY names the built program")
    random = __import__("random").Random(2026)
    for _ in range(400):
        text = b"".join(random.choice(PIECES) for _ in range(random.randrange(1, 40)))
        options = random.choice(OPTIONS)
        ran = subprocess.run([binary, *options], input=text, capture_output=True, check=False)
        converter = zwvx.Converter(options)
        try:
            output = converter.translate(text)
            status, errors = 0, converter.messages
        except zwvx.Error as error:
            output, status, errors = error.output, error.status, error.message
            if output is None:
                output = b""
            assert converter.messages == error.message
        assert (output, errors, status) == (ran.stdout, ran.stderr, ran.returncode), (options, text)
