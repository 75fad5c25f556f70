#!/usr/bin/env python3
"""Whole-program figures for linefit, each measured side by side with its yardstick.

  (a) instructions of a complete file run of 1000 points, of a run whose input ends at once
      (</dev/null), and of a run on 2 MB of (c)'s bad tokens, counted by valgrind's callgrind
      (total Ir) when valgrind is present;
  (b) the wall time of a shell loop of N such file runs against the same loop of a static
      program that does nothing (int main(void){return 0;}), which the script compiles itself;
  (c) a data file of nothing but bad tokens (every read fails and is retried), against
      `wc -w` on the same file, as a ratio of wall times (above 1: faster than `wc -w`);
  for (b) and (c) also the ratio of processor times (user + system), which a busy machine
  disturbs less than the wall time;
  (d) the peak memory (maximum resident set, GNU time's %M) of (b)'s run and of (c)'s.

Usage: tools/bench.py [path/to/linefit] [--loop-runs N] [--rounds R] [--megabytes M]
"""
import argparse
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time

# Every token fails on its own: not one of them, nor anything a failure leaves behind, reads
# as a number, so every read of the file fails and is retried and no point is ever stored.
# (A sign with an exponent, such as -e7, reads as zero; after the failing count of 0*3 the 3
# would be read as a value.)
BAD_TOKENS = [b"abc", b"xyz", b"1.5.5", b"-e", b"qq", b"12x", b"(1)", b"'a'", b"0*"]

DO_NOTHING = "int main(void) { return 0; }\n"


def check_bad_tokens(binary, cwd):
    """Types each token at the x prompt: each must end the run with a failure report."""
    for token in BAD_TOKENS:
        run = subprocess.run([binary], input=b"n\n" + token + b"\n", capture_output=True, cwd=cwd)
        report = run.stderr.decode("ascii", "replace")
        if run.returncode != 1 or "run-time error F6501" in report or "run-time error F" not in report:
            sys.exit(f"bench: the token {token!r} does not fail as a number: {report!r}")


def build_do_nothing(work):
    """The process floor: a static program that returns at once, built here so that every
    machine measures against the same thing."""
    source = os.path.join(work, "nothing.c")
    binary = os.path.join(work, "nothing")
    with open(source, "w") as f:
        f.write(DO_NOTHING)
    for compiler in ("cc", "gcc", "clang"):
        if shutil.which(compiler):
            subprocess.run([compiler, "-O2", "-static", "-o", binary, source], check=True)
            return binary
    sys.exit("bench: no C compiler to build the do-nothing program")


def instructions(argv, stdin_path, cwd):
    """Total instructions (callgrind's Ir) of one run, or None without valgrind."""
    if not shutil.which("valgrind"):
        return None
    with open(stdin_path, "rb") as stdin, tempfile.TemporaryDirectory() as out:
        run = subprocess.run(
            ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}/callgrind.out"] + argv,
            stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, cwd=cwd)
    match = re.search(rb"Collected : (\d+)", run.stderr)
    return int(match.group(1)) if match else None


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def shell_loop(binary, stdin_path, cwd, runs):
    """Wall seconds of one shell loop that runs `binary` `runs` times, output to /dev/null, and
    the processor seconds (user + system) of the loop and all it started, which a busy
    machine disturbs less."""
    script = (f'i=0; while [ $i -lt {runs} ]; do "$0" < "$1" > /dev/null 2>&1; '
              f'i=$((i + 1)); done')
    cpu = children_cpu()
    start = time.perf_counter()
    subprocess.run(["sh", "-c", script, binary, stdin_path], cwd=cwd, check=False)
    return time.perf_counter() - start, children_cpu() - cpu


def timed_run(argv, stdin_path, cwd):
    """Wall seconds and processor seconds of one run with output to /dev/null."""
    with open(stdin_path, "rb") as stdin:
        cpu = children_cpu()
        start = time.perf_counter()
        subprocess.run(argv, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       cwd=cwd)
        return time.perf_counter() - start, children_cpu() - cpu


