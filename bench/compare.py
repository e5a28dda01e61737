#!/usr/bin/env python3
"""Whole-process figures of the built noctra, each beside a baseline measured in the
same run on the same machine (see bench/compare.sh, run by `make compare`).

The door runs as a BBS runs it for a remote caller: stdin and stdout on pipes, a
DOOR.SYS for a plain (NG) caller, in a fresh game directory. Times are taken from
outside: from the key that asks for something to the first bytes of its answer.
"""

import os
import resource
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

RECORD = struct.Struct("<36s26scB10s10s26s27h2i")
assert RECORD.size == 172
DELETED = b"~~~~~~~DELETED~~~~~~~"


def stamp(t=None):
    tm = time.localtime(t)
    return "%02d-%02d-%02d" % (tm.tm_mon, tm.tm_mday, tm.tm_year - 1900)


def record(i, deleted=False, bbs_name=None, today=None):
    name = DELETED if deleted else (bbs_name or "Caller %d" % i).encode()
    numbers = [1, i % 30000, i % 2, 0, 1, 45, 45, 25, 25, 0, 0, 0, 0, 0, 0, 0,
               10, 10, 10, 10, 10, 10, 10, 9, 0, 5, 5]
    return RECORD.pack(name, ("Handle %d" % i).encode(), b"M", 0, today.encode(),
                       b"02-07-72", b"~", *numbers, 120, 20)


def write_players(path, count, deleted_share=0.10, caller=None):
    """count records, every tenth deleted. The caller (if named) is the last record a
    16-bit slot reaches, the farthest the door's search for a caller goes."""
    today = stamp()
    step = int(1 / deleted_share) if deleted_share else 0
    caller_at = min(count - 1, 32767)
    with open(path, "wb") as f:
        chunk = []
        for i in range(count):
            last = caller is not None and i == caller_at
            chunk.append(record(i, deleted=bool(step) and i % step == step - 1 and not last,
                                bbs_name=caller if last else None, today=today))
            if len(chunk) == 4096:
                f.write(b"".join(chunk))
                chunk = []
        f.write(b"".join(chunk))


def hunter(bbs_name, handle, last_played):
    """A strong hunter with a crossbow, money to shop and a day's moves."""
    numbers = [1, 120, 0, 1, 0, 1000, 1000, 25, 25, 5, 3, 3, 0, 3000, 0, 0,
               14, 14, 14, 14, 14, 14, 10, 10, 0, 9, 6]
    return RECORD.pack(bbs_name.encode(), handle.encode(), b"F", 0, last_played.encode(),
                       b"02-07-72", b"~", *numbers, 100, 2000)


def faketime_library():
    for d in ("/usr/lib/x86_64-linux-gnu/faketime", "/usr/lib/aarch64-linux-gnu/faketime",
              "/usr/lib/faketime", "/usr/local/lib/faketime"):
        path = os.path.join(d, "libfaketime.so.1")
        if os.path.exists(path):
            return path
    return None


