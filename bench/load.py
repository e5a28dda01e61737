#!/usr/bin/env python3
"""Many nodes on one game directory, each caller at the ATM putting money in and taking
it out again as fast as the door answers (or with a pause to think between keys): every
amount typed is a save of the caller's record under the player file's lock.

Each node is the real door on a raw pseudo-terminal of its own, as a BBS gives a caller's
line to a door. Every key is timed from its write to the arrival of the prompt that
follows it, the last bytes the door sends before it waits for the next key. The floor is
cat on the same kind of terminals, driven the same way: a key and its echo.

    python3 bench/load.py BINARY GAMEDIR        (or COMPARE_ONLY=load make compare)
LOAD_SECONDS (default 6) is how long each row with no pause runs; a row with the pause
runs twice as long. Goals: at 16 nodes with no pause, a p99 within 5 times one node's and
no key over 50 ms; with the pause, no key over 10 ms; the keys a second growing with the
nodes until the disk, not the waiting, is the limit.
"""

import os
import random
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import tty

import compare

# A caller reading the screen before the next key, a busy evening: 200 ms on average,
# each pause drawn from 100 to 300 ms so that the nodes do not keep step with each other.
THINK_SECONDS = 0.2
OTHER_RECORDS = 2000
ATM_MENU = b"Which do you choose? "
AMOUNT = b"(1 for all) "


def percentile(sorted_values, share):
    if not sorted_values:
        return float("nan")
    return sorted_values[min(len(sorted_values) - 1, int(share * len(sorted_values)))]


class Line:
    """One node: a process on a raw pseudo-terminal, and the round of keys it is given."""

    def __init__(self, cmd, cwd, steps):
        master, slave = os.openpty()
        tty.setraw(slave)
        self.proc = subprocess.Popen(cmd, cwd=cwd, stdin=slave, stdout=slave,
                                     stderr=subprocess.DEVNULL, start_new_session=True,
                                     close_fds=True)
        os.close(slave)
        self.fd = master
        os.set_blocking(master, False)
        self.out = bytearray()
        self.steps = steps  # (keys, prompt that follows, whether it is a save)
        self.at = 0
        self.expect = None
        self.typed_at = 0.0
        self.due = 0.0
        self.saves = 0

    def read(self):
        try:
            chunk = os.read(self.fd, 65536)
        except BlockingIOError:
            return
        except OSError:  # the other end has gone
            chunk = b""
        if not chunk:
            raise RuntimeError("a node ended; last output: %r" % self.out[-300:])
        self.out += chunk

    def wait_for(self, text, timeout=30.0):
        """Reads until text has come (setting up, untimed)."""
        deadline = time.perf_counter() + timeout
        while text not in self.out:
            left = deadline - time.perf_counter()
            if left <= 0:
                raise RuntimeError("never saw %r; last output: %r" % (text, self.out[-300:]))
            select.select([self.fd], [], [], left)
            self.read()
        del self.out[:self.out.index(text) + len(text)]

    def type(self, keys):
        os.write(self.fd, keys)

    def send_next(self):
        keys, self.expect, _ = self.steps[self.at]
        self.typed_at = time.perf_counter()  # before the write: the door may answer at once
        os.write(self.fd, keys)

    def answered(self):
        """The time the last key took when its prompt has come, else None."""
        at = self.out.find(self.expect)
        if at < 0:
            if len(self.out) > 4096:
                del self.out[:-len(self.expect)]
            return None
        took = time.perf_counter() - self.typed_at
        del self.out[:at + len(self.expect)]
        if self.steps[self.at][2]:
            self.saves += 1
        self.at = (self.at + 1) % len(self.steps)
        return took

    def stop(self):
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()
        os.close(self.fd)


def drive(lines, seconds, think):
    """Runs every line's round of keys for seconds: the time of each key answered."""
    times = []
    by_fd = {line.fd: line for line in lines}
    poller = select.poll()
    for line in lines:
        poller.register(line.fd, select.POLLIN)
    rng = random.Random(31)
    start = time.perf_counter()
    end = start + seconds
    waiting = set()  # sent a key, its prompt not come yet
    thinking = []
    for line in lines:
        if think:  # callers who came in at different moments
            line.due = start + think * rng.uniform(0, 1)
            thinking.append(line)
        else:
            line.send_next()
            waiting.add(line)
    while True:
        now = time.perf_counter()
        if now >= end:
            break
        for line in [t for t in thinking if t.due <= now]:
            thinking.remove(line)
            line.send_next()
            waiting.add(line)
        due = min((t.due for t in thinking), default=end)
        timeout_ms = max(0, min(due, end) - time.perf_counter()) * 1000
        for fd, _ in poller.poll(timeout_ms):
            line = by_fd[fd]
            line.read()
            if line not in waiting:
                continue
            took = line.answered()
            if took is None:
                continue
            times.append(took)
            waiting.discard(line)
            if think:
                line.due = time.perf_counter() + think * rng.uniform(0.5, 1.5)
                thinking.append(line)
            else:
                line.send_next()
                waiting.add(line)
    return times, time.perf_counter() - start


