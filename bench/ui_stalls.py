#!/usr/bin/env python3
"""How long the standalone's window thread stays busy without a rest, with a big library.

Builds a library in a temporary folder (10,000 presets in nested folders, 2,000 wavetables, the built-in ones among
them and the rest files in 100 folders, 500 instruments), starts the program on a virtual screen of its own with a
HOME of its own, works it with the real pointer and keys (the X server's test extension, xdotool to find the windows)
and samples the state of the window's thread from /proc every few milliseconds. For each step it prints the longest
run in which every sample found the thread running;
the time from each input (a press of a key or a button, a step of the wheel) to the first change of the window's
pixels on the screen whose frame began after it, the worst and the median of the step's inputs, and how many there
were (+ those that no frame showed, ? those whose frame it could not tell); and the processor time that the
software renderer's threads (Mesa's llvmpipe) and the window's thread took over the step; and the frames the window put on the screen over the step (the X
server's damage reports), with how many of them changed nothing there (and, when a late look saw two frames
at once, how many it could not tell apart). The pointer is moved before an input and what
its hovering draws is let reach the screen first.

    bench/ui_stalls.py [--program build/linux/Ostralune] [--bench build/linux/bench/bench] [--keep FOLDER]
                       [--instrument FOLDER] [--only STEP]... [--wave-first [also|only]]
                       [--renderer-threads N] [--cores LIST] [--scale S] [--more] [--sound] [--drops [also|only]]
                       [--display :N]

The virtual screen takes the first free display, or the one --display gives; it shows no pointer.

--renderer-threads 2 --cores 2,3 runs it as on a machine without a graphics card: the renderer's threads held to two
(LP_NUM_THREADS) and the program to two cores. --scale 0.7 stores that scale in the library's preferences before the
program starts; the steps click where the window shows their controls at the scale it took (1.6 does not fit the
virtual screen of 2560 x 1440: the program takes the largest that fits). --more adds the shape libraries, a chord held
on the computer keyboard and a route added on the matrix page; --sound starts the program with its audio device (run
the bench under scripts/with-sound-server), so that the chord and the presets' previews sound and the scope moves.

With --instrument it also loads the instrument in FOLDER (its .sfz file, or the file given) as a user does, in RAM
mode through the sampler page's Load dialog (the dialog is another program's: the keys typed into it are not the
window's inputs, and what lies in it or outside the window's area is not the window's frames), and reports the
longest run from Enter to a few seconds after the end of the load as the window shows it, the times from Enter to the
dialog gone, to the page showing the instrument (its name and its zones as they stay), and to its loading bar gone
(or that no bar was seen: a small instrument loads between two frames), and the longest run of the Load dialog's opening, the time from its click to the first change
of the window's pixels (the veil it shades the window with), and to the dialog shown (mostly the other program's own
start). Then, for each of three ways of loading a preset in the instrument's place (the preset browser, the header's
">" and "<"), it loads the instrument again and the preset, and reports the longest run after the click that loads
the preset: run each in a program of its own (--only), since a preset loaded before may lay the sampler page out
otherwise. The screen's pixels are read from the virtual screen's own file, which also tells when the window shows
its first frame.

With --drops it then works the sampler page as one does with files and pads (--drops only: those steps alone, from a
fresh start): a file dropped on the sample view from another program, which the bench plays itself through the
window's drag-and-drop protocol from an X client of its own (a sample it writes: four noise hits in a second), the
sample sliced at its hits, a piece carried onto a key of the keyboard strip and along the zone matrix (only the moves
that show where it would land are timed, and the release), a file dropped on a key of the matrix, the pads shown, two
pads chosen (each selects its zone), and each entry of the pads' menu that stays in the window (32 and 16 pads, the
velocity by height on and off, Reset Notes, Map Slices to Pads, Copy Pad to OSC 1, Save Pad to Wavetable Library and
its message, Show Keyboard), then three files dropped at once. A drop's input is its release; its step also says when
the window last changed after it (the load shown whole).

Needs Xvfb, xdotool and the X test and damage extensions' libraries (libXtst, libXdamage). The figures are of the machine they ran on: docs/performance.md gives them beside its build.
"""

import argparse
import array
import bisect
import ctypes
import math
import mmap
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import wave
import zlib

PRESETS, PRESET_BANKS, PRESET_FOLDERS = 10000, 20, 10
WAVETABLES, WAVE_FOLDERS, WAVE_FRAMES = 2000, 100, 16
# The program lists at most 2,048 tables, its built-in ones first: 2,000 in all leave room for what the pads write.
BUILTIN_WAVES = 80
INSTRUMENTS, INSTRUMENT_FOLDERS = 500, 25
SAMPLE_MS = 2
REST_AT_INPUT_MS = 2 * SAMPLE_MS  # a look at most this old at an input tells how the program stood then
INPUT_NOTED_MS = 1  # an input's time is noted after it is sent: the program may be running already
FRAME_GAP_MS = 5  # the most between the server's times of two puts of one frame: less than any frame takes to draw
WOKEN_MS = 5  # a rest found this little before an input, the program running since: woken at its beat, no frame
REST_AFTER_MS = 34  # two of the standalone's beats at 60 a second: resting so long after a frame, it had taken all
WINDOW = (1590, 906)  # the editor at scale 1
BAR_HEIGHT = 26  # the standalone's command bar above the editor, in screen pixels at any scale of the editor
scale = 1.0  # the editor's, as the window shows it: what --scale asked for, or what the screen let it take
shown = (WINDOW[0], BAR_HEIGHT + WINDOW[1])  # the whole window at the screen's top left, command bar and editor


def at_scale(x, y):
    """A point given in window pixels at scale 1 where the window shows it now."""
    return round(x * scale), round(y if y < BAR_HEIGHT else BAR_HEIGHT + (y - BAR_HEIGHT) * scale)


def window_size():
    """The whole window as it shows: the command bar and the editor beneath it."""
    return shown


