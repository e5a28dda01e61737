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
        self.proc = subprocess.Popen([MEASURED, binary, "-N%d" % node], cwd=game_dir, env=e,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, bufsize=0)
        self.rusage = None

    def type(self, keys):
        self.proc.stdin.write(keys.encode("latin-1"))

    def wait_for(self, text, timeout=60.0):
        """Seconds until text has come (after the last match)."""
        want = text.encode("latin-1")
        start = time.perf_counter()
        deadline = start + timeout
        looked = self.matched  # output before this was searched already
        while True:
            at = self.out.find(want, looked)
            if at >= 0:
                self.matched = at + len(want)
                return time.perf_counter() - start
            looked = max(self.matched, len(self.out) - len(want) + 1)
            left = deadline - time.perf_counter()
            if left <= 0:
                raise RuntimeError("never saw %r; last output: %r" % (text, self.out[-300:]))
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 65536)
                if not chunk:
                    raise RuntimeError("door ended before %r" % text)
                self.out += chunk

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

    def fresh_dir(self, players=0, caller=None):
        d = tempfile.mkdtemp(prefix="noctra-compare-")
        for name in os.listdir(self.gamedir_src):
            src = os.path.join(self.gamedir_src, name)
            if os.path.isfile(src) and not name.endswith(".CFG"):
                shutil.copy(src, d)
        with open(os.path.join(d, "DOOR.SYS"), "w") as f:
            f.write(door_sys())
        if players:
            write_players(os.path.join(d, "NOCTRA.PLR"), players, caller=caller)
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

    def startup(self, records):
        def run():
            d = self.fresh_dir(records)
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
            took = door.wait_for("More...")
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
            took = door.wait_for("moves left")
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
            took = door.wait_for("can't find")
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
            took = door.wait_for("What do you want to do", timeout=600)
            door.kill()
            shutil.rmtree(d)
            return took
        return best(self.runs, run)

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
    global MEASURED
    binary = sys.argv[1]
    gamedir = sys.argv[2]
    MEASURED = os.path.abspath(sys.argv[3])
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
    if only == "search":
        b.row("find_other_player over %d records (F, a name nobody has)" % big, b.find_other(big), "cat of the file", cat_wall, "s", "<= 2x")
        b.row("the whole player list, %d records" % big, b.whole_list(big), "cat of the file", cat_wall, "s", "<= 2x")
        return
    for n in (0, 10000, big):
        cpu, peak = b.startup(n)
        b.row("start-up to the title menu, %d records: CPU" % n, cpu, "/bin/true", max(true_cpu, 0.001), "s", "<= 3x")
        b.row("start-up to the title menu, %d records: peak memory" % n, peak / 1024, "cat of the file", cat[1] / 1024, "MiB", "<= 4x")
    b.row("maintenance, %d records (10%% deleted)" % big, b.maintenance(big), "dd conv=fsync", dd[2], "s", "<= 2x")
    b.row("first page of the player list after L, %d records" % big, b.list_first_page(big), "cat of the file", cat_wall, "s", "<= 3x")
    b.row("finding the caller among %d records (E to the menu)" % big, b.find_caller(big), "cat of the file", cat_wall, "s", "<= 2x")
    b.row("find_other_player over %d records (F, a name nobody has)" % big, b.find_other(big), "cat of the file", cat_wall, "s", "<= 2x")
    b.row("the whole player list, %d records" % big, b.whole_list(big), "cat of the file", cat_wall, "s", "<= 2x")
    cpu_pct, wakeups = b.idle(idle_seconds)
    print("%-58s %10.4f %% of a core, %.2f wake-ups a second   goal < 0.1 %%" % (
        "idle at the title menu for %g s" % idle_seconds, cpu_pct, wakeups))
    shutil.rmtree(tmp)


if __name__ == "__main__":
    main()
