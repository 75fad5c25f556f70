#!/usr/bin/env python3
"""Fit straight lines to the points of files on a Dask cluster, every figure exact.

usage: dask_fit.py [--scheduler ADDRESS] [--workers N] [--blocksize SIZE]
                   [linefit-batch options] FILE...

Each FILE (a local path or any path Dask reads; a * in it a glob) is cut into blocks at line
ends. Each block goes on a worker through `linefit-batch --sums --threads 1` on its standard
input, with the file's first line with fields (its header, if it has one) put before it, so
that columns chosen by name, the header and the separator are taken as in the whole file
(that line's own sums are taken back out). The client merges the records of each file with
`linefit-batch --merge` and writes what that writes: the same bytes as `linefit-batch` on the
whole file, with the file's name as given here (with --sums, the file's merged sums).

  --scheduler ADDRESS  the scheduler of a running cluster (tcp://HOST:8786); without it a
                       cluster of worker processes on this machine (127.0.0.1 only) is started
  --workers N          the worker processes of that local cluster (default: the processors)
  --blocksize SIZE     the bytes of a block, such as 64MiB (the default) or 500kB

Options that are not these go to linefit-batch, which judges them. The program is
`linefit-batch` from the PATH of the client and of every worker, or the one named by the
environment variable LINEFIT_BATCH. A worker reads the blocks itself: a local path must be
the same file on every worker's machine. Warnings are told as for the whole file: the first
five skipped lines with their lines in the whole file, then the counts. A file whose block
fails (a --strict failure, a block that cannot be read, a task lost more often than the
scheduler retries) gets its messages and no record, the other files' records are still
written, and the status is 1. With the text format and several files, each file has a table.
"""

import json
import logging
import os
import re
import subprocess
import sys

import fsspec
from dask.utils import parse_bytes
from distributed import Client, LocalCluster

PROGRAM = os.environ.get("LINEFIT_BATCH", "linefit-batch")
NAME = "dask_fit.py"
# linefit-batch's options that take a value as the next argument.
VALUE_OPTIONS = {"-x", "-y", "-g", "--format", "--threads", "--plot"}
BOM = b"\xef\xbb\xbf"
WARNINGS_PER_INPUT = 5  # as linefit-batch tells of one input
KIND_WORDS = [
    "with a missing value",
    "with a value that is not a number",
    "with a value beyond the range of a double",
    "with too few fields",
    "too long",
    "with a NUL byte",
]


def usage_error(message):
    sys.stderr.write(f"{NAME}: {message} (see {NAME} --help)\n")
    sys.exit(2)


def parse_arguments(arguments):
    """Our own options, linefit-batch's options, and the files."""
    own = {"--scheduler": None, "--workers": None, "--blocksize": "64MiB"}
    options, files = [], []
    index, only_files = 0, False
    while index < len(arguments):
        argument = arguments[index]
        index += 1
        if only_files or argument == "-" or not argument.startswith("-"):
            files.append(argument)
        elif argument == "--":
            only_files = True
        elif argument in ("-h", "--help"):
            sys.stdout.write(__doc__)
            sys.exit(0)
        elif argument.split("=", 1)[0] in own:
            name, _, value = argument.partition("=")
            if not _:
                if index == len(arguments):
                    usage_error(f"{name} needs a value")
                value = arguments[index]
                index += 1
            own[name] = value
        elif argument in ("--merge",):
            usage_error("--merge: the blocks are merged here; give the data files")
        else:
            options.append(argument)
            if argument in VALUE_OPTIONS and index < len(arguments):
                options.append(arguments[index])
                index += 1
    try:
        blocksize = parse_bytes(own["--blocksize"])
        workers = None if own["--workers"] is None else int(own["--workers"])
    except ValueError as error:
        usage_error(str(error))
    if blocksize < 1 or (workers is not None and workers < 1):
        usage_error("--blocksize and --workers are at least 1")
    return own["--scheduler"], workers, blocksize, options, files


def without_threads_and_sums(options):
    """The options for a block: --threads 1 is ours to give, --sums too."""
    kept, skip = [], False
    for option in options:
        if skip:
            skip = False
        elif option == "--threads":
            skip = True
        elif not option.startswith("--threads=") and option != "--sums":
            kept.append(option)
    return kept


