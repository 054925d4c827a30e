#!/usr/bin/env python3
"""Draws the guide pictures of the level scripts' image action into assets/streaming/Guide/.

Plain shapes only (no text): a board with a unit, its reach and a path ("Guide_Move.png"), and an
attack between two units with the counter's arrow ("Guide_Attack.png"). Run from the repository root;
the files are committed, so this runs only when the pictures change.
"""
import os
import struct
import zlib

W, H = 640, 360


def png(path, pixels):
    raw = b"".join(b"\0" + bytes(row) for row in pixels)
    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def canvas():
    return [[c for x in range(W) for c in (34 + y // 24, 44 + y // 20, 38 + y // 30)] for y in range(H)]


def fill(px, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(H, y1)):
        row = px[y]
        for x in range(max(0, x0), min(W, x1)):
            row[x * 3:x * 3 + 3] = colour


def disc(px, cx, cy, r, colour):
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            if 0 <= x < W and 0 <= y < H and (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                px[y][x * 3:x * 3 + 3] = colour


CELL, OX, OY = 40, 80, 40


def board(px):
    for gy in range(7):
        for gx in range(12):
            shade = (70, 96, 64) if (gx + gy) % 2 else (78, 104, 70)
            fill(px, OX + gx * CELL + 1, OY + gy * CELL + 1, OX + (gx + 1) * CELL, OY + (gy + 1) * CELL, shade)


def cell(px, gx, gy, colour, inset=1):
    fill(px, OX + gx * CELL + inset, OY + gy * CELL + inset, OX + (gx + 1) * CELL - inset + 1,
         OY + (gy + 1) * CELL - inset + 1, colour)


def unit(px, gx, gy, colour):
    disc(px, OX + gx * CELL + CELL // 2, OY + gy * CELL + CELL // 2, 14, colour)


def arrow(px, cells, colour):
    for (ax, ay), (bx, by) in zip(cells, cells[1:]):
        x0, x1 = sorted((OX + ax * CELL + CELL // 2, OX + bx * CELL + CELL // 2))
        y0, y1 = sorted((OY + ay * CELL + CELL // 2, OY + by * CELL + CELL // 2))
        fill(px, x0 - 3, y0 - 3, x1 + 4, y1 + 4, colour)
    ex, ey = cells[-1]
    disc(px, OX + ex * CELL + CELL // 2, OY + ey * CELL + CELL // 2, 8, colour)


def move_picture():
    px = canvas()
    board(px)
    ux, uy = 3, 3
    for gy in range(7):
        for gx in range(12):
            if abs(gx - ux) + abs(gy - uy) <= 3:
                cell(px, gx, gy, (72, 120, 188), 3)
    arrow(px, [(3, 3), (5, 3), (5, 2)], (236, 214, 120))
    unit(px, ux, uy, (60, 90, 200))
    return px


def attack_picture():
    px = canvas()
    board(px)
    for gx, gy in ((6, 2), (8, 2), (7, 1), (7, 3)):
        cell(px, gx, gy, (188, 80, 64), 3)
    unit(px, 7, 2, (60, 90, 200))
    unit(px, 8, 2, (196, 56, 48))
    arrow(px, [(7, 2), (8, 2)], (240, 232, 200))
    arrow(px, [(8, 3), (7, 3)], (236, 170, 90))
    return px


def main():
    out = os.path.join("assets", "streaming", "Guide")
    os.makedirs(out, exist_ok=True)
    png(os.path.join(out, "Guide_Move.png"), move_picture())
    png(os.path.join(out, "Guide_Attack.png"), attack_picture())


if __name__ == "__main__":
    main()
