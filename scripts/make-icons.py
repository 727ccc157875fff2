#!/usr/bin/env python3
"""Makes the browser game's home-screen icons in web/icons from the game itself: the
eight-colour sphere drawn by zs-icon-render (the desktop renderer, under Xvfb when there
is no display), drawn larger and scaled down for smooth edges. The "any" icons are the
sphere alone on transparency: it is drawn on black and on white, and each pixel's cover
follows from the difference. The maskable icon and Apple's keep the game's own background
(a launcher cuts them to its shape; the sphere stays inside the middle 80%).
Usage: scripts/make-icons.py [--build BUILD_DIR]   (default build/test; builds the renderer)"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "browser"))
from png import read_png  # noqa: E402

BACKGROUND = "1c2230"  # the game's sky, content/CameraRig.h
# name, size, share of the side the sphere fills, transparent
ICONS = [("icon-192.png", 192, 0.9, True), ("icon-512.png", 512, 0.9, True),
         ("icon-maskable-512.png", 512, 0.70, False), ("apple-touch-icon.png", 180, 0.84, False)]


def render(tool, size, fill, background, out):
    command = [tool, "--size", str(size), "--fill", str(fill), "--background", background, "--screenshot", out]
    if not os.environ.get("DISPLAY"):
        command = ["xvfb-run", "-a", "-s", "-screen 0 2560x2560x24"] + command
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return read_png(open(out, "rb").read())


def pixels(image):
    width, height, channels, rows = image[0], image[1], image[2], image[3]
    return width, height, [[tuple(row[x * channels:x * channels + 3]) for x in range(width)] for row in rows]


def shrink(rows, size, scale):
    """Averages scale x scale blocks of RGBA (straight alpha) into one pixel."""
    out = bytearray()
    n = scale * scale
    for y in range(size):
        out.append(0)  # PNG filter: none
        for x in range(size):
            r = g = b = a = 0
            for dy in range(scale):
                row = rows[y * scale + dy]
                for dx in range(scale):
                    pr, pg, pb, pa = row[x * scale + dx]
                    r += pr * pa
                    g += pg * pa
                    b += pb * pa
                    a += pa
            if a:
                out += bytes((round(r / a), round(g / a), round(b / a), round(a / n)))
            else:
                out += b"\0\0\0\0"
    return bytes(out)


def paeth_rows(size, raw):
    """Filters each row with Paeth (type 4), which halves the icons' size here."""
    stride = size * 4
    out, prev = bytearray(), bytes(stride)
    for y in range(size):
        line = raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)]
        out.append(4)
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            out.append((line[i] - (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255)
        prev = line
    return bytes(out)


def write_png(path, size, raw):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(paeth_rows(size, raw), 9)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(root, "build", "test"))
    a = parser.parse_args()
    subprocess.run(["cmake", "--build", a.build, "--target", "zs-icon-render"], check=True, stdout=subprocess.DEVNULL)
    tool = os.path.join(a.build, "app", "zs-icon-render")
    out_dir = os.path.join(root, "web", "icons")
    os.makedirs(out_dir, exist_ok=True)
    work = tempfile.mkdtemp(prefix="zs-icons-")
    try:
        for name, size, fill, transparent in ICONS:
            scale = 4 if size <= 256 else 3
            big = size * scale
            if transparent:
                _, _, black = pixels(render(tool, big, fill, "000000", os.path.join(work, "black.png")))
                _, _, white = pixels(render(tool, big, fill, "ffffff", os.path.join(work, "white.png")))
                rows = []
                for rb, rw in zip(black, white):
                    row = []
                    for pb, pw in zip(rb, rw):
                        cover = 255 - min(255, max(0, round(sum(w - b for b, w in zip(pb, pw)) / 3)))
                        colour = tuple(min(255, round(c * 255 / cover)) for c in pb) if cover else (0, 0, 0)
                        row.append(colour + (cover,))
                    rows.append(row)
            else:
                _, _, shot = pixels(render(tool, big, fill, BACKGROUND, os.path.join(work, "shot.png")))
                rows = [[p + (255,) for p in row] for row in shot]
            write_png(os.path.join(out_dir, name), size, shrink(rows, size, scale))
            print(f"{name}: {size}x{size}, {os.path.getsize(os.path.join(out_dir, name))} bytes")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
