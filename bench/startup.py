#!/usr/bin/env python3
"""Times plinth as whole processes, the way a user starts it, and prints each case beside its goal.

Every round runs each command once, in an order shuffled per round, so that the cases share
whatever else the machine does; each figure is the median over rounds, with the smallest and
largest. A native command's time is the processor time (user and system) its process took from start to
end: on a shared machine the wall clock moves with other work far more. Under node the figures
are wall-clock time, as node's helper threads (its compiler, its collector) add processor time
that does not hold the program up; the native side of each ratio is then wall-clock too.

    bench/startup.py PLINTH [--node PLINTH_JS] [--rounds N]

The baselines: `plinth --version`, which starts the process (loads the program and its
libraries, registers every type) and does nothing else; for the built-in visit, the simulated
time it covers; under node, the same command natively, and `node -e 0` for node's own start.
"""
import argparse
import glob
import os
import random
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
SCENARIO = os.path.join(ROOT, "tests", "scenarios", "tracking_loss.scenario")
# The scenario suite without its camera scenarios: the web build has no visual localiser.
SUITE = sorted(f for f in glob.glob(os.path.join(ROOT, "tests", "scenarios", "*.scenario"))
               if not any(line.startswith("camera ") for line in open(f, encoding="utf-8")))
VISIT_SECONDS = 179.433  # the built-in visit's last line, simulated


def commands(plinth, node_js):
    native = [plinth, "--content", CONTENT]
    out = {
        "start": native + ["--version"],
        "scenes": native + ["scenes"],
        "check": native + ["check", SCENARIO],
        "check_all": native + ["check", os.path.join(CONTENT, "build_list.json")],
        "visit": native,
        "suite": native + ["run", "--quiet"] + SUITE,
    }
    if node_js:
        web = ["node", node_js, "--content", CONTENT]
        out.update({
            "node": ["node", "-e", "0"],
            "web_start": web + ["--version"],
            "web_scenes": web + ["scenes"],
            "web_visit": web,
            "web_suite": web + ["run", "--quiet"] + SUITE,
        })
    return out


def run_once(argv):
    # The process's processor time (user and system), which other work on a shared machine moves
    # far less than the wall clock.
    begin = time.perf_counter()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{' '.join(argv)}: exit status {child.returncode}")
    return (usage.ru_utime + usage.ru_stime) * 1000.0, (time.perf_counter() - begin) * 1000.0


def median_spread(values):
    return statistics.median(values), min(values), max(values)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("plinth")
    parser.add_argument("--node", help="plinth.js of the web build, run under node")
    parser.add_argument("--rounds", type=int, default=21)
    args = parser.parse_args()
    cases = commands(args.plinth, args.node)
    times = {name: [] for name in cases}
    wall = {name: [] for name in cases}
    for _ in range(args.rounds):
        names = list(cases)
        random.shuffle(names)
        for name in names:
            processor, clock = run_once(cases[name])
            times[name].append(processor)
            wall[name].append(clock)

    rows = []

    def over_start(name, what, baseline="start", limit=5.0):
        # Per round, the command's time less the baseline's of the same round.
        diffs = [a - b for a, b in zip(times[name], times[baseline])]
        m, lo, hi = median_spread(diffs)
        ms = statistics.median(times[name])
        verdict = "" if limit is None else ("met" if m <= limit else "MISSED")
        goal = "-" if limit is None else f"<= {limit:g} ms over"
        rows.append((what, f"{ms:.1f}", f"{statistics.median(times[baseline]):.1f}",
                     f"{m:+.1f} ms", f"{lo:+.1f} to {hi:+.1f}", goal, verdict))

    def ratio(name, baseline, what, limit):
        # Wall-clock time: node runs helper threads (its compiler, its collector) whose
        # processor time does not hold the program up.
        ratios = [a / b for a, b in zip(wall[name], wall[baseline])]
        m, lo, hi = median_spread(ratios)
        verdict = "met" if m <= limit else "MISSED"
        rows.append((what, f"{statistics.median(wall[name]):.1f}",
                     f"{statistics.median(wall[baseline]):.1f}", f"{m:.2f}",
                     f"{lo:.2f}-{hi:.2f}", f"<= {limit:g}", verdict))

    over_start("scenes", "plinth scenes vs plinth --version (the process's own start)")
    over_start("check", "plinth check of one scenario vs plinth --version")
    over_start("check_all", "plinth check of the build list (every scene) vs plinth --version",
               limit=None)
    speeds = [VISIT_SECONDS * 1000.0 / t for t in times["visit"]]
    m, lo, hi = median_spread(speeds)
    rows.append(("the built-in visit as a whole process: simulated seconds per second of its "
                 "processor time",
                 f"{statistics.median(times['visit']):.1f}", "", f"{m:,.0f}x",
                 f"{lo:,.0f}-{hi:,.0f}", ">= 20,000x", "met" if m >= 20000 else "MISSED"))
    if args.node:
        ratio("web_visit", "visit", "the built-in visit, cold process under node vs native", 3.0)
        ratio("web_suite", "suite", "the scenario suite, cold process under node vs native", 3.0)
        for name, what in (("web_start", "plinth.js --version, whole process"),
                           ("web_scenes", "plinth.js scenes, whole process")):
            ms = statistics.median(wall[name])
            lo, hi = min(wall[name]), max(wall[name])
            rows.append((what, f"{ms:.1f}", f"{statistics.median(wall['node']):.1f}",
                         f"{ms:.0f} ms", f"{lo:.0f}-{hi:.0f}", "<= 100 ms",
                         "met" if ms <= 100 else "MISSED"))
        diffs = [a - b for a, b in zip(wall["web_scenes"], wall["node"])]
        m, lo, hi = median_spread(diffs)
        rows.append(("plinth.js scenes over node -e 0 (node's own start), same round",
                     f"{statistics.median(wall['web_scenes']):.1f}",
                     f"{statistics.median(wall['node']):.1f}", f"{m:+.0f} ms",
                     f"{lo:+.0f} to {hi:+.0f}", "-", ""))

    print("\nmedian wall-clock ms: " +
          ", ".join(f"{n} {statistics.median(wall[n]):.1f}" for n in cases))
    header = ("case", "ours ms", "base ms", "figure", "spread", "goal", "verdict")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(6)]
    print(f"\nwhole processes, {args.rounds} rounds interleaved (native: processor time, base "
          "plinth --version; node: wall clock, node -e 0 beside plinth.js)")
    for r in [header] + rows:
        print("  ".join(r[i].ljust(widths[i]) if i == 0 else r[i].rjust(widths[i])
                        for i in range(6)) + "  " + r[6])
    return 0


if __name__ == "__main__":
    sys.exit(main())
