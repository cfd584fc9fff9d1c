#!/usr/bin/env python3
"""Checks the window bench's count of frames against a window that draws known frames.

Starts a virtual screen of its own and a small program that fills a window at the screen's top left with the colours
it is given, one put a frame (or two, for a frame of two rectangles), and counts them with the bench's frame watch.
Among them are frames that draw again what was there (unchanged, and to be counted so), and frames drawn while the
watch's look at the screen is held back, as a busy machine holds it: a frame drawn meanwhile must not make the one
before it, nor itself, count as unchanged. Then it watches a program that waits as the window's loop waits between
frames (asleep) and as a frame may wait for another thread (on a lock): the bench's thread watch must find it at rest
in the first wait only. And it times made-up inputs, looks and changes from hand to screen: an input that comes while
a frame is under way must be counted to the frame after it, and one that comes just after the program woke at its
beat, which draws nothing, to the frame that it then draws alone. Prints what it counted and exits 1 if that is not what was drawn or waited.

    bench/ui_stalls_check.py [--display :N]

Needs what bench/ui_stalls.py needs: Xvfb and the X test and damage extensions' libraries.
"""

import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ui_stalls  # noqa: E402

SIZE = (400, 300)
REST = 0.1  # between frames: more than the watch needs to look at one, and many times the gap within one
APART = 0.01  # between two frames drawn while the look is held back: more than FRAME_GAP_MS


def draw():
    """The drawing program: a line "R G B" fills the window; "R G B R G B" fills its halves in one frame."""
    x11 = ui_stalls.x11()
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 \
        + [ctypes.c_ulong] * 2
    x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XDefaultGC.restype = ctypes.c_void_p
    x11.XDefaultGC.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XSetForeground.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_ulong]
    x11.XFillRectangle.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p] + [ctypes.c_int] * 2 \
        + [ctypes.c_uint] * 2
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = x11.XOpenDisplay(os.environ["DISPLAY"].encode())
    window = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 0, 0, *SIZE, 0, 0, 0)
    x11.XMapWindow(display, window)
    gc = x11.XDefaultGC(display, 0)
    x11.XSync(display, 0)
    print("ready", flush=True)
    for line in sys.stdin:
        values = [int(v) for v in line.split()]
        halves = len(values) // 3
        for half in range(halves):
            r, g, b = values[3 * half:3 * half + 3]
            x11.XSetForeground(display, gc, (r << 16) | (g << 8) | b)
            x11.XFillRectangle(display, window, gc, half * SIZE[0] // halves, 0, SIZE[0] // halves, SIZE[1])
        x11.XSync(display, 0)
        print("drawn", flush=True)


class Drawer:
    def __init__(self, env):
        self.process = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--draw"], env=env, text=True,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        if self.process.stdout.readline().strip() != "ready":
            raise RuntimeError("the drawing program did not start")

    def frame(self, *colours):
        self.process.stdin.write(" ".join(str(v) for colour in colours for v in colour) + "\n")
        self.process.stdin.flush()
        if self.process.stdout.readline().strip() != "drawn":
            raise RuntimeError("the drawing program stopped")

    def end(self):
        self.process.stdin.close()
        self.process.wait(10)


class HeldLook:
    """Holds the watch's next look back until released, as a busy machine may."""

    def __init__(self):
        self.armed, self.reached, self.released = False, threading.Event(), threading.Event()

    def __call__(self):
        if self.armed:
            self.armed = False
            self.reached.set()
            self.released.wait(5)

    def arm(self):
        self.armed = True
        self.reached.clear()
        self.released.clear()

    def release(self):
        self.released.set()


RED, GREEN, BLUE, GREY = (200, 30, 30), (30, 200, 30), (30, 30, 200), (90, 90, 90)


def rounds(drawer, held):
    """Each: a name, what it draws, the frames and unchanged frames drawn, and how many of them the watch may leave
    untold: only those drawn while its look was held back, beside another."""

    def frames(*each):
        for colours in each:
            drawer.frame(*colours)
            time.sleep(REST)

    def one_drawn_while_held(first, second):
        held.arm()
        drawer.frame(first)
        held.reached.wait(5)
        time.sleep(APART)
        drawer.frame(second)
        held.release()
        time.sleep(REST)

    def held_alone(colour):
        held.arm()
        drawer.frame(colour)
        held.reached.wait(5)
        time.sleep(APART)
        held.release()
        time.sleep(REST)

    def at_once(*each):
        for colours in each:
            drawer.frame(*colours)
        time.sleep(REST)

    return [
        ("new colours", lambda: frames([RED], [GREEN], [BLUE]), 3, 0, 0),
        # Within a millisecond of each other, over the same pixels: two frames all the same, perhaps not told apart.
        # The first differs from the blue that the round before left, else it changes nothing.
        ("two frames at once", lambda: at_once([RED], [GREY]), 2, 0, 2),
        ("a colour drawn again at once", lambda: at_once([GREEN], [GREEN]), 2, 1, 2),
        ("a colour drawn again", lambda: frames([RED], [RED]), 2, 1, 0),
        ("a frame of two rectangles, one of them new", lambda: frames([GREY, GREY], [GREY, BLUE]), 2, 0, 0),
        ("a frame of two rectangles drawn again", lambda: frames([GREEN, BLUE], [GREEN, BLUE]), 2, 1, 0),
        ("the next frame drawn while the look is held", lambda: one_drawn_while_held(RED, GREEN), 2, 0, 2),
        ("a colour drawn again while the look is held", lambda: (frames([BLUE]), held_alone(BLUE)), 2, 1, 0),
        ("a colour drawn again after a held look", lambda: (one_drawn_while_held(GREY, RED), frames([RED])), 3, 1, 2),
    ]


LOOP_WAIT, FRAME_WAIT = 0.4, 0.4  # seconds: asleep, as between frames; then on a lock, as inside a frame


def waiter():
    """The waiting program: asleep, then on a lock that another thread would release."""
    print("ready", flush=True)
    time.sleep(LOOP_WAIT)
    threading.Event().wait(FRAME_WAIT)


def check_rests():
    """Whether the thread watch finds the program at rest in its sleep and never in its wait on a lock."""
    process = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--wait"], text=True,
                               stdout=subprocess.PIPE)
    try:
        if process.stdout.readline().strip() != "ready":
            raise RuntimeError("the waiting program did not start")
        start = time.monotonic()
        watch = ui_stalls.ThreadWatch(process.pid, process.pid)
        time.sleep(LOOP_WAIT + FRAME_WAIT)
        rests = watch.take_rests()[0]
        watch.stop()
    finally:
        process.wait(10)
    # Well inside each wait, clear of the program's start and of its turn from one wait to the other.
    asleep = sum(start + 0.1 < t < start + LOOP_WAIT - 0.1 for t in rests)
    on_lock = sum(start + LOOP_WAIT + 0.1 < t < start + LOOP_WAIT + FRAME_WAIT - 0.1 for t in rests)
    sound = asleep > 0 and on_lock == 0
    print(f"{'ok  ' if sound else 'FAIL'} rests: {asleep} found asleep, {on_lock} found waiting on a lock")
    return not sound


