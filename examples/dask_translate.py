"""Many files through zwvx on a Dask cluster: one task a file, whole files as the unit.

    python3 examples/dask_translate.py [--scheduler ADDRESS | --workers N]
                                       [--target FOLDER] [--option=OPTION]... FILE...

Each file is translated in a worker by the zwvx module, as `zwvx OPTIONS < FILE` translates
it: a file's settings and ZW state carry from line to line, so a file is never cut. Its
output goes beside it (FILE.vx, or NAME.vx for NAME.zw) or into the target folder. Every
file's status and messages are reported, one line a file; a file that ends with an error
(a line too long) keeps its output up to the error and is reported, not hidden, and the
script then exits with status 1.

Without --scheduler it starts a cluster of --workers processes on this machine (Dask's
LocalCluster); with one, it uses that cluster, whose workers must import zwvx (pip install
. on each). From Python, translate_files(client, paths, options, target) does the same and
returns the reports, and translate_bag(bag, options) maps a dask.bag of texts (bytes) to
their reports, each with the output itself.

An example rather than a module of the package: zwvx installs as one extension module, and
Dask is a dependency only a user of a cluster needs.
"""

import argparse
import os
import sys

import zwvx


def output_path(path, target):
    """Where the output of `path` goes: NAME.vx for NAME.zw, else PATH.vx; in `target` if
    given."""
    stem, suffix = os.path.splitext(path)
    name = (stem if suffix == ".zw" else path) + ".vx"
    return os.path.join(target, os.path.basename(name)) if target else name


def translate_file(path, options, target=None):
    """One file, streamed through a converter: its report."""
    destination = output_path(path, target)
    converter = zwvx.Converter(list(options))
    status = 0
    with open(path, "rb") as source, open(destination, "wb") as sink:
        try:
            converter.translate_file(source, sink)
        except zwvx.Error as error:
            # The output written before the error stays written, with what the run wrote
            # up to it.
            if error.output:
                sink.write(error.output)
            status = error.status
    return {"path": path, "output": destination, "status": status,
            "messages": converter.messages}


def translate_text(text, options):
    """One text (bytes): its report, with the output."""
    converter = zwvx.Converter(list(options))
    try:
        output, status = converter.translate(text), 0
    except zwvx.Error as error:
        output, status = error.output or b"", error.status
    return {"output": output, "status": status, "messages": converter.messages}


def translate_files(client, paths, options=(), target=None):
    """The files on the cluster of `client`, a task each: their reports, in order."""
    if target:
        os.makedirs(target, exist_ok=True)
    futures = client.map(translate_file, list(paths), options=tuple(options), target=target,
                         pure=False)
    return client.gather(futures)


def translate_bag(bag, options=()):
    """A dask.bag of texts (bytes) to a bag of their reports."""
    return bag.map(translate_text, options=tuple(options))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("files", nargs="+")
    parser.add_argument("--scheduler", help="the address of a running Dask scheduler")
    parser.add_argument("--workers", type=int, default=os.cpu_count(),
                        help="worker processes of a cluster on this machine")
    parser.add_argument("--target", help="the folder the outputs go to (else beside the inputs)")
    parser.add_argument("--option", action="append", default=[],
                        help="an option of zwvx as on its command line, given as "
                             "--option=-capoff (repeatable)")
    args = parser.parse_args(argv)

    import distributed

    if args.scheduler:
        client = distributed.Client(args.scheduler)
        cluster = None
    else:
        cluster = distributed.LocalCluster(n_workers=args.workers, threads_per_worker=1,
                                           processes=True, dashboard_address=None)
        client = distributed.Client(cluster)
    try:
        reports = translate_files(client, args.files, args.option, args.target)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    failed = 0
    for report in reports:
        print(f"{report['path']}\t{report['status']}\t{report['output']}")
        if report["messages"]:
            sys.stderr.buffer.write(report["path"].encode() + b": " + report["messages"])
        failed += report["status"] != 0
    if failed:
        print(f"{failed} of {len(reports)} files ended with an error", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
