#!/usr/bin/env python3
"""Writes damaged copies of every fixture of one decoder: each file cut short
at every length up to 512 bytes and at sixty points beyond, and single bytes of
its first 1,024 (then every 97th) set to 0x00, 0xFF, 0x80, 0x7F or with their
low or high bit flipped.  The copies go into a folder for a fuzz target's
replay program (or the libFuzzer binary) to run over:

    scripts/mutate-fixtures.py tests/data/gif /tmp/gif-mutants
"""
import os
import sys


def mutants(data):
    n = len(data)
    cuts = set(range(min(n, 512)))
    cuts.update(n * k // 60 for k in range(60))
    for cut in sorted(cuts):
        yield "cut%d" % cut, data[:cut]
    positions = list(range(min(n, 1024))) + list(range(1024, n, 97))
    for pos in positions:
        old = data[pos]
        for new in sorted({0x00, 0xFF, 0x80, 0x7F, old ^ 0x01, old ^ 0x80} - {old}):
            yield "b%d_%02x" % (pos, new), data[:pos] + bytes([new]) + data[pos + 1:]


def main():
    src, dst = sys.argv[1], sys.argv[2]
    os.makedirs(dst, exist_ok=True)
    count = 0
    for name in sorted(os.listdir(src)):
        path = os.path.join(src, name)
        if not os.path.isfile(path) or name.endswith(".ppm") or name.endswith(".raw"):
            continue
        with open(path, "rb") as f:
            data = f.read()
        stem = name.replace(".", "_")
        for tag, body in mutants(data):
            with open(os.path.join(dst, "%s.%s" % (stem, tag)), "wb") as f:
                f.write(body)
            count += 1
    print("%d mutants in %s" % (count, dst))


if __name__ == "__main__":
    main()
