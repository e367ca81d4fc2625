#!/usr/bin/python3
"""Prints what a screen reader reads of a running program over AT-SPI: one
line per accessible object, "role|name|description", depth first.

Usage: atspi_names.py APPLICATION-NAME
Exits 2 when no application of that name is on the accessibility bus.
"""
import sys

import pyatspi


def walk(node, out):
    try:
        out.append(f"{node.getRoleName()}|{node.name}|{node.description}")
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                walk(child, out)
    except Exception as error:  # an object gone while read: say so
        out.append(f"error|{error}|")


def main():
    wanted = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == wanted:
            lines = []
            walk(app, lines)
            print("\n".join(lines))
            return 0
    names = [desktop.getChildAtIndex(i).name for i in range(desktop.childCount)]
    print(f"no application {wanted!r} on the bus; found {names}", file=sys.stderr)
    return 2


sys.exit(main())
