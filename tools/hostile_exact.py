#!/usr/bin/env python3
"""Hostile inputs for linefit-batch's reader and its exact sums, each run and measured: the
time, the peak memory, the exit status and the last message.

usage: hostile_exact.py LINEFIT_BATCH [LINEFIT_BATCH ...] [--only NAME,...] [--work DIR]

Each binary is run on every case; a table of one row per case and binary is printed. The
cases:
  fine_scale_1e19      a million lines of `1e19,1`, after one line whose x has 1000 digits
  fine_scale_1e19_base the same million lines without it
  fine_scale_avogadro  20 MB of values like `6.020001e+23`, after such a line
  fine_scale_avogadro_base  the same values without it
  cut_short_threads    a 64 MB file cut to half its size while it is read on two threads
  grown_one_thread     a 64 MB file grown by a line while it is read on one thread
  closed_output        standard output closed (`linefit-batch f >&-`)
  broken_pipe          a reader gone away, SIGPIPE ignored (`trap '' PIPE; ... | true`; here
                       the pipe's reading end is closed before the run starts)
  folder_input         a folder as standard input (`linefit-batch < /tmp`)
The files are made once, in --work (a new temporary folder by default), and removed after.
The changed-file cases race the program by design: they change the file a moment after the
program starts, so a fast machine may finish reading first (then the row says so).
"""

import argparse
import os
import random
import shutil
import subprocess
import tempfile
import threading
import time

# x of 1000 significant digits, at scale 1000: the finest a number may be written.
FINE_LINE = "0." + "1234567890" * 100 + ",1\n"


def write_lines(path, first, count, line):
    with open(path, "w") as out:
        out.write(first)
        chunk = []
        for i in range(count):
            chunk.append(line(i))
            if len(chunk) == 65536:
                out.write("".join(chunk))
                chunk = []
        out.write("".join(chunk))


def make_files(work):
    files = {}
    rng = random.Random(26)
    files["e19"] = os.path.join(work, "e19.csv")
    write_lines(files["e19"], "", 1_000_000, lambda i: "1e19,1\n")
    files["e19_fine"] = os.path.join(work, "e19_fine.csv")
    write_lines(files["e19_fine"], FINE_LINE, 1_000_000, lambda i: "1e19,1\n")
    values = [f"{rng.randint(6000000, 6099999) / 1e6:.6f}e+23,{rng.randint(0, 99999) / 1e3:.3f}\n"
              for _ in range(20000)]
    count = 20_000_000 // len(values[0])
    files["avogadro"] = os.path.join(work, "avogadro.csv")
    write_lines(files["avogadro"], "", count, lambda i: values[i % len(values)])
    files["avogadro_fine"] = os.path.join(work, "avogadro_fine.csv")
    write_lines(files["avogadro_fine"], FINE_LINE, count, lambda i: values[i % len(values)])
    files["small"] = os.path.join(work, "small.csv")
    with open(files["small"], "w") as out:
        out.write("1,2\n2,3\n3,5\n")
    files["big"] = os.path.join(work, "big.csv")
    write_lines(files["big"], "", 64 * 1024 * 1024 // 20,
                lambda i: f"{i % 100000}.{i % 997:03d},{(3 * i) % 100003}.25\n")
    return files


def run(command, *, shell=False, stdin=None, stdout=subprocess.DEVNULL, during=None):
    """Runs the command, calling during() a moment after it starts; returns its seconds,
    peak memory in MB (by /usr/bin/time, so that this script's own size is not counted),
    status and last line of standard error."""
    with tempfile.NamedTemporaryFile("r", suffix=".rss") as rss:
        if shell:
            command = ["/bin/bash", "-c", command]
        started = time.perf_counter()
        child = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", rss.name] + command,
                                 stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                                 restore_signals=False)
        if during is not None:
            threading.Timer(0.05, during).start()
        error = child.stderr.read().decode("utf-8", "replace")
        status = child.wait()
        seconds = time.perf_counter() - started
        peak_kb = rss.read().split()
    lines = [line for line in error.splitlines() if line.strip()]
    peak = int(peak_kb[-1]) / 1024 if peak_kb and peak_kb[-1].isdigit() else float("nan")
    return seconds, peak, status, lines[-1] if lines else ""


def cases(files, work):
    def copy_big(name):
        path = os.path.join(work, name)
        shutil.copyfile(files["big"], path)
        return path

    def cut_short(batch):
        path = copy_big("cut.csv")
        size = os.path.getsize(path)
        return run([batch, "--threads", "2", path],
                   during=lambda: os.truncate(path, size // 2))

    def grown(batch):
        path = copy_big("grown.csv")

        def grow():
            with open(path, "a") as out:
                out.write("1,2\n")
        return run([batch, "--threads", "1", path], during=grow)

    def broken_pipe(batch):
        # A pipe whose reading end is closed before the run starts; SIGPIPE stays ignored,
        # as this script ignores it (restore_signals=False).
        reading, writing = os.pipe()
        os.close(reading)
        try:
            return run([batch, files["small"]], stdout=writing)
        finally:
            os.close(writing)

    return {
        "fine_scale_1e19": lambda b: run([b, files["e19_fine"]]),
        "fine_scale_1e19_base": lambda b: run([b, files["e19"]]),
        "fine_scale_avogadro": lambda b: run([b, files["avogadro_fine"]]),
        "fine_scale_avogadro_base": lambda b: run([b, files["avogadro"]]),
        "cut_short_threads": cut_short,
        "grown_one_thread": grown,
        "closed_output": lambda b: run(f"'{b}' '{files['small']}' >&-", shell=True),
        "broken_pipe": broken_pipe,
        "folder_input": lambda b: run([b], stdin=os.open(work, os.O_RDONLY)),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binaries", nargs="+")
    parser.add_argument("--only", default="")
    parser.add_argument("--work", default="")
    arguments = parser.parse_args()
    work = arguments.work or tempfile.mkdtemp(prefix="hostile-exact-")
    try:
        files = make_files(work)
        table = cases(files, work)
        chosen = arguments.only.split(",") if arguments.only else list(table)
        print(f"| case | binary | seconds | peak MB | status | last message |")
        print(f"|---|---|---|---|---|---|")
        for name in chosen:
            for batch in arguments.binaries:
                seconds, peak, status, message = table[name](batch)
                print(f"| {name} | {batch} | {seconds:.2f} | {peak:.0f} | {status} | "
                      f"{message[:90]} |", flush=True)
    finally:
        if not arguments.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
