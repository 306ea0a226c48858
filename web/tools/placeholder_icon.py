#!/usr/bin/env python3
"""Writes a placeholder app icon: a pale plinth carrying a round sculpture on the app's dark
background, as a PNG of SIZE x SIZE pixels. It stands in until the demo assets bring an icon.

    placeholder_icon.py SIZE OUT.png
"""
import struct
import sys
import zlib

BACKGROUND = (0x14, 0x17, 0x1C)
STONE = (0xC8, 0xCC, 0xD2)
BRONZE = (0xC0, 0x8A, 0x4E)


def colour_at(x, y, size):
    u, v = x / size, y / size  # 0..1, from the top left
    if 0.30 <= u <= 0.70 and 0.62 <= v <= 0.80:
        return STONE  # the plinth
    if 0.25 <= u <= 0.75 and 0.80 < v <= 0.86:
        return STONE  # its base
    if (u - 0.5) ** 2 + (v - 0.44) ** 2 <= 0.17 ** 2:
        return BRONZE  # the sculpture
    return BACKGROUND


def png(size):
    rows = b"".join(
        b"\x00" + bytes(c for x in range(size) for c in colour_at(x, y, size)) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[2], "wb") as out:
        out.write(png(int(sys.argv[1])))
