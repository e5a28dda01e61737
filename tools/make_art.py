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
    # Grey again before the last line end, not after it: bytes after the last line
    # end count as one more line, and the page prompt would stop a full-height menu.
    out[-2:-2] = b"\x1b[0m"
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
    out[-2:-2] = bytes([0x16, 0x01, attr(GREY)])
    return bytes(out)


ASCII_OF = {
    "█": "#", "▓": "%", "▒": ":", "░": ".", "▀": '"', "▄": "_", "▌": "[", "▐": "]",
    "■": "o", "▪": "o", "·": ".", "∙": ".", "│": "|", "─": "-", "═": "=", "║": "|",
    "╔": "+", "╗": "+", "╚": "+", "╝": "+", "╟": "+", "╢": "+", "┼": "+",
    "°": "o",
}


def encode_asc(canvas, lead=b"", extra=None):
    table = dict(ASCII_OF, **(extra or {}))
    lines = []
    for row in canvas.cells:
        text = "".join(table.get(ch, ch) for ch, _ in row).rstrip()
        text.encode("ascii")  # fails loudly on a character with no ASCII stand-in
        lines.append(text)
    return lead + "".join(line + "\r\n" for line in lines).encode("ascii")


# How each variant clears the screen first: ANSI's erase and home in plain grey,
# AVATAR's ^L after its own grey, and for a plain terminal the form feed.
CLEAR = {
    ".ANS": b"\x1b[0m\x1b[2J\x1b[H",
    ".AVT": bytes([0x16, 0x01, 7, 0x0C]),
    ".ASC": b"\x0c",
}


def write_all(base, canvas, clear=False, ascii_of=None):
    for ext, encode in ((".ANS", encode_ans), (".AVT", encode_avt), (".ASC", encode_asc)):
        lead = CLEAR[ext] if clear else b""
        if ext == ".ASC":
            data = encode(canvas, lead, ascii_of or {})
        else:
            data = encode(canvas, lead)
        (OUT / (base + ext)).write_bytes(data)


# ---------------------------------------------------------------- the intro

LETTERS = {  # five rows each, strokes two columns wide
    "N": ["███▄  ██", "████▄ ██", "██ ▀████", "██  ▀███", "██    ██"],
    "O": ["▄██████▄", "██    ██", "██    ██", "██    ██", "▀██████▀"],
    "C": ["▄██████▄", "██    ▀▀", "██      ", "██    ▄▄", "▀██████▀"],
    "T": ["████████", "   ██   ", "   ██   ", "   ██   ", "   ██   "],
    "R": ["███████▄", "██    ██", "███████▀", "██  ▀██▄", "██    ██"],
    "A": ["▄██████▄", "██    ██", "████████", "██    ██", "██    ██"],
}


def draw_title(c, word, x0, y0, shade, gap=3, shadow=None):
    """Block letters; shade(row, ch) gives each stroke cell its glyph and colour, and a
    shadow, when given, falls one cell down and to the right of every stroke."""
    span = len(word) * (8 + gap) - gap
    for y in range(y0, y0 + 5 + (shadow is not None)):  # no rain in the letters' hollows
        for x in range(x0, x0 + span + (shadow is not None)):
            c.put(x, y, " ", attr(GREY))
    strokes = [(x0 + n * (8 + gap) + dx, y0 + ty, ty, ch)
               for n, letter in enumerate(word)
               for ty, line in enumerate(LETTERS[letter])
               for dx, ch in enumerate(line) if ch != " "]
    if shadow is not None:
        for x, y, _, _ in strokes:
            c.put(x + 1, y + 1, shadow[0], shadow[1])
    for x, y, ty, ch in strokes:
        glyph, a = shade(ty, ch)
        c.put(x, y, glyph, a)


def gradient(colours, shades="█████"):
    """Row by row: a colour for each of the five rows, and the glyph a full block becomes."""
    def shade(ty, ch):
        return (shades[ty] if ch == "█" else ch), colours[ty]
    return shade


# Two rows a letter, for the game's name under the title.
SMALL = {
    "S": ["█▀▀", "▄▄█"], "A": ["█▀█", "█▀█"], "N": ["█▄ █", "█ ▀█"], "G": ["█▀▀", "█▄█"],
    "U": ["█ █", "█▄█"], "E": ["█▀▀", "██▄"], "L": ["█  ", "█▄▄"],
}


