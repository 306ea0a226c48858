#!/usr/bin/env python3
"""Prints each benchmark case's ratio beside its goal, from plinth_bench's JSON output.

ours and base are nanoseconds per item (object, sequence, component) measured in alternating
blocks; ratio is the median over blocks of ours / base: below 1, ours is faster.
"""
import json
import sys

# Name prefix -> (what the baseline is, largest ratio that meets the goal, or None).
GOALS = [
    ("BM_Dispatch/", "bare loop of the same virtual calls", 1.5),
    ("BM_IdleComponents/", "the 1,000 running ones alone (next to nothing: about 1)", 1.1),
    ("BM_SequenceResume/", "raw coroutine handles resumed in a loop", 2.0),
    ("BM_SequenceStartEnd", "a raw coroutine made, run and destroyed", None),
    ("BM_IdleWaits", "the same frame without the 100,000 waits", 1.01),
    ("BM_OnePercentDue", "that frame without them, plus 1,000 raw resumes", None),
    ("BM_AppFrame", "bare dispatch loop of 1,000 components, per component", None),
    ("BM_SceneLoading", "parsing the same file alone", 3.0),
    ("BM_Peer/", "the peer engine, same work (0.2: ahead by 5x)", 0.2),
    ("BM_RenderFrame/", "bare loop of the same GL calls for the same meshes, per object", 1.3),
    ("BM_Shot/", "the same GL calls, then the wait and the read-back alone", None),
]


def goal_of(name):
    for prefix, baseline, limit in GOALS:
        if name.startswith(prefix):
            return baseline, limit
    return "", None


def main(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    rows = []
    for run in runs:
        name = run["name"].replace("/manual_time", "")
        if run.get("error_occurred"):
            rows.append((name, "", "", "", "", run.get("error_message", "error")))
            continue
        if "speedup" in run:  # the simulator: simulated seconds per wall-clock second
            speed = run["speedup"]
            verdict = "met" if speed >= 20000 else "MISSED"
            rows.append((name, "", "", f"{speed:,.0f}x", ">= 20,000x", verdict))
            continue
        if "ratio" not in run:
            continue
        baseline, limit = goal_of(name)
        ratio = run["ratio"]
        goal = f"<= {limit:g}" if limit is not None else "-"
        verdict = "" if limit is None else ("met" if ratio <= limit else "MISSED")
        if name.startswith("BM_Peer/"):
            verdict += f" (peer / ours = {1 / ratio:.1f}x)"
        rows.append((name, f"{run['ours_ns']:.2f}", f"{run['base_ns']:.2f}", f"{ratio:.3f}", goal,
                     verdict + ("  vs " + baseline if baseline else "")))
    header = ("case", "ours ns", "base ns", "ratio", "goal", "verdict / baseline")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(5)]
    print()
    for r in [header] + rows:
        print("  ".join(r[i].ljust(widths[i]) if i == 0 else r[i].rjust(widths[i])
                        for i in range(5)) + "  " + r[5])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/release/bench/results.json"))