def build_library(root, bench):
    """The library in `root`, as KVX_LIBRARY_DIR expects it."""
    os.makedirs(root, exist_ok=True)
    seed = os.path.join(root, "seed.kvxp")
    subprocess.run([bench, "init preset", seed], check=True, stdout=subprocess.DEVNULL)
    with open(seed, "rb") as f:
        preset = f.read()
    os.remove(seed)
    # Banks of folders of presets: the bank is the first folder, the rest only nests them.
    for i in range(PRESETS):
        bank, folder = i % PRESET_BANKS, (i // PRESET_BANKS) % PRESET_FOLDERS
        path = os.path.join(root, "Presets", f"Bank {bank:02}", f"Set {folder}", f"Patch {i:05}.kvxp")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(preset)

    for i in range(WAVETABLES - BUILTIN_WAVES):
        path = os.path.join(root, "Wavetables", f"Folder {i % WAVE_FOLDERS:03}", f"Table {i:04}.wav")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        samples = bytearray()
        for frame in range(WAVE_FRAMES):
            # A sine that gains a harmonic of its own per table and grows into it along the frames.
            h, mix = 2 + i % 13, frame / max(1, WAVE_FRAMES - 1)
            for n in range(2048):
                x = 2 * math.pi * n / 2048
                v = (1 - mix) * math.sin(x) + mix * math.sin(h * x) * 0.8
                samples += struct.pack("<h", int(max(-1, min(1, v)) * 32000))
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(48000)
            w.writeframes(bytes(samples))

    sample = os.path.join(root, "Sampler Library", "samples", "tone.wav")
    os.makedirs(os.path.dirname(sample), exist_ok=True)
    with wave.open(sample, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(48000)
        w.writeframes(b"".join(struct.pack("<h", int(16000 * math.sin(2 * math.pi * 440 * n / 48000)))
                               for n in range(4800)))
    for i in range(INSTRUMENTS):
        path = os.path.join(root, "Sampler Library", f"Instruments {i % INSTRUMENT_FOLDERS:02}", f"Kit {i:03}.sfz")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(f"<region> sample=../samples/tone.wav lokey={i % 60} hikey={i % 60 + 60} pitch_keycenter=69\n")


class ThreadWatch:
    """Samples /proc/PID/task/TID/stat; a run is the time between the first and the last of consecutive samples that
    found the thread running (R) or in the disk wait (D). With the thread it samples the software renderer's (Mesa's
    llvmpipe threads), and notes when it found them all and the thread waiting: the program at rest, between frames.
    The thread waits between frames for input or for its beat; a wait on a lock or on another thread (a futex), as a
    frame may wait for a job or for the audio thread, is not a rest: inputs that came before it were not that frame's."""

    def __init__(self, pid, tid):
        self.pid, self.path, self.wait_path = pid, f"/proc/{pid}/task/{tid}/stat", f"/proc/{pid}/task/{tid}/wchan"
        self.lock = threading.Lock()
        self.longest, self.run_start, self.running, self.stopped = 0.0, None, False, False
        self.renderer, self.renderer_listed, self.rests, self.runs, self.looks = [], 0.0, [], [], []
        self.thread = threading.Thread(target=self.sample, daemon=True)
        self.thread.start()

    @staticmethod
    def state_of(path):
        with open(path) as f:
            return f.read().rsplit(")", 1)[1].split()[0]

    def state(self):
        return self.state_of(self.path)

    def waits_inside_a_frame(self):
        """Whether the waiting thread waits on a lock or another thread rather than in its loop's wait (poll, sleep).
        Where the system does not tell, it is taken to wait in its loop."""
        try:
            with open(self.wait_path) as f:
                return "futex" in f.read()
        except OSError:
            return False

    def renderer_busy(self):
        # The renderer's threads start with its context, after the window: looked for again each second.
        now = time.monotonic()
        if now - self.renderer_listed > 1:
            self.renderer_listed, self.renderer = now, []
            for tid in os.listdir(f"/proc/{self.pid}/task"):
                try:
                    with open(f"/proc/{self.pid}/task/{tid}/comm") as f:
                        if f.read().startswith("llvmpipe"):
                            self.renderer.append(f"/proc/{self.pid}/task/{tid}/stat")
                except OSError:
                    continue
        busy = False
        for path in self.renderer:
            try:
                busy = busy or self.state_of(path) in ("R", "D")
            except OSError:
                continue
        return busy

    def sample(self):
        while not self.stopped:
            try:
                busy = self.state() in ("R", "D")
                resting = not busy and not self.waits_inside_a_frame() and not self.renderer_busy()
            except OSError:
                return
            now = time.monotonic()
            with self.lock:
                self.running = busy
                if busy:
                    self.run_start = now if self.run_start is None else self.run_start
                    self.longest = max(self.longest, now - self.run_start)
                else:
                    self.run_start = None
                if resting:
                    self.rests.append(now)
                if busy:
                    self.runs.append(now)
                self.looks.append(now)
            time.sleep(SAMPLE_MS / 1000)

    def take_rests(self):
        """The times since the last call at which the program was found at rest, those at which the thread was found
        running, and those of every look."""
        with self.lock:
            rests, runs, looks, self.rests, self.runs, self.looks = self.rests, self.runs, self.looks, [], [], []
        return rests, runs, looks

    def take(self):
        """The longest run since the last call, in ms."""
        with self.lock:
            longest, self.longest = self.longest, 0.0
        return 1000 * longest

    def split(self):
        """As `take`, and a run under way starts again here: what follows is counted apart from what went before."""
        with self.lock:
            longest, self.longest = self.longest, 0.0
            self.run_start = time.monotonic() if self.running else None
        return 1000 * longest

    def stop(self):
        self.stopped = True
        self.thread.join()


class Screen:
    """The virtual screen's pixels, read from the file in which Xvfb keeps them (-fbdir)."""

    def __init__(self, folder):
        with open(os.path.join(folder, "Xvfb_screen0"), "rb") as f:
            self.map = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
        header = struct.unpack(">25I", self.map[:100])
        size, self.line, colours = header[0], header[12], header[19]
        if header[1] != 7 or header[11] != 32:
            raise RuntimeError("the virtual screen's file is not one of 32-bit pixels")
        self.start = size + 12 * colours  # the header, the window's name and the colour map

    def row(self, x, y, width):
        """`width` pixels from (x, y), four bytes each: blue, green, red and one unused."""
        at = self.start + y * self.line + 4 * x
        return self.map[at:at + 4 * width]

    def colours(self, y):
        """How many colours a row of the screen shows."""
        return len(set(array.array("I", self.row(0, y, self.line // 4))))


class FirstFrame:
    """Splits the watch when the window first shows a frame: rows of many colours where the server shows few. The
    window is shown at the screen's top left or in its middle."""

    def __init__(self):
        self.before, self.at, self.stop = None, None, threading.Event()

    def wait(self, screen, watch):
        while not self.stop.is_set():
            if sum(screen.colours(y) >= 16 for y in (150, 350, 550, 750)) >= 2:
                self.before, self.at = watch.split(), time.monotonic()
                return
            time.sleep(0.004)


KEY_NAMES = {" ": "space", ".": "period", "/": "slash", "-": "minus", "_": "underscore"}
MODIFIERS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}


def x11():
    """The X library, with the types of the calls that every user of it here makes."""
    library = ctypes.CDLL("libX11.so.6")
    library.XOpenDisplay.restype = ctypes.c_void_p
    library.XOpenDisplay.argtypes = [ctypes.c_char_p]
    library.XFlush.argtypes = [ctypes.c_void_p]
    return library


class Hand:
    """The pointer and the keys through the X server's test extension, each input sent at once and its time noted, so
    that what reaches the screen can be timed from it. Only what should change the screen is noted: presses."""

    def __init__(self, display):
        self.x11 = x11()
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("cannot open the display " + display)
        self.sent = []

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, 0, x, y, 0)
        self.x11.XFlush(self.display)

    def button(self, number):
        self.press(number)
        self.release(number)

    def press(self, number):
        self.xtst.XTestFakeButtonEvent(self.display, number, 1, 0)
        self.x11.XFlush(self.display)
        self.sent.append(time.monotonic())

    def release(self, number):
        self.xtst.XTestFakeButtonEvent(self.display, number, 0, 0)
        self.x11.XFlush(self.display)

    def drag(self, x, y):
        """A move of the pointer with a button held: an input whose effect shows, so it is noted."""
        self.move(x, y)
        self.sent.append(time.monotonic())

    def hold(self, names):
        """Presses keys and keeps them down, as a chord played on the computer keyboard."""
        for name in names:
            self.xtst.XTestFakeKeyEvent(self.display, self.code(name), 1, 0)
        self.x11.XFlush(self.display)
        self.sent.append(time.monotonic())

    def let_go(self, names):
        for name in names:
            self.xtst.XTestFakeKeyEvent(self.display, self.code(name), 0, 0)
        self.x11.XFlush(self.display)
        self.sent.append(time.monotonic())

    def code(self, name):
        keysym = self.x11.XStringToKeysym(MODIFIERS.get(name, name).encode())
        code = self.x11.XKeysymToKeycode(self.display, keysym)
        if not code:
            raise RuntimeError("no key for " + name)
        return code

    def key(self, combination, note=True):
        """A key by its name ("Return", "a", "ctrl+l"); a capital letter is typed with shift. A key for another
        program's window (`note` false) is not the window's input and is not noted."""
        *modifiers, name = combination.split("+")
        if len(name) == 1 and name.isupper():
            modifiers.append("shift")
        codes = [self.code(m) for m in modifiers] + [self.code(name)]
        for code in codes[:-1]:
            self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, codes[-1], 1, 0)
        self.x11.XFlush(self.display)
        if note:
            self.sent.append(time.monotonic())
        for code in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)

    def take(self):
        sent, self.sent = self.sent, []
        return sent


class FileDrop:
    """Drops a file on the window as a file manager does, from an X client of its own: the drag-and-drop protocol's
    source side (version 5), its window unmapped, the file offered as a text/uri-list through the XdndSelection."""

    CLIENT_MESSAGE, SELECTION_REQUEST = 33, 30
    ANSWER_S = 2  # the longest wait for the window's answer to a message

    def __init__(self, display):
        self.x11 = x11()
        x = self.x11
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XCreateSimpleWindow.restype = ctypes.c_ulong
        x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
            [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                      ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                         ctypes.c_long, ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                            ctypes.c_int, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_ulong)]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.display = x.XOpenDisplay(display.encode())
        self.root = x.XDefaultRootWindow(self.display)
        self.source = x.XCreateSimpleWindow(self.display, self.root, 0, 0, 1, 1, 0, 0, 0)
        x.XFlush(self.display)

    def atom(self, name):
        return self.x11.XInternAtom(self.display, name.encode(), 0)

    def word(self, window, name):
        """The first 32-bit word of a window's property, or None."""
        kind, form, count, left, data = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), \
            ctypes.c_void_p()
        if self.x11.XGetWindowProperty(self.display, window, self.atom(name), 0, 1, 0, 0, ctypes.byref(kind),
                                       ctypes.byref(form), ctypes.byref(count), ctypes.byref(left),
                                       ctypes.byref(data)) != 0:
            return None
        found = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if data.value and count.value else None
        if data.value:
            self.x11.XFree(data)
        return found

    def target_at(self, x, y):
        """The innermost window at the point (root coordinates) that takes drops, and where its messages go."""
        found, window, to_x, to_y, child = None, self.root, ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        while self.x11.XTranslateCoordinates(self.display, self.root, window, x, y, ctypes.byref(to_x),
                                             ctypes.byref(to_y), ctypes.byref(child)) and child.value:
            window = child.value
            receiver = self.word(window, "XdndProxy") or window
            if self.word(receiver, "XdndAware") is not None:
                found = window, receiver
        if not found:
            raise RuntimeError(f"no window takes drops at {x},{y}")
        return found

    def tell(self, receiver, window, kind, words):
        event = ctypes.create_string_buffer(192)
        struct.pack_into("i", event, 0, self.CLIENT_MESSAGE)
        struct.pack_into("LLi", event, 32, window, self.atom(kind), 32)  # window, type, format 32
        struct.pack_into("5l", event, 56, self.source, *words)
        self.x11.XSendEvent(self.display, receiver, 0, 0, event)
        self.x11.XFlush(self.display)

    def next_event(self, until):
        event = ctypes.create_string_buffer(192)
        while time.monotonic() < until:
            if self.x11.XPending(self.display):
                self.x11.XNextEvent(self.display, event)
                return event.raw
            time.sleep(0.0005)
        return None

    def answer(self, uris, kind, until):
        """Serves the file list to whoever asks for it, until a message of `kind` comes; its words, or None."""
        while (event := self.next_event(until)) is not None:
            kind_of = struct.unpack_from("i", event)[0]
            if kind_of == self.CLIENT_MESSAGE and struct.unpack_from("L", event, 40)[0] == self.atom(kind):
                return struct.unpack_from("5l", event, 56)
            if kind_of == self.SELECTION_REQUEST:
                requestor, selection, wanted, property = struct.unpack_from("4L", event, 40)
                served = wanted == self.atom("text/uri-list")
                if served:
                    self.x11.XChangeProperty(self.display, requestor, property, wanted, 8, 0, uris, len(uris))
                notice = ctypes.create_string_buffer(192)
                struct.pack_into("i", notice, 0, 31)  # SelectionNotify
                struct.pack_into("5L", notice, 32, requestor, selection, wanted, property if served else 0,
                                 struct.unpack_from("L", event, 72)[0])
                self.x11.XSendEvent(self.display, requestor, 0, 0, notice)
                self.x11.XFlush(self.display)
        return None

    def hover(self, paths, x, y):
        """Brings the files over the point (root coordinates) and waits for the window to say it takes them."""
        self.uris = "".join("file://" + urllib.parse.quote(os.path.abspath(path)) + "\r\n" for path in paths).encode()
        self.x11.XSetSelectionOwner(self.display, self.atom("XdndSelection"), self.source, 0)
        self.window, self.receiver = self.target_at(x, y)
        self.tell(self.receiver, self.window, "XdndEnter", [5 << 24, self.atom("text/uri-list"), 0, 0])
        self.tell(self.receiver, self.window, "XdndPosition", [0, x << 16 | y, 0, self.atom("XdndActionCopy")])
        status = self.answer(self.uris, "XdndStatus", time.monotonic() + self.ANSWER_S)
        if not status or not status[1] & 1:
            raise RuntimeError("the window did not take the files")

    def drop(self):
        """Lets go of the files; true when the window said it took them."""
        self.tell(self.receiver, self.window, "XdndDrop", [0, 0, 0, 0])
        finished = self.answer(self.uris, "XdndFinished", time.monotonic() + self.ANSWER_S)
        return bool(finished and finished[1] & 1)


