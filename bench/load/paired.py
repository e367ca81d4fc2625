#!/usr/bin/env python3
"""Times two commands in alternation and prints the ratio of their times.

    paired.py [-n RUNS] [-w WARMUP] [--cold [--after-drop COMMAND]] LABEL COMMAND_A COMMAND_B

A machine whose speed drifts over seconds (a shared virtual machine) moves
two commands timed one after the other by different amounts; run in turns,
A then B then A, each pair sees the same machine. Prints the median time of
each, the median of the per-pair ratios A/B, and the share of pairs in which
A took at most 0.9 of B's time. Commands are split like a shell would and run
without one; their output is thrown away, and a non-zero exit is not an error
(a search that finds nothing exits 1).

With --cold every run starts on an empty page cache (sync, then
/proc/sys/vm/drop_caches; not timed), as the first search after a reboot or
a fresh mount does; that needs root, and without it the script says so and
exits 0 with nothing measured. --after-drop runs a command after each drop,
untimed: to load the programs themselves again, say, so that only the
folder is cold, as for a search started from a program already running.
Dropping the cache slows every other program
on the machine for a moment, and theirs slows these runs: say so with the
figures.
"""
import argparse
import os
import shlex
import statistics
import subprocess
import time


DROP_CACHES = "/proc/sys/vm/drop_caches"


def drop_caches(after_drop):
    os.sync()
    with open(DROP_CACHES, "w") as f:
        f.write("3\n")
    if after_drop:
        subprocess.run(after_drop, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)


def timed(argv, cold=False, after_drop=None):
    if cold:
        drop_caches(after_drop)
    start = time.perf_counter()
    subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-n", "--runs", type=int, default=30)
    parser.add_argument("-w", "--warmup", type=int, default=3)
    parser.add_argument("--cold", action="store_true", help="drop the page cache before each run (root)")
    parser.add_argument("--after-drop", help="run this, untimed, after each drop")
    parser.add_argument("label")
    parser.add_argument("command_a")
    parser.add_argument("command_b")
    args = parser.parse_args()
    a, b = shlex.split(args.command_a), shlex.split(args.command_b)
    after = shlex.split(args.after_drop) if args.after_drop else None
    if args.cold and not os.access(DROP_CACHES, os.W_OK):
        print(f"{args.label}: skipped, a cold run needs root to write {DROP_CACHES}")
        return
    # Cold, a warm-up would only be thrown away with the cache.
    for _ in range(0 if args.cold else args.warmup):
        timed(a)
        timed(b)
    pairs = []
    for i in range(args.runs):
        # Which one goes first alternates too, so neither always runs on the
        # cache or the clock the other left behind.
        if i % 2 == 0:
            ta, tb = timed(a, args.cold, after), timed(b, args.cold, after)
        else:
            tb, ta = timed(b, args.cold, after), timed(a, args.cold, after)
        pairs.append((ta, tb))
    ratios = sorted(ta / tb for ta, tb in pairs)
    within = sum(r <= 0.9 for r in ratios)
    print(f"{args.label}: {statistics.median(t for t, _ in pairs) * 1e3:.1f} ms against "
          f"{statistics.median(t for _, t in pairs) * 1e3:.1f} ms; ratio median {statistics.median(ratios):.2f} "
          f"(quartiles {ratios[len(ratios) // 4]:.2f} to {ratios[3 * len(ratios) // 4]:.2f}), "
          f"at most 0.9 in {within} of {len(ratios)} pairs")


if __name__ == "__main__":
    main()
