#!/usr/bin/env python3
"""Runs linefit-batch on the hostile and awkward inputs of its reader, and shows for each the
time, the peak memory, the exit status and the first message, for one or more builds side by
side (say, main's and a branch's):

    tools/hostile_input.py /work/main/build/linefit-batch build/linefit-batch

The inputs are written into a scratch folder (the largest, a 61 MB header, is made once).
Peak memory is the child's own (its maximum resident set), read from the system when it ends.
A case with a memory limit runs under `ulimit -v`, as a small machine or a container would.
"""
import argparse
import gzip
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time


def write(folder, name, data):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def make_inputs(folder):
    """The cases: (title, arguments, memory limit in KiB or None, stdin bytes or None)."""
    header = write(folder, "h.csv", b"a," * 30_000_000 + b"b\n1,2\n2,3\n")
    # Four lines of 20 MB among points, one in each part that four threads read.
    late = os.path.join(folder, "long_lines.csv")
    with open(late, "wb") as f:
        f.write(b"x,y\n")
        for _ in range(4):
            f.write(b"1,2\n2,3\n" * 250_000 + b"c," * 10_000_000 + b"d\n")
        f.write(b"3,5\n")
    quoted = write(folder, "quoted.csv", b'x,y,note\n1,2,"first\nsecond"\n2,3,plain\n3,5,"a\r\nb"\n')
    # Many quoted notes that run over lines: cuts for threads fall inside them.
    notes = os.path.join(folder, "notes.csv")
    with open(notes, "wb") as f:
        f.write(b"x,y,note\n")
        for i in range(200_000):
            f.write(b'%d,%d,"line one\n%d,%d\nline three"\n' % (i, 2 * i + 1, i, i))
    groups_empty = write(folder, "groups.csv", b"site,x,y\na,1,2\na,2,3\n,,\nb,1,1\nb,2,3\n")
    indices = write(folder, "indices.csv", b"0,1\n1,2\n2,3\n3,5\n")
    words = write(folder, "words.csv", b"x,y\n1,2\n2,3\n")
    twice = write(folder, "twice.csv", b"t,speed,speed\n1,2,3\n2,3,4\n")
    headerless = write(folder, "bare.csv", b"1,2\n2,3\n")
    gz = write(folder, "data.csv.gz", gzip.compress(b"x,y\n1,2\n2,3\n"))
    xz = write(folder, "data.csv.xz", b"\xfd7zXZ\x00\x00\x04\xe6\xd6\xb4F")
    zst = write(folder, "data.csv.zst", b"\x28\xb5\x2f\xfd\x24\x00")
    many = os.path.join(folder, "many_groups.csv")
    with open(many, "wb") as f:
        for i in range(1_000_000):
            f.write(b"g%d,%d,%d\n" % (i, i % 7, i % 5))
    one = os.path.join(folder, "one_group.csv")
    with open(one, "wb") as f:
        for i in range(1_000_000):
            f.write(b"g,%d,%d\n" % (i % 7, i % 5))
    return [
        ("61 MB header of 30M names, 1 thread", ["--threads=1", header], None),
        ("61 MB header of 30M names, 2 threads", ["--threads=2", header], None),
        ("61 MB header, 1 thread, ulimit -v 1 GB", ["--threads=1", header], 1_000_000),
        ("61 MB header, 2 threads, ulimit -v 1 GB", ["--threads=2", header], 1_000_000),
        ("four 20 MB lines, 4 threads", ["--threads=4", late], None),
        ("quoted field with line breaks", [quoted], None),
        ("quoted line breaks, 1 thread", ["--threads=1", "--format=csv", notes], None),
        ("quoted line breaks, 8 threads", ["--threads=8", "--format=csv", notes], None),
        ("-g with an empty row", ["-g", "1", "-x", "2", "-y", "3", groups_empty], None),
        ("--header, first line 0,1", ["--header", indices], None),
        ("--no-header, first line words", ["--no-header", words], None),
        ("a name twice in the header", ["-x", "t", "-y", "speed", twice], None),
        ("a name not in the header", ["-x", "t", "-y", "pressure", twice], None),
        ("-x by name, no header", ["-x", "speed", headerless], None),
        ("gzip file", [gz], None),
        ("xz file", [xz], None),
        ("zstd file", [zst], None),
        ("-g, 1M groups of 1 point", ["-g", "1", "-x", "2", "-y", "3", "--format=csv", many], None),
        ("-g, 1 group of 1M points", ["-g", "1", "-x", "2", "-y", "3", "--format=csv", one], None),
    ]


def measured(binary, args, limit_kib):
    """Runs one case in a process of its own, so that the peak memory is this run's alone."""
    code = (
        "import resource,subprocess,sys,time\n"
        "lim=int(sys.argv[1])\n"
        "def pre():\n"
        "    if lim: resource.setrlimit(resource.RLIMIT_AS,(lim*1024,lim*1024))\n"
        "t=time.monotonic()\n"
        "p=subprocess.run(sys.argv[2:],stdout=subprocess.PIPE,stderr=subprocess.PIPE,preexec_fn=pre)\n"
        "e=time.monotonic()-t\n"
        "r=resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss\n"
        "first=(p.stderr.decode('utf-8','replace').splitlines() or p.stdout.decode('utf-8','replace').splitlines() or [''])[0]\n"
        "print(f'{e:.2f}\\t{r}\\t{p.returncode}\\t{first}')\n"
    )
    got = subprocess.run([sys.executable, "-c", code, str(limit_kib or 0), binary] + args,
                         stdout=subprocess.PIPE, check=True).stdout.decode()
    seconds, kib, status, first = got.rstrip("\n").split("\t", 3)
    return float(seconds), int(kib), int(status), first


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binaries", nargs="+", help="linefit-batch programs to compare")
    parser.add_argument("--only", help="run only the cases whose title holds this text")
    given = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="hostile-")
    try:
        cases = make_inputs(folder)
        print("| case | program | time s | peak MB | status | first message |")
        print("|---|---|---|---|---|---|")
        for title, args, limit_kib in cases:
            if given.only and given.only not in title:
                continue
            for binary in given.binaries:
                seconds, kib, status, first = measured(binary, args, limit_kib)
                first = first.replace(folder + "/", "").replace("|", "\\|")[:110]
                print(f"| {title} | {binary} | {seconds:.2f} | {kib / 1024:.0f} | {status} | {first} |",
                      flush=True)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