def window_rows(screen):
    """Every other row of the window's area on the screen."""
    width, height = window_size()
    return [screen.row(0, y, width) for y in range(0, height, 2)]


class Aside:
    """Where another program's window lies over the window's area (the Load dialog), while it is open: what the watches
    see there is not the window's."""

    def __init__(self):
        self.lock, self.rect = threading.Lock(), None

    def set(self, rect):
        with self.lock:
            self.rect = rect

    def get(self):
        with self.lock:
            return self.rect

    def holds(self, area):
        """Whether the rectangle (x, y, width, height) lies wholly in the other window."""
        rect = self.get()
        return rect is not None and rect[0] <= area[0] and rect[1] <= area[1] and \
            area[0] + area[2] <= rect[0] + rect[2] and area[1] + area[3] <= rect[1] + rect[3]

    def outside(self, rows):
        """`window_rows` without what lies in the other window."""
        rect = self.get()
        if rect is None:
            return rows
        x, y, width, height = rect
        left, right = 4 * max(0, x), 4 * max(0, x + width)
        return [row[:left] + row[right:] if y <= 2 * i < y + height else row for i, row in enumerate(rows)]


class ScreenWatch:
    """Notes when the window's pixels on the screen change: every other row of its area, compared with the last look,
    every few milliseconds. `busy` gives the processor time of the threads that draw a frame."""

    def __init__(self, screen, busy, aside):
        self.screen, self.busy, self.aside, self.lock = screen, busy, aside, threading.Lock()
        self.changes, self.stopped = [], False
        self.rows = self.look()
        self.thread = threading.Thread(target=self.watch, daemon=True)
        self.thread.start()

    def look(self):
        return window_rows(self.screen)

    def watch(self):
        while not self.stopped:
            rows = self.look()
            if self.aside.outside(rows) != self.aside.outside(self.rows):
                with self.lock:
                    self.changes.append(time.monotonic())
                self.rows = rows
            time.sleep(0.001)

    def first_change_after(self, sent):
        """The first change of the screen after an input sent at `sent`, or None."""
        with self.lock:
            return next((change for change in self.changes if change > sent), None)

    def last_change(self):
        with self.lock:
            return self.changes[-1] if self.changes else 0.0

    def wait_still(self, still=0.1, longest=2.0):
        """Until nothing has changed on the screen for `still` seconds, nor has the program drawn meanwhile, or
        `longest` have passed. A frame may take longer than `still` to reach the screen: it would be taken for the
        effect of the input that follows."""
        start = busy_since = time.monotonic()
        busy = self.busy()
        while time.monotonic() - start < longest:
            now, spent = time.monotonic(), self.busy()
            if spent != busy:
                busy, busy_since = spent, now
            if now - max(self.last_change(), busy_since) >= still:
                break
            time.sleep(0.005)

    def take(self):
        with self.lock:
            changes, self.changes = self.changes, []
        return changes

    def stop(self):
        self.stopped = True
        self.thread.join()


def overlap(a, b):
    """Whether two rectangles (x, y, width, height) share a pixel."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


class OpenFrame:
    """A frame whose reports may still come: its last report's server time, whether a look of its own found it
    changed the screen, whether every look at it was its own, and its rectangles."""

    def __init__(self, last, changed, told, areas):
        self.last, self.changed, self.told, self.areas = last, changed, told, areas


class FrameWatch:
    """Counts the frames the window puts on the screen, by the X server's damage reports on the root window, and those
    of them that changed nothing there.

    Its look at the screen must show each frame as that frame left it: a look that comes late may find the next frame
    drawn already, and would take the next one for a frame that changed nothing. So at a report the watch holds the
    server (XGrabServer), takes every report sent until then, reads the rectangles they name and compares them with
    its own copy of the window's pixels, and lets the server go. No put can land between the reports taken and the
    pixels read. One frame's puts (a rectangle each) carry server times within FRAME_GAP_MS of each other; a look
    that finds reports of two frames waiting has seen only what the second left, and counts them as not told apart,
    unless what the first drew showed something new in a look of its own before."""

    def __init__(self, display, screen, lag=None, aside=None):
        """`lag`, if given, is called between a report's coming and the look: a check can make the look come late.
        Reports of what lies outside the window's area, or wholly in `aside` (another program's window over it), are
        not the window's frames: their pixels only go into the watch's copy."""
        self.x11 = x11()
        self.damage = ctypes.CDLL("libXdamage.so.1")
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XPending.argtypes = [ctypes.c_void_p]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x11.XGrabServer.argtypes = [ctypes.c_void_p]
        self.x11.XUngrabServer.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                      ctypes.POINTER(ctypes.c_int)]
        self.damage.XDamageCreate.restype = ctypes.c_ulong
        self.damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.display = self.x11.XOpenDisplay(display.encode())
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not self.display or not self.damage.XDamageQueryExtension(self.display, ctypes.byref(event_base),
                                                                    ctypes.byref(error_base)):
            raise RuntimeError("no damage extension on " + display)
        self.notify = event_base.value  # XDamageNotify is the extension's first event
        self.damage.XDamageCreate(self.display, self.x11.XDefaultRootWindow(self.display), 0)  # raw rectangles
        self.screen, self.lag, self.aside, self.lock = screen, lag, aside or Aside(), threading.Lock()
        self.frames = self.unchanged = self.untold = 0
        self.open = None  # the frame whose reports may still come
        self.held_ms = 0
        self.x11.XGrabServer(self.display)
        self.x11.XSync(self.display, 0)
        self.width, self.height = window_size()
        self.shown = bytearray(b"".join(screen.row(0, y, self.width) for y in range(self.height)))
        self.x11.XUngrabServer(self.display)
        self.x11.XFlush(self.display)
        self.stopped = False
        self.thread = threading.Thread(target=self.watch, daemon=True)
        self.thread.start()

    def watch(self):
        while not self.stopped:
            if not self.x11.XPending(self.display):
                time.sleep(0.0005)
                continue
            if self.lag:
                self.lag()
            held = time.monotonic()
            self.x11.XGrabServer(self.display)
            self.x11.XSync(self.display, 0)
            try:
                reports, others = [], []
                for report in self.reports():
                    mine = overlap(report[1], (0, 0, self.width, self.height)) and not self.aside.holds(report[1])
                    (reports if mine else others).append(report)
                self.read(area for _, area in others)
                changed = self.read(area for _, area in reports)
            finally:
                self.x11.XUngrabServer(self.display)
                self.x11.XFlush(self.display)
            if reports:
                self.count(reports, changed)
            # The puts of a frame that come while the server is held come that much later.
            self.held_ms = math.ceil(1000 * (time.monotonic() - held))

    def reports(self):
        """Every report waiting: its server time in ms and the rectangle it names."""
        event, taken = ctypes.create_string_buffer(192), []
        while self.x11.XPending(self.display):
            self.x11.XNextEvent(self.display, event)
            if struct.unpack_from("i", event.raw)[0] == self.notify:
                # XDamageNotifyEvent: the server's time at 56, the rectangle (x, y, width, height) at 64.
                taken.append((struct.unpack_from("L", event.raw, 56)[0], struct.unpack_from("hhHH", event.raw, 64)))
        return taken

    def read(self, areas):
        """Whether the rectangles hold other pixels than the watch's copy; the copy takes them."""
        changed, line = False, 4 * self.width
        for x, y, width, height in areas:
            left, right = max(0, x), min(self.width, x + width)
            for row in range(max(0, y), min(self.height, y + height)):
                if left >= right:
                    break
                pixels, at = self.screen.row(left, row, right - left), row * line + 4 * left
                if pixels != self.shown[at:at + len(pixels)]:
                    self.shown[at:at + len(pixels)] = pixels
                    changed = True
        return changed

    def count(self, reports, changed):
        """Counts the frames of a look's reports (server time and rectangle); `changed` tells whether the look found
        anything new in their rectangles. A frame's rectangles do not overlap: one that meets another begins a frame."""
        begins, last, gap = [], None, FRAME_GAP_MS + self.held_ms
        areas = self.open.areas if self.open else []
        if self.open:
            last = self.open.last
        for i, (time_ms, area) in enumerate(reports):
            if last is None or time_ms - last > gap or any(overlap(area, other) for other in areas):
                begins.append(i)
                areas = []
            areas.append(area)
            last, gap = time_ms, FRAME_GAP_MS
        with self.lock:
            if self.open and begins and begins[0] == 0:  # the open frame has had all its reports
                self.close(self.open.changed, self.open.told)
                self.open = None
            if not begins:  # the look held only the open frame's reports
                self.open.last, self.open.changed = last, self.open.changed or changed
            elif len(begins) == 1 and not self.open:  # and here only a new frame's
                self.open = OpenFrame(last, changed, True, areas)
            else:  # the look saw only what the last of several frames left
                if self.open:
                    self.close(self.open.changed, False)  # what it showed new before still counts
                for _ in begins[:-1]:
                    self.close(False, False)
                self.open = OpenFrame(last, False, False, areas)

    def close(self, changed, told):
        self.frames += 1
        if changed:
            return
        if told:
            self.unchanged += 1
        else:
            self.untold += 1

    def take(self):
        """The frames since the last call, those of them that changed nothing, and those that could not be told."""
        with self.lock:
            if self.open:
                self.close(self.open.changed, self.open.told)
                self.open = None
            taken = self.frames, self.unchanged, self.untold
            self.frames = self.unchanged = self.untold = 0
        return taken

    def stop(self):
        self.stopped = True
        self.thread.join()


