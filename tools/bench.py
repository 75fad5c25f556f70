#!/usr/bin/env python3
"""Whole-program figures for linefit, each measured side by side with its yardstick in one run.

  (a) a complete file run of 1000 points against the process floor (/bin/true with the same
      redirections), as a ratio of mean wall times;
  (b) a 50 MB data file of nothing but bad tokens (every read fails and is retried), in MB/s,
      against `wc -w` on the same file;
  (c) the peak memory (maximum resident set) of (a) and (b).

Usage: tools/bench.py [path/to/linefit] [--runs N] [--megabytes M]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time


def run_once(argv, stdin_path, cwd):
    """Runs argv with stdin from a file and stdout/stderr to /dev/null; returns (seconds, maxrss
    KiB, exit status, processor seconds)."""
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as null:
        start = time.perf_counter()
        proc = subprocess.Popen(argv, stdin=stdin, stdout=null, stderr=null, cwd=cwd)
        _, status, usage = os.wait4(proc.pid, 0)
        elapsed = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    return elapsed, usage.ru_maxrss, proc.returncode, usage.ru_utime + usage.ru_stime


def peak_memory(argv, stdin_path, cwd):
    """Maximum resident set of one run, in KiB, taken by /usr/bin/time (a small parent process,
    so the figure is the program's own and not that of the process that started it)."""
    with open(stdin_path, "rb") as stdin, tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%M"] + argv, stdin=stdin,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=cwd)
        return int(report.read().strip().splitlines()[-1])


# Every token fails on its own: not one of them, nor anything a failure leaves behind, reads
# as a number, so every read of the file fails and is retried and no point is ever stored.
# (A sign with an exponent, such as -e7, reads as zero; after the failing count of 0*3 the 3
# would be read as a value.)
BAD_TOKENS = [b"abc", b"xyz", b"1.5.5", b"-e", b"qq", b"12x", b"(1)", b"'a'", b"0*"]


def check_bad_tokens(binary, cwd):
    """Types each token at the x prompt: each must end the run with a failure report."""
    for token in BAD_TOKENS:
        run = subprocess.run([binary], input=b"n\n" + token + b"\n", capture_output=True, cwd=cwd)
        report = run.stderr.decode("ascii", "replace")
        if run.returncode != 1 or "run-time error F6501" in report or "run-time error F" not in report:
            sys.exit(f"bench: the token {token!r} does not fail as a number: {report!r}")


def measure(argv, stdin_path, cwd, runs):
    times, cpu_times, peak, codes = [], [], 0, set()
    for _ in range(runs):
        elapsed, rss, code, cpu = run_once(argv, stdin_path, cwd)
        times.append(elapsed)
        cpu_times.append(cpu)
        peak = max(peak, rss)
        codes.add(code)

    # The lower half of the sorted times: what the run costs when the machine does not interfere.
    def lower_half_mean(values):
        kept = sorted(values)[: max(1, len(values) // 2)]
        return sum(kept) / len(kept)

    # Also the processor time (user + system), which depends less on the machine's load.
    return lower_half_mean(times), peak, codes, lower_half_mean(cpu_times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default="build/linefit")
    parser.add_argument("--runs", type=int, default=400)
    parser.add_argument("--megabytes", type=int, default=50)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)

    with tempfile.TemporaryDirectory() as work:
        points = os.path.join(work, "points.dat")
        with open(points, "w") as f:
            for i in range(1, 1001):
                f.write(f"{i} {2.5 * i + 0.125:.6f}\r\n")
        answers = os.path.join(work, "answers.txt")
        with open(answers, "w") as f:
            f.write("y\npoints.dat\n")

        bad = os.path.join(work, "bad.dat")
        check_bad_tokens(binary, work)
        token_line = b" ".join(BAD_TOKENS) + b" \r\n"
        token_line *= 1000
        with open(bad, "wb") as f:
            target = args.megabytes * 1000 * 1000
            written = 0
            while written < target:
                f.write(token_line)
                written += len(token_line)
        bad_answers = os.path.join(work, "bad-answers.txt")
        with open(bad_answers, "w") as f:
            f.write("y\nbad.dat\n")
        size_mb = os.path.getsize(bad) / 1e6

        # Warm the page cache and the binaries.
        for argv, stdin in ((["/bin/true"], answers), ([binary], answers), ([binary], bad_answers)):
            run_once(argv, stdin, work)

        floor, floor_rss, _, floor_cpu = measure(["/bin/true"], answers, work, args.runs)
        fit, fit_rss, fit_codes, fit_cpu = measure([binary], answers, work, args.runs)
        bad_time, bad_rss, bad_codes, bad_cpu = measure([binary], bad_answers, work, 3)
        wc_time, _, _, wc_cpu = measure(["wc", "-w", bad], answers, work, 3)
        floor_rss = peak_memory(["/bin/true"], answers, work)
        fit_rss = peak_memory([binary], answers, work)
        bad_rss = peak_memory([binary], bad_answers, work)

    print(f"(a) 1000-point file run: {fit * 1e3:.3f} ms, floor /bin/true {floor * 1e3:.3f} ms, "
          f"ratio {fit / floor:.2f}x (goal <= 1.5x); exit {sorted(fit_codes)}")
    print(f"(b) {size_mb:.0f} MB of bad tokens: {size_mb / bad_time:.1f} MB/s "
          f"({bad_time:.2f} s), wc -w {size_mb / wc_time:.1f} MB/s ({wc_time:.2f} s), "
          f"ratio {wc_time / bad_time:.2f} of wc -w (goal >= 0.33); exit {sorted(bad_codes)}")
    print(f"    processor time (user + system): (a) {fit_cpu * 1e3:.3f} ms against "
          f"{floor_cpu * 1e3:.3f} ms, ratio {fit_cpu / floor_cpu:.2f}x; (b) {bad_cpu:.2f} s "
          f"against wc -w {wc_cpu:.2f} s, ratio {wc_cpu / bad_cpu:.2f}")
    print(f"(c) peak memory: (a) {fit_rss} KiB, (b) {bad_rss} KiB, floor {floor_rss} KiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