def run_program(arguments, data):
    done = subprocess.run([PROGRAM, *arguments], input=data, capture_output=True)
    return done.returncode, done.stdout, done.stderr


# --- On the client: the first line with fields of a file -----------------------------------


def first_line_with_fields(opened):
    """The first line that is not blank or a comment, and the offset of the line after it."""
    offset = 0
    for line in opened:
        start, offset = offset, offset + len(line)
        line = line[len(BOM):] if start == 0 and line.startswith(BOM) else line
        text = line.lstrip(b" \t").rstrip(b"\r\n")
        if text and not text.startswith(b"#"):
            return line, offset
    return None, 0


def first_line_of(fs, path, block_options):
    """What goes before each block that starts after the file's first line with fields: that
    line (the header, or else a point or a skipped line, which decides as much in a block as
    in the whole file), the offset after it, its own --sums records (to be taken back out of
    a block's) and the kind of its skipped line, if it is one."""
    with fs.open(path, "rb") as opened:
        line, end = first_line_with_fields(opened)
    if line is None:
        return None
    line = line.rstrip(b"\r\n") + b"\n"
    # Read as it is read before a block: after a blank line, so no byte of it is a mark.
    _, out, messages = run_program(["--sums", *block_options, "-"], b"\n" + line)
    skipped = [LINE_MESSAGE.match(text) for text in messages.splitlines()]
    kinds = [kind_of(match.group(2)[len(b"skipped: "):]) for match in skipped
             if match and match.group(2).startswith(b"skipped: ")]
    return {"line": line, "end": end, "kind": kinds[0] if kinds else None,
            "records": [json.loads(text) for text in out.splitlines() if text.strip()]}


# --- On a worker: one block's sums --------------------------------------------------------

# Each sum, and the power of ten of its units in terms of the scales of x and y.
SUM_SCALES = {"x": (1, 0), "y": (0, 1), "xx": (2, 0), "xy": (1, 1), "yy": (0, 2)}


def without(record, taken):
    """The sums of `record` less those of `taken` (exact; at the finer of their scales)."""
    scale_x = max(record["scale_x"], taken["scale_x"])
    scale_y = max(record["scale_y"], taken["scale_y"])
    result = dict(record, n=record["n"] - taken["n"], skipped=record["skipped"] -
                  taken["skipped"], scale_x=scale_x, scale_y=scale_y)
    for key, (of_x, of_y) in SUM_SCALES.items():
        target = of_x * scale_x + of_y * scale_y
        units = [int(r[key]) * 10 ** (target - of_x * r["scale_x"] - of_y * r["scale_y"])
                 for r in (record, taken)]
        result[key] = str(units[0] - units[1])
    return result


def line_start(opened, position):
    """The first line start at or after `position` (the line of a byte stays in the block
    where the line starts)."""
    if position == 0:
        return 0
    opened.seek(position - 1)
    while True:
        chunk = opened.read(1 << 16)
        if not chunk:
            return opened.tell()
        newline = chunk.find(b"\n")
        if newline >= 0:
            return opened.tell() - len(chunk) + newline + 1


def sum_block(program, options, fs, path, offset, length, first):
    """The --sums records and messages of the lines that start in [offset, offset+length).
    A block after the first starts with a blank line, so that none of its bytes is taken for
    a byte-order mark, then, once the file's first line with fields is behind it, that line,
    whose own sums are taken back out."""
    with fs.open(path, "rb") as opened:
        start = line_start(opened, offset)
        end = line_start(opened, offset + length)
        opened.seek(start)
        data = opened.read(end - start) if end > start else b""
    if start > 0 and not data:
        return {"status": 0, "records": b"", "messages": b"", "lines": 0, "prefix": 0,
                "first": None}
    prefix, first = b"", first if first and start >= first["end"] else None
    if start > 0:
        prefix = b"\n" + (first["line"] if first else b"")
    done = subprocess.run([program, "--sums", *options, "--threads", "1", "-"],
                          input=prefix + data, capture_output=True)
    records = done.stdout
    if first and done.returncode == 0:
        taken = {record.get("group"): record for record in first["records"]}
        lines = []
        for text in records.splitlines():
            record = json.loads(text)
            if record.get("group") in taken:
                record = without(record, taken[record.get("group")])
                if "group" in record and record["n"] == 0 and record["skipped"] == 0:
                    continue  # a group that only the line put before the block brought
            lines.append(json.dumps(record, ensure_ascii=False, separators=(",", ":")))
        records = "".join(line + "\n" for line in lines).encode("utf-8", "surrogateescape")
    return {"status": done.returncode, "records": records, "messages": done.stderr,
            "lines": data.count(b"\n"), "prefix": prefix.count(b"\n"),
            "first": first and first["kind"]}