def hand_to_screen(sent, changes, rests=((), (), ())):
    """For each input, the time to the first change of the screen whose frame began after it, in ms; with how many no
    frame showed, and how many it could not tell. The window draws a frame after it has taken what came before it: a
    frame begins as the one before reaches the screen, if an input is waiting then. An input that comes while a frame
    is under way shows in the next one. An input that changes nothing waits for the next change and counts it.
    Otherwise a frame takes an input only where the program was found to take it: at rest at the input (the last look
    before it, at most REST_AT_INPUT_MS before, found it so, and none found it running since), or at rest after it more
    than a frame's least drawing time before the change and its window's thread running after that rest, before the
    change (`rests`: the times of the rests, its window's and renderer's threads all waiting, those of the window's
    thread running, and those of every look, as `ThreadWatch.take_rests` gives them), or just woken at its beat: found
    at rest less than WOKEN_MS before the input, no other input since the change before, the input a frame's least
    drawing time before the change, and the program resting for REST_AFTER_MS after the change, no frame following it.
    At rest the standalone still wakes at its beat, which draws nothing, and a look may find it so just before an
    input; an input just before would have woken it as well. The standalone takes input that keeps coming a frame
    at a time, at its own beat, so that a frame may begin some milliseconds after the one before reached the screen
    and take the inputs that came meanwhile; and a frame may be under way as an input comes with no input before it (a
    display that moves on its own, an earlier input's frame still drawing): that frame's change is not the input's.
    An input that no look told of at its coming, and that no rest after it places, is not told: it is left out of the
    figures and counted apart; so is one that came while a frame was under way whose change was the last. Changes less
    than FRAME_GAP_MS apart are the puts of one frame, seen by two looks. The window's wait for the server to put a
    frame on the screen, a rest too, comes only after that frame's drawing."""
    delays, waiting, before, i, untold = [], [], float("-inf"), 0, 0
    rests, runs, looks = (sorted(times) for times in rests)
    at_rest = set(rests)
    gap, noted, woken, rest_after = FRAME_GAP_MS / 1000, INPUT_NOTED_MS / 1000, WOKEN_MS / 1000, REST_AFTER_MS / 1000

    def told(t):
        """Whether a look came at most REST_AT_INPUT_MS before the input."""
        look = bisect.bisect_right(looks, t)
        return look > 0 and t - looks[look - 1] <= REST_AT_INPUT_MS / 1000

    def rests_after(change, following):
        """Whether the program rested for two beats after the frame of `change` reached the screen, before the change
        `following`: every look found it at rest but for lone ones, a beat's wake (a frame keeps it busy longer)."""
        if following - change < rest_after:
            return False
        start, end = bisect.bisect_right(looks, change + gap), bisect.bisect_right(looks, change + rest_after)
        busy = [t not in at_rest for t in looks[start:end]]
        return end > start and not any(a and b for a, b in zip(busy, busy[1:]))

    def taken_by(t, begun_by, change, following, first):
        """Whether the program was found at rest at `t`, or at rest after it and then running, before the frame of
        `change`, begun by `begun_by`, began; or just woken at its beat at `t`, the `first` input since the change
        before, with nothing drawn after `change`."""
        rest, look = bisect.bisect_right(rests, t), bisect.bisect_right(looks, t - noted)
        if rest and t - rests[rest - 1] <= REST_AT_INPUT_MS / 1000 and (
                look == 0 or looks[look - 1] <= rests[rest - 1]):
            return True  # the last look before the input found the program at rest
        if first and rest and t - rests[rest - 1] < woken and change - t >= gap and rests_after(change, following):
            return True  # found running at its beat, which draws nothing, and then the input's frame alone
        if rest == len(rests) or rests[rest] >= begun_by:
            return False
        run = bisect.bisect_right(runs, rests[rest])
        return run < len(runs) and runs[run] < change

    last = float("-inf")
    for n, change in enumerate(changes):
        if change - last < gap:  # the rest of the frame before: an input up to here is the next frame's
            last = before = change
            continue
        last = change
        while i < len(sent) and sent[i] <= before:
            waiting.append(sent[i])
            i += 1
        begun_by = change - gap
        # The next frame's first put, past this frame's own.
        following = next((c for c in changes[n + 1:] if c - change >= gap), float("inf"))
        while i < len(sent) and sent[i] < change:
            first = not waiting and (i == 0 or sent[i - 1] <= before)
            if taken_by(sent[i], begun_by, change, following, first):
                waiting.append(sent[i])
            elif not told(sent[i]) and not waiting:
                untold += 1  # the first input after a frame, the program's state at its coming unknown
            else:
                break
            i += 1
        delays += [1000 * (change - t) for t in waiting]
        waiting, before = [], change
    while i < len(sent) and sent[i] <= before:  # a frame came after each, perhaps its own: not told
        untold += 1
        i += 1
    return delays, len(sent) - i, untold


class ProcessorTime:
    """The processor time of the program's threads: the software renderer's (Mesa's llvmpipe threads) and the window's."""

    def __init__(self, pid):
        self.pid, self.tick = pid, os.sysconf("SC_CLK_TCK")

    def read(self):
        renderer = window = 0.0
        try:
            tasks = os.listdir(f"/proc/{self.pid}/task")
        except OSError:
            return 0.0, 0.0
        for tid in tasks:
            try:
                with open(f"/proc/{self.pid}/task/{tid}/stat") as f:
                    stat = f.read()
            except OSError:
                continue
            name = stat[stat.index("(") + 1:stat.rindex(")")]
            fields = stat.rsplit(")", 1)[1].split()
            seconds = (int(fields[11]) + int(fields[12])) / self.tick
            if name.startswith("llvmpipe"):
                renderer += seconds
            if tid == str(self.pid):
                window = seconds
        return renderer, window


