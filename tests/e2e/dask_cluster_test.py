#!/usr/bin/env python3
"""examples/dask_fit.py on a real Dask cluster of worker processes on 127.0.0.1: what it
writes must be, byte for byte, what linefit-batch writes for the whole file (records,
messages and exit status), for a million lines cut into blocks, when a worker process dies
while the blocks are summed, and for the small files whose first lines are the hard part.

usage: dask_cluster_test.py LINEFIT_BATCH DASK_FIT
"""

import contextlib
import importlib.util
import io
import os
import random
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import psutil
from distributed import Client
from distributed.diagnostics.plugin import WorkerPlugin

BATCH, DASK_FIT = None, None
LINES = 1_000_000
BLOCKS = 20  # at least 16
RUN_TIMEOUT = 120  # seconds: a bound on each run, so that a hung cluster fails the test


def write_big_file(path):
    """A million lines: a byte-order mark, a comment and a blank line before the header,
    three groups, and about one line in 500 skipped (missing, empty, words), a comment or
    blank, or ending with CR LF."""
    generator = random.Random(27)
    sites = ["north", "south", "east"]
    lines = ["\ufeff# levels by site", "", "site,t,level"]
    while len(lines) < LINES:
        roll = generator.randrange(500)
        t = len(lines)
        level = f"{3 + 0.002 * t + generator.uniform(-1, 1):.3f}"
        if roll == 0:
            lines.append(f"{sites[t % 3]},{t},NA")
        elif roll == 1:
            lines.append(f"{sites[t % 3]},{t},")
        elif roll == 2:
            lines.append(f"{sites[t % 3]},{t},high")
        elif roll == 3:
            lines.append("# a comment" if t % 2 else "")
        elif roll == 4:
            lines.append(f"{sites[t % 3]},{t},{level}\r")
        else:
            lines.append(f"{sites[t % 3]},{t},{level}")
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write("\n".join(lines) + "\n")


def run(arguments, **kwargs):
    done = subprocess.run(arguments, capture_output=True, timeout=RUN_TIMEOUT, **kwargs)
    return done.returncode, done.stdout, done.stderr


def whole_file(options, files):
    return run([BATCH, *options, *files])


def dask_fit(options, files, scheduler=None, blocksize=None, workers=None):
    arguments = [sys.executable, DASK_FIT]
    if scheduler:
        arguments += ["--scheduler", scheduler]
    if blocksize:
        arguments += ["--blocksize", str(blocksize)]
    if workers:
        arguments += ["--workers", str(workers)]
    return run(arguments + options + files, env={**os.environ, "LINEFIT_BATCH": BATCH})


class KillOnce(WorkerPlugin):
    """Kills its worker's process at the start of the worker's third block, once in the
    cluster's life (a file marks that it was done)."""

    def __init__(self, marker):
        self.marker = marker
        self.started = 0

    def transition(self, key, start, finish, **kwargs):
        if finish != "executing" or not str(key).startswith("sum_block"):
            return
        self.started += 1
        if self.started != 3:
            return
        try:
            os.close(os.open(self.marker, os.O_CREAT | os.O_EXCL | os.O_WRONLY))
        except FileExistsError:
            return
        os.kill(os.getpid(), signal.SIGKILL)


