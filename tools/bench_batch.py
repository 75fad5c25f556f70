#!/usr/bin/env python3
"""linefit-batch beside the tools people fit lines with, in one run on one machine.

Makes its own data (a million points with six decimals, about 23 MB: x uniform on [0, 1000),
y = 3 + 2.5 x + normal noise), then times on the same file, side by side and each several
times: numpy loadtxt + polyfit, GNU datamash, gnuplot stats, awk's five sums, Python's
statistics.linear_regression, R read.table + lm, LC_ALL=C wc -w, and linefit-batch on one
thread, on two, and on every processor. It prints each tool's best wall time and best
processor time (user + system, which a busy machine disturbs less), the ratios to
linefit-batch, the threads' speed-up, and linefit-batch's peak memory (the maximum resident
set, as GNU time's %M reports it) for a 1 MB and a 1 GB file.

The comparison tools are installed with apt-get when they are missing and the script may
(root, or --no-install to leave them out); a tool that is still missing is left out of the
table. This is a benchmark to run by hand, not part of CI.

    tools/bench_batch.py [--batch build/linefit-batch] [--runs 5] [--big-mib 1024]
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

# Debian's Python, which python3-numpy installs for; another python3 first on the PATH (a
# virtual environment, pyenv) would not see it.
PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable

PACKAGES = {"numpy": "python3-numpy", "datamash": "datamash", "gnuplot": "gnuplot-nox",
            "Rscript": "r-base-core"}


def have_numpy():
    return subprocess.run([PYTHON, "-c", "import numpy"],
                          capture_output=True).returncode == 0


def install_missing(allowed):
    missing = [package for tool, package in PACKAGES.items()
               if (not have_numpy() if tool == "numpy" else shutil.which(tool) is None)]
    if not missing:
        return
    if not allowed or os.geteuid() != 0 or shutil.which("apt-get") is None:
        print(f"not installed, left out: {' '.join(missing)}", file=sys.stderr)
        return
    print(f"installing {' '.join(missing)} ...", file=sys.stderr)
    subprocess.run(["apt-get", "-o", "DPkg::Lock::Timeout=600", "install", "-y",
                    "--no-install-recommends", *missing], check=False,
                   stdout=subprocess.DEVNULL)


def make_points(path, count, seed=1):
    generator = random.Random(seed)
    with open(path, "w") as out:
        lines = []
        for _ in range(count):
            x = generator.uniform(0, 1000)
            y = 3.0 + 2.5 * x + generator.gauss(0, 10)
            lines.append(f"{x:.6f} {y:.6f}\n")
            if len(lines) == 10000:
                out.write("".join(lines))
                lines = []
        out.write("".join(lines))


def grow_to(path, source, size):
    """A file of at least `size` bytes: the source's lines over and over."""
    with open(source, "rb") as f:
        block = f.read()
    with open(path, "wb") as out:
        written = 0
        while written < size:
            out.write(block)
            written += len(block)


def run_once(command, env=None):
    """Wall seconds, processor seconds (user + system) and peak memory in KiB of one run."""
    start = time.perf_counter()
    child = subprocess.Popen(command, shell=True, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"failed: {command}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def peak_kib(command):
    """The maximum resident set of one run, as GNU time's %M reports it. (The peak that wait4
    reports for a child started from this script also counts the pages of this Python
    process that the child had before it started the command.)"""
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name, "sh", "-c",
                        f"exec {command}"], check=True, stdout=subprocess.DEVNULL)
        return int(report.read().split()[-1])


def best_of(command, runs, env=None):
    results = [run_once(command, env) for _ in range(runs)]
    return (min(r[0] for r in results), min(r[1] for r in results),
            max(r[2] for r in results))