class Program:
    def __init__(self, program, env, started, cores=None, sound=False):
        """`started` is given the process's id as soon as it runs."""
        self.env = env
        held = ["taskset", "-c", cores] if cores else []
        self.process = subprocess.Popen(held + [program] + ["--no-io"] * (not sound), env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        started(self.process.pid)
        self.window = None
        for _ in range(300):
            found = self.xdo("search", "--onlyvisible", "--name", "^Ostralune$", check=False)
            if found:
                self.window = found.split()[0]
                break
            time.sleep(0.1)
        if not self.window:
            raise RuntimeError("the program showed no window")
        self.xdo("windowmove", self.window, "0", "0")
        self.xdo("windowfocus", "--sync", self.window, check=False)
        # The program fits its scale to the screen before it shows the window: its width tells the scale it took. The
        # watches read the whole of it, so a window whose height does not follow would leave rows out of their sight.
        global scale, shown
        geometry = dict(line.split("=") for line in self.xdo("getwindowgeometry", "--shell", self.window).split())
        shown = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
        scale = shown[0] / WINDOW[0]
        if abs(shown[1] - BAR_HEIGHT - WINDOW[1] * scale) > 1:
            raise RuntimeError(f"the window is {shown[0]}x{shown[1]}, not an editor at {scale:.3f} beneath its bar")
        self.hand = Hand(env["DISPLAY"])
        self.screen_watch = None
        self.aside = Aside()
        self.page = "voice"  # the page shown, as the steps chose it

    def xdo(self, *args, check=True):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise RuntimeError("xdotool " + " ".join(args) + ": " + result.stderr)
        return result.stdout.strip()

    def click(self, x, y, button=1):
        self.move(x, y)
        self.hand.button(button)

    def show_page(self, name):
        self.click(*PAGE_TABS[name])
        self.page = name

    def move(self, x, y):
        """Moves the pointer to a point given at scale 1, and waits for what its hovering draws to reach the screen,
        so that it is not taken for the effect of the input that follows."""
        self.hand.move(*at_scale(x, y))
        if self.screen_watch:
            self.screen_watch.wait_still()

    def wheel(self, x, y, steps, down=True):
        self.move(x, y)
        for step in range(steps):
            self.hand.button(5 if down else 4)
            if step + 1 < steps:
                time.sleep(0.008)

    def keys(self, *names, note=True):
        for i, name in enumerate(names):
            self.hand.key(name, note)
            if i + 1 < len(names):
                time.sleep(0.03)

    def type(self, text):
        for i, char in enumerate(text):
            self.hand.key(KEY_NAMES.get(char, char))
            if i + 1 < len(text):
                time.sleep(0.04)

    def end(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


# Where the steps click, in window pixels at scale 1.
PRESET_LIST_ICON = (724, 57)
PRESET_SEARCH = (560, 123)
PRESET_ROW = (560, 448)
PRESET_CLOSE = (1550, 123)
OSC1_WAVE = (157, 185)
WAVE_ALL_ROW = (62, 47)
WAVE_CARD_AREA = (400, 400)
OUTSIDE_WAVES = (1500, 700)
PAGE_TABS = {"voice": (387, 57), "sampler": (468, 57), "fx": (548, 57), "matrix": (629, 57)}
INSTRUMENT_SEARCH = (1283, 432)
PRESET_STEPS = {"<": (692, 57), ">": (910, 57)}
SAMPLER_LOAD = (259, 99)
# The steps of --more, on the voice page: the shape libraries' buttons and their close boxes, the first oscillator's
# unison tab and its editor, the main tab, the first filter's type menu and its second entry, the first filter's cutoff
# knob (the wheel turns no knob; from the top, 36 units down stay inside its range); the preferences in the command bar and the dialog's Cancel; on the matrix page the route list's Add button, the
# new route's source menu, its LFO entry and that one's LFO 1; on the effects page the Add menu and its Delay entry.
ENV_SHAPES, ENV_SHAPES_CLOSE = (1335, 126), (1437, 144)
LFO_SHAPES, LFO_SHAPES_CLOSE = (1335, 530), (1437, 546)
UNISON_TAB, UNISON_EDITOR, MAIN_TAB = (613, 249), (100, 355), (133, 249)
FILTER_TYPE, FILTER_TYPE_SECOND = (940, 575), (940, 633)
CUTOFF_KNOB = (53, 568)
PREFERENCES, PREFERENCES_CANCEL = (50, 12), (1032, 769)
ADD_ROUTE, NEW_ROUTE_SOURCE, SOURCE_LFO, SOURCE_LFO1 = (85, 134), (183, 217), (82, 291), (207, 291)
ADD_EFFECT, ADD_DELAY = (266, 156), (264, 273)
# The routing list that a new effect opens: its row for the whole mix, which puts the effect in the chain.
DELAY_TO_MASTER = (294, 286)
# The first oscillator's button that opens the wave pop-up, the pop-up's title where a drag takes it, its close box.
WAVE_POPUP_OPEN, WAVE_POPUP_TITLE, WAVE_POPUP_CLOSE = (258, 148), (640, 312), (1039, 313)
# The sampler page's TWEAK button, and the title and close box of the pop-up it opens.
TWEAK_OPEN, TWEAK_TITLE, TWEAK_CLOSE = (68, 351), (586, 276), (1056, 278)
# On the voice page: the LFO 1 tab, which drags its source; the first filter's row of knobs, which can take it (Mix,
# X-FM, Drive, Res and Cutoff, right to left), and a place in that row's panel where none lies; the header's SIMPLE and
# FULL buttons.
LFO1_TAB, FILTER_ROW_Y, FILTER_ROW_RIGHT, FILTER_ROW_LEFT = (1029, 505), 567, 400, 40
FILTER_RES, FILTER_XFM, FILTER_ROW_EMPTY = (129, 567), (277, 567), (420, 600)
SIMPLE_VIEW, FULL_VIEW = (1413, 44), (1413, 70)
# The zone matrix's button that shows its pads in place of its keys, and the keys again.
SHOW_PADS = (34, 840)
CHORD = ("z", "c", "b")  # C, E and G on the computer keyboard's lower row
DISK_STREAM = (1308, 405)
# Where the sample view shows its loading bar, whichever way the page is laid out, and the bar's colours in the
# default skin: its filled part, and the rest of it over the view's background.
SAMPLE_VIEW = (123, 89, 1029, 351)
LOAD_BAR_FILL, LOAD_BAR_REST = (110, 200, 240), (35, 37, 42)
# What shows an instrument loaded, in either of the page's layouts: the name beside the Save button and the zone
# matrix's plot, where its zones lie over the keys.
INSTRUMENT_NAME, ZONE_PLOT = (360, 91, 760, 106), (72, 742, 1585, 846)
LOADED_SETTLE_S = 2  # how long the page stays the same after its last change for the load to count as shown
# The steps of --drops, on the sampler page: the middle of its sample view, its Slice menu and that menu's entry that
# cuts at the hits; the second piece of the bench's sample where the pieces view shows it, a key's column of the zone
# matrix where a file lands, and the height above the matrix where a carried piece shows nowhere; the pads' row, its second and third pads
# (low in their pads, so that a bank of 32 shows the same pads there).
SAMPLE_VIEW_MIDDLE, SLICE_MENU, SLICE_BY_HITS = (576, 239), (655, 394), (675, 420)
SECOND_PIECE, MATRIX_KEY, ABOVE_MATRIX_Y = (456, 200), (1110, 799), 735
# A carried piece's ways, each move showing something new: along the zone matrix, where its mark follows; or across
# it and then over the keyboard strip's white keys, a key a move, where the key under it is lit.
ALONG_THE_MATRIX = [(960 + 30 * i, 799) for i in range(1, 13)]
ONTO_A_KEY = [(600 + 20 * i, 750 + 30 * i) for i in range(1, 4)] + [(660 + 27.3 * i, 915) for i in range(1, 10)]
PAD_Y = 915
SECOND_PAD, THIRD_PAD = (243, PAD_Y), (336, PAD_Y)
# The pads' menu opens upwards from its right click: each entry by its height above the click, and its left.
PAD_MENU_X = 66
PAD_MENU = {"16 Pads": 262, "32 Pads": 240, "Reset Notes": 187, "Velocity by Click Height": 165,
            "Map Slices to Pads": 143, "Copy Pad to": 69, "Save Pad to Wavetable Library": 46, "Show Keyboard": 15}
# The "Copy Pad to" submenu's "OSC 1 (Wavetable)", from the click that opened the menu: the submenu, held inside the
# window, opens upwards beside its entry.
COPY_TO_OSC1 = (PAD_MENU_X + 200, -69)
DROP_SAMPLE_FRAMES, DROP_HITS, DROP_RATE = 48000, 4, 48000


def steps(p, screen, watch, args):
    """Each a name and what a user does; the watch is read after each. What an action returns is printed below."""

    def preset_browser():
        p.click(*PRESET_LIST_ICON)

    def search():
        p.click(*PRESET_SEARCH)
        p.type("Patch 0123")
        p.keys(*["BackSpace"] * 10)
        p.keys("Return")

    def scroll_presets():
        p.wheel(*PRESET_ROW, 40)
        p.wheel(*PRESET_ROW, 40, down=False)

    def wheel_past_the_top():
        # The list stands at its top after the bursts: these steps move nothing.
        p.wheel(*PRESET_ROW, 30, down=False)

    def load_preset():
        p.click(*PRESET_ROW)
        p.keys("Down", "Down", "End", "Home")

    def close_presets():
        p.click(*PRESET_CLOSE)

    def wave_browser():
        p.click(*OSC1_WAVE)

    def all_waves():
        p.click(*WAVE_ALL_ROW)

    def scroll_waves():
        p.wheel(*WAVE_CARD_AREA, 30)
        p.wheel(*WAVE_CARD_AREA, 30, down=False)

    def close_waves():
        p.click(*OUTSIDE_WAVES)

    def page(name):
        return lambda: p.show_page(name)

    def search_instruments():
        p.click(*INSTRUMENT_SEARCH)
        p.type("Kit 4")
        p.keys(*["BackSpace"] * 5)
        p.keys("Return")

    def drag_knob(steps, units, past=0):
        """A drag of the cutoff knob `steps` moves of `units` each (down for more than 0), a frame apart; then `past`
        moves more past the end of its range, which change nothing and are not timed."""
        def drag():
            p.move(*CUTOFF_KNOB)
            p.hand.press(1)
            for step in range(1, steps + past + 1):
                time.sleep(0.016)
                to = at_scale(CUTOFF_KNOB[0], CUTOFF_KNOB[1] + units * step)
                p.hand.drag(*to) if step <= steps else p.hand.move(*to)
            time.sleep(0.1)
            p.hand.release(1)
        return drag

    def drag_popup(moves, by, title=WAVE_POPUP_TITLE):
        """A drag of a pop-up by its title, `moves` moves of `by` each, a frame apart, over the page."""
        def drag():
            p.move(*title)
            p.hand.press(1)
            for step in range(1, moves + 1):
                time.sleep(0.016)
                p.hand.drag(*at_scale(title[0] + by[0] * step, title[1] + by[1] * step))
            time.sleep(0.1)
            p.hand.release(1)
        return drag

    def drag_source(moves):
        """The LFO 1 tab pressed and dragged out of its strip, then along the first filter's row of knobs, `moves`
        moves a frame apart, coming to rest where no knob lies, the button still held."""
        def drag():
            p.move(*LFO1_TAB)
            p.hand.press(1)
            path = [(LFO1_TAB[0] - 40 * i, LFO1_TAB[1] + 12 * i) for i in range(1, 6)]
            path += [(round(FILTER_ROW_RIGHT + (FILTER_ROW_LEFT - FILTER_ROW_RIGHT) * i / (moves - 1)), FILTER_ROW_Y)
                     for i in range(moves)]
            for to in path + [FILTER_ROW_EMPTY]:
                time.sleep(0.016)
                p.hand.drag(*at_scale(*to))
        return drag

    def hold_source():
        """The held source brought over a knob and held there while its rings pulse, then taken off where none lies."""
        p.hand.drag(*at_scale(*FILTER_RES))
        time.sleep(1.5)
        p.hand.drag(*at_scale(*FILTER_ROW_EMPTY))

    def drop_source():
        """The held source brought over a knob and let go there, which routes it to the knob's parameter."""
        p.hand.drag(*at_scale(*FILTER_XFM))
        time.sleep(0.3)
        p.hand.release(1)
        p.hand.sent.append(time.monotonic())  # the drop changes the screen: an input to time

    def chord():
        p.move(*OUTSIDE_WAVES)
        p.hand.hold(CHORD)
        time.sleep(1.5)
        p.hand.let_go(CHORD)

    def choose_lfo():
        p.move(*SOURCE_LFO)  # the pointer opens the list of LFOs, and waits for it to show
        p.click(*SOURCE_LFO1)

    def click(place, button=1):
        return lambda: p.click(*place, button=button)

    # What a person does often beside the round, each over 100 ms or with frames that changed nothing in the build
    # that they were added against.
    tail = [("show the unison tab", click(UNISON_TAB)), ("open the unison editor's menu", click(UNISON_EDITOR, 3)),
            ("close that menu", lambda: p.keys("Escape")), ("back to the main tab", click(MAIN_TAB)),
            ("turn a knob down by drag", drag_knob(12, 3)), ("and up to its top and past it", drag_knob(12, -3, 8)),
            ("open the filter types", click(FILTER_TYPE)), ("choose another", click(FILTER_TYPE_SECOND)),
            ("open the preferences", click(PREFERENCES)), ("cancel them", click(PREFERENCES_CANCEL)),
            ("to the effects page", page("fx")), ("open the add menu", click(ADD_EFFECT)),
            ("add a delay", click(ADD_DELAY)),
            ("route it to the whole mix", click(DELAY_TO_MASTER)), ("close its routing list", lambda: p.keys("Escape")),
            ("back to the voice page again", page("voice")),
            ("open the wave pop-up", click(WAVE_POPUP_OPEN)), ("drag it by its title", drag_popup(20, (-14, 9))),
            ("close the wave pop-up", lambda: p.click(WAVE_POPUP_CLOSE[0] - 14 * 20, WAVE_POPUP_CLOSE[1] + 9 * 20)),
            ("to the sampler page again", page("sampler")), ("open the tweak pop-up", click(TWEAK_OPEN)),
            ("drag that one by its title", drag_popup(20, (-14, 9), TWEAK_TITLE)),
            ("close the tweak pop-up", lambda: p.click(TWEAK_CLOSE[0] - 14 * 20, TWEAK_CLOSE[1] + 9 * 20)),
            ("and back to the voice page", page("voice")),
            ("drag a source over the filter's knobs", drag_source(24)), ("hold it still over a knob", hold_source),
            ("drop it on another", drop_source),
            ("show the simple view", click(SIMPLE_VIEW)), ("back to the full view", click(FULL_VIEW)),
            ("to the sampler page at last", page("sampler")), ("show its pads", click(SHOW_PADS)),
            ("and its keys again", click(SHOW_PADS)), ("and to the voice page at last", page("voice"))]
    # And with --more, before those, what took less: the shape libraries, a chord on the computer keyboard (which
    # sounds, and moves the scope and the meters, with --sound), a route added on the matrix page.
    more = [("open the envelope shapes", click(ENV_SHAPES)), ("close them", click(ENV_SHAPES_CLOSE)),
            ("open the LFO shapes", click(LFO_SHAPES)), ("close them", click(LFO_SHAPES_CLOSE)),
            ("play a chord on the keys", chord),
            ("to the matrix page", page("matrix")), ("add a route", click(ADD_ROUTE)),
            ("open its source menu", click(NEW_ROUTE_SOURCE)), ("choose LFO 1 in it", choose_lfo),
            ("back to the voice page at last", page("voice"))]

    return [("open the preset browser", preset_browser), ("search and clear it", search),
            ("wheel bursts over the presets", scroll_presets), ("wheel past the top of the presets", wheel_past_the_top),
            ("load presets, End and Home", load_preset),
            ("close it", close_presets), ("open it again", preset_browser), ("close it again", close_presets),
            ("open the wave browser", wave_browser),
            ("show all cards", all_waves), ("wheel bursts over the cards", scroll_waves), ("close it", close_waves),
            ("open the sampler page", page("sampler")), ("search the instruments", search_instruments),
            ("open the effects page", page("fx")), ("open the matrix page", page("matrix")),
            ("back to the voice page", page("voice"))] + more * bool(args.more) + tail + \
        (drop_steps(p, os.path.join(p.env["HOME"], "drops")) if args.drops == "also" else []) + \
        ([("load the instrument", lambda: load_instrument(p, screen, watch, args.instrument))] + [
            (name, preset_over_instrument(p, screen, watch, args.instrument, way)) for name, way in (
                ("a preset over it, by the browser", "browser"), ("the next preset over it, by >", ">"),
                ("the one before over it, by <", "<"))]) * bool(args.instrument)


def write_drop_samples(folder):
    """The files that --drops drops, in `folder`: a second of four noise hits that decay (slicing finds four pieces),
    and three short tones for a drop of several files."""
    os.makedirs(folder, exist_ok=True)

    def write(name, sample):
        path = os.path.join(folder, name)
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(DROP_RATE)
            w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, sample(n))) * 30000))
                                   for n in range(DROP_SAMPLE_FRAMES)))
        return path

    noise = [math.sin(n * 12.9898 + math.sin(n * 78.233) * 43758.5453) for n in range(DROP_SAMPLE_FRAMES)]
    hit = DROP_SAMPLE_FRAMES // DROP_HITS
    hits = write("hits.wav", lambda n: 0.7 * noise[n] * math.exp(-40 * (n % hit) / DROP_RATE))
    tones = [write(f"tone {i + 1}.wav", lambda n, f=220 * (i + 2): 0.5 * math.sin(2 * math.pi * f * n / DROP_RATE) *
                   math.exp(-3 * n / DROP_RATE)) for i in range(3)]
    return hits, tones


