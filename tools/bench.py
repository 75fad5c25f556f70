#!/usr/bin/env python3
"""Whole-program figures for linefit, each measured side by side with its yardstick.

Two data files of 1000 points are run: the measured file, points as measurements come
(random reals of mixed magnitude, six to nine significant digits, signs, an exponent now and
then, CR LF and LF lines, made from a fixed seed so that its instruction count repeats), and
the friendly file (i, 2.5 i + 0.125 with six decimals), kept as a second row.

  (a) instructions of a complete run on each file, of a run whose input ends at once
      (</dev/null), and of a run on 2 MB of (c)'s bad tokens, counted by valgrind's callgrind
      (total Ir) when valgrind is present;
  (b) the wall time of a shell loop of N runs on each file against the same loop of a static
      program that does nothing (int main(void){return 0;}), which the script compiles itself;
  (c) a data file of nothing but bad tokens (every read fails and is retried), against
      `wc -w` on the same file, as a ratio of wall times (above 1: faster than `wc -w`);
  for (b) and (c) also the ratio of processor times (user + system), which a busy machine
  disturbs less than the wall time;
  (d) the peak memory (maximum resident set, GNU time's %M) of (b)'s runs and of (c)'s.

Usage: tools/bench.py [path/to/linefit] [--loop-runs N] [--rounds R] [--megabytes M]
       tools/bench.py --write-points FILE   (only writes the measured file, for callgrind)
"""
import argparse
import os
import random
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

# The seed of the measured file: the same file, and so the same instruction count, every time.
POINTS_SEED = 18


def measured_number(rng, value):
    """value as a data file writes it: six to nine significant digits, in fixed notation or,
    one time in six, with an exponent (E or e, now and then D), its sign only when negative."""
    digits = rng.randint(6, 9)
    if value == 0:
        return "0." + "0" * (digits - 1)
    if rng.random() < 1 / 6:
        text = f"{value:.{digits - 1}E}"
        mantissa, exponent = text.split("E")
        letter = rng.choice("EEeeD")
        power = int(exponent)
        if rng.random() < 0.5:
            return f"{mantissa}{letter}{power:+03d}"
        return f"{mantissa}{letter}{power}"
    # The power of ten of the leading digit, as the digits round: the places after the point
    # that leave `digits` significant ones.
    leading = int(f"{value:.{digits - 1}e}".split("e")[1])
    places = max(digits - 1 - leading, 0)
    return f"{value:.{places}f}"


def measured_points(seed=POINTS_SEED, count=1000):
    """The measured file's bytes: x of mixed magnitude (0.001 to 10,000, either sign), y on a
    line through them with noise of a few per cent, one point a line, separated by blanks or
    now and then by a comma or a tab, lines ended by CR LF or LF at random."""
    rng = random.Random(seed)
    lines = []
    for _ in range(count):
        x = rng.choice((-1, 1)) * rng.uniform(1, 10) * 10.0 ** rng.randint(-3, 3)
        y = 2.5 * x + 1 + rng.gauss(0, 0.05) * (abs(x) + 1)
        separator = rng.choice((" ", " ", "  ", "   ", ", ", "\t"))
        indent = rng.choice(("", "", "", " ", "  "))
        end = rng.choice(("\r\n", "\n"))
        lines.append(f"{indent}{measured_number(rng, x)}{separator}{measured_number(rng, y)}{end}")
    return "".join(lines).encode("ascii")


def friendly_points():
    """The friendly file: integer x on a grid, y = 2.5 x + 0.125, CR LF lines."""
    return "".join(f"{i} {2.5 * i + 0.125:.6f}\r\n" for i in range(1, 1001)).encode("ascii")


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


