#!/usr/bin/env python3
"""Draws the display files shipped in gamedir/: INTRO, MENU1 and MENU2.

Each picture is drawn once on a grid of (character, attribute) cells and then
written three ways from that grid, so the variants cannot drift apart:
  .ANS  CP437 text with ANSI colour (SGR) codes
  .AVT  CP437 text with AVATAR codes (^V^A attribute, ^Y runs)
  .ASC  plain 7-bit ASCII, no codes at all
Run from the repository root:  python3 tools/make_art.py
"""

import pathlib
import random

OUT = pathlib.Path(__file__).resolve().parent.parent / "gamedir"
WIDTH = 79  # one short of the screen, so no terminal ever wraps a line

# PC attribute colours (low three bits), as the door kit uses them.
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
BRIGHT = 8


def attr(fg, bg=BLACK):
    return (bg << 4) | fg


class Canvas:
    def __init__(self, height, width=WIDTH):
        self.width = width
        self.cells = [[(" ", attr(GREY)) for _ in range(width)] for _ in range(height)]
        self.drawn = [[False] * width for _ in range(height)]

    def put(self, x, y, ch, a):
        if 0 <= y < len(self.cells) and 0 <= x < self.width:
            self.cells[y][x] = (ch, a)
            self.drawn[y][x] = True

    def text(self, x, y, s, a):
        for i, ch in enumerate(s):
            self.put(x + i, y, ch, a)

    def blank(self, x, y):
        """Open sky or street: nothing has been drawn there, not even a space."""
        return not self.drawn[y][x]

    def center(self, y, s, a):
        self.text((self.width - len(s)) // 2, y, s, a)


# ---------------------------------------------------------------- encoders

ANSI_ORDER = [0, 4, 2, 6, 1, 5, 3, 7]  # PC colour -> ANSI colour number


def sgr(new, old):
    """SGR codes taking the terminal from attribute old (None: unknown) to new."""
    fg, bg, bright, flash = new & 7, (new >> 4) & 7, new & 8, new & 128
    if old is None or (old & 8 and not bright) or (old & 128 and not flash):
        codes = ["0"]
        if flash:
            codes.append("5")
        if bright:
            codes.append("1")
        codes += [str(30 + ANSI_ORDER[fg]), str(40 + ANSI_ORDER[bg])]
    else:
        codes = []
        if (old ^ new) & 128:
            codes.append("5")
        if (old ^ new) & 8:
            codes.append("1")
        if (old & 7) != fg:
            codes.append(str(30 + ANSI_ORDER[fg]))
        if ((old >> 4) & 7) != bg:
            codes.append(str(40 + ANSI_ORDER[bg]))
    return "\x1b[" + ";".join(codes) + "m" if codes else ""


def visible_row(row):
    """The row without its trailing blanks on black, which need not be sent."""
    end = len(row)
    while end and row[end - 1][0] == " " and (row[end - 1][1] >> 4) & 7 == BLACK:
        end -= 1
    return row[:end]


def cp437(ch):
    return ch.encode("cp437")


def encode_ans(canvas, lead=b""):
    out, cur = bytearray(lead), None
    for row in canvas.cells:
        for ch, a in visible_row(row):
            if a != cur:
                out += sgr(a, cur).encode()
                cur = a
            out += cp437(ch)
        out += b"\r\n"
    out += b"\x1b[0m"
    return bytes(out)


def encode_avt(canvas, lead=b""):
    out, cur = bytearray(lead), None
    for row in canvas.cells:
        cells = visible_row(row)
        i = 0
        while i < len(cells):
            ch, a = cells[i]
            if a != cur:
                out += bytes([0x16, 0x01, a])
                cur = a
            run = 1
            while i + run < len(cells) and cells[i + run] == cells[i] and run < 255:
                run += 1
            if run >= 4:
                out += bytes([0x19]) + cp437(ch) + bytes([run])
            else:
                out += cp437(ch) * run
            i += run
        out += b"\r\n"
    out += bytes([0x16, 0x01, attr(GREY)])
    return bytes(out)


ASCII_OF = {
    "█": "#", "▓": "%", "▒": ":", "░": ".", "▀": '"', "▄": "_", "▌": "[", "▐": "]",
    "■": "o", "▪": "o", "·": ".", "∙": ".", "│": "|", "─": "-", "═": "=", "║": "|",
    "╔": "+", "╗": "+", "╚": "+", "╝": "+", "╟": "+", "╢": "+", "┼": "+",
    "°": "o",
}


def encode_asc(canvas, lead=b""):
    lines = []
    for row in canvas.cells:
        text = "".join(ASCII_OF.get(ch, ch) for ch, _ in row).rstrip()
        text.encode("ascii")  # fails loudly on a character with no ASCII stand-in
        lines.append(text)
    return lead + "".join(line + "\r\n" for line in lines).encode("ascii")


def write_all(base, canvas, lead=b""):
    for ext, encode in ((".ANS", encode_ans), (".AVT", encode_avt), (".ASC", encode_asc)):
        (OUT / (base + ext)).write_bytes(encode(canvas, lead))


# ---------------------------------------------------------------- the intro

LETTERS = {  # five rows each, strokes two columns wide
    "N": ["███▄  ██", "████▄ ██", "██ ▀████", "██  ▀███", "██    ██"],
    "O": ["▄██████▄", "██    ██", "██    ██", "██    ██", "▀██████▀"],
    "C": ["▄██████▄", "██    ▀▀", "██      ", "██    ▄▄", "▀██████▀"],
    "T": ["████████", "   ██   ", "   ██   ", "   ██   ", "   ██   "],
    "R": ["███████▄", "██    ██", "███████▀", "██  ▀██▄", "██    ██"],
    "A": ["▄██████▄", "██    ██", "████████", "██    ██", "██    ██"],
}


def draw_title(c, word, x0, y0, colours, gap=3):
    for y in range(y0, y0 + 5):  # keep the rain out of the letters' hollows
        for x in range(x0, x0 + len(word) * (8 + gap) - gap):
            c.put(x, y, " ", attr(GREY))
    for n, letter in enumerate(word):
        for ty, line in enumerate(LETTERS[letter]):
            for dx, ch in enumerate(line):
                if ch != " ":
                    c.put(x0 + n * (8 + gap) + dx, y0 + ty, ch, colours[ty])


def half_block(top, bottom):
    return {(1, 1): "█", (1, 0): "▀", (0, 1): "▄"}.get((top, bottom), " ")


def draw_moon(c, cx, cy, r):
    """A full moon on a grid of half rows; a few darker cells for its seas."""
    for ty in range(0, 6):
        for x in range(cx - 8, cx + 9):
            inside = [((x - cx) ** 2 + (2 * ty + h - cy) ** 2) <= r * r for h in (0, 1)]
            ch = half_block(*inside)
            if ch != " ":
                c.put(x, ty, ch, attr(GREY | BRIGHT))
    for x, y in ((cx - 2, 2), (cx + 1, 1), (cx + 2, 3), (cx - 3, 3)):
        if c.cells[y][x][0] == "█":
            c.put(x, y, "█", attr(GREY))


def draw_cloud(c, x0, y, pattern, a):
    for i, ch in enumerate(pattern):
        if ch != " ":
            c.put(x0 + i, y, ch, a)


def draw_building(c, rng, x0, width, top, ground, lit=0.3):
    body = attr(BLACK | BRIGHT)
    for y in range(top, ground):
        for x in range(x0, x0 + width):
            c.put(x, y, "█", body)
    for x in range(x0, x0 + width):
        c.put(x, top - 1, "▄", body)
    for y in range(top + 1, ground - 1, 2):
        for x in range(x0 + 1, x0 + width - 1, 2):
            roll = rng.random()
            if roll < lit:
                c.put(x, y, "■", attr(BROWN | BRIGHT))
            elif roll < lit + 0.12:
                c.put(x, y, "■", attr(BROWN))
            else:
                c.put(x, y, " ", attr(GREY))


def draw_back_row(c, rng, ground):
    """Far towers in blue behind the front buildings, with a few lights."""
    x = 0
    while x < WIDTH:
        width, top = rng.randint(3, 6), rng.randint(13, 16)
        for y in range(top, ground):
            for dx in range(width):
                c.put(x + dx, y, "▓", attr(BLUE))
        for dx in range(width):
            c.put(x + dx, top - 1, "▄", attr(BLUE))
        for y in range(top + 1, ground, 2):
            for dx in range(1, width - 1, 2):
                if rng.random() < 0.25:
                    c.put(x + dx, y, "·", attr(BROWN | BRIGHT))
        x += width


def draw_church(c, x, ground):
    body = attr(BLACK | BRIGHT)
    c.put(x, 11, "┼", attr(GREY))
    c.put(x, 12, "█", body)
    c.text(x - 1, 13, "▄█▄", body)
    c.text(x - 3, 14, "▄▄███▄▄", body)
    for y in range(15, ground):
        c.text(x - 3, y, "███████", body)
    c.put(x, 15, "■", attr(RED | BRIGHT))
    c.text(x - 1, 17, "▄ ▄", body)
    c.text(x - 1, 18, "█▒█", body)
    c.put(x, 18, "▒", attr(BROWN))


def draw_lamp_and_figure(c, x, ground):
    post = attr(BLACK | BRIGHT)
    light = [(14, 1), (15, 2), (16, 3), (17, 5), (18, 6)]
    for y, half in light:
        for dx in range(-half, half + 1):
            c.put(x + dx, y, "░", attr(BROWN | BRIGHT) if abs(dx) < half else attr(BROWN))
    c.text(x - 1, 12, "▄█▄", post)
    c.text(x - 1, 13, "▀▀▀", attr(BROWN | BRIGHT))
    for y in range(14, ground):
        c.put(x, y, "│", post)
    c.text(x - 1, 18, "▄█▄", post)
    # The one who waits under the lamp: long coat, hat, eyes that catch the light.
    fx = x + 3
    coat = attr(BLACK)  # a black shape cut out of the lamplight
    c.text(fx - 1, 14, "▄█▄", coat)
    c.put(fx - 1, 15, "▐", coat)
    c.put(fx, 15, "∙", attr(RED | BRIGHT))
    c.put(fx + 1, 15, "▌", coat)
    c.text(fx - 2, 16, "▐███▌", coat)
    c.text(fx - 2, 17, "████▌", coat)
    c.text(fx - 1, 18, "█ █", coat)


def draw_street(c, rng, ground, lamp_x):
    for x in range(WIDTH):
        c.put(x, ground, "▀", attr(BLACK | BRIGHT))
    for y in (ground + 1, ground + 2):
        for x in range(WIDTH):
            above = c.cells[ground - 2][x]
            if above[0] == "■" and rng.random() < 0.7:
                c.put(x, y, "░", attr(BROWN))
    for dx in range(-3, 4):
        c.put(lamp_x + dx, ground + 1, "▒" if abs(dx) < 2 else "░", attr(BROWN | BRIGHT))
        if abs(dx) < 3:
            c.put(lamp_x + dx, ground + 2, "░", attr(BROWN))
    for x in range(2, WIDTH - 2, 8):
        if abs(x - lamp_x) > 4:
            c.text(x, ground + 2, "──", attr(BLACK | BRIGHT))


def draw_rain(c, rng, rows, density):
    for y in rows:
        for x in range(WIDTH):
            if c.blank(x, y) and rng.random() < density:
                shade = rng.random()
                a = attr(BLUE | BRIGHT) if shade < 0.2 else attr(BLUE) if shade < 0.75 else attr(BLACK | BRIGHT)
                c.put(x, y, "/", a)


def draw_drips(c):
    for x, length in ((9, 2), (45, 1), (58, 1), (70, 2)):
        for y in range(10, 10 + length):
            c.put(x, y, "│" if y < 9 + length else "∙", attr(RED))


def intro():
    rng = random.Random(1996)
    c = Canvas(23)
    ground = 19
    draw_moon(c, 69, 5, 4.6)
    draw_cloud(c, 50, 3, "░▒▒▓▓▒▒░░", attr(BLACK | BRIGHT))
    draw_cloud(c, 58, 4, "░░▒▒▓▓▓▒▒▒▓▓▒░", attr(BLACK | BRIGHT))
    draw_cloud(c, 6, 1, "░░▒▒▒░", attr(BLACK | BRIGHT))
    draw_cloud(c, 3, 2, "░▒▒▓▓▒▒▒▒░░", attr(BLACK | BRIGHT))
    draw_title(c, "NOCTRA", 8, 5, [attr(RED | BRIGHT)] * 2 + [attr(RED)] * 3)
    draw_drips(c)
    c.center(11, " ─────  S a n g u e l l e  ───── ", attr(GREY))
    c.center(11, "S a n g u e l l e", attr(GREY | BRIGHT))
    draw_back_row(c, rng, ground)
    for x0, width, top in ((0, 9, 14), (10, 6, 15), (24, 9, 14), (46, 7, 13),
                           (54, 6, 15), (61, 10, 13), (72, 7, 14)):
        draw_building(c, rng, x0, width, top, ground)
    draw_church(c, 19, ground)
    c.text(4, 12, "│", attr(BLACK | BRIGHT))  # an aerial
    c.text(3, 11, "─┼─", attr(BLACK | BRIGHT))
    c.text(64, 11, "▄██▄", attr(BLACK | BRIGHT))  # the water tower
    c.text(64, 12, "│  │", attr(BLACK | BRIGHT))
    c.put(49, 12, "▄", attr(BLACK | BRIGHT))  # a lit stairwell on the roof
    c.put(50, 12, "■", attr(RED | BRIGHT))
    lamp_x = 38
    draw_lamp_and_figure(c, lamp_x, ground)
    draw_street(c, rng, ground, lamp_x)
    draw_rain(c, rng, range(0, ground), 0.07)
    draw_rain(c, rng, range(ground + 1, ground + 3), 0.05)
    line = 22
    c.center(line, "NOCTRA: Sanguelle v1.6  --  one endless, rainy night", attr(BLACK | BRIGHT))
    x = (WIDTH - 52) // 2
    c.text(x + 8, line, "Sanguelle", attr(RED))
    c.text(x + 18, line, "v1.6", attr(GREY | BRIGHT))
    c.text(x + 28, line, "one endless, rainy night", attr(BLUE | BRIGHT))
    write_all("INTRO", c)


# ---------------------------------------------------------------- the menus

def menu(base, title, subtitle, left, right, frame, key, name, paren):
    rows = max(len(left), len(right))
    c = Canvas(rows + 5, 76)
    inner = c.width - 2
    c.text(0, 0, "╔" + "═" * inner + "╗", frame)
    c.center(0, f" {title} ", attr(GREY | BRIGHT))
    c.text(0, 1, "║", frame)
    c.text(c.width - 1, 1, "║", frame)
    c.center(1, subtitle, attr(GREY))
    c.text(0, 2, "╟" + "─" * inner + "╢", frame)
    for i in range(rows):
        y = 3 + i
        c.text(0, y, "║", frame)
        c.text(c.width - 1, y, "║", frame)
        for x, column in ((3, left), (39, right)):
            if i < len(column):
                k, label = column[i]
                assert len(label) <= 31, label  # keeps clear of the next column and the frame
                c.text(x, y, "(", paren)
                c.text(x + 1, y, k, key)
                c.text(x + 2, y, ")", paren)
                c.text(x + 4, y, label, name)
    c.text(0, rows + 3, "║", frame)
    c.text(c.width - 1, rows + 3, "║", frame)
    c.text(0, rows + 4, "╚" + "═" * inner + "╝", frame)
    write_all(base, c, lead=b"\r\n")


def menus():
    menu("MENU1", "NOCTRA: Sanguelle", "The Vampire-Hunter's Night  ·  rain on every street",
         [("$", "ATM machine"), ("H", "Hospital"), ("C", "Church"),
          ("N", "Bookstore"), ("G", "Grocery: all-night supermarket"),
          ("L", "Lumberyard"), ("S", "Sporting goods"), ("T", "Toy store"),
          ("O", "Other places")],
         [("W", "Walk the streets"), ("F", "Follow another player"),
          ("E", "Seek the Deuteronomy Ririzi"), ("Y", "Your character"),
          ("P", "Player list"), ("K", "Know despair ... end it all"),
          ("X", "eXpert mode, on or off"), ("?", "This menu again"), ("Q", "Quit for tonight")],
         frame=attr(BLUE | BRIGHT), key=attr(CYAN | BRIGHT), name=attr(CYAN), paren=attr(BLUE))
    menu("MENU2", "NOCTRA: Sanguelle", "The Vampire's Night  ·  the thirst never sleeps",
         [("$", "ATM machine"), ("H", "Hospital ... the bloodbank"),
          ("E", "Your master's training"), ("W", "Walk the streets"),
          ("F", "Follow another player"), ("O", "Other places")],
         [("Y", "Your character"), ("P", "Player list"),
          ("K", "Know despair: wait for sunrise"), ("X", "eXpert mode, on or off"),
          ("?", "This menu again"), ("Q", "Quit before dawn")],
         frame=attr(RED), key=attr(RED | BRIGHT), name=attr(GREY), paren=attr(BLACK | BRIGHT))


if __name__ == "__main__":
    OUT.mkdir(exist_ok=True)
    intro()
    menus()
