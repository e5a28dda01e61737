#!/usr/bin/env python3
"""Draws the game's RIP icons and the RIP title scene that shows them.

Writes gamedir/noctra1.icn ... menu2.icn and gamedir/INTRO.RIP. Run it again after
changing a picture here; the files it writes are committed beside the other display
files.

An icon file is the 16-colour EGA image layout that RIP terminals load from their icon
directory (the layout of a BGI getimage buffer):
  bytes 0-1  width - 1, little-endian
  bytes 2-3  height - 1, little-endian
  then each row, top to bottom: four bit planes, plane 0 (blue, colour bit 0) first
  and plane 3 (intensity, colour bit 3) last, each (width + 7) // 8 bytes, the leftmost
  pixel in the high bit of the first byte and unused low bits of the last byte zero.
"""

import math
import pathlib
import sys

# EGA colours by name.
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DARK_GREY, LIGHT_BLUE, LIGHT_GREEN, LIGHT_CYAN, LIGHT_RED, LIGHT_MAGENTA, YELLOW, WHITE = range(8, 16)


class Picture:
    def __init__(self, width, height, background=BLACK):
        self.width, self.height = width, height
        self.pixels = [[background] * width for _ in range(height)]

    def dot(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def bar(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def disc(self, cx, cy, r, colour):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.dot(x, y, colour)

    def ring(self, cx, cy, r, colour):
        for a in range(0, 360, 2):
            self.dot(round(cx + r * math.cos(math.radians(a))),
                     round(cy + r * math.sin(math.radians(a))), colour)

    def rain(self, colour, every=7, length=4, seed=3):
        for x in range(-self.height, self.width, every):
            for y in range((x * seed) % 11, self.height, 13):
                self.line(x + y // 2, y, x + (y + length) // 2, y + length, colour)

    def mirrored(self):
        flipped = Picture(self.width, self.height)
        flipped.pixels = [list(reversed(row)) for row in self.pixels]
        return flipped

    def icon_bytes(self):
        out = bytearray()
        out += (self.width - 1).to_bytes(2, "little") + (self.height - 1).to_bytes(2, "little")
        row_bytes = (self.width + 7) // 8
        for row in self.pixels:
            for plane in range(4):
                packed = bytearray(row_bytes)
                for x, colour in enumerate(row):
                    if colour >> plane & 1:
                        packed[x // 8] |= 0x80 >> (x % 8)
                out += packed
        return bytes(out)


# Block letters of the title, 5 wide and 7 high.
LETTERS = {
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "C": [".####", "#....", "#....", "#....", "#....", "#....", ".####"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
}


def title_half(letters):
    """Three letters of NOCTRA in blood red with a dark shadow, rain behind them."""
    scale, gap = 8, 8
    pic = Picture(3 * 5 * scale + 2 * gap + 4, 7 * scale + 4)
    pic.rain(BLUE)
    for i, letter in enumerate(letters):
        left = i * (5 * scale + gap)
        for row, bits in enumerate(LETTERS[letter]):
            for col, bit in enumerate(bits):
                if bit == "#":
                    x, y = left + col * scale, row * scale
                    pic.bar(x + 4, y + 4, x + scale + 3, y + scale + 3, DARK_GREY)
                    pic.bar(x, y, x + scale - 1, y + scale - 1, RED)
                    if row == 0 or LETTERS[letter][row - 1][col] != "#":
                        pic.bar(x, y, x + scale - 1, y + 1, LIGHT_RED)
    return pic


def trellis():
    """The church garden's iron trellis, a climbing rose and rain through it."""
    pic = Picture(64, 96)
    pic.rain(BLUE, every=9)
    for d in range(-96, 64, 16):
        pic.line(d, 0, d + 96, 96, DARK_GREY)
        pic.line(d + 96, 0, d, 96, DARK_GREY)
    pic.bar(0, 0, 2, 95, GREY)
    pic.bar(0, 0, 63, 2, GREY)
    for y in range(95, 20, -1):
        pic.dot(10 + round(6 * math.sin(y / 7)), y, GREEN)
    for cy in (30, 58, 80):
        pic.disc(10 + round(6 * math.sin(cy / 7)) + 4, cy, 2, LIGHT_GREEN)
    pic.disc(14, 22, 5, RED)
    pic.disc(14, 21, 2, LIGHT_RED)
    return pic


def ririzi_seal():
    """The seal of the Deuteronomy Ririzi: a closed black umbrella crossed with a stake."""
    pic = Picture(48, 48)
    pic.disc(24, 24, 22, BROWN)
    pic.disc(24, 24, 19, BLACK)
    pic.ring(24, 24, 22, YELLOW)
    pic.line(24, 6, 24, 42, WHITE)
    pic.line(12, 18, 36, 18, WHITE)
    for y in range(10, 38):
        half = (y - 10) // 5
        pic.line(24 - half, y, 24 + half, y, DARK_GREY)
    pic.line(24, 38, 24, 43, GREY)
    pic.dot(23, 43, GREY)
    return pic


def hunter():
    """A hunter of the order under a black umbrella in the rain."""
    pic = Picture(48, 64, BLUE)
    pic.rain(LIGHT_BLUE, every=6)
    for y in range(4, 20):
        half = min(22, (y - 4) * 2 + 4)
        pic.line(24 - half, y, 24 + half, y, BLACK)
    pic.line(2, 20, 46, 20, DARK_GREY)
    pic.line(24, 4, 24, 40, GREY)
    pic.disc(24, 26, 5, BROWN)
    pic.bar(16, 32, 32, 56, DARK_GREY)
    pic.bar(18, 57, 22, 63, DARK_GREY)
    pic.bar(26, 57, 30, 63, DARK_GREY)
    pic.dot(22, 25, WHITE)
    pic.dot(26, 25, WHITE)
    return pic


def bat():
    """The vampires' sign: a bat against a red moon."""
    pic = Picture(64, 40)
    pic.disc(32, 20, 18, RED)
    pic.disc(36, 17, 14, LIGHT_RED)
    for x in range(64):
        dx = abs(x - 32)
        top = 14 + (dx * dx) // 60
        bottom = top + max(2, 10 - dx // 3) - (3 if dx > 10 and (dx // 5) % 2 else 0)
        if dx < 31:
            pic.line(x, top, x, bottom, BLACK)
    pic.bar(28, 10, 36, 26, BLACK)
    pic.dot(29, 12, BLACK)
    pic.line(28, 8, 29, 10, BLACK)
    pic.line(36, 8, 35, 10, BLACK)
    pic.dot(30, 15, YELLOW)
    pic.dot(34, 15, YELLOW)
    pic.dot(31, 20, WHITE)
    pic.dot(33, 20, WHITE)
    return pic


def icons():
    lattice = trellis()
    return {
        "noctra1.icn": title_half("NOC"),
        "noctra2.icn": title_half("TRA"),
        "trellis3.icn": lattice,
        "trellis4.icn": lattice.mirrored(),
        "ririzi1.icn": ririzi_seal(),
        "ririzi2.icn": hunter(),
        "menu2.icn": bat(),
    }


def mega(n):
    """A RIP number: two base-36 digits."""
    digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    return digits[n // 36] + digits[n % 36]


def rip_text(text):
    return text.replace("\\", "\\\\").replace("|", "\\|").replace("!", "\\!")


def intro(pictures):
    """The title scene: night sky, moon, skyline, rain, and the icons placed on it."""
    lines = ["!|*|1K|e"]
    fill = lambda colour: "|S01" + mega(colour)
    bar = lambda x0, y0, x1, y1: "|B" + mega(x0) + mega(y0) + mega(x1) + mega(y1)
    lines.append("!" + fill(BLUE) + bar(0, 0, 639, 239) + fill(BLACK) + bar(0, 240, 639, 349))
    lines.append("!|c0F" + fill(WHITE) + "|o" + mega(575) + mega(48) + mega(26) + mega(20))
    lines.append("!|c01" + fill(BLUE) + "|o" + mega(562) + mega(44) + mega(22) + mega(18))
    skyline = [(0, 170, 60), (60, 140, 110), (110, 190, 170), (170, 120, 215), (215, 180, 290),
               (350, 160, 410), (410, 130, 455), (455, 175, 520), (520, 150, 575), (575, 185, 639)]
    for x0, top, x1 in skyline:
        line = "!" + fill(DARK_GREY) + bar(x0, top, x1 - 1, 299) + fill(YELLOW)
        for wx in range(x0 + 8, x1 - 10, 16):
            for wy in range(top + 10, 290, 22):
                if (wx * 7 + wy * 3) % 5 < 2:
                    line += bar(wx, wy, wx + 5, wy + 8)
        lines.append(line)
    lines.append("!" + fill(BROWN) + bar(0, 300, 639, 307))
    rain = "!|c09"
    for x in range(-120, 640, 37):
        for y in range(0, 300, 53):
            rain += "|L" + mega(max(x + y // 3, 0)) + mega(y) + mega(max(x + y // 3 + 4, 0)) + mega(y + 12)
            if len(rain) > 220:
                lines.append(rain)
                rain = "!|c09"
    lines.append(rain)
    places = {
        "noctra1.icn": (156, 18), "noctra2.icn": (330, 18),
        "trellis3.icn": (8, 204), "trellis4.icn": (568, 204),
        "ririzi1.icn": (296, 110), "ririzi2.icn": (300, 236), "menu2.icn": (478, 96),
    }
    for name, (x, y) in places.items():
        assert x + pictures[name].width <= 640 and y + pictures[name].height <= 350, name
        lines.append("!|1I" + mega(x) + mega(y) + "00" + "0" + "00" + name)
    lines.append("!|Y00000100|c0C|@" + mega(278) + mega(84) + rip_text("S a n g u e l l e"))
    lines.append("!|c07|@" + mega(196) + mega(318) + rip_text("NOCTRA: Sanguelle v1.6  --  one endless, rainy night"))
    lines.append("!|#|#|#")
    return "".join(line + "\r\n" for line in lines)


def main():
    gamedir = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "gamedir")
    pictures = icons()
    for name, picture in pictures.items():
        (gamedir / name).write_bytes(picture.icon_bytes())
    (gamedir / "INTRO.RIP").write_bytes(intro(pictures).encode("ascii"))


if __name__ == "__main__":
    main()