# --- On the client: one file's messages and records ---------------------------------------

LINE_MESSAGE = re.compile(rb"^-:(\d+): (.*)$")
SUMMARY = re.compile(rb"^linefit-batch: -: \d+ lines skipped in all: (.*)$")
REASON_KINDS = [  # how linefit-batch words a skipped line's reason, by kind
    (re.compile(rb"^(x|y|the group) in column \d+( \(.*\))? is (empty|missing: )"), 0),
    (re.compile(rb"^(x|y|the group) in column \d+( \(.*\))? is not a number: "), 1),
    (re.compile(rb"^(x|y|the group) in column \d+( \(.*\))? (is beyond|has more than)"), 2),
    (re.compile(rb"^no column \d+ for "), 3),
    (re.compile(rb"^the line is longer than "), 4),
    (re.compile(rb"^the line holds a NUL byte"), 5),
]


def kind_of(reason):
    for pattern, kind in REASON_KINDS:
        if pattern.match(reason):
            return kind
    return 1


def block_messages(result):
    """A block's line messages (line in the block after what was put before it, text), the
    counts of its skipped lines by kind, and its other messages."""
    lines, counts, others = [], None, []
    for message in result["messages"].splitlines():
        line = LINE_MESSAGE.match(message)
        summary = SUMMARY.match(message)
        if line:
            lines.append((int(line.group(1)) - result["prefix"], line.group(2)))
        elif summary:
            counts = [0] * len(KIND_WORDS)
            for part in summary.group(1).split(b", "):
                number, words = part.split(b" ", 1)
                counts[KIND_WORDS.index(words.decode())] = int(number)
        else:
            others.append(message)
    if counts is None:  # five skipped lines or fewer: each was told
        counts = [0] * len(KIND_WORDS)
        for number, text in lines:
            if number >= 1 and text.startswith(b"skipped: "):
                counts[kind_of(text[len(b"skipped: "):])] += 1
    elif result["prefix"] and result["first"] is not None:
        counts[result["first"]] -= 1  # the line put before the block, counted there
    return lines, counts, others


def file_messages(name, results):
    """The blocks' messages as linefit-batch tells them for the whole file: lines numbered in
    the file, the first five skipped lines, then the counts of all. A message about the lines
    put before a block is the first block's, told there."""
    shown = name.encode("utf-8", "surrogateescape")
    said, told, counts, first_line = [], 0, [0] * len(KIND_WORDS), 1
    for result in results:
        lines, block_counts, others = block_messages(result)
        for number, text in lines:
            if number < 1:
                continue
            if text.startswith(b"skipped: "):
                told += 1
                if told > WARNINGS_PER_INPUT:
                    continue
            said.append(shown + b":%d: " % (first_line + number - 1) + text)
        said += [text.replace(b"linefit-batch: -: ", b"linefit-batch: " + shown + b": ", 1)
                 for text in others]
        counts = [total + part for total, part in zip(counts, block_counts)]
        first_line += result["lines"]
    if sum(counts) > WARNINGS_PER_INPUT:
        parts = [b"%d %s" % (number, KIND_WORDS[kind].encode())
                 for kind, number in enumerate(counts) if number]
        said.append(b"linefit-batch: " + shown + b": %d lines skipped in all: " % sum(counts) +
                    b", ".join(parts))
    return b"".join(text + b"\n" for text in said)


def renamed(records, name):
    """--sums records of standard input, with the file's name in their place."""
    lines = []
    for text in records.splitlines():
        if text.strip():
            record = json.loads(text)
            record["file"] = name
            lines.append(json.dumps(record, ensure_ascii=False, separators=(",", ":")))
    return "".join(line + "\n" for line in lines).encode("utf-8", "surrogateescape")