def peak_memory(argv, stdin_path, cwd):
    """Maximum resident set of one run, in KiB, from GNU time's %M (a small parent process, so
    the figure is the program's own). None when /usr/bin/time is missing."""
    if not os.path.exists("/usr/bin/time"):
        return None
    with open(stdin_path, "rb") as stdin, tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%M"] + argv, stdin=stdin,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=cwd)
        return int(report.read().strip().splitlines()[-1])


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def write_inputs(work, megabytes):
    points = os.path.join(work, "points.dat")
    with open(points, "w") as f:
        for i in range(1, 1001):
            f.write(f"{i} {2.5 * i + 0.125:.6f}\r\n")
    answers = os.path.join(work, "answers.txt")
    with open(answers, "w") as f:
        f.write("y\npoints.dat\n")
    bad = os.path.join(work, "bad.dat")
    token_line = (b" ".join(BAD_TOKENS) + b" \r\n") * 1000
    with open(bad, "wb") as f:
        target = megabytes * 1000 * 1000
        written = 0
        while written < target:
            f.write(token_line)
            written += len(token_line)
    bad_answers = os.path.join(work, "bad-answers.txt")
    with open(bad_answers, "w") as f:
        f.write("y\nbad.dat\n")
    # The same tokens, 2 MB of them, for the instruction count.
    with open(os.path.join(work, "bad-2mb.dat"), "wb") as f:
        written = 0
        while written < 2 * 1000 * 1000:
            f.write(token_line)
            written += len(token_line)
    small_bad_answers = os.path.join(work, "bad-2mb-answers.txt")
    with open(small_bad_answers, "w") as f:
        f.write("y\nbad-2mb.dat\n")
    return answers, bad, bad_answers, small_bad_answers


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default="build/linefit")
    parser.add_argument("--loop-runs", type=int, default=200, help="runs in one shell loop")
    parser.add_argument("--rounds", type=int, default=5,
                        help="times each measurement is repeated, side by side; medians shown")
    parser.add_argument("--megabytes", type=int, default=50)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)

    with tempfile.TemporaryDirectory() as work:
        answers, bad, bad_answers, small_bad_answers = write_inputs(work, args.megabytes)
        check_bad_tokens(binary, work)
        nothing = build_do_nothing(work)
        size_mb = os.path.getsize(bad) / 1e6

        # (a) Instructions, which no load on the machine disturbs.
        fit_ir = instructions([binary], answers, work)
        empty_ir = instructions([binary], os.devnull, work)
        junk_ir = instructions([binary], small_bad_answers, work)

        # Warm the page cache and the binaries.
        for argv, stdin in (([nothing], answers), ([binary], answers), ([binary], bad_answers),
                            (["wc", "-w", bad], os.devnull)):
            timed_run(argv, stdin, work)

        # (b) and (c), alternating program and yardstick in every round so that a change in
        # the machine's load falls on both.
        loop_ratios, loop_fit, loop_floor, loop_cpu_ratios = [], [], [], []
        junk_ratios, junk_fit, junk_wc, junk_cpu_ratios = [], [], [], []
        for _ in range(args.rounds):
            floor, floor_cpu = shell_loop(nothing, answers, work, args.loop_runs)
            fit, fit_cpu = shell_loop(binary, answers, work, args.loop_runs)
            loop_floor.append(floor)
            loop_fit.append(fit)
            loop_ratios.append(fit / floor)
            loop_cpu_ratios.append(fit_cpu / floor_cpu)
            wc_time, wc_cpu = timed_run(["wc", "-w", bad], os.devnull, work)
            bad_time, bad_cpu = timed_run([binary], bad_answers, work)
            junk_wc.append(wc_time)
            junk_fit.append(bad_time)
            junk_ratios.append(wc_time / bad_time)
            junk_cpu_ratios.append(wc_cpu / bad_cpu)

        # (d) Peak memory.
        floor_rss = peak_memory([nothing], answers, work)
        fit_rss = peak_memory([binary], answers, work)
        bad_rss = peak_memory([binary], bad_answers, work)

    def count(n):
        return "n/a (no valgrind)" if n is None else f"{n:,}"

    print(f"(a) instructions: 1000-point file run {count(fit_ir)} (goal <= 1,000,000); "
          f"input ended at once {count(empty_ir)}; 2 MB of bad tokens {count(junk_ir)}")
    print(f"(b) shell loop of {args.loop_runs} file runs: {median(loop_fit):.3f} s, do-nothing "
          f"static program {median(loop_floor):.3f} s, ratio {median(loop_ratios):.2f}x "
          f"(range {min(loop_ratios):.2f} to {max(loop_ratios):.2f}; goal <= 1.2x); "
          f"processor time ratio {median(loop_cpu_ratios):.2f}x")
    print(f"(c) {size_mb:.0f} MB of bad tokens: {size_mb / median(junk_fit):.1f} MB/s, wc -w "
          f"{size_mb / median(junk_wc):.1f} MB/s, ratio {median(junk_ratios):.2f} of wc -w "
          f"(range {min(junk_ratios):.2f} to {max(junk_ratios):.2f}; goal >= 1.0); "
          f"processor time ratio {median(junk_cpu_ratios):.2f}")
    print(f"(d) peak memory: file run {fit_rss} KiB, bad tokens {bad_rss} KiB, do-nothing "
          f"{floor_rss} KiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