def node_dir(root, node, caller):
    folder = os.path.join(root, "bbs%d" % node)
    os.makedirs(folder)
    with open(os.path.join(folder, "DOOR.SYS"), "w") as f:
        f.write(compare.door_sys(name=caller, node=node))
    with open(os.path.join(root, "NOCTRA%02d.CFG" % node), "w") as f:
        f.write("BBSDir bbs%d\r\nMOVES 25\r\nInactivityTimeout 600\r\n" % node)


def game_dir(gamedir_src, nodes):
    d = tempfile.mkdtemp(prefix="noctra-load-")
    for name in os.listdir(gamedir_src):
        src = os.path.join(gamedir_src, name)
        if os.path.isfile(src) and not name.endswith(".CFG"):
            shutil.copy(src, d)
    today = compare.stamp()
    records = [compare.record(i, today=today) for i in range(OTHER_RECORDS)]
    for n in range(1, nodes + 1):
        caller = "Load Caller %d" % n
        node_dir(d, n, caller)
        records.append(compare.hunter(caller, "Loader %d" % n, today))
    with open(os.path.join(d, "NOCTRA.PLR"), "wb") as f:
        f.write(b"".join(records))
    return d


ROUND = [(b"D", AMOUNT, False), (b"5\r", ATM_MENU, True),
         (b"W", AMOUNT, False), (b"5\r", ATM_MENU, True)]


def doors(binary, gamedir_src, nodes):
    d = game_dir(gamedir_src, nodes)
    program = os.path.join(d, "noctra")
    os.symlink(os.path.abspath(binary), program)
    lines = []
    try:
        for n in range(1, nodes + 1):
            lines.append(Line([program, "-N%d" % n], d, ROUND))
        for line in lines:  # the intro, the title menu, into the game, to the ATM
            line.wait_for(b"More...")
            line.type(b" ")
            line.wait_for(b"What do you want to do")
            line.type(b"E")
            line.wait_for(b"]> ")
            line.type(b"$")
            line.wait_for(ATM_MENU)
    except Exception:
        for line in lines:
            line.stop()
        shutil.rmtree(d)
        raise
    return d, lines


def cats(nodes):
    # cat's "prompt" is the echo of the key itself.
    keys = [(b"a", b"a", False), (b"b", b"b", False)]
    return [Line(["cat"], "/", keys) for _ in range(nodes)]


def measure(lines, seconds, think):
    try:
        times, took = drive(lines, seconds, think)
    finally:
        for line in lines:
            line.stop()
    times.sort()
    saves = [line.saves for line in lines]
    return {"p50": percentile(times, 0.50) * 1e3, "p99": percentile(times, 0.99) * 1e3,
            "max": (times[-1] if times else float("nan")) * 1e3, "rate": len(times) / took,
            "keys": len(times), "saves": saves}


def spread(saves):
    if not saves or min(saves) == 0:
        return "-"
    return "%d..%d (%.2fx)" % (min(saves), max(saves), max(saves) / min(saves))


def goal_of(nodes, think, row, alone, previous):
    if think:
        return "max < 10 ms: %s" % ("met" if row["max"] < 10 else "NOT met")
    if nodes == 16:
        met = row["p99"] <= 5 * alone["p99"] and row["max"] < 50
        return "p99 <= 5x one node's, max < 50 ms: %s" % ("met" if met else "NOT met")
    if previous is not None:
        return "keys/s grow with the nodes: %s" % (
            "yes" if row["rate"] > previous["rate"] else "no")
    return "(one node alone)"


def run(binary, gamedir_src, seconds=None):
    """Prints the load rows, with and without the pause to think."""
    seconds = seconds or float(os.environ.get("LOAD_SECONDS", "6"))
    print("load: callers at the ATM, %d other records; every amount typed is a save; "
          "keys timed from the write to the next prompt" % OTHER_RECORDS)
    print("%-32s %7s %7s %7s %8s  %-11s %-9s %-20s %s" % (
        "", "p50 ms", "p99 ms", "max ms", "keys/s", "1 node p99", "cat p99", "saves per node",
        "goal"))
    for think in (0.0, THINK_SECONDS):
        alone = previous = None
        for nodes in (1, 4, 16, 32):
            d, lines = doors(binary, gamedir_src, nodes)
            try:
                row = measure(lines, seconds * (2 if think else 1), think)
            finally:
                shutil.rmtree(d)
            floor = measure(cats(nodes), min(seconds, 3), think)
            alone = alone or row
            what = "%d node%s, %s" % (nodes, "" if nodes == 1 else "s",
                                      "%d ms to think" % (think * 1e3) if think else "no pause")
            print("%-32s %7.2f %7.2f %7.1f %8.0f  %-11s %-9s %-20s %s" % (
                what, row["p50"], row["p99"], row["max"], row["rate"], "%.2f ms" % alone["p99"],
                "%.2f ms" % floor["p99"], spread(row["saves"]),
                goal_of(nodes, think, row, alone, previous)), flush=True)
            previous = row


if __name__ == "__main__":
    run(sys.argv[1], sys.argv[2])