def collect_file(name, futures, options):
    """(status, records, messages) of one file from its blocks' futures, in order."""
    results = []
    for future in futures:
        try:
            results.append(future.result())
        except Exception as error:  # the block could not be read, or its task was lost
            return 1, b"", f"{NAME}: {name}: a block failed on its worker: {error}\n".encode()
    failed = next((index for index, result in enumerate(results) if result["status"]), None)
    if failed is not None:
        # Reading the file ends at its first failure, as it does in one run; no record of
        # part of the file is written.
        return 1, b"", file_messages(name, results[:failed + 1])
    records = b"".join(renamed(result["records"], name) for result in results)
    status, out, merge_messages = run_program(["--merge", *options, "-"], records)
    return status, out, file_messages(name, results) + merge_messages


def local_cluster(workers):
    """A cluster of `workers` processes of one thread on this machine, every port of it (the
    scheduler's, the workers', their HTTP servers') on the loopback address only. The
    cluster's own log stays quiet: a failure that matters reaches the client as one."""
    return LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                        host="127.0.0.1", dashboard_address="127.0.0.1:0",
                        worker_dashboard_address="127.0.0.1:0",
                        silence_logs=logging.CRITICAL)


def reason(error):
    words = {2: "no such file", 13: "permission denied", 21: "is a directory"}
    return words.get(error.errno, error.strerror or str(error))


def main(arguments):
    scheduler, workers, blocksize, options, arguments = parse_arguments(arguments)
    if "--classic" in options:
        usage_error("--classic reads a whole file as the dialogue does: run linefit-batch")
    if "-" in arguments:
        usage_error("standard input does not reach the workers: give a file")
    # linefit-batch judges the options (a usage error is its own) before any cluster starts.
    try:
        status, out, messages = run_program(["--sums", *options, "-"], b"")
    except OSError as error:
        sys.stderr.write(f"{NAME}: cannot run {PROGRAM}: {error.strerror} "
                         "(put it on the PATH, or name it in LINEFIT_BATCH)\n")
        return 2
    if status == 2 or "--version" in options:
        sys.stdout.buffer.write(out)
        sys.stderr.buffer.write(messages)
        return status
    if not arguments:
        usage_error("no FILE to fit")
    block_options = without_threads_and_sums(options)

    cluster = None
    if scheduler is not None:
        try:
            client = Client(scheduler, timeout="5s")
        except (OSError, TimeoutError, ValueError) as error:
            sys.stderr.write(f"{NAME}: no scheduler answers at {scheduler}: {error}\n")
            return 1
    else:
        cluster = local_cluster(workers or os.cpu_count())
        client = Client(cluster)

    # Every block of every file goes to the cluster first; the files are collected in order.
    files = []
    for argument in arguments:
        fs, _, paths = fsspec.core.get_fs_token_paths(argument, mode="rb")
        if not paths:
            files.append((argument, None, f"{NAME}: {argument}: no such file\n"))
        for path in paths:
            name = argument if paths == [fs._strip_protocol(argument)] else path
            try:
                size = fs.size(path)
                first = first_line_of(fs, path, block_options)
            except OSError as error:
                files.append((name, None, f"{NAME}: {name}: {reason(error)}\n"))
                continue
            futures = [client.submit(sum_block, PROGRAM, block_options, fs, path, offset,
                                     blocksize, first, pure=False)
                       for offset in range(0, max(size, 1), blocksize)]
            files.append((name, futures, None))

    output_format = "text"
    for index, option in enumerate(options):
        if option == "--format" and index + 1 < len(options):
            output_format = options[index + 1]
        elif option.startswith("--format="):
            output_format = option.split("=", 1)[1]
    status, wrote_header = 0, False
    for name, futures, problem in files:
        if futures is None:
            sys.stderr.write(problem)
            status = max(status, 1)
            continue
        file_status, out, messages = collect_file(name, futures, options)
        sys.stderr.buffer.write(messages)
        if output_format in ("csv", "tsv") and "--sums" not in options and out:
            if wrote_header:
                out = out.split(b"\n", 1)[1]
            wrote_header = True
        sys.stdout.buffer.write(out)
        sys.stdout.flush()
        status = max(status, file_status)
    client.close()
    if cluster is not None:
        cluster.close()
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
