#!/usr/bin/env python3
"""Draws the pictures of the README: INTRO, MENU1 and MENU2 as a caller sees them.

Each .ANS file goes through the kit's own screen model (the screen_cells program of
the build), and the 80x25 cells it holds are painted as a PNG with the VGA 8x16 fonts
of Debian's console-setup-linux package (their Unicode tables name the CP437 glyphs).
Run from the repository root after a build:  python3 tools/screenshot.py
"""

import gzip
import pathlib
import struct
import subprocess
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
# Two fonts of the same VGA shapes: the first lacks a few accented letters, the second
# the half blocks and the dark shade; together they draw all of CP437.
FONTS = [pathlib.Path("/usr/share/consolefonts/FullGreek-VGA16.psf.gz"),
         pathlib.Path("/usr/share/consolefonts/Uni2-VGA16.psf.gz")]
CELLS = ROOT / "build" / "screen_cells"

# The sixteen colours of a PC's text mode, in its own order.
PALETTE = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170),
    (170, 0, 0), (170, 0, 170), (170, 85, 0), (170, 170, 170),
    (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255),
    (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255),
]


def read_psf(path):
    """The glyphs of a PSF1 or PSF2 font, keyed by the Unicode characters they draw."""
    data = gzip.decompress(path.read_bytes())
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count, size, start, width = (512 if mode & 1 else 256), height, 4, 8
        glyphs = [data[start + i * size:start + (i + 1) * size] for i in range(count)]
        table, has_table = data[start + count * size:], mode & 2
        by_char = {}
        if has_table:
            pos = 0
            for i in range(count):
                while pos + 1 < len(table):
                    (u,) = struct.unpack_from("<H", table, pos)
                    pos += 2
                    if u == 0xFFFF:
                        break
                    if u != 0xFFFE:
                        by_char.setdefault(chr(u), glyphs[i])
        return by_char, width, height
    magic, version, header, flags, count, size, height, width = struct.unpack_from("<8I", data)
    assert magic == 0x864AB572, "not a PSF font"
    glyphs = [data[header + i * size:header + (i + 1) * size] for i in range(count)]
    by_char, pos = {}, header + count * size
    for i in range(count):
        end = data.index(b"\xff", pos)
        for ch in data[pos:end].split(b"\xfe")[0].decode("utf-8"):
            by_char.setdefault(ch, glyphs[i])
        pos = end + 1
    return by_char, width, height


def screen_of(path):
    out = subprocess.run([str(CELLS), str(path)], check=True, capture_output=True, text=True)
    rows = []
    for line in out.stdout.splitlines():
        cells = bytes.fromhex(line)
        rows.append([(cells[i], cells[i + 1]) for i in range(0, len(cells), 2)])
    return rows


def paint(rows, font, width, height, last_row):
    pixels = []
    for cells in rows[:last_row]:
        for y in range(height):
            line = bytearray()
            for ch, a in cells:
                glyph = font.get(bytes([ch]).decode("cp437")) or font[" "]
                bits = glyph[y * ((width + 7) // 8)]
                fg, bg = PALETTE[a & 15], PALETTE[(a >> 4) & 7]
                for x in range(width):
                    line += bytes(fg if bits & (0x80 >> x) else bg)

            pixels.append(bytes(line))
    return pixels


def write_png(path, pixels):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    w, h = len(pixels[0]) // 3, len(pixels)
    raw = b"".join(b"\x00" + row for row in pixels)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                     + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if not CELLS.exists():
        sys.exit(f"{CELLS} is missing: build first (make build)")
    font = {}
    for path in reversed(FONTS):
        glyphs, width, height = read_psf(path)
        font.update(glyphs)
    for base, rows in (("INTRO", 24), ("MENU1", 24), ("MENU2", 24)):
        screen = screen_of(ROOT / "gamedir" / (base + ".ANS"))
        write_png(ROOT / "docs" / (base.lower() + ".png"), paint(screen, font, width, height, rows))


if __name__ == "__main__":
    main()
