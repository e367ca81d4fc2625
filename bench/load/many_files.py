#!/usr/bin/env python3
"""The engine over one folder of many small text files: checks the report
and prints the run's time and peak memory (GNU time), warm and with one
worker. Slow to set up, so it is not part of the test suite.

  bench/load/many_files.py TRAWLMARK_BENCH [COUNT] [FOLDER]
  bench/load/many_files.py --make FOLDER [COUNT]

COUNT defaults to 100 000; FOLDER (made unless a complete one is there,
kept) defaults to a temporary folder that is removed afterwards. With --make
the folder is only made: bench/run.sh keeps it.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time


# Written last, so that a folder whose making was cut short is made again.
# Hidden, so neither the engine nor ripgrep's *.txt glob looks at it.
COMPLETE = ".complete"


def holds_string(i):
    return i % 97 == 13


def file_name(i):
    return "f%06d.txt" % i


def make_folder(folder, count):
    """Writes COUNT files; every 97th holds the string."""
    os.makedirs(folder, exist_ok=True)
    marker = os.path.join(folder, COMPLETE)
    if os.path.exists(marker):
        os.remove(marker)
    for i in range(count):
        text = "line %d of an ordinary small text file\r\nand a second line\r\n" % i
        if holds_string(i):
            half = len(text) // 2
            text = text[:half] + "ThIsTlE" + text[half:]
        with open(os.path.join(folder, file_name(i)), "w", newline="") as f:
            f.write(text)
    with open(marker, "w") as f:
        f.write("%d\n" % count)


def matches(folder, count):
    return [os.path.join(folder, file_name(i)) for i in range(count) if holds_string(i)]


def ensure_folder(folder, count):
    """Makes the folder unless a complete one of COUNT files is there."""
    if complete(folder, count):
        return
    started = time.monotonic()
    make_folder(folder, count)
    print("made %d files in %s in %.1f s" % (count, folder, time.monotonic() - started))


def complete(folder, count):
    try:
        with open(os.path.join(folder, COMPLETE)) as f:
            return f.read().strip() == str(count)
    except OSError:
        return False


def timed_run(bench, folder, workers):
    args = ["/usr/bin/time", "-f", "%e s %M KiB", bench]
    if workers:
        args += ["--workers", str(workers)]
    args += [folder, "thistle"]
    done = subprocess.run(args, capture_output=True, check=True)
    stderr = done.stderr.decode().strip().splitlines()
    seconds, _, kib, _ = stderr[-1].split()
    problems = stderr[:-1]
    return done.stdout.decode(), float(seconds), int(kib), problems


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    if sys.argv[1] == "--make":
        if len(sys.argv) < 3:
            print(__doc__, file=sys.stderr)
            return 2
        folder = sys.argv[2]
        count = int(sys.argv[3]) if len(sys.argv) > 3 else 100000
        ensure_folder(folder, count)
        return 0
    bench = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    folder = sys.argv[3] if len(sys.argv) > 3 else None
    temporary = folder is None
    if temporary:
        folder = tempfile.mkdtemp(prefix="trawl-load-")
    try:
        ensure_folder(folder, count)
        expected = matches(folder, count)
        want = ["Trawlmark Results for \"thistle\":", ""] + expected + [""]
        timed_run(bench, folder, 0)  # warms the cache
        for workers in (0, 1):
            report, seconds, kib, problems = timed_run(bench, folder, workers)
            lines = report.replace("\r\n", "\n").rstrip("\n").split("\n")
            ok = lines[:-1] == want and re.match(r"Generated at ", lines[-1]) and not problems
            print("%-10s %d files, %d found: %.2f s, peak %d KiB%s"
                  % ("workers=%s" % (workers or "all"), count, len(expected), seconds, kib,
                     "" if ok else "  WRONG REPORT"))
            if not ok:
                return 1
        return 0
    finally:
        if temporary:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