def small_width(word):
    return sum(len(SMALL[ch][0]) for ch in word) + len(word) - 1


def draw_small(c, word, x0, y0, colours):
    x = x0
    for ch in word:
        for ty, line in enumerate(SMALL[ch]):
            for dx, g in enumerate(line):
                c.put(x + dx, y0 + ty, g, colours[ty] if g != " " else attr(GREY))
        c.put(x + len(SMALL[ch][0]), y0, " ", attr(GREY))
        c.put(x + len(SMALL[ch][0]), y0 + 1, " ", attr(GREY))
        x += len(SMALL[ch][0]) + 1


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


def draw_church(c, x, top, ground, window="■"):
    """A steeple with its cross at row top, a lit window and, if there is room, a door."""
    body = attr(BLACK | BRIGHT)
    c.put(x, top, "┼", attr(GREY))
    c.put(x, top + 1, "█", body)
    c.text(x - 1, top + 2, "▄█▄", body)
    c.text(x - 3, top + 3, "▄▄███▄▄", body)
    for y in range(top + 4, ground):
        c.text(x - 3, y, "███████", body)
    c.put(x, top + 4, window, attr(RED | BRIGHT))
    if ground - top > 6:
        c.text(x - 1, ground - 2, "▄ ▄", body)
    c.text(x - 1, ground - 1, "█▒█", body)
    c.put(x, ground - 1, "▒", attr(BROWN))


def draw_lamp_and_figure(c, x, ground):
    post = attr(BLACK | BRIGHT)
    c.text(x - 1, 13, "▄█▄", post)
    c.text(x - 1, 14, "▀▀▀", attr(BROWN | BRIGHT))
    # The light falls a little to the right, where the watcher stands in it.
    for y, left, right in ((15, 1, 4), (16, 2, 5), (17, 3, 6), (18, 4, 7)):
        for dx in range(-left, right + 1):
            inner = -left < dx < right
            c.put(x + dx, y, "▒" if inner and dx > -left + 1 else "░",
                  attr(BROWN | BRIGHT) if inner else attr(BROWN))
    for y in range(15, ground):
        c.put(x, y, "│", post)
    c.text(x - 1, 18, "▄█▄", post)
    # The one who waits under the lamp: hat, pale face, eyes that catch the light,
    # a long coat lit on the side that faces the lamp.
    fx = x + 3
    lit = BROWN << 4  # cells on the lamplit pavement
    c.text(fx - 1, 15, "▄█▄", attr(BLACK, BROWN))
    c.put(fx - 1, 16, "▐", attr(BLACK, BROWN))
    c.put(fx, 16, "∙", attr(RED | BRIGHT, GREY))
    c.put(fx + 1, 16, "▌", attr(BLACK, BROWN))
    c.put(fx - 1, 17, "▓", lit | BLACK | BRIGHT)
    c.put(fx, 17, "█", attr(BLACK))
    c.put(fx + 1, 17, "▌", attr(BLACK, BROWN))
    c.put(fx - 1, 18, "▓", lit | BLACK | BRIGHT)
    c.put(fx, 18, "█", attr(BLACK))
    c.put(fx + 1, 18, "▌", attr(BLACK, BROWN))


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


def draw_drips(c, drips, top, a=attr(RED)):
    for x, length in drips:
        for y in range(top, top + length):
            c.put(x, y, "│" if y < top - 1 + length else "∙", a)


