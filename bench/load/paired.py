#!/usr/bin/env python3
"""Times two commands in alternation and prints the ratio of their times.

    paired.py [-n RUNS] [-w WARMUP] LABEL COMMAND_A COMMAND_B

A machine whose speed drifts over seconds (a shared virtual machine) moves
two commands timed one after the other by different amounts; run in turns,
A then B then A, each pair sees the same machine. Prints the median time of
each, the median of the per-pair ratios A/B, and the share of pairs in which
A took at most 0.9 of B's time. Commands are split like a shell would and run
without one; their output is thrown away, and a non-zero exit is not an error
(a search that finds nothing exits 1).
"""
import argparse
import shlex
import statistics
import subprocess
import time


def timed(argv):
    start = time.perf_counter()
    subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-n", "--runs", type=int, default=30)
    parser.add_argument("-w", "--warmup", type=int, default=3)
    parser.add_argument("label")
    parser.add_argument("command_a")
    parser.add_argument("command_b")
    args = parser.parse_args()
    a, b = shlex.split(args.command_a), shlex.split(args.command_b)
    for _ in range(args.warmup):
        timed(a)
        timed(b)
    pairs = []
    for i in range(args.runs):
        # Which one goes first alternates too, so neither always runs on the
        # cache or the clock the other left behind.
        if i % 2 == 0:
            ta, tb = timed(a), timed(b)
        else:
            tb, ta = timed(b), timed(a)
        pairs.append((ta, tb))
    ratios = sorted(ta / tb for ta, tb in pairs)
    within = sum(r <= 0.9 for r in ratios)
    print(f"{args.label}: {statistics.median(t for t, _ in pairs) * 1e3:.1f} ms against "
          f"{statistics.median(t for _, t in pairs) * 1e3:.1f} ms; ratio median {statistics.median(ratios):.2f} "
          f"(quartiles {ratios[len(ratios) // 4]:.2f} to {ratios[3 * len(ratios) // 4]:.2f}), "
          f"at most 0.9 in {within} of {len(ratios)} pairs")


if __name__ == "__main__":
    main()
