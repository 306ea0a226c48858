#!/usr/bin/env python3
"""Prints each benchmark case's ratio beside its goal, from plinth_bench's JSON output.

ours and base are nanoseconds per item (object, sequence, component) measured in alternating
blocks; ratio is the median over blocks of ours / base: below 1, ours is faster. When the run
was repeated (--benchmark_repetitions), each figure is the median of the repetitions and the
spread column gives the smallest and largest ratio among them.
"""
import json
import statistics
import sys

# Name prefix -> (what the baseline is, largest ratio that meets the goal, or None).
GOALS = [
    ("BM_PeerWork/turning", "the peer engine, its rotation animator (0.67: ahead by 1.5x)", 0.67),
    ("BM_PeerWork/keyframes", "the peer engine, a keyframe animator as its users write one",
     0.67),
    ("BM_BareWork/turning", "bare loop: turn, matrix from rotation and position, times parent",
     2.0),
    ("BM_BareWork/keyframes", "bare loop: two tracks sampled, matrix, times parent", 2.0),
    ("BM_Dispatch/resting/", "bare loop of the same virtual calls, updates doing nothing", 1.2),
    ("BM_Dispatch/mixed/", "bare loop of the same virtual calls, the light mix", 1.5),
    ("BM_IdleComponents/", "the 1,000 running ones alone (next to nothing: about 1)", 1.1),
    ("BM_ToggledAmongIdle/", "the same toggling without the 99,000 idle ones", 1.1),
    ("BM_SequenceResume/", "raw coroutines waiting for the next round of a list", 1.5),
    ("BM_SequenceStartEnd", "a raw coroutine made, run and destroyed", None),
    ("BM_IdleWaits", "the same frame without the 100,000 waits", 1.01),
    ("BM_OnePercentDue", "that frame without them, plus 1,000 raw resumes", None),
    ("BM_AppFrame", "bare dispatch loop, per sculpture", 4.0),
    ("BM_SceneLoading/", "parsing the same file alone, document freed", 1.5),
    ("BM_SceneLoadingBeyondParse/", "the loader's own parse of the file alone, freed", None),
    ("BM_PeerDrift/", "the peer engine moving positions only (0.5: ahead by 2x)", 0.5),
    ("BM_RenderFrame/", "bare loop of the same GL calls for the same meshes, per object", 1.3),
    ("BM_SkinningJointMatrices", "bare loop of the same joint matrices on flat arrays, per figure",
     2.0),
    ("BM_SkinningFrame", "bare loop skinning the same vertices on the CPU, per figure", 2.0),
    ("BM_Shot/", "the same GL calls, then the wait and the read-back alone", None),
]


def goal_of(name):
    for prefix, baseline, limit in GOALS:
        if name.startswith(prefix):
            return baseline, limit
    return "", None


def fmt_ns(v):
    return f"{v:,.2f}" if v < 1000 else f"{v:,.0f}"


def main(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    # Repetitions of one case, in the order the cases first appear.
    groups = {}
    for run in runs:
        if run.get("run_type") == "aggregate":
            continue
        name = run.get("run_name", run["name"]).replace("/manual_time", "")
        groups.setdefault(name, []).append(run)

    def order(name):
        # The cases in the order of GOALS, each by its size: runs come interleaved at random.
        family = next((i for i, g in enumerate(GOALS) if name.startswith(g[0])), len(GOALS))
        parts = [int(p) if p.isdigit() else p for p in name.split("/")]
        return (family, [(0, p, "") if isinstance(p, int) else (1, 0, p) for p in parts])

    rows = []
    for name in sorted(groups, key=order):
        reps = groups[name]
        failed = [r for r in reps if r.get("error_occurred")]
        if failed:
            rows.append((name, "", "", "", "", "", failed[0].get("error_message", "error")))
            continue
        if "speedup" in reps[0]:  # the simulator: simulated seconds per wall-clock second
            speeds = [r["speedup"] for r in reps]
            speed = statistics.median(speeds)
            verdict = "met" if speed >= 20000 else "MISSED"
            spread = f"{min(speeds):,.0f}-{max(speeds):,.0f}" if len(reps) > 1 else ""
            rows.append((name, "", "", f"{speed:,.0f}x", spread, ">= 20,000x", verdict))
            continue
        if "bytes" in reps[0]:  # memory: bytes and heap blocks per item, exact
            r = reps[0]
            rows.append((name, "", "", "", "", "-",
                         f"{r['bytes']:,.0f} bytes: {r['blocks']:.1f} heap blocks and "
                         f"{r.get('pooled', 0):.1f} pooled places per item"))
            continue
        if "ratio" not in reps[0]:
            continue
        baseline, limit = goal_of(name)
        ratios = [r["ratio"] for r in reps]
        ratio = statistics.median(ratios)
        ours = statistics.median(r["ours_ns"] for r in reps)
        base = statistics.median(r["base_ns"] for r in reps)
        spread = f"{min(ratios):.3f}-{max(ratios):.3f}" if len(reps) > 1 else ""
        goal = f"<= {limit:g}" if limit is not None else "-"
        verdict = "" if limit is None else ("met" if ratio <= limit else "MISSED")
        if name.startswith("BM_Peer"):
            verdict += f" (peer / ours = {1 / ratio:.1f}x)"
        rows.append((name, fmt_ns(ours), fmt_ns(base), f"{ratio:.3f}", spread, goal,
                     verdict + ("  vs " + baseline if baseline else "")))
    header = ("case", "ours ns", "base ns", "ratio", "spread", "goal", "verdict / baseline")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(6)]
    print()
    for r in [header] + rows:
        print("  ".join(r[i].ljust(widths[i]) if i == 0 else r[i].rjust(widths[i])
                        for i in range(6)) + "  " + r[6])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "build/release/bench/results.json"))
