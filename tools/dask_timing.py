#!/usr/bin/env python3
"""Where the time of examples/dask_fit.py goes on this machine, against linefit-batch alone.

usage: dask_timing.py LINEFIT_BATCH [--lines 1000000] [--blocks 20] [--runs 3]

A file of LINES points (x and y of six decimals, a header, a group column of three values)
is fitted by linefit-batch on one and on two threads, by dask_fit.py starting its own
cluster of two worker processes, and by dask_fit.py on a cluster already running; beside
them the parts: starting Python with the Dask modules, starting and stopping the cluster,
and the blocks summed one after another by linefit-batch --sums alone. Each figure is the
best of the runs, in wall time.
"""

import argparse
import importlib.util
import os
import random
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DASK_FIT = os.path.join(HERE, "..", "examples", "dask_fit.py")


def best(runs, action):
    times = []
    for _ in range(runs):
        started = time.perf_counter()
        action()
        times.append(time.perf_counter() - started)
    return min(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("batch")
    parser.add_argument("--lines", type=int, default=1_000_000)
    parser.add_argument("--blocks", type=int, default=20)
    parser.add_argument("--runs", type=int, default=3)
    arguments = parser.parse_args()
    batch, runs = os.path.abspath(arguments.batch), arguments.runs
    environment = {**os.environ, "LINEFIT_BATCH": batch}
    source = importlib.util.spec_from_file_location("dask_fit", DASK_FIT)
    dask_fit = importlib.util.module_from_spec(source)
    source.loader.exec_module(dask_fit)
    dask_fit.PROGRAM = batch

    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "points.csv")
        generator = random.Random(1)
        with open(data, "w") as out:
            out.write("site,x,y\n")
            for line in range(arguments.lines):
                x = generator.uniform(0, 1000)
                out.write(f"s{line % 3},{x:.6f},{3 + 2.5 * x + generator.uniform(-1, 1):.6f}\n")
        size = os.path.getsize(data)
        blocksize = size // arguments.blocks + 1
        options = ["-x", "x", "-y", "y", "-g", "site", "--format", "csv"]

        def quiet(command, **kwargs):
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, **kwargs)

        rows = []
        for threads in (1, 2):
            rows.append((f"linefit-batch, {threads} thread(s)",
                         best(runs, lambda: quiet([batch, "--threads", str(threads), *options,
                                                   data]))))
        rows.append(("Python starting, importing the Dask modules",
                     best(runs, lambda: quiet([sys.executable, "-c", "import distributed"]))))

        def cluster_up_and_down():
            cluster = dask_fit.local_cluster(2)
            cluster.close()

        rows.append(("a cluster of 2 worker processes started and stopped",
                     best(runs, cluster_up_and_down)))
        rows.append((f"dask_fit.py, its own cluster of 2, {arguments.blocks} blocks",
                     best(runs, lambda: quiet([sys.executable, DASK_FIT, "--workers", "2",
                                               "--blocksize", str(blocksize), *options, data],
                                              env=environment))))
        cluster = dask_fit.local_cluster(2)
        try:
            rows.append((f"dask_fit.py, a running cluster of 2, {arguments.blocks} blocks",
                         best(runs, lambda: quiet([sys.executable, DASK_FIT, "--scheduler",
                                                   cluster.scheduler_address, "--blocksize",
                                                   str(blocksize), *options, data],
                                                  env=environment))))
        finally:
            cluster.close()

        # The blocks' own work: each block cut and summed by linefit-batch, one after another.
        def blocks_alone():
            first = dask_fit.first_line_of(dask_fit.fsspec.filesystem("file"), data,
                                           options[:6])
            fs = dask_fit.fsspec.filesystem("file")
            for offset in range(0, size, blocksize):
                dask_fit.sum_block(batch, options[:6], fs, data, offset, blocksize, first)

        rows.append((f"the {arguments.blocks} blocks summed one after another, no cluster",
                     best(runs, blocks_alone)))
    print(f"{arguments.lines:,} lines, {size:,} bytes, best of {runs}\n")
    print("| run | wall time |")
    print("|---|---|")
    for what, seconds in rows:
        print(f"| {what} | {seconds:.3f} s |")


if __name__ == "__main__":
    main()
