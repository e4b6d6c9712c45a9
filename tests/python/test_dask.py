# Many files on a Dask cluster of four worker processes (examples/dask_translate.py) give
# what a serial loop of the program gives: the same outputs, messages and statuses.
import os
import random
import subprocess
import sys

import pytest

distributed = pytest.importorskip("distributed")
dask_bag = pytest.importorskip("dask.bag")

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "examples"))
import dask_translate  # noqa: E402

SYLLABLES = ["han", "guk", "mal", "a", "i", "kang", "seo", "ul", "dos", "ida", "nyeong", "ha",
             "se", "yo", "kka", "ss", "eo", "kh", "eul"]
OPTION_LINES = [b"//capoff\n", b"//capon\n", b"//delim .\n", b"//delim -\n", b"//seox\n"]


def generated_file(random_, ending_too_long):
    lines = []
    for _ in range(random_.randrange(1, 60)):
        if random_.random() < 0.1:
            lines.append(random_.choice(OPTION_LINES))
        words = ["".join(random_.choice(SYLLABLES) for _ in range(random_.randrange(1, 5)))
                 for _ in range(random_.randrange(0, 12))]
        lines.append(" ".join(random_.choice([w, w.upper(), "[" + w + "]", w + "-"])
                              for w in words).encode() + b"\n")
    if ending_too_long:
        lines.append(b"a" * 9000 + b"\n")
        lines.append(b"han guk\n")  # never read
    return b"".join(lines)


@pytest.fixture(scope="module")
def cluster():
    with distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as local, \
            distributed.Client(local) as client:
        yield client


def test_two_hundred_files_on_four_workers_give_what_a_serial_loop_gives(cluster, tmp_path):
    binary = os.environ.get("ZWVX_BINARY")
    if not binary:
        pytest.skip("ZWVX_BINARY names the built program")
    random_ = random.Random(200)
    corpus = tmp_path / "corpus"
    corpus.mkdir()
    paths = []
    for i in range(200):
        path = corpus / f"file{i:03}.zw"
        path.write_bytes(generated_file(random_, ending_too_long=i == 137))
        paths.append(str(path))
    options = ["-capoff", "--width=60"]
    reports = dask_translate.translate_files(cluster, paths, options, str(tmp_path / "out"))
    assert [r["path"] for r in reports] == paths
    for path, report in zip(paths, reports):
        with open(path, "rb") as source:
            serial = subprocess.run([binary, *options], stdin=source, capture_output=True)
        with open(report["output"], "rb") as output:
            assert output.read() == serial.stdout, path
        assert report["messages"] == serial.stderr, path
        assert report["status"] == serial.returncode, path
    # The one file that ends with a line too long is reported, with its output up to it.
    assert [i for i, r in enumerate(reports) if r["status"] != 0] == [137]
    assert reports[137]["messages"].endswith(b" too long\n")


def test_a_bag_of_texts(cluster):
    texts = [b"hangug mal\n", b"//capoff\nHAN\n", b"han\n" + b"a" * 9000 + b"\n"]
    reports = dask_translate.translate_bag(dask_bag.from_sequence(texts, npartitions=3),
                                           ["--to=zw", "--max-line=7997"]).compute()
    assert [r["output"] for r in reports] == [b"hankuk mal\n", b"han\n", b"han\n"]
    assert [r["status"] for r in reports] == [0, 0, 1]
    assert reports[2]["messages"] == b"line #2 too long\n"