def comparison_tools(data):
    python = PYTHON
    tools = []
    if have_numpy():
        tools.append(("numpy loadtxt + polyfit",
                      f"{python} -c \"import numpy as np; d = np.loadtxt('{data}'); "
                      f"print(np.polyfit(d[:, 0], d[:, 1], 1))\""))
    if shutil.which("datamash"):
        tools.append(("GNU datamash (pcov, pvar, means)",
                      f"datamash -W pcov 1:2 pvar 1 mean 1 mean 2 < {data}"))
    if shutil.which("gnuplot"):
        tools.append(("gnuplot stats", f"gnuplot -e \"stats '{data}' using 1:2\""))
    tools.append(("awk, the five sums",
                  "awk '{ n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2 } END "
                  "{ b = (n * sxy - sx * sy) / (n * sxx - sx * sx); print (sy - b * sx) / n, b }' "
                  f"{data}"))
    tools.append(("Python statistics.linear_regression",
                  f"{python} -c \"import statistics; xs = []; ys = []\n"
                  f"for line in open('{data}'):\n"
                  f"    x, y = line.split(); xs.append(float(x)); ys.append(float(y))\n"
                  f"print(statistics.linear_regression(xs, ys))\""))
    if shutil.which("Rscript"):
        tools.append(("R read.table + lm",
                      f"Rscript -e \"d <- read.table('{data}'); print(coef(lm(V2 ~ V1, data = d)))\""))
    return tools


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--batch", default="build/linefit-batch")
    parser.add_argument("--runs", type=int, default=5, help="runs of each command (best kept)")
    parser.add_argument("--tool-runs", type=int, default=3, help="runs of each other tool")
    parser.add_argument("--points", type=int, default=1000000)
    parser.add_argument("--big-mib", type=int, default=1024, help="the large file for memory")
    parser.add_argument("--no-install", action="store_true")
    parser.add_argument("--memory-only", action="store_true", help="only the peak memory")
    args = parser.parse_args()
    batch = os.path.abspath(args.batch)
    install_missing(not args.no_install)
    cores = os.cpu_count() or 1
    c_locale = dict(os.environ, LC_ALL="C")

    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "points.txt")
        make_points(data, args.points)
        size = os.path.getsize(data)
        print(f"{args.points} points, {size / 1e6:.1f} MB; {cores} processors; "
              f"load average {os.getloadavg()[0]:.1f}")

        thread_counts = sorted({1, 2, cores})
        if args.memory_only:
            return peak_memory(batch, data, folder, args.big_mib, thread_counts)

        # Step 1: every tool on the same file, linefit-batch's runs between them.
        rows = []
        for name, command in comparison_tools(data):
            rows.append((name, *best_of(command, args.tool_runs)))
        wc = best_of(f"wc -w {data}", args.runs, c_locale)
        rows.append(("LC_ALL=C wc -w", *wc))
        ours = {}
        for threads in thread_counts:
            ours[threads] = best_of(f"{batch} --threads {threads} {data}", args.runs)
            rows.append((f"linefit-batch --threads {threads}", *ours[threads]))

        print()
        print(f"| tool | best wall time | best processor time |")
        print(f"|---|---|---|")
        for name, wall, cpu, _ in rows:
            print(f"| {name} | {wall:.3f} s | {cpu:.3f} s |")

        # Step 2: the ratios.
        one = ours[1]
        others = [row for row in rows if not row[0].startswith(("linefit", "LC_ALL"))]
        print()
        if others:
            fastest = min(others, key=lambda row: row[1])
            fastest_cpu = min(others, key=lambda row: row[2])
            best_ours = min(ours.values(), key=lambda r: r[0])
            print(f"fastest other tool (wall): {fastest[0]}, {fastest[1]:.3f} s: "
                  f"linefit-batch is {fastest[1] / one[0]:.1f}x faster on one thread, "
                  f"{fastest[1] / best_ours[0]:.1f}x on its best thread count")
            print(f"fastest other tool (processor time): {fastest_cpu[0]}, "
                  f"{fastest_cpu[2]:.3f} s: {fastest_cpu[2] / one[1]:.1f}x linefit-batch's")
        print(f"wc -w / linefit-batch on one thread: wall {wc[0] / one[0]:.2f}, "
              f"processor time {wc[1] / one[1]:.2f} (above 1: linefit-batch is faster)")
        for threads in thread_counts[1:]:
            print(f"speed-up on {threads} threads (wall): {one[0] / ours[threads][0]:.2f}x; "
                  f"processor time {ours[threads][1]:.3f} s against {one[1]:.3f} s")

        peak_memory(batch, data, folder, args.big_mib, thread_counts)


def peak_memory(batch, data, folder, big_mib, thread_counts):
    """Step 3: peak memory, a small file against a large one."""
    small = os.path.join(folder, "small.txt")
    with open(data, "rb") as f, open(small, "wb") as out:
        out.write(f.read(1 << 20).rsplit(b"\n", 1)[0] + b"\n")
    big = os.path.join(folder, "big.txt")
    grow_to(big, data, big_mib << 20)
    print()
    for threads in thread_counts:
        small_peak = peak_kib(f"{batch} --threads {threads} {small}")
        big_peak = peak_kib(f"{batch} --threads {threads} {big}")
        print(f"peak memory, --threads {threads}: {small_peak} KiB for 1 MiB, "
              f"{big_peak} KiB for {os.path.getsize(big) / 2**30:.2f} GiB "
              f"(difference {big_peak - small_peak} KiB)")

if __name__ == "__main__":
    main()
