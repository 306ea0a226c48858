#!/usr/bin/env python3
"""Checks that the fonts the site carries draw every character the content's texts use that the
whole fonts draw: the web build cuts the fonts down, and a character cut away would show as the
missing-glyph box on the phone alone.

    fonts_cover_content.py CONTENT_FOLDER CUT_FONTS_FOLDER WHOLE_FONTS_FOLDER
"""
import glob
import json
import os
import sys

try:
    from fontTools.ttLib import TTFont
except ImportError:
    print("skipped: fontTools is not installed; scripts/setup installs fonttools")
    sys.exit(77)


def texts(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for v in value:
            yield from texts(v)
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from texts(v)


def main(content, cut_folder, whole_folder):
    used = set()
    for path in glob.glob(os.path.join(content, "**", "*.json"), recursive=True):
        with open(path, encoding="utf-8") as f:
            for text in texts(json.load(f)):
                used.update(ch for ch in text if ord(ch) >= 0x20)
    cut_fonts = sorted(glob.glob(os.path.join(cut_folder, "*.ttf")))
    if not cut_fonts:
        print(f"skipped: no cut fonts in {cut_folder} (the site carries the whole fonts)")
        return 77
    missing = []
    for cut_path in cut_fonts:
        name = os.path.basename(cut_path)
        cut = TTFont(cut_path).getBestCmap()
        whole = TTFont(os.path.join(whole_folder, name)).getBestCmap()
        missing += [f"{name}: U+{ord(ch):04X} {ch}" for ch in sorted(used)
                    if ord(ch) in whole and ord(ch) not in cut]
    for line in missing:
        print(f"cut away: {line}")
    print(f"{len(used)} characters in the content, {len(cut_fonts)} cut fonts: "
          f"{'all drawn' if not missing else f'{len(missing)} missing'}")
    return 1 if missing else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
