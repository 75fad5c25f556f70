#!/usr/bin/env python3
"""Hostile inputs to linefit-batch --sums and --merge, each beside the same input without its
hostile line or record where there is one: for each, the run's time, peak memory, exit status
and first message on standard error, as a table.

Usage: tools/hostile_merge.py BINARY [BINARY ...] [--only NAME] [--limit-mb MB]

Each run's address space is limited to --limit-mb (2048 unless given), so that a run that
would take more ends as it would on a smaller machine instead of taking this one's memory.

Each input is generated in a temporary folder and removed afterwards. The figures are for a
before/after table, not a test: nothing here fails on a time."""
import argparse
import os
import resource
import subprocess
import sys
import tempfile
import time

RECORD = ('{{"linefit_batch_sums":1,"file":"{file}"{group},"n":{n},"skipped":0,'
          '"scale_x":{sx},"scale_y":{sy},"x":"{x}","y":"{y}","xx":"{xx}","xy":"{xy}","yy":"{yy}"}}\n')


def record(n, x, y, xx, xy, yy, sx=0, sy=0, file="a", group=None):
    group_field = "" if group is None else ',"group":"{}"'.format(group)
    return RECORD.format(file=file, group=group_field, n=n, sx=sx, sy=sy, x=x, y=y, xx=xx,
                         xy=xy, yy=yy)


def points_record(points, sx=0, sy=0, file="a", group=None):
    """The record of integer points (units at the scales)."""
    return record(len(points), sum(p[0] for p in points), sum(p[1] for p in points),
                  sum(p[0] * p[0] for p in points), sum(p[0] * p[1] for p in points),
                  sum(p[1] * p[1] for p in points), sx, sy, file, group)


def many_records(count, group_count=1):
    lines = []
    for i in range(count):
        lines.append(points_record([(i % 7, 2 * (i % 7) + 1), (i % 5 + 1, i % 3)],
                                   group="g{}".format(i % group_count)))
    return "".join(lines)


# Each case: name, what it is, how to make its inputs in `folder` (returns the arguments
# after the binary and, for the runs through --sums, the text on standard input).
def case_open_brackets(folder):
    path = os.path.join(folder, "brackets.sums")
    with open(path, "w") as out:
        out.write("[" * 60_000_000 + "\n")
    return ["--merge", path], None


def case_long_digits(folder):
    path = os.path.join(folder, "digits.sums")
    digits = "9" * 8_000_000
    with open(path, "w") as out:
        out.write(record(1, digits, 1, digits, digits, 1))
    return ["--merge", path], None


def scale_inputs(folder, hostile):
    path = os.path.join(folder, "scales-{}.sums".format("hostile" if hostile else "plain"))
    with open(path, "w") as out:
        if hostile:
            out.write(points_record([(1, 1)], sx=10000, sy=10000, group="g0"))
        out.write(many_records(50_000))
    return ["--merge", path], None


def case_fine_scale(folder):
    return scale_inputs(folder, True)


def case_fine_scale_without(folder):
    return scale_inputs(folder, False)


def case_count_overflow(folder):
    path = os.path.join(folder, "overflow.sums")
    n = 2**63 + 1
    with open(path, "w") as out:
        out.write(record(n, 0, 0, 0, 0, 0) * 2)
    return ["--merge", path], None


def case_two_points(folder):
    path = os.path.join(folder, "two.sums")
    with open(path, "w") as out:
        out.write(record(2, 0, 0, 2, 1, 2))
    return ["--merge", path], None


def case_huge_means(folder):
    path = os.path.join(folder, "means.sums")
    e = 10**308
    with open(path, "w") as out:
        out.write(points_record([(5 * e, 1), (4 * e, 2)]))
    return ["--merge", path], None


def names_inputs(folder, names):
    path = os.path.join(folder, "names.csv")
    with open(path, "wb") as out:
        for i, name in enumerate(names):
            out.write(b"%d,%d," % (i, 2 * i) + name + b"\n")
            out.write(b"%d,%d," % (i + 1, 2 * i + 3) + name + b"\n")
    return path


def case_bytes_names(folder):
    return ["-g", "3"], names_inputs(folder, [b"\xff\xfe", b"\xff\xfd"])


def case_latin1_names(folder):
    return ["-g", "3"], names_inputs(folder, ["Müller".encode("latin-1"),
                                              "Möller".encode("latin-1")])