def check_hand_to_screen():
    """The time from each input to the first frame begun after it, against a program's looks made up here (times in
    ms): a frame under way at an input, or two looks at one frame's put, must not be taken for the input's frame."""
    def looks(start, end, state):
        return [(t, state) for t in range(start, end, 2)]

    def case(sent, changes, seen):
        rests = [t / 1000 for t, state in seen if state == "rest"]
        runs = [t / 1000 for t, state in seen if state == "run"]
        return ui_stalls.hand_to_screen([t / 1000 for t in sent], [t / 1000 for t in changes],
                                        (rests, runs, [t / 1000 for t, _ in seen]))

    # A drag whose moves come 16 ms apart while frames of 150 ms each follow one another, each put 1 ms after a move.
    drag = [16 * n for n in range(1, 21)]
    frames = [1 + 150 * n for n in range(1, 4)] + [451 + 150]
    # At rest the program still wakes at its beat, which draws nothing: a look may find it running just before an
    # input that it then draws alone, resting after it until a tooltip comes under the resting pointer.
    woken = looks(0, 98, "rest") + [(98, "run")]
    woken_at_input = woken + looks(100, 120, "run") + looks(122, 600, "rest")
    # An input during a frame begun by a display of its own, or under way for an input before it.
    own_frame = looks(0, 80, "rest") + looks(80, 120, "run") + looks(122, 290, "rest") + looks(290, 300, "run")
    two_inputs = looks(0, 100, "rest") + looks(100, 120, "run") + looks(122, 390, "rest") + looks(390, 400, "run")
    # A burst of the wheel whose last step comes while the step before it is drawn, and changes nothing.
    burst = looks(0, 100, "rest") + looks(100, 110, "run") + looks(112, 116, "rest") + looks(116, 140, "run") \
        + looks(142, 590, "rest") + looks(590, 600, "run")
    # Two wheel steps 8 ms apart, the program woken by the first only 4 ms after it: the second, which changes nothing,
    # came as its frame began, not at a wake of the beat.
    slow_wake = looks(0, 106, "rest") + looks(106, 130, "run") + looks(132, 590, "rest") + looks(590, 600, "run")
    cases = [
        ("an input at rest, drawn in 3 ms", [100], [103], looks(0, 100, "rest") + looks(100, 104, "run"), [3], 0),
        ("an input while a frame is under way is the next frame's", [100], [101, 250],
         looks(0, 101, "run") + looks(101, 103, "rest") + looks(103, 250, "run"), [150], 0),
        ("an input between two looks at one frame's put is the next frame's", [101.5], [100, 102, 250],
         looks(0, 250, "run"), [148], 0),
        ("an input that no look told of", [100], [103], [], [], 1),
        ("a drag beneath frames of 150 ms", drag, frames, looks(0, 700, "run"), None, 0),
        ("an input just after a wake at the beat, drawn alone", [99], [119, 556], woken_at_input, [20], 0),
        ("a beat's wake that repeats while the program rests after", [99], [119, 556],
         woken + looks(100, 120, "run") + [(t, "run" if t % 16 == 0 else "rest") for t in range(122, 600, 2)], [20], 0),
        ("an input just after a wake, 1 ms before a frame under way", [99], [100, 380],
         woken + looks(102, 370, "rest") + looks(370, 380, "run"), [281], 0),
        ("an input part way through a frame of the program's own", [100], [120, 300], own_frame, [200], 0),
        ("an input during the frame of the one before it", [100, 110], [120, 400], two_inputs, [20, 290], 0),
        ("a wheel step that changes nothing during the frame before", [100, 116, 132], [110, 140, 600], burst,
         [10, 24, 468], 0),
        ("a second step just after the first, the program slow to wake", [100, 108], [130, 600], slow_wake, [30, 492],
         0),
        ("a wake at the beat, then a frame that another follows at once", [99], [119, 140],
         woken + looks(100, 140, "run") + looks(142, 300, "rest"), [41], 0),
        ("a wake at the beat, then a frame of the program's own and the input's, long", [99], [110, 160],
         woken + looks(100, 160, "run") + looks(162, 400, "rest"), [61], 0),
    ]
    failed = 0
    for name, sent, changes, seen, expected, untold in cases:
        delays, _, not_told = case(sent, changes, seen)
        if expected is None:  # each move is shown by the frame after the one under way as it came
            expected = [next(c for c in frames if c > t) for t in sent]
            expected = [next(c for c in frames if c > e) - t for e, t in zip(expected, sent)]
        sound = [round(d) for d in delays] == expected and not_told == untold
        failed += not sound
        print(f"{'ok  ' if sound else 'FAIL'} hand to screen, {name}: {[round(d) for d in delays]}, "
              f"{not_told} not told")
    return failed