class DaskCluster(unittest.TestCase):
    maxDiff = None
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="dask_fit_test_")
        cls.big = os.path.join(cls.work.name, "levels.csv")
        write_big_file(cls.big)
        cls.blocksize = os.path.getsize(cls.big) // BLOCKS + 1
        # The cluster that dask_fit.py starts without --scheduler, made by its own function.
        source = importlib.util.spec_from_file_location("dask_fit", DASK_FIT)
        cls.dask_fit = importlib.util.module_from_spec(source)
        source.loader.exec_module(cls.dask_fit)
        cls.dask_fit.PROGRAM = BATCH
        cls.cluster = cls.dask_fit.local_cluster(2)
        cls.client = Client(cls.cluster)

    @classmethod
    def tearDownClass(cls):
        cls.client.close()
        cls.cluster.close()
        cls.work.cleanup()

    def write(self, name, data):
        path = os.path.join(self.work.name, name)
        with open(path, "wb") as out:
            out.write(data)
        return path

    def dask_fit_here(self, options, files, blocksize):
        """dask_fit.py's main in this process, on this cluster: the same as a run of the
        script but for the second or so of starting Python and the Dask modules."""
        out, err = io.TextIOWrapper(io.BytesIO()), io.TextIOWrapper(io.BytesIO())
        arguments = ["--scheduler", self.cluster.scheduler_address, "--blocksize",
                     str(blocksize), *options, *files]
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            try:
                status = self.dask_fit.main(arguments)
            except SystemExit as exit:
                status = exit.code
        out.flush()
        err.flush()
        return status, out.buffer.getvalue(), err.buffer.getvalue()

    def messages(self, text):
        """The messages of linefit-batch and dask_fit.py, without the cluster's own log."""
        prefixes = (self.work.name.encode(), b"linefit-batch: ", b"dask_fit.py: ")
        return "".join(line.decode(errors="replace") + "\n" for line in text.splitlines()
                       if line.startswith(prefixes))

    def assertSameRun(self, expected, got):
        self.assertEqual(self.messages(expected[2]), self.messages(got[2]))
        self.assertEqual(expected[1].decode(errors="replace"), got[1].decode(errors="replace"))
        self.assertEqual(expected[0], got[0])

    def test_loopback_only(self):
        processes = [os.getpid(), *self.client.run(os.getpid).values(),
                     *(nanny.process.process.pid for nanny in self.cluster.workers.values())]
        self.assertEqual(len(processes), 5)
        for pid in processes:
            for connection in psutil.Process(pid).connections(kind="inet"):
                if connection.status == psutil.CONN_LISTEN:
                    self.assertEqual(connection.laddr.ip, "127.0.0.1", connection)

    def test_million_lines_on_its_own_cluster(self):
        options = ["-x", "t", "-y", "level", "-g", "site", "--format", "csv"]
        started = time.monotonic()
        got = dask_fit(options, [self.big], blocksize=self.blocksize, workers=2)
        print(f"\n  {LINES} lines in {BLOCKS} blocks on 2 worker processes: "
              f"{time.monotonic() - started:.1f} s", file=sys.stderr)
        self.assertSameRun(whole_file(options, [self.big]), got)
        self.assertEqual(got[1].count(b"\n"), 4)  # the header row and three groups

    def test_first_lines_and_block_starts(self):
        # Blocks of a few bytes: nearly every line starts a block of its own.
        bom = b"\xef\xbb\xbf"
        skipped_after_first = (b"NA,1\n" + b"".join(b"%d,%d\n" % (i, i + 1) for i in range(1, 7))
                               + b"".join(b"%c,1\n" % c for c in b"abcdef") + b"7,8\n")
        cases = [
            ("header after a mark, a comment and a blank line; CR LF; skipped lines told "
             "five, then counted",
             bom + b"# made by hand\r\n\r\nt;v\r\n1;2\r\n2;NA\r\n3;\r\n4;x\r\n5;9\r\n"
             b"6;-\r\n7;y\r\n8;1e999\r\n9;11\r\n", ["-x", "t", "-y", "v"], 5),
            ("no header: the first line is a point, and a later line that starts with the "
             "mark's bytes is no mark",
             b"1 2\n2 4.5\n" + bom + b"3 6\n4 8\n", [], 5),
            ("a block that starts with the first line with fields, which starts with the "
             "mark's bytes but not the file's",
             b"# a comment\n" + bom + b"1,2\n2,3\n3,5\n", [], 4),
            ("no header: a block that starts with words is no header",
             b"1,2\n2,3\nabc,def\n4,5.25\n5,7\n", ["--format", "csv"], 5),
            ("no header: the first line with fields is skipped",
             b"NA,1\n1,2\n2,3\n3,5\n", ["--format", "json"], 5),
            ("the first line skipped, and a later block that counts more than it tells",
             skipped_after_first, [], 29),
            ("a header whose other column holds a number, told once",
             b"x,5\n1,2\n2,3\n3,5\n4,4\n", [], 5),
            ("groups by number, the header taken for its word",
             b"g t v\na 1 2\nb 1 3\na 2 4\nb 2 5\na 3 7\n", ["-g", "1", "-x", "2", "-y", "3"], 5),
            ("groups by number, no header: the first point's group",
             b"a 1 2\nb 1 3.5\na 2 4\nb 2 5\na 3 7\nc 1 1\n", ["-g", "1", "-x", "2", "-y", "3"],
             7),
            ("only a header", b"x,y\n", ["--format", "tsv"], 5),
            ("an empty file", b"", [], 5),
        ]
        for index, (what, data, options, blocksize) in enumerate(cases):
            with self.subTest(what):
                path = self.write(f"case{index}.dat", data)
                self.assertSameRun(whole_file(options, [path]),
                                   self.dask_fit_here(options, [path], blocksize))

    def test_bad_input(self):
        scheduler = self.cluster.scheduler_address
        good = self.write("good.csv", b"x,y\n1,2\n2,4\n3,7\n")
        strict = self.write("strict.csv", b"x,y\n1,2\n2,4\n3,\n4,9\n5,NA\n")
        missing = os.path.join(self.work.name, "missing.csv")
        with self.subTest("a --strict failure in a later block ends that file alone"):
            status, out, err = dask_fit(["--strict", "--format", "csv"], [strict, good],
                                        scheduler=scheduler, blocksize=5)
            self.assertEqual(status, 1)
            self.assertEqual(out, whole_file(["--format", "csv"], [good])[1])
            self.assertIn(f"{strict}:4: ".encode(), err)
            self.assertNotIn(f"{strict}:6: ".encode(), err)
        with self.subTest("a file that cannot be read"):
            status, out, err = dask_fit(["--format", "json"], [missing, good],
                                        scheduler=scheduler)
            self.assertEqual(status, 1)
            self.assertEqual(out, whole_file(["--format", "json"], [good])[1])
            self.assertIn(b"missing.csv: no such file", err)
        with self.subTest("an unknown option is linefit-batch's usage error"):
            status, out, err = dask_fit(["--bogus"], [good], scheduler=scheduler)
            expected = whole_file(["--bogus"], [good])
            self.assertEqual((status, out), (2, b""))
            self.assertEqual(err.splitlines()[0], expected[2].splitlines()[0])
        with self.subTest("a scheduler that does not answer"):
            status, out, err = dask_fit([], [good], scheduler="tcp://127.0.0.1:9")
            self.assertEqual((status, out), (1, b""))
            self.assertIn(b"no scheduler answers at tcp://127.0.0.1:9", err)

    def test_z_worker_killed_while_summing(self):
        # Last: the cluster loses a worker process here (its nanny starts another).
        marker = os.path.join(self.work.name, "killed")
        self.client.register_worker_plugin(KillOnce(marker), name="kill-once")
        options = ["-x", "t", "-y", "level", "-g", "site", "--format", "json"]
        started = time.monotonic()
        got = dask_fit(options, [self.big], scheduler=self.cluster.scheduler_address,
                       blocksize=self.blocksize)
        print(f"\n  the same with a worker process killed: {time.monotonic() - started:.1f} s",
              file=sys.stderr)
        self.assertTrue(os.path.exists(marker), "no worker process was killed")
        self.assertSameRun(whole_file(options, [self.big]), got)


if __name__ == "__main__":
    BATCH, DASK_FIT = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0], "-v"])