def intro():
    rng = random.Random(1996)
    c = Canvas(23)
    ground = 19
    draw_moon(c, 69, 5, 4.6)
    draw_cloud(c, 50, 3, "░▒▒▓▓▒▒░░", attr(BLACK | BRIGHT))
    draw_cloud(c, 58, 4, "░░▒▒▓▓▓▒▒▒▓▓▒░", attr(BLACK | BRIGHT))
    draw_cloud(c, 6, 1, "░░▒▒▒░", attr(BLACK | BRIGHT))
    draw_cloud(c, 3, 2, "░▒▒▓▓▒▒▒▒░░", attr(BLACK | BRIGHT))
    blood = [attr(RED | BRIGHT)] * 2 + [attr(RED)] * 3
    draw_title(c, "NOCTRA", 8, 5, gradient(blood, "███▓▒"),
               shadow=("░", attr(BLACK | BRIGHT)))
    draw_drips(c, ((9, 2), (33, 1), (58, 1), (70, 2)), 10)
    draw_back_row(c, rng, ground)
    for x0, width, top in ((0, 9, 14), (10, 6, 15), (24, 9, 14), (46, 7, 13),
                           (54, 6, 15), (61, 10, 13), (72, 7, 14)):
        draw_building(c, rng, x0, width, top, ground)
    draw_church(c, 19, 11, ground)
    c.text(4, 12, "│", attr(BLACK | BRIGHT))  # an aerial
    c.text(3, 11, "─┼─", attr(BLACK | BRIGHT))
    c.text(64, 11, "▄██▄", attr(BLACK | BRIGHT))  # the water tower
    c.text(64, 12, "│  │", attr(BLACK | BRIGHT))
    name = "SANGUELLE"
    nx = (WIDTH - small_width(name)) // 2
    for y in (11, 12):  # the name's own patch of night, clear of roofs and rain
        for x in range(nx - 1, nx + small_width(name) + 1):
            c.put(x, y, " ", attr(GREY))
    draw_small(c, name, nx, 11, [attr(GREY | BRIGHT), attr(RED | BRIGHT)])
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

COST = "■"  # marks a key that spends one of the day's moves; "*" in the plain variant


def draw_keys(c, x, y, heading, keys, look):
    """A group of menu keys under its heading; returns the row after the last key."""
    c.text(x, y, heading, look["heading"])
    c.text(x + len(heading) + 1, y, "─" * (34 - len(heading)), look["rule"])
    for i, (key, label, paid) in enumerate(keys):
        row = y + 1 + i
        assert len(label) <= 30, label  # keeps clear of the next column
        if paid:
            c.put(x, row, COST, look["cost"])
        c.text(x + 2, row, "(", look["paren"])
        c.put(x + 3, row, key, look["key"])
        c.text(x + 4, row, ")", look["paren"])
        c.text(x + 6, row, label, look["name"])
    return y + 1 + len(keys)


def draw_game_row(c, y, keys, look):
    """The keys about the game itself, in one line across the foot of the menu."""
    c.text(2, y, "THE GAME", look["heading"])
    x = 12
    for key, label in keys:
        c.text(x, y, "(", look["paren"])
        c.put(x + 1, y, key, look["key"])
        c.text(x + 2, y, ")", look["paren"])
        c.text(x + 4, y, label, look["name"])
        x += len(label) + 6
    assert x <= WIDTH + 2, x


def draw_legend(c, y, look, text):
    c.put(2, y, COST, look["cost"])
    c.text(4, y, text, look["name"])


def menu_body(c, top, look, left, right, game_keys, legend):
    """The key groups below a banner: the town on the left, the streets and the player
    on the right, the game along the foot and the legend of the cost sign."""
    c.text(0, top, "─" * WIDTH, look["rule"])
    y = top + 1
    for heading, keys in left:
        y = draw_keys(c, 2, y, heading, keys, look) + 1
    y_right = top + 1
    for heading, keys in right:
        y_right = draw_keys(c, 42, y_right, heading, keys, look) + 1
    foot = max(y, y_right) - 1
    c.text(0, foot, "─" * WIDTH, look["rule"])
    draw_game_row(c, foot + 1, game_keys, look)
    draw_legend(c, foot + 2, look, legend)
    return foot + 3


def draw_menu_lamp(c, x, ground):
    post = attr(BLACK | BRIGHT)
    c.text(x - 1, 0, "▄█▄", post)
    c.text(x - 1, 1, "▀▀▀", attr(BROWN | BRIGHT))
    for y, half in ((2, 1), (3, 2), (4, 3), (5, 4)):
        for dx in range(-half, half + 1):
            c.put(x + dx, y, "░", attr(BROWN | BRIGHT) if abs(dx) < half else attr(BROWN))
    for y in range(2, ground):
        c.put(x, y, "│", post)
    c.text(x - 1, 5, "▄█▄", post)