def main():
    if sys.argv[1:] == ["--draw"]:
        draw()
        return 0
    if sys.argv[1:] == ["--wait"]:
        waiter()
        return 0
    # The first free display, or the one given (--display :61).
    display = sys.argv[2] if sys.argv[1:2] == ["--display"] else None
    folder = tempfile.mkdtemp(prefix="ui-stalls-check-")
    server = subprocess.Popen(["Xvfb"] + ([display] if display else ["-displayfd", "1"]) +
                              ["-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-fbdir", folder],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    failed = 0
    try:
        if display:
            ui_stalls.wait_for_display(display, server)
        else:
            display = ":" + server.stdout.readline().strip()
        drawer = Drawer(dict(os.environ, DISPLAY=display))
        held = HeldLook()
        watch = ui_stalls.FrameWatch(display, ui_stalls.Screen(folder), lag=held)
        try:
            time.sleep(REST)
            watch.take()
            for name, action, frames, unchanged, may_untell in rounds(drawer, held):
                action()
                counted, counted_unchanged, untold = watch.take()
                # A frame that could not be told apart is neither unchanged nor changed: it may stand for either.
                sound = counted == frames and untold <= may_untell and counted_unchanged <= unchanged <= counted_unchanged + untold
                failed += not sound
                print(f"{'ok  ' if sound else 'FAIL'} {name}: drawn {frames} frames, {unchanged} unchanged; counted "
                      f"{counted}, {counted_unchanged} unchanged" + (f", {untold} not told apart" if untold else ""))
        finally:
            watch.stop()
            drawer.end()
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(folder, ignore_errors=True)
    failed += check_rests()
    failed += check_hand_to_screen()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
