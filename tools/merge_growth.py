#!/usr/bin/env python3
"""How the time of `linefit-batch --merge` grows with the number of records, and what a
record costs in bytes: the figures a job of many blocks on many machines is planned by.

usage: merge_growth.py LINEFIT_BATCH [--counts 10,1000,100000] [--runs 5]

The records are real ones: `linefit-batch --sums -g 1` on a file of N groups of 20 points
each (values of six decimals near 1000, as a block of measurements gives) writes N records.
Each count is merged twice: as N parts of one fit (the records without their group, so that
all add into one), and as N groups (one record each). Each time is the best of the runs.
"""

import argparse
import json
import os
import random
import subprocess
import tempfile
import time


def records_of(batch, groups, work):
    generator = random.Random(groups)
    points = os.path.join(work, f"points-{groups}.dat")
    with open(points, "w") as out:
        for group in range(groups):
            for _ in range(20):
                x = generator.uniform(0, 1000)
                out.write(f"g{group} {x:.6f} {3 + 2.5 * x + generator.uniform(-1, 1):.6f}\n")
    done = subprocess.run([batch, "--sums", "--threads", "1", "-g", "1", "-x", "2", "-y", "3",
                           points], capture_output=True, check=True)
    return done.stdout.splitlines()


def best_merge(batch, path, runs):
    best = None
    for _ in range(runs):
        started = time.perf_counter()
        subprocess.run([batch, "--merge", "--format", "json", path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - started
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("batch")
    parser.add_argument("--counts", default="10,1000,100000")
    parser.add_argument("--runs", type=int, default=5)
    arguments = parser.parse_args()
    print("| records | bytes | bytes a record | merged into one fit | into one fit a record "
          "| as that many groups |")
    print("|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as work:
        for count in (int(text) for text in arguments.counts.split(",")):
            grouped = records_of(arguments.batch, count, work)
            parts = []
            for line in grouped:
                record = json.loads(line)
                del record["group"]
                parts.append(json.dumps(record, separators=(",", ":")).encode())
            paths = {}
            for kind, lines in (("parts", parts), ("groups", grouped)):
                paths[kind] = os.path.join(work, f"{kind}-{count}.sums")
                with open(paths[kind], "wb") as out:
                    out.write(b"".join(line + b"\n" for line in lines))
            size = os.path.getsize(paths["parts"])
            one_fit = best_merge(arguments.batch, paths["parts"], arguments.runs)
            as_groups = best_merge(arguments.batch, paths["groups"], arguments.runs)
            print(f"| {count:,} | {size:,} | {size / count:.0f} | {one_fit * 1e3:.1f} ms "
                  f"| {one_fit / count * 1e6:.2f} µs | {as_groups * 1e3:.1f} ms |")


if __name__ == "__main__":
    main()