def drop_steps(p, folder):
    """The sampler's drops and pads, from the voice page and back to it: a file dropped from outside on the sample view
    and on a key, the sample sliced, its pieces dragged onto a key of the keyboard strip and of the zone matrix, the
    pads shown, chosen, and their menu's entries, then several files dropped at once."""
    hits, tones = write_drop_samples(folder)
    files = FileDrop(p.env["DISPLAY"])

    def drop(paths, at):
        """The files brought over the point from another program, and let go there: the drop is the input."""
        def step():
            p.move(*at)
            files.hover(paths, *at_scale(*at))
            p.screen_watch.wait_still()
            dropped = time.monotonic()
            p.hand.sent.append(dropped)
            if not files.drop():
                raise RuntimeError("the window refused the files")
            time.sleep(2)
            last = p.screen_watch.last_change()
            return f"{'  the drop to the last change':34} {1000 * (last - dropped):8.0f} ms" if last > dropped else None
        return step

    def drag_piece(path, lead=6):
        """The second piece pressed in the pieces view and carried, `lead` moves a frame apart, to above the zone matrix,
        where nothing shows it yet (not timed), then along `path`, each move showing where it would land, and let go at
        its end."""
        def step():
            p.move(*SECOND_PIECE)
            p.hand.press(1)
            above = (path[0][0], ABOVE_MATRIX_Y)
            for i in range(1, lead + 1):
                time.sleep(0.016)
                p.hand.move(*at_scale(SECOND_PIECE[0] + (above[0] - SECOND_PIECE[0]) * i / lead,
                                      SECOND_PIECE[1] + (above[1] - SECOND_PIECE[1]) * i / lead))
            time.sleep(0.2)  # what the piece's lifting drew reaches the screen first
            for to in path:
                time.sleep(0.016)
                p.hand.drag(*at_scale(*to))
            time.sleep(0.1)
            p.hand.release(1)
            p.hand.sent.append(time.monotonic())  # the drop places the piece: an input to time
        return step

    def click(place, button=1):
        return lambda: p.click(*place, button=button)

    def pad_menu():
        p.click(*SECOND_PAD, button=3)

    def entry(name):
        return lambda: p.click(SECOND_PAD[0] + PAD_MENU_X, SECOND_PAD[1] - PAD_MENU[name])

    def copy_to_osc1():
        p.move(SECOND_PAD[0] + PAD_MENU_X, SECOND_PAD[1] - PAD_MENU["Copy Pad to"])  # opens the submenu
        p.click(SECOND_PAD[0] + COPY_TO_OSC1[0], SECOND_PAD[1] + COPY_TO_OSC1[1])

    menu = [("open the pads' menu", pad_menu)]
    return [("to the sampler page for the drops", lambda: p.show_page("sampler")),
            ("drop a file on the sample view", drop([hits], SAMPLE_VIEW_MIDDLE)),
            ("open the slice menu", click(SLICE_MENU)), ("slice it at its hits", click(SLICE_BY_HITS)),
            ("drag a piece onto a key", drag_piece(ONTO_A_KEY)),
            ("drag a piece onto the zone matrix", drag_piece(ALONG_THE_MATRIX)),
            ("drop a file on a key of the matrix", drop([tones[0]], MATRIX_KEY)),
            ("show the pads for the drops", click(SHOW_PADS)),
            ("choose a pad's zone", click(SECOND_PAD)), ("choose another pad's zone", click(THIRD_PAD))] + \
        menu + [("choose 32 pads", entry("32 Pads"))] + menu + [("choose 16 pads", entry("16 Pads"))] + \
        menu + [("velocity by click height", entry("Velocity by Click Height"))] + \
        menu + [("and back", entry("Velocity by Click Height"))] + \
        menu + [("reset the pads' notes", entry("Reset Notes"))] + \
        menu + [("map the slices to the pads", entry("Map Slices to Pads"))] + \
        menu + [("copy a pad to oscillator 1", copy_to_osc1)] + \
        menu + [("save a pad to the wavetables", entry("Save Pad to Wavetable Library")),
                ("close its message", lambda: p.keys("Return"))] + \
        menu + [("show the keyboard from the pads", entry("Show Keyboard")),
                ("drop three files on the sample view", drop(tones, SAMPLE_VIEW_MIDDLE)),
                ("back to the voice page after the drops", lambda: p.show_page("voice"))]


