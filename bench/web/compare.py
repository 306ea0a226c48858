#!/usr/bin/env python3
"""The built-in visit natively and under node, in one run: the two timers take turns, ROUNDS
times, and the medians over all their blocks give the ratio (node / native).

    compare.py NATIVE_TIMER WEB_TIMER [ROUNDS]
"""
import re
import statistics
import subprocess
import sys

BLOCK = re.compile(r"block \d+: (\d+) ns per visit")


def blocks(command):
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return [int(m.group(1)) for m in BLOCK.finditer(out)]


def main(native, web, rounds):
    times = {"native": [], "node": []}
    for _ in range(rounds):
        times["native"] += blocks([native])
        times["node"] += blocks([web])
    native_ms = statistics.median(times["native"]) / 1e6
    node_ms = statistics.median(times["node"]) / 1e6
    print(f"{'built-in visit':<16} {'median ms':>10} {'blocks':>7}")
    print(f"{'native':<16} {native_ms:>10.3f} {len(times['native']):>7}")
    print(f"{'node (wasm)':<16} {node_ms:>10.3f} {len(times['node']):>7}")
    ratio = node_ms / native_ms
    print(f"ratio node / native: {ratio:.2f} (goal: at most 4, {'met' if ratio <= 4 else 'missed'})")


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else 3)