def write_file(work, name, data):
    path = os.path.join(work, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def write_inputs(work, megabytes):
    """The data files and, for each, the answers that load it (y, then its name)."""
    answers = {}
    for row, name, data in (("measured", "points.dat", measured_points()),
                            ("friendly", "friendly.dat", friendly_points())):
        write_file(work, name, data)
        answers[row] = write_file(work, f"{row}-answers.txt", f"y\n{name}\n".encode("ascii"))
    token_line = (b" ".join(BAD_TOKENS) + b" \r\n") * 1000
    bad = write_file(work, "bad.dat", token_line * -(-megabytes * 1000 * 1000 // len(token_line)))
    bad_answers = write_file(work, "bad-answers.txt", b"y\nbad.dat\n")
    # The same tokens, 2 MB of them, for the instruction count.
    write_file(work, "bad-2mb.dat", token_line * -(-2 * 1000 * 1000 // len(token_line)))
    small_bad_answers = write_file(work, "bad-2mb-answers.txt", b"y\nbad-2mb.dat\n")
    return answers, bad, bad_answers, small_bad_answers


ROWS = (("measured", "measured file"), ("friendly", "friendly file"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default="build/linefit")
    parser.add_argument("--loop-runs", type=int, default=200, help="runs in one shell loop")
    parser.add_argument("--rounds", type=int, default=5,
                        help="times each measurement is repeated, side by side; medians shown")
    parser.add_argument("--megabytes", type=int, default=50)
    parser.add_argument("--write-points", metavar="FILE",
                        help="only write the measured data file to FILE")
    args = parser.parse_args()
    if args.write_points:
        with open(args.write_points, "wb") as f:
            f.write(measured_points())
        return 0
    binary = os.path.abspath(args.binary)

    with tempfile.TemporaryDirectory() as work:
        answers, bad, bad_answers, small_bad_answers = write_inputs(work, args.megabytes)
        check_bad_tokens(binary, work)
        nothing = build_do_nothing(work)
        size_mb = os.path.getsize(bad) / 1e6

        # (a) Instructions, which no load on the machine disturbs.
        fit_ir = {row: instructions([binary], answers[row], work) for row, _ in ROWS}
        empty_ir = instructions([binary], os.devnull, work)
        junk_ir = instructions([binary], small_bad_answers, work)

        # Warm the page cache and the binaries.
        for argv, stdin in (([nothing], answers["measured"]), ([binary], answers["measured"]),
                            ([binary], answers["friendly"]), ([binary], bad_answers),
                            (["wc", "-w", bad], os.devnull)):
            timed_run(argv, stdin, work)

        # (b) and (c), alternating program and yardstick in every round so that a change in
        # the machine's load falls on both.
        loop = {row: {"ratio": [], "time": [], "floor": [], "cpu": []} for row, _ in ROWS}
        junk_ratios, junk_fit, junk_wc, junk_cpu_ratios = [], [], [], []
        for _ in range(args.rounds):
            for row, _ in ROWS:
                floor, floor_cpu = shell_loop(nothing, answers[row], work, args.loop_runs)
                fit, fit_cpu = shell_loop(binary, answers[row], work, args.loop_runs)
                loop[row]["floor"].append(floor)
                loop[row]["time"].append(fit)
                loop[row]["ratio"].append(fit / floor)
                loop[row]["cpu"].append(fit_cpu / floor_cpu)
            wc_time, wc_cpu = timed_run(["wc", "-w", bad], os.devnull, work)
            bad_time, bad_cpu = timed_run([binary], bad_answers, work)
            junk_wc.append(wc_time)
            junk_fit.append(bad_time)
            junk_ratios.append(wc_time / bad_time)
            junk_cpu_ratios.append(wc_cpu / bad_cpu)

        # (d) Peak memory.
        floor_rss = peak_memory([nothing], answers["measured"], work)
        fit_rss = {row: peak_memory([binary], answers[row], work) for row, _ in ROWS}
        bad_rss = peak_memory([binary], bad_answers, work)

    def count(n):
        return "n/a (no valgrind)" if n is None else f"{n:,}"

    print(f"(a) instructions: 1000-point run, measured file {count(fit_ir['measured'])} "
          f"(goal <= 1,000,000), friendly file {count(fit_ir['friendly'])}; "
          f"input ended at once {count(empty_ir)}; 2 MB of bad tokens {count(junk_ir)}")
    for row, title in ROWS:
        figures = loop[row]
        print(f"(b) shell loop of {args.loop_runs} runs, {title}: {median(figures['time']):.3f} s, "
              f"do-nothing static program {median(figures['floor']):.3f} s, ratio "
              f"{median(figures['ratio']):.2f}x (range {min(figures['ratio']):.2f} to "
              f"{max(figures['ratio']):.2f}; goal <= 1.2x); processor time ratio "
              f"{median(figures['cpu']):.2f}x")
    print(f"(c) {size_mb:.0f} MB of bad tokens: {size_mb / median(junk_fit):.1f} MB/s, wc -w "
          f"{size_mb / median(junk_wc):.1f} MB/s, ratio {median(junk_ratios):.2f} of wc -w "
          f"(range {min(junk_ratios):.2f} to {max(junk_ratios):.2f}; goal >= 1.0); "
          f"processor time ratio {median(junk_cpu_ratios):.2f}")
    print(f"(d) peak memory: measured file run {fit_rss['measured']} KiB, friendly file run "
          f"{fit_rss['friendly']} KiB, bad tokens {bad_rss} KiB, do-nothing {floor_rss} KiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