def hunter_banner(c, rng):
    ground = 6
    draw_church(c, 5, 0, ground, window="█")  # the menu's one ■ is the cost sign
    draw_menu_lamp(c, 72, ground)
    steel = [attr(GREY | BRIGHT), attr(GREY | BRIGHT), attr(GREY), attr(GREY), attr(GREY)]
    draw_title(c, "NOCTRA", 13, 0, gradient(steel, "███▓▒"), gap=1,
               shadow=("░", attr(BLUE)))
    for x in range(WIDTH):  # the street: wet tarmac, the lamp's pool, a kerb's gleam
        c.put(x, ground, "▀", attr(BLACK | BRIGHT))
    for dx in range(-4, 5):
        c.put(72 + dx, ground, "▒" if abs(dx) < 2 else "░", attr(BROWN | BRIGHT))
    c.center(ground, " the hunter's night ", attr(CYAN))
    draw_rain(c, rng, range(0, ground), 0.09)


def vampire_banner(c, rng):
    draw_moon(c, 8, 5, 4.6)
    for x, y in ((21, 0), (64, 1), (75, 0), (70, 4), (18, 5), (3, 6)):
        c.put(x, y, "·", attr(GREY))
    wet = [attr(RED | BRIGHT), attr(RED | BRIGHT), attr(RED), attr(RED), attr(RED)]
    draw_title(c, "NOCTRA", 20, 0, gradient(wet, "██▓▓▒"), gap=1,
               shadow=("░", attr(BLACK | BRIGHT)))
    draw_drips(c, ((21, 2), (29, 1), (38, 2), (47, 1), (58, 2), (66, 1)), 5, attr(RED | BRIGHT))
    c.text(WIDTH - 25, 6, "the thirst never sleeps", attr(RED))


def hunter_menu():
    rng = random.Random(1313)
    c = Canvas(22)
    hunter_banner(c, rng)
    look = dict(heading=attr(GREY | BRIGHT), rule=attr(BLUE), cost=attr(BROWN | BRIGHT),
                paren=attr(BLUE), key=attr(CYAN | BRIGHT), name=attr(CYAN))
    town = [("$", "ATM machine", False), ("H", "Hospital", False), ("C", "Church", True),
            ("N", "Bookstore", True), ("G", "Grocery: the supermarket", True),
            ("L", "Lumberyard", True), ("S", "Sporting goods", True),
            ("T", "Toy store", True), ("O", "Other places", False)]
    streets = [("W", "Walk the streets", True), ("F", "Follow another player", True)]
    yourself = [("E", "Seek the Deuteronomy Ririzi", False), ("Y", "Your character", False),
                ("K", "Know despair", False)]
    bottom = menu_body(c, 7, look, [("THE TOWN", town)],
                       [("THE STREETS", streets), ("YOURSELF", yourself)],
                       [("P", "Player list"), ("X", "eXpert mode"), ("?", "Menu"),
                        ("Q", "Quit for tonight")],
                       "costs one of tonight's moves")
    assert bottom <= 22, bottom
    write_all("MENU1", c, clear=True, ascii_of={COST: "*", "░": " "})


def vampire_menu():
    rng = random.Random(666)
    c = Canvas(19)
    vampire_banner(c, rng)
    look = dict(heading=attr(RED | BRIGHT), rule=attr(RED), cost=attr(RED | BRIGHT),
                paren=attr(BLACK | BRIGHT), key=attr(GREY | BRIGHT), name=attr(GREY))
    town = [("$", "ATM machine", False), ("H", "Hospital ... the bloodbank", False),
            ("O", "Other places", False)]
    streets = [("W", "Walk the streets", True), ("F", "Follow another player", True)]
    yourself = [("E", "Your master's training", False), ("Y", "Your character", False),
                ("K", "Know despair: wait for dawn", False)]
    bottom = menu_body(c, 7, look, [("THE TOWN", town), ("THE STREETS", streets)],
                       [("YOURSELF", yourself)],
                       [("P", "Player list"), ("X", "eXpert mode"), ("?", "Menu"),
                        ("Q", "Quit before dawn")],
                       "costs one of tonight's moves")
    assert bottom <= 22, bottom
    write_all("MENU2", c, clear=True, ascii_of={COST: "*", "░": " "})


def menus():
    hunter_menu()
    vampire_menu()


if __name__ == "__main__":
    OUT.mkdir(exist_ok=True)
    intro()
    menus()
