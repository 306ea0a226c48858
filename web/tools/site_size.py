#!/usr/bin/env python3
"""Prints what a phone downloads on its first visit: every file of the built site, as it is,
gzipped (as a server sends it) and brotli-compressed where the site has its .br copy (sent
instead to a browser that takes br), and the totals. Fails when the module's wasm, gzipped, is
over its budget. The localiser (localiser/) and the site maps (content/maps/) are fetched only
when an AR scene with a map opens: they are listed apart, against budgets of their own.

    site_size.py SITE_FOLDER [WASM_BUDGET_BYTES]     (default budget: 840 KB)
"""
import gzip
import os
import sys

DEFAULT_BUDGET = 840 * 1024
LOCALISER_BUDGET = 800 * 1024  # the localiser's wasm, gzipped
SITE_MAP_BUDGET = 600 * 1024  # each site map, gzipped
ON_DEMAND = ("localiser/", "content/maps/")


def table(title, rows, width):
    print(f"{title:<{width}}  {'bytes':>9}  {'gzipped':>9}  {'br or gz':>9}")
    for name, raw, packed, brotli in rows:
        print(f"{name:<{width}}  {raw:>9}  {packed:>9}  {brotli:>9}")


def main(site, budget):
    rows = []
    for folder, _, names in os.walk(site):
        for name in sorted(names):
            if name.endswith(".br"):
                continue
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                data = f.read()
            packed = len(gzip.compress(data, 9))
            brotli = os.path.getsize(path + ".br") if os.path.exists(path + ".br") else packed
            rows.append((os.path.relpath(path, site), len(data), packed, brotli))
    rows.sort()
    first = [r for r in rows if not r[0].startswith(ON_DEMAND)]
    later = [r for r in rows if r[0].startswith(ON_DEMAND)]
    width = max(len(r[0]) for r in rows)
    table("file", first, width)
    print(f"{'first download':<{width}}  {sum(r[1] for r in first):>9}"
          f"  {sum(r[2] for r in first):>9}  {sum(r[3] for r in first):>9}")
    failures = []
    wasm = [r for r in first if r[0].endswith(".wasm")]
    if not wasm:
        sys.exit(f"{site} holds no .wasm")
    for name, _, packed, _ in wasm:
        if packed > budget:
            failures.append(f"{name} is {packed} bytes gzipped, over its budget of {budget}")
    if later:
        print()
        table("fetched with an AR scene's map", later, width)
    for name, _, packed, _ in later:
        limit = (LOCALISER_BUDGET if name.endswith(".wasm") else
                 SITE_MAP_BUDGET if name.endswith(".sitemap") else None)
        if limit is not None and packed > limit:
            failures.append(f"{name} is {packed} bytes gzipped, over its budget of {limit}")
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else DEFAULT_BUDGET)