def preset_over_instrument(p, screen, watch, instrument, way):
    """Loads the instrument, then a preset in its place by `way` (the preset browser's row, or the header's "<" or
    ">"); the watch counts from the click that loads the preset, and the browser is closed after."""

    def step():
        said = load_instrument(p, screen, watch, instrument)
        time.sleep(2)
        if way == "browser":
            p.click(*PRESET_LIST_ICON)
        time.sleep(2)
        watch.take()
        p.click(*(PRESET_ROW if way == "browser" else PRESET_STEPS[way]))
        time.sleep(3)
        longest = watch.take()
        if way == "browser":
            p.click(*PRESET_CLOSE)
        return f"{said}\n{'  from the click that loads it':34} {longest:8.0f} ms"

    return step


def bgr(colour):
    return bytes(reversed(colour))


def pixels_of(colour, count):
    """A run of `count` pixels of `colour`, whatever their unused byte."""
    return re.compile(b"(?:" + re.escape(bgr(colour)) + b".){" + str(count).encode() + b"}", re.DOTALL)


BAR_PARTS = pixels_of(LOAD_BAR_FILL, 40), pixels_of(LOAD_BAR_REST, 8)


def load_bar_shown(screen):
    """Whether the sample view shows its loading bar: in some row, a stretch nearly all of its filled part and the rest
    of it (the two meet on a rounded edge), narrower than the view at any scale, with neither on either side. A loaded wave, drawn
    in the same colour as the bar's filled part, spans the view."""
    (left, top), (right, bottom) = at_scale(*SAMPLE_VIEW[:2]), at_scale(*SAMPLE_VIEW[2:])
    fill, rest = bgr(LOAD_BAR_FILL), bgr(LOAD_BAR_REST)
    for y in range(top, bottom):
        row = screen.row(left, y, right - left)
        if not any(part.search(row) for part in BAR_PARTS):
            continue
        inside = [row[i:i + 3] in (fill, rest) for i in range(0, len(row), 4)]
        first = inside.index(True)
        last = len(inside) - 1 - inside[::-1].index(True)
        if 60 * scale <= last - first <= 400 * scale and sum(inside[first:last]) >= 0.9 * (last - first) and first >= 4 and \
                not any(inside[:first - 4]) and not any(inside[last + 5:]):
            return True
    return False