def ansi_art(size):
    """About size bytes of coloured block art placed by cursor moves: no line ends, so a
    display file of it runs without page prompts."""
    colours = [b"\x1b[0;34m", b"\x1b[1;34m", b"\x1b[0;36;44m", b"\x1b[1;37m", b"\x1b[0;33m",
               b"\x1b[1;31;40m"]
    blocks = b"\xb0\xb1\xb2\xdb\xdc\xdf \xc4"
    screen = [b"\x1b[2J\x1b[H"]
    for row in range(24):
        screen.append(b"\x1b[%d;1H" % (row + 1))
        for col in range(80):
            if col % 5 == 0:
                screen.append(colours[(row + col // 5) % 6])
            screen.append(blocks[(row * 7 + col) % 8:(row * 7 + col) % 8 + 1])
    one = b"".join(screen)
    return one * (size // len(one) + 1)


def cpu_into_pipe(cmd):
    """CPU seconds of cmd writing into a pipe that another process drains, as a BBS's
    line takes a door's output."""
    drain = subprocess.Popen(["cat"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
    proc = subprocess.run([MEASURED] + cmd, stdout=drain.stdin, stderr=subprocess.PIPE)
    drain.stdin.close()
    drain.wait()
    return parse_report(proc.stderr)[0]


def door_sys(name="Mina Harker", node=1):
    lines = ["COM1:", "38400", "8", str(node), "38400", "Y", "N", "Y", "Y", name,
             "Whitby", "555-0100", "555-0199", "SECRET", "50", "12", "12-20-25",
             "3600", "60", "NG", "24", "N", "1", "1", "12-31-99", "7", "Z", "0", "0",
             "0", "9999", "02-07-72", "C:\\", "C:\\", "Sysop", "Mina", "00:00", "Y",
             "N", "Y", "7", "0", "12-20-25", "00:00", "00:00", "9999", "0", "0", "0",
             "None", "0", "0"]
    return "\r\n".join(lines) + "\r\n"


class Door:
    """One run of noctra on pipes, with what it sent and when."""

    def __init__(self, binary, game_dir, node=1, env=None):
        self.out = bytearray()  # grows in place: a long output costs no copy per read
        self.report = None
        self.matched = 0
        e = dict(os.environ)
        for k in ("TASK", "FAKETIME", "LD_PRELOAD"):
            e.pop(k, None)
        e.update(env or {})
        # Linked beside the game's files, as a sysop installs it: a door started without
        # its node's configuration in the start directory takes the program's directory.
        program = os.path.join(game_dir, "noctra")
        if not os.path.lexists(program):
            os.symlink(binary, program)
        self.proc = subprocess.Popen([MEASURED, program, "-N%d" % node], cwd=game_dir, env=e,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, bufsize=0)
        self.rusage = None
        self.typed_at = time.perf_counter()

    def type(self, keys):
        # Taken before the write: the door may run at once on this core, before the write
        # returns, and its answer would then seem to take no time.
        self.typed_at = time.perf_counter()
        self.proc.stdin.write(keys.encode("latin-1"))

    def wait_for(self, text, timeout=60.0, from_key=False):
        """Seconds until text has come (after the last match), from now or, with
        from_key, from the last keys typed."""
        want = text.encode("latin-1")
        start = self.typed_at if from_key else time.perf_counter()
        deadline = start + timeout
        looked = self.matched  # output before this was searched already
        while True:
            at = self.out.find(want, looked)
            if at >= 0:
                self.matched = at + len(want)
                return time.perf_counter() - start
            looked = max(self.matched, len(self.out) - len(want) + 1)
            self.read_more(text, deadline)

    def read_more(self, text, deadline):
        """Adds what the door sends next to out, waiting until the deadline for text."""
        left = deadline - time.perf_counter()
        if left <= 0:
            raise RuntimeError("never saw %r; last output: %r" % (text, self.out[-300:]))
        ready, _, _ = select.select([self.proc.stdout], [], [], left)
        if ready:
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                raise RuntimeError("door ended before %r" % text)
            self.out += chunk

    def answer_until(self, done, answers, timeout=60.0):
        """Answers each prompt of answers as it comes, in the order they come, until done
        has come. answers maps a prompt's text to the keys typed the first, second, ...
        time it is asked (the last ones again after that)."""
        asked = dict.fromkeys(answers, 0)
        wanted = [(t, t.encode("latin-1")) for t in [done] + list(answers)]
        deadline = time.perf_counter() + timeout
        while True:
            first = None
            for text, raw in wanted:
                at = self.out.find(raw, self.matched)
                if at >= 0 and (first is None or at < first[0]):
                    first = (at, text, raw)
            if first:
                at, text, raw = first
                self.matched = at + len(raw)
                if text == done:
                    return
                keys = answers[text]
                if isinstance(keys, str):
                    keys = [keys]
                self.type(keys[min(asked[text], len(keys) - 1)])
                asked[text] += 1
                continue
            self.read_more(done, deadline)

    def drain(self, seconds):
        end = time.perf_counter() + seconds
        while (left := end - time.perf_counter()) > 0:
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 65536)
                if not chunk:
                    return
                self.out += chunk

    def finish(self):
        """Waits for the door to end; its CPU seconds and peak memory in KiB."""
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        while True:
            ready, _, _ = select.select([self.proc.stdout], [], [], 10)
            if not ready or not os.read(self.proc.stdout.fileno(), 65536):
                break
        self.proc.wait()
        cpu, peak, _ = parse_report(self.proc.stderr.read())
        return cpu, peak

    def door_pid(self):
        """The door's own pid: the runner's only child."""
        with open("/proc/%d/task/%d/children" % (self.proc.pid, self.proc.pid)) as f:
            return int(f.read().split()[0])

    def kill(self):
        os.kill(self.door_pid(), signal.SIGKILL)
        self.proc.wait()

    def cpu_now(self):
        with open("/proc/%d/stat" % self.door_pid()) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        ticks = os.sysconf("SC_CLK_TCK")
        return (int(fields[11]) + int(fields[12])) / ticks

    def wakeups_now(self):
        n = 0
        with open("/proc/%d/status" % self.door_pid()) as f:
            for line in f:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    n += int(line.split()[1])
        return n


MEASURED = None  # the runner built from bench/measured.c, set by main


def parse_report(err):
    for line in err.decode("latin-1").splitlines():
        if line.startswith("measured: "):
            cpu, peak, wall = line.split()[1:4]
            return float(cpu), int(peak), float(wall)
    raise RuntimeError("no report from the runner: %r" % err[-300:])


def baseline(cmd):
    """CPU seconds, peak KiB and wall seconds of a standard tool's whole run."""
    proc = subprocess.run([MEASURED] + cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return parse_report(proc.stderr)


def best(runs, f):
    return min(f() for _ in range(runs))


class Bench:
    def __init__(self, binary, gamedir_src, runs):
        self.binary = os.path.abspath(binary)
        self.gamedir_src = gamedir_src
        self.runs = runs
        self.rows = []

    def fresh_dir(self, players=0, caller=None, deleted_share=0.10):
        d = tempfile.mkdtemp(prefix="noctra-compare-")
        for name in os.listdir(self.gamedir_src):
            src = os.path.join(self.gamedir_src, name)
            if os.path.isfile(src) and not name.endswith(".CFG"):
                shutil.copy(src, d)
        with open(os.path.join(d, "DOOR.SYS"), "w") as f:
            f.write(door_sys())
        if players:
            write_players(os.path.join(d, "NOCTRA.PLR"), players, deleted_share, caller=caller)
        return d

    def row(self, what, ours, base_name, base, unit, goal):
        ratio = ours / base if base else float("inf")
        self.rows.append((what, ours, base_name, base, unit, ratio, goal))
        fmt = "%.4f" if unit == "s" else "%.1f"
        print("%-58s %10s %s   %-26s %10s %s   %6.1fx   goal %s" % (
            what, fmt % ours, unit, base_name, fmt % base, unit, ratio, goal), flush=True)

    def to_title_menu(self, door):
        door.wait_for("More...")
        door.type(" ")
        door.wait_for("What do you want to do")

    def quit_from_title(self, door):
        door.type("QY")
        door.wait_for("Return to")
        door.type(" ")

    def startup(self, records, deleted_share=0.10):
        def run():
            d = self.fresh_dir(records, deleted_share=deleted_share)
            door = Door(self.binary, d)
            self.to_title_menu(door)
            self.quit_from_title(door)
            cpu, peak = door.finish()
            shutil.rmtree(d)
            return cpu, peak
        results = [run() for _ in range(self.runs)]
        return min(r[0] for r in results), min(r[1] for r in results)

    def maintenance(self, records):
        def run():
            d = self.fresh_dir(records)
            door = Door(self.binary, d)
            door.wait_for("More...")
            door.type(" ")
            door.wait_for("Performing Maintenance... ")
            took = door.wait_for("done.")
            door.wait_for("What do you want to do")
            self.quit_from_title(door)
            door.finish()
            shutil.rmtree(d)
            return took
        return best(self.runs, run)

    def list_first_page(self, records):
        def run():
            d = self.fresh_dir(records)
            door = Door(self.binary, d)
            self.to_title_menu(door)
            door.type("L")
            took = door.wait_for("More...", from_key=True)
            door.kill()
            shutil.rmtree(d)
            return took
        return best(self.runs, run)

    def find_caller(self, records):
        def run():
            d = self.fresh_dir(records, caller="Mina Harker")
            door = Door(self.binary, d)
            self.to_title_menu(door)
            door.type("E")
            took = door.wait_for("moves left", from_key=True)
            door.kill()
            shutil.rmtree(d)
            return took
        return best(self.runs, run)

    def find_other(self, records):
        """F at the main menu with a name no handle holds: the search reads every record."""
        def run():
            d = self.fresh_dir(records, caller="Mina Harker")
            door = Door(self.binary, d)
            self.to_title_menu(door)
            door.type("E")
            door.wait_for("]> ")
            door.type("F")
            door.wait_for(": ")
            door.type("Nobody at all\r")
            took = door.wait_for("can't find", from_key=True)
            door.kill()
            shutil.rmtree(d)
            return took
        return best(self.runs, run)

    def whole_list(self, records):
        """L and a key at every More prompt, until the title menu is back."""
        def run():
            d = self.fresh_dir(records)
            door = Door(self.binary, d)
            self.to_title_menu(door)
            door.type("L" + " " * (records // 20 + 2))
            took = door.wait_for("What do you want to do", timeout=600, from_key=True)
            door.kill()
            shutil.rmtree(d)
            return took
        return best(self.runs, run)

    def rendering(self, render, tmp, what):
        """The kit's output per byte and a plain copy's per byte (ns), each the CPU of a
        large output less that of a small one, so that neither start-up counts."""
        if what == "markup":
            big, small = [render, "markup", "20000"], [render, "markup", "1"]
        else:
            art = os.path.join(tmp, "BIG.ANS")
            with open(art, "wb") as f:
                f.write(ansi_art(32 << 20))
            tiny = os.path.join(tmp, "TINY.ANS")
            with open(tiny, "wb") as f:
                f.write(ansi_art(1))
            big, small = [render, "file", art], [render, "file", tiny]
        rendered, little = os.path.join(tmp, "RENDERED"), os.path.join(tmp, "LITTLE")
        with open(rendered, "wb") as f:
            subprocess.run(big, stdout=f, check=True)
        with open(little, "wb") as f:
            subprocess.run(small, stdout=f, check=True)
        size = os.path.getsize(rendered) - os.path.getsize(little)
        ours = best(self.runs, lambda: cpu_into_pipe(big)) - best(self.runs, lambda: cpu_into_pipe(small))
        plain = (best(self.runs, lambda: cpu_into_pipe(["cat", rendered])) -
                 best(self.runs, lambda: cpu_into_pipe(["cat", little])))
        for path in (rendered, little):
            os.unlink(path)
        return ours / size * 1e9, max(plain, 1e-6) / size * 1e9, size

    def session(self, fights=10):
        """A whole call with the clock fixed: in as a hunter, fights in the streets (and the
        hospital after each), the lumberyard and the supermarket, and out. The door's CPU and the bytes it sent."""
        library = faketime_library()
        if library is None:
            return None
        d = self.fresh_dir(0)
        with open(os.path.join(d, "NOCTRA.PLR"), "wb") as f:
            others = [record(i, today="12-21-125") for i in range(999)]
            f.write(b"".join(others) + hunter("Mina Harker", "Mina", "12-21-125"))
        door = Door(self.binary, d, env={"LD_PRELOAD": library,
                                         "FAKETIME": "@2025-12-22 21:00:00",
                                         "FAKETIME_DONT_FAKE_MONOTONIC": "1"})
        self.to_title_menu(door)
        door.type("E")
        door.answer_until("]> ", {"More...": " "})
        for _ in range(fights):
            door.type("W")
            door.answer_until("]> ", {"[Attack] ": "a", "More...": " "})
            door.type("H")  # the hospital heals all it can, for nothing of the day's moves
            door.answer_until("]> ", {"What you you want to do? ": "H", "More...": " "})
        door.type("L")
        door.answer_until("]> ", {"Q) Quit shopping": ["1", "Q"], "(Y/N) ": "Y",
                                  "And how many": "3\r", "More...": " "})
        door.type("G")
        door.answer_until("]> ", {"0) None of the above": "1", "More...": " "})
        door.type("Q")
        door.answer_until("Press Any Key to Return to ", {"(Y/N)": "Y", "More...": " "})
        door.type(" ")
        cpu, _ = door.finish()
        sent = len(door.out)
        won = door.out.count(b"You survive the battle")
        shutil.rmtree(d)
        return cpu, sent, won

    def idle(self, seconds):
        d = self.fresh_dir(0)
        door = Door(self.binary, d)
        self.to_title_menu(door)
        cpu0, wake0 = door.cpu_now(), door.wakeups_now()
        door.drain(seconds)
        cpu1, wake1 = door.cpu_now(), door.wakeups_now()
        door.kill()
        shutil.rmtree(d)
        return (cpu1 - cpu0) / seconds * 100.0, (wake1 - wake0) / seconds


def main():
    import load  # the rows of many nodes, which take this file's helpers in turn
    global MEASURED
    binary = sys.argv[1]
    gamedir = sys.argv[2]
    MEASURED = os.path.abspath(sys.argv[3])
    render = os.path.abspath(sys.argv[4])
    runs = int(os.environ.get("COMPARE_RUNS", "3"))
    idle_seconds = float(os.environ.get("COMPARE_IDLE_SECONDS", "60"))
    b = Bench(binary, gamedir, runs)
    print("cores: %d" % os.cpu_count())

    big = 100000
    tmp = tempfile.mkdtemp(prefix="noctra-compare-base-")
    plr = os.path.join(tmp, "NOCTRA.PLR")
    write_players(plr, big)
    cat = baseline(["cat", plr])
    dd = min((baseline(["dd", "if=" + plr, "of=" + os.path.join(tmp, "COPY"), "bs=1M",
                        "conv=fsync"]) for _ in range(runs)), key=lambda r: r[2])
    true_cpu = min(baseline(["true"])[0] for _ in range(runs))
    cat_wall = min(baseline(["cat", plr])[2] for _ in range(runs))

    only = os.environ.get("COMPARE_ONLY", "")
    if only == "load":
        load.run(binary, gamedir)
        return
    if only == "search":
        b.row("find_other_player over %d records (F, a name nobody has)" % big, b.find_other(big), "cat of the file", cat_wall, "s", "<= 2x")
        b.row("the whole player list, %d records" % big, b.whole_list(big), "cat of the file", cat_wall, "s", "<= 2x")
        return
    rendering_rows = (("markup", "printf of screens of colour markup"),
                      ("file", "send_file of a 32 MiB ANSI display file"))
    if only == "render":
        for what, name in rendering_rows:
            ours, plain, size = b.rendering(render, tmp, what)
            b.row("%s (%d MiB): CPU per byte" % (name, size >> 20), ours, "cat of the bytes sent", plain, "ns", "<= 5x")
        shutil.rmtree(tmp)
        return
    rewriting = None
    for n in (0, 10000, big):
        cpu, peak = b.startup(n)
        rewriting = cpu
        b.row("start-up to the title menu, %d records: CPU" % n, cpu, "/bin/true", max(true_cpu, 0.001), "s", "<= 3x")
        b.row("start-up to the title menu, %d records: peak memory" % n, peak / 1024, "cat of the file", cat[1] / 1024, "MiB", "<= 4x")
    # The files above are 10% deleted: the maintenance rewrites them and syncs the copy,
    # the work of dd conv=fsync. One with nothing to drop is only read.
    b.row("start-up, %d records, 10%% deleted (rewritten): CPU" % big, rewriting, "dd conv=fsync: CPU", dd[0], "s", "(figure)")
    cpu, _ = b.startup(big, deleted_share=0)
    b.row("start-up, %d records, none deleted (not rewritten): CPU" % big, cpu, "/bin/true", max(true_cpu, 0.001), "s", "<= 3x")
    for what, name in rendering_rows:
        ours, plain, size = b.rendering(render, tmp, what)
        b.row("%s (%d MiB): CPU per byte" % (name, size >> 20), ours, "cat of the bytes sent", plain, "ns", "<= 5x")
    b.row("maintenance, %d records (10%% deleted)" % big, b.maintenance(big), "dd conv=fsync", dd[2], "s", "<= 2x")
    b.row("first page of the player list after L, %d records" % big, b.list_first_page(big), "cat of the file", cat_wall, "s", "<= 3x")
    b.row("finding the caller among %d records (E to the menu)" % big, b.find_caller(big), "cat of the file", cat_wall, "s", "<= 2x")
    b.row("find_other_player over %d records (F, a name nobody has)" % big, b.find_other(big), "cat of the file", cat_wall, "s", "<= 2x")
    b.row("the whole player list, %d records" % big, b.whole_list(big), "cat of the file", cat_wall, "s", "<= 2x")
    played = b.session()
    if played is None:
        print("a whole call with the clock fixed: libfaketime not found, not measured")
    else:
        cpu, sent, won = played
        b.row("a whole call: in, 10 street fights (%d won), 2 shops, out: CPU" % won, cpu, "/bin/true", max(true_cpu, 0.001), "s", "(figure)")
        print("%-58s %10d bytes sent" % ("a whole call: output", sent))
    cpu_pct, wakeups = b.idle(idle_seconds)
    print("%-58s %10.4f %% of a core, %.2f wake-ups a second   goal < 0.1 %%" % (
        "idle at the title menu for %g s" % idle_seconds, cpu_pct, wakeups))
    shutil.rmtree(tmp)
    load.run(binary, gamedir)


if __name__ == "__main__":
    main()