def case_csv_given(folder):
    path = os.path.join(folder, "data.csv")
    with open(path, "w") as out:
        out.write("x,y\n")
        for i in range(2_000_000):
            out.write("{},{}\n".format(i, 2 * i + 1))
    return ["--merge", path], None


CASES = [
    ("brackets", "a 60 MB line of [", case_open_brackets),
    ("digits", "a record with 8 MB digit strings", case_long_digits),
    ("scale", "one record at scale 10000, then 50k records", case_fine_scale),
    ("scale-", "  the same 50k records alone", case_fine_scale_without),
    ("overflow", "two records with n = 2^63+1", case_count_overflow),
    ("two", "n = 2, x = y = 0, xx = 2, xy = 1, yy = 2", case_two_points),
    ("means", "two points (5e308, 1), (4e308, 2)", case_huge_means),
    ("bytes", "groups \\xff\\xfe and \\xff\\xfd through --sums", case_bytes_names),
    ("latin1", "groups Müller, Möller in Latin-1 through --sums", case_latin1_names),
    ("csv", "a CSV file of 2M lines given to --merge", case_csv_given),
]


def measure(binary, args, data):
    """Runs one case: a plain --merge, or -- for names -- --sums then --merge of its output.
    Peak memory comes from wait4 of the program itself."""
    if data is None:
        return measured([binary] + args)
    sums_seconds, sums_kb, sums_status, sums_out, sums_err = measured(
        [binary, "--sums"] + args + [data], stdin_bytes=b"")
    seconds, kb, status, out, err = measured([binary, "--merge", "--format", "csv"],
                                             stdin_bytes=sums_out)
    groups = out.count(b"\n") - 1
    message = err.decode("utf-8", "backslashreplace").split("\n")[0] or \
        "({} groups merged)".format(groups)
    return sums_seconds + seconds, max(sums_kb, kb), status, message


LIMIT_MB = 2048


def limit_memory():
    limit = LIMIT_MB * 1024 * 1024
    resource.setrlimit(resource.RLIMIT_AS, (limit, limit))


def measured(command, stdin_bytes=None):
    """Runs a command with its streams in files (none can block on a pipe); peak memory from
    wait4 of the program itself. Returns seconds, peak kB, status, and the first message (or,
    given standard input, standard output and error whole)."""
    with tempfile.TemporaryFile() as stdin, tempfile.TemporaryFile() as stdout, \
            tempfile.TemporaryFile() as stderr:
        if stdin_bytes is not None:
            stdin.write(stdin_bytes)
            stdin.seek(0)
        start = time.monotonic()
        process = subprocess.Popen(command, stdin=stdin if stdin_bytes is not None
                                   else subprocess.DEVNULL, stdout=stdout, stderr=stderr,
                                   preexec_fn=limit_memory)
        _, wait_status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(wait_status)
        seconds = time.monotonic() - start
        stdout.seek(0)
        stderr.seek(0)
        out = stdout.read()
        err = stderr.read()
    if stdin_bytes is not None:
        return seconds, usage.ru_maxrss, process.returncode, out, err
    first = err.decode("utf-8", "backslashreplace").split("\n")[0]
    lines = err.count(b"\n")
    message = first[:90] + (" (+{} more lines)".format(lines - 1) if lines > 1 else "")
    return seconds, usage.ru_maxrss, process.returncode, message


def main():
    global LIMIT_MB
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binaries", nargs="+")
    parser.add_argument("--only", action="append", default=[])
    parser.add_argument("--limit-mb", type=int, default=LIMIT_MB)
    options = parser.parse_args()
    LIMIT_MB = options.limit_mb
    print("| case | binary | time s | peak MB | status | first message |")
    print("|---|---|---|---|---|---|")
    for name, what, make in CASES:
        if options.only and name not in options.only:
            continue
        with tempfile.TemporaryDirectory() as folder:
            args, data = make(folder)
            for binary in options.binaries:
                seconds, kb, status, message = measure(binary, args, data)
                print("| {} | {} | {:.2f} | {:.0f} | {} | {} |".format(
                    what, binary, seconds, kb / 1024, status, message.replace("|", "\\|")))
                sys.stdout.flush()


if __name__ == "__main__":
    main()