def load_instrument(p, screen, watch, instrument):
    """Loads the instrument as a user does and tells when the window showed it loaded; the watch counts from Enter."""
    # A user on the sampler page already does not click its tab: a click that changes nothing would count the time to
    # the window's next change.
    if p.page != "sampler":
        p.show_page("sampler")
        time.sleep(1.5)
    # Streaming from disk shows its button lit; a click turns it off.
    if sum(screen.row(*at_scale(DISK_STREAM[0] - 18, DISK_STREAM[1] - 7), 1)[:3]) > 200:
        p.click(*DISK_STREAM)
        time.sleep(0.5)
    watch.take()
    p.click(*SAMPLER_LOAD)
    clicked = p.hand.sent[-1]
    chooser = ""
    while time.monotonic() - clicked < 10:
        chooser = p.xdo("search", "--onlyvisible", "--name", "^Load into the sampler$", check=False)
        if chooser:
            break
        time.sleep(0.01)
    if not chooser:
        raise RuntimeError("the Load dialog did not open")
    # Within the time a search takes: the dialog's own start, most of it another program's.
    dialog_shown = time.monotonic() - clicked
    # The dialog is another program's: its pixels, and the keys a user gives it, are not the window's.
    chooser = chooser.split()[0]
    geometry = dict(line.split("=") for line in p.xdo("getwindowgeometry", "--shell", chooser).split())
    p.aside.set(tuple(int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT")))
    time.sleep(1)
    opening = watch.take()
    # The window's first change after the click: its veil, which comes before the dialog's own pixels.
    pressed = p.screen_watch.first_change_after(clicked)
    press = f"{1000 * (pressed - clicked):8.0f} ms" if pressed else "    none shown"
    p.xdo("windowfocus", "--sync", chooser, check=False)
    p.keys("ctrl+l", note=False)
    # As a person waits for the location's field: letters typed before it shows are lost, and the path is another.
    time.sleep(0.5)
    p.xdo("type", "--delay", "5", instrument)
    time.sleep(1)
    watch.take()
    enter = time.monotonic()
    p.keys("Return", note=False)
    looks = LoadLooks(screen, enter)
    for _ in range(500):
        if not p.xdo("search", "--onlyvisible", "--name", "^Load into the sampler$", check=False):
            break
        time.sleep(0.01)
    dialog_gone = time.monotonic() - enter
    p.aside.set(None)
    while time.monotonic() - enter < 120 and not looks.settled():
        if len(looks.looks) < 2 and time.monotonic() - enter > 10:
            break  # the page is laid out otherwise than the name and the zones are looked for
        time.sleep(0.05)
    looks.stop.set()
    looks.thread.join()
    if looks.bar_seen is None:
        ended = "no loading bar seen: the load ended between two frames"
    else:
        ended = f"{looks.bar_gone - enter:8.2f} s" if looks.bar_gone else "never: the bar stayed"
    loaded = looks.loaded_at()
    loaded = f"{1000 * (loaded - enter):8.0f} ms" if loaded else "    never: the page showed no instrument"
    return f"{'  opening the Load dialog':34} {opening:8.0f} ms\n{'  its click, hand to screen':34} {press}\n" \
           f"{'  the dialog shown after':34} {1000 * dialog_shown:8.0f} ms\n" \
           f"{'  Enter to the dialog gone':34} {1000 * dialog_gone:8.0f} ms\n" \
           f"{'  Enter to the instrument shown':34} {loaded}\n" \
           f"{'  Enter to the load shown ended':34} {ended}"


class LoadLooks:
    """Watches the sampler page from Enter until it shows the load done: whether the sample view shows its loading bar,
    and when the instrument's name and its zones first looked as they do at the end. A small instrument loads within a
    few milliseconds, between two frames: the page goes from the empty sampler to the instrument without a bar."""

    def __init__(self, screen, enter):
        self.screen, self.enter, self.stop = screen, enter, threading.Event()
        self.bar_seen = self.bar_gone = None
        self.looks = []  # (time, the look of the name and of the zones), one each time they changed
        self.thread = threading.Thread(target=self.watch, daemon=True)
        self.thread.start()

    def look(self):
        parts = []
        for left, top, right, bottom in (INSTRUMENT_NAME, ZONE_PLOT):
            (x0, y0), (x1, y1) = at_scale(left, top), at_scale(right, bottom)
            parts.append(zlib.crc32(b"".join(self.screen.row(x0, y, x1 - x0) for y in range(y0, y1))))
        return tuple(parts)

    def watch(self):
        while not self.stop.is_set():
            now, look = time.monotonic(), self.look()
            if not self.looks or self.looks[-1][1] != look:
                self.looks.append((now, look))
            bar = load_bar_shown(self.screen)
            if bar and self.bar_seen is None:
                self.bar_seen = now
            elif self.bar_seen is not None and not bar and self.bar_gone is None:
                self.bar_gone = now
            time.sleep(0.005)

    def settled(self):
        """Whether the load has shown its end: no bar, or the bar gone, and the page unchanged for a while since."""
        if self.bar_seen is not None and self.bar_gone is None:
            return False
        return len(self.looks) > 1 and time.monotonic() - self.looks[-1][0] > LOADED_SETTLE_S

    def loaded_at(self):
        """When the name and the zones first showed as they do at the end, if they changed after Enter."""
        return self.looks[-1][0] if len(self.looks) > 1 else None


def run(args, library, home, wave_first=False):
    env = dict(os.environ, HOME=home, KVX_LIBRARY_DIR=library, DISPLAY=args.display)
    if args.renderer_threads:
        env["LP_NUM_THREADS"] = str(args.renderer_threads)
    # The page shown last is kept beside the library: each run starts where a new user does.
    if os.path.exists(os.path.join(library, "preferences.cfg")):
        os.remove(os.path.join(library, "preferences.cfg"))
    if args.scale or args.more:
        with open(os.path.join(library, "preferences.cfg"), "w") as f:
            # The computer keyboard plays only once switched on.
            f.write(f"guiScalePct={round(100 * (args.scale or 0))}\nqwertyOn={int(bool(args.more))}\n")
    screen = Screen(args.screen)
    first_frame, watches = FirstFrame(), []

    def started(pid):
        watches.append(ThreadWatch(pid, pid))
        threading.Thread(target=first_frame.wait, args=(screen, watches[0]), daemon=True).start()

    start = time.monotonic()
    p = Program(args.program, env, started, args.cores, args.sound)
    watch = watches[0]
    print(f"{'window shown after':34} {1000 * (time.monotonic() - start):8.0f} ms   (at scale {scale:.3g})")
    time.sleep(args.settle)
    first_frame.stop.set()
    if first_frame.before is not None:
        print(f"{'first frame shown after':34} {1000 * (first_frame.at - start):8.0f} ms")
        print(f"{'start-up, up to the first frame':34} {first_frame.before:8.0f} ms")
        print(f"{'start-up, after the first frame':34} {watch.take():8.0f} ms")
    else:
        print(f"{'start-up, longest run':34} {watch.take():8.0f} ms   (no first frame seen)")
    worst = worst_hand = 0.0
    clock = ProcessorTime(p.process.pid)
    p.screen_watch = screen_watch = ScreenWatch(screen, lambda: sum(clock.read()), p.aside)
    frame_watch = FrameWatch(args.display, screen, aside=p.aside)
    chosen = steps(p, screen, watch, args)
    if args.drops == "only":
        chosen = drop_steps(p, os.path.join(home, "drops"))
    if wave_first:
        # The wave browser's four steps alone: its first opening draws more than later ones, and the full round opens
        # it only after the preset browser.
        first = [name for name, _ in chosen].index("open the wave browser")
        chosen = chosen[first:first + 4]
    print(f"{'':34} {'longest run':>11} {'hand to screen, worst':>22} {'median':>7} {'inputs':>7} "
          f"{'renderer':>9} {'window':>7} {'frames':>7} {'unchanged':>9}")
    try:
        for name, action in chosen:
            if args.only and name not in args.only:
                continue
            # The looks of the wait tell how the program stood at a first input that comes without a move before it.
            watch.take_rests()
            screen_watch.wait_still()
            p.hand.take()
            screen_watch.take()
            frame_watch.take()
            renderer_before, window_before = clock.read()
            said = action()
            time.sleep(args.settle)
            longest = watch.take()
            renderer_after, window_after = clock.read()
            delays, unshown, not_told = hand_to_screen(p.hand.take(), screen_watch.take(), watch.take_rests())
            frames, unchanged, untold = frame_watch.take()
            worst = max(worst, longest)
            worst_hand = max([worst_hand] + delays)
            # With no input timed, say whether no frame showed them or the bench could not tell which frame did.
            nothing = "none shown" if unshown or not not_told else "not told"
            hand = f"{max(delays):19.0f} ms {sorted(delays)[len(delays) // 2]:7.0f}" if delays else f"{nothing:>22} {'':7}"
            shown = f"{len(delays)}" + (f"+{unshown}" if unshown else "") + (f"?{not_told}" if not_told else "")
            print(f"{name:34} {longest:8.0f} ms {hand} {shown:>7} {1000 * (renderer_after - renderer_before):6.0f} ms "
                  f"{1000 * (window_after - window_before):4.0f} ms {frames:7} {unchanged:9}"
                  + (f" ({untold} not told apart)" if untold else ""))
            if said:
                print(said)
            if args.shots:
                subprocess.run(["import", "-window", "root", os.path.join(args.shots, name.replace(" ", "_") + ".png")],
                               env=env, check=False)
    finally:
        watch.stop()
        screen_watch.stop()
        frame_watch.stop()
        p.end()
    print(f"{'worst step after the first frame':34} {worst:8.0f} ms {worst_hand:19.0f} ms")


def wait_for_display(display, server):
    """Until the server started on `display` takes connections; it fails at once if the display is taken."""
    for _ in range(100):
        if server.poll() is not None:
            raise RuntimeError("the virtual screen could not start on " + display)
        if os.path.exists("/tmp/.X11-unix/X" + display.lstrip(":")):
            found = x11().XOpenDisplay(display.encode())
            if found:
                return
        time.sleep(0.05)
    raise RuntimeError("the virtual screen on " + display + " does not answer")


def main():
    # The watches' threads take their turns at the interpreter often: a look held back by another's turn (5 ms by
    # default) holds the server and the window's next frame as long.
    sys.setswitchinterval(0.0002)
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", default="build/linux/Ostralune")
    parser.add_argument("--bench", default="build/linux/bench/bench")
    parser.add_argument("--keep", help="build the library here and keep it; an existing one is used as it is")
    parser.add_argument("--empty", action="store_true", help="start with an empty library")
    parser.add_argument("--settle", type=float, default=3, help="seconds to watch after each step")
    parser.add_argument("--shots", help="a folder for a screenshot after each step")
    parser.add_argument("--instrument", help="an instrument's folder (or file) to load as the last step")
    parser.add_argument("--only", action="append", help="run only the step of this name; may be given again")
    parser.add_argument("--more", action="store_true",
                        help="also the shape libraries, a chord on the computer keyboard and a route added")
    parser.add_argument("--sound", action="store_true",
                        help="the program with its audio device, so that notes sound (under scripts/with-sound-server)")
    parser.add_argument("--renderer-threads", type=int,
                        help="the software renderer's threads (LP_NUM_THREADS), as on a machine without a graphics card")
    parser.add_argument("--scale", type=float,
                        help="the editor's scale, 0.7 to 1.6 (the program takes the largest that fits the screen)")
    parser.add_argument("--cores", help="the cores the program may run on, as taskset takes them (\"2,3\")")
    parser.add_argument("--display", help="the virtual screen's display (\":61\"); by default the first free one")
    parser.add_argument("--drops", nargs="?", const="also", choices=("also", "only"),
                        help="the sampler's drops and pads after the round (only: those steps alone)")
    parser.add_argument("--wave-first", nargs="?", const="also", choices=("also", "only"),
                        help="start the program again and open the wave browser first (also: after the full round)")
    args = parser.parse_args()
    if args.drops == "only" and args.wave_first:
        parser.error("--drops only runs the drops' steps alone, not the wave browser's")
    if args.instrument and os.path.isdir(args.instrument):
        found = sorted(name for name in os.listdir(args.instrument) if name.lower().endswith(".sfz"))
        if not found:
            parser.error("no .sfz file in " + args.instrument)
        args.instrument = os.path.join(args.instrument, found[0])
    args.instrument = args.instrument and os.path.abspath(args.instrument)

    library = args.keep or tempfile.mkdtemp(prefix="ui-stalls-")
    try:
        if not args.empty and not os.path.isdir(os.path.join(library, "Presets")):
            print("building the library ...", file=sys.stderr)
            build_library(library, args.bench)
        # A home of its own for each run: what a run leaves in its settings (the instrument it loaded) would be
        # loaded again by the next.
        home = tempfile.mkdtemp(prefix="ui-stalls-home-")
        args.screen = tempfile.mkdtemp(prefix="ui-stalls-screen-")
        # The first free display, or the one asked for, on a machine where displays are shared out.
        chosen = [args.display] if args.display else ["-displayfd", "1"]
        # Without the pointer's picture, which the server draws into the screen's pixels at each move of it wherever
        # the window has set a pointer shape: that is no frame of the window's.
        server = subprocess.Popen(["Xvfb"] + chosen + ["-nocursor", "-screen", "0", "2560x1440x24", "-nolisten", "tcp",
                                   "-fbdir", args.screen], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            if args.display:
                wait_for_display(args.display, server)
            else:
                args.display = ":" + server.stdout.readline().strip()
            if args.wave_first != "only":
                run(args, library, home)
            if args.wave_first:
                print("-- started again, the wave browser first")
                shutil.rmtree(home, ignore_errors=True)
                home = tempfile.mkdtemp(prefix="ui-stalls-home-")
                run(args, library, home, wave_first=True)
        finally:
            server.terminate()
            server.wait()
            shutil.rmtree(args.screen, ignore_errors=True)
            shutil.rmtree(home, ignore_errors=True)
    finally:
        if not args.keep:
            shutil.rmtree(library, ignore_errors=True)


if __name__ == "__main__":
    main()
