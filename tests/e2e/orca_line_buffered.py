#!/usr/bin/python3
"""Runs Orca with its debug file written line by line.

Orca opens its --debug-file block-buffered, so what it spoke reaches the
file only kilobytes later, or at exit; a test that reads the file while
Orca runs needs each line as it is written.

Usage: orca_line_buffered.py ORCA-ARGUMENTS... (with --debug-file=PATH)
"""
import builtins
import runpy
import sys

ORCA = "/usr/bin/orca"

debug_file = next((arg.split("=", 1)[1] for arg in sys.argv[1:] if arg.startswith("--debug-file=")), None)
real_open = builtins.open


def line_buffered_open(file, mode="r", buffering=-1, *args, **kwargs):
    if debug_file is not None and file == debug_file and "w" in mode:
        buffering = 1
    return real_open(file, mode, buffering, *args, **kwargs)


builtins.open = line_buffered_open
sys.argv = [ORCA] + sys.argv[1:]
runpy.run_path(ORCA, run_name="__main__")
