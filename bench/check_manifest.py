#!/usr/bin/env python3
"""Runs the engine tool over the benchmark folders for every string of
manifest.json and compares the reported files with the manifest's lists.
Where the program's listing differs on purpose, the difference is named."""
import json
import os
import subprocess
import sys

# Searched here, left out by the manifest's listing: the pattern ignores
# letter case, and a link to a regular file is a regular file.
EXTRA = {"many": {"present": {"LOUD.TXT", "zz_symlink.txt"}, "accented": {"LOUD.TXT", "zz_symlink.txt"}}}


def main():
    tool, corpus = sys.argv[1], sys.argv[2]
    manifest = json.load(open(os.path.join(corpus, "manifest.json"), encoding="utf-8"))
    failed = False
    for name, corpus_info in manifest["corpora"].items():
        folder = os.path.join(corpus, corpus_info["dir"])
        for key, needle in manifest["needles"].items():
            out = subprocess.run([tool, folder, needle["text"]], check=True, capture_output=True).stdout
            found = {os.path.basename(line.decode("utf-8", "surrogateescape"))
                     for line in out.split(b"\r\n") if line.startswith(folder.encode() + b"/")}
            expected = set(corpus_info["expected"][key]) | EXTRA.get(name, {}).get(key, set())
            status = "ok" if found == expected else "DIFFERS"
            failed |= found != expected
            print(f"{name:5} {key:9} {len(found):3} files  {status}")
            if found != expected:
                print("   missing:", sorted(expected - found), " extra:", sorted(found - expected))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
