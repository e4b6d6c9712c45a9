#!/usr/bin/python3
"""Draws what bench/throughput measured as a picture: MB/s (on a logarithmic axis) against
the number of jobs, a line for each corpus, with `tr a b` and `cat` on the same files as
lines across it.

    bench/plot_scaling.py MEASURED.json PICTURE.svg

MEASURED.json holds {"processors": N, "title": "...", "corpora": {name: {"jobs": [..],
"mbps": [..], "tr": MB/s, "cat": MB/s}}}; bench/throughput --plot writes it and runs this
with an interpreter that has matplotlib (Debian: python3-matplotlib).
"""
import json
import statistics
import sys

import matplotlib

matplotlib.use("svg")
import matplotlib.pyplot as plt  # noqa: E402


def main():
    measured_path, picture_path = sys.argv[1:3]
    with open(measured_path) as f:
        measured = json.load(f)
    corpora = measured["corpora"]
    figure, axes = plt.subplots(figsize=(7.5, 4.5))
    for name, row in corpora.items():
        axes.plot(row["jobs"], row["mbps"], marker="o", label=f"zwvx, {name}")
    widest = max(n for row in corpora.values() for n in row["jobs"])
    for program, style in (("tr", "--"), ("cat", ":")):
        speed = statistics.median(row[program] for row in corpora.values())
        label = "tr a b" if program == "tr" else "cat"
        axes.axhline(speed, color="grey", linestyle=style, linewidth=1)
        axes.annotate(f"{label} on the same files ({speed:.0f} MB/s)", xy=(widest, speed),
                      xytext=(0, 3), textcoords="offset points", fontsize=8, color="dimgrey",
                      ha="right")
    # The jobs on a numeric axis, the speeds on a logarithmic one: cat runs an order of
    # magnitude above a filter that reads its text, which a linear axis would flatten.
    axes.set_yscale("log")
    jobs = sorted({n for row in corpora.values() for n in row["jobs"]})
    axes.set_xticks(jobs)
    axes.set_xticklabels([str(n) for n in jobs])
    axes.set_xlabel(f"jobs (--jobs=N; the machine: {measured['processors']} processors)")
    axes.set_ylabel("MB/s, file to /dev/null (logarithmic)")
    axes.set_title(measured.get("title", "zwvx throughput"), fontsize=10)
    axes.grid(True, which="both", alpha=0.3)
    axes.legend(fontsize=8, loc="center left")
    figure.tight_layout()
    figure.savefig(picture_path, metadata={"Date": None})


if __name__ == "__main__":
    main()
