#!/usr/bin/env python3
"""Compares two pictures of the same size pixel by pixel (8-bit RGB or RGBA PNG, as the
game's --screenshot and the benchmarks write them) and prints how many pixels differ, by how
much at most, and where the ones that differ by more than --tolerance lie.

    scripts/compare_png.py before.png after.png [--tolerance N]

Exits 1 when any pixel differs by more than the tolerance (default 2 of 255) in a channel.
"""
import argparse
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit(f"{path}: only 8-bit RGB or RGBA pictures without interlacing")
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev, k = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[k], bytearray(raw[k + 1:k + 1 + stride])
        k += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, bpp, rows


def main():
    parser = argparse.ArgumentParser(description="Compare two PNG pictures pixel by pixel.")
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--tolerance", type=int, default=2)
    args = parser.parse_args()
    w1, h1, b1, r1 = read_png(args.before)
    w2, h2, b2, r2 = read_png(args.after)
    if (w1, h1) != (w2, h2):
        print(f"sizes differ: {w1} x {h1} and {w2} x {h2}")
        return 1
    differ, most, far = 0, 0, []
    for y in range(h1):
        for x in range(w1):
            d = max(abs(r1[y][x * b1 + c] - r2[y][x * b2 + c]) for c in range(3))
            if d:
                differ += 1
                most = max(most, d)
            if d > args.tolerance:
                far.append((x, y))
    print(f"{w1} x {h1}: {differ} pixels differ ({100.0 * differ / (w1 * h1):.3f}%), by {most} of 255 at most; "
          f"{len(far)} by more than {args.tolerance}")
    if far:
        xs, ys = [p[0] for p in far], [p[1] for p in far]
        print(f"those lie within x {min(xs)} to {max(xs)}, y {min(ys)} to {max(ys)} (from the top left)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
