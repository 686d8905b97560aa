#!/usr/bin/env python3
"""One start of a Windows program under Wine, watched from outside on the X display.

Starts the command, then polls the display until a viewable top-level window with the given
title shows a frame that is not a single colour (the first painted frame), and reads the peak
resident memory (VmHWM) of the Wine process of the executable at that moment. Ends every Wine
process of the prefix afterwards (wineserver -k). Prints one line:

    <seconds from launch to first frame> <VmHWM KiB> <window width> <window height>

or, exiting with 1, why there is none: "crashed" (Wine's debugger came up), "exited" (the process
ended before it painted) or "timeout" (no frame in time).

    first_frame.py --title TITLE --exe NAME.exe [--poll-ms 5] [--timeout 60] [--verbose] \
        [--shot FRAME.ppm] -- wine NAME.exe

Needs DISPLAY (a private Xvfb, started with -br so that an unpainted window is black) and
WINEPREFIX in the environment. Uses libX11 through ctypes, so that a poll is a few requests on
an open connection instead of a new process per screenshot.
"""
import argparse
import ctypes
import ctypes.util
import os
import subprocess
import sys
import time

IS_VIEWABLE = 2
CRASH_DIALOG = "Program Error"  # what Wine's debugger shows for an unhandled exception
Z_PIXMAP = 2
RGB_PLANES = 0x00FFFFFF  # leaves the unused byte of a 32-bit pixel zero


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Display:
    """The few Xlib calls the watch needs."""

    def __init__(self):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x = self.x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                           ctypes.POINTER(XWindowAttributes)]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        # A window can vanish between two requests; such an error is no reason to stop watching.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._ignore = handler_type(lambda _display, _event: 0)
        x.XSetErrorHandler(self._ignore)
        self.dpy = x.XOpenDisplay(None)
        if not self.dpy:
            raise SystemExit("cannot open display " + os.environ.get("DISPLAY", "(unset)"))
        self.root = x.XDefaultRootWindow(self.dpy)
        self.screen_w = x.XDisplayWidth(self.dpy, 0)
        self.screen_h = x.XDisplayHeight(self.dpy, 0)

    def top_windows(self):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.dpy, self.root, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return []
        windows = [children[i] for i in range(count.value)]
        if children:
            self.x.XFree(children)
        return windows

    def named_windows(self):
        """The top-level windows that have a name, as (window, name) pairs."""
        pairs = ((w, self.name(w)) for w in self.top_windows())
        return [(w, name) for w, name in pairs if name]

    def name(self, window):
        text = ctypes.c_char_p()
        if not self.x.XFetchName(self.dpy, window, ctypes.byref(text)) or not text.value:
            return None
        value = text.value.decode("latin-1")
        self.x.XFree(text)
        return value

    def attributes(self, window):
        attrs = XWindowAttributes()
        if not self.x.XGetWindowAttributes(self.dpy, window, ctypes.byref(attrs)):
            return None
        return attrs

    def painted(self, window, attrs):
        """The window's on-screen pixels (rows, width, height, bytes per pixel) when they hold
        more than one colour, else None."""
        left, top = max(attrs.x, 0), max(attrs.y, 0)
        right = min(attrs.x + attrs.width, self.screen_w)
        bottom = min(attrs.y + attrs.height, self.screen_h)
        if right <= left or bottom <= top:
            return None
        image = self.x.XGetImage(self.dpy, window, left - attrs.x, top - attrs.y, right - left,
                                 bottom - top, RGB_PLANES, Z_PIXMAP)
        if not image:
            return None
        try:
            img = image.contents
            pixel = img.bits_per_pixel // 8
            row_bytes = img.width * pixel
            data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
            uniform_row = data[:pixel] * img.width
            rows = [data[r * img.bytes_per_line:r * img.bytes_per_line + row_bytes]
                    for r in range(img.height)]
            if all(row == uniform_row for row in rows):
                return None
            return rows, img.width, img.height, pixel
        finally:
            self.x.XDestroyImage(image)


def ppm(rows, width, height, pixel):
    """A binary PPM of 32-bit little-endian (B, G, R, unused) rows, the layout of a 24-bit
    Xvfb screen."""
    out = bytearray(f"P6 {width} {height} 255\n".encode())
    for row in rows:
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::pixel], row[1::pixel], row[0::pixel]
        out += rgb
    return bytes(out)


def wine_process(exe, prefix):
    """Pid of the Wine process running exe in this prefix (its argv[0] is the exe's path)."""
    want = exe.lower()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                argv0 = f.read().split(b"\0")[0].decode("utf-8", "replace").strip().lower()
            if argv0.replace("\\", "/").rsplit("/", 1)[-1] != want:
                continue
            with open(f"/proc/{entry}/environ", "rb") as f:
                if f"WINEPREFIX={prefix}".encode() not in f.read().split(b"\0"):
                    continue
            return int(entry)
        except OSError:
            continue
    return None


def peak_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def watch(display, command, title, exe, prefix, poll, deadline, verbose, shot):
    """Polls until the first painted frame: (seconds from launch, VmHWM KiB, width, height), or
    a word saying why there is none: "crashed", "exited" or "timeout"."""
    launched = time.monotonic()
    viewable_at = None
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pid, peak = None, None
    try:
        while time.monotonic() - launched < deadline:
            if pid is None:
                pid = wine_process(exe, prefix)
            elif not os.path.exists(f"/proc/{pid}"):
                return "exited"
            if pid is not None:
                peak = peak_kib(pid) or peak
            windows = display.named_windows()
            if any(name == CRASH_DIALOG for _, name in windows):
                return "crashed"
            # Every window of the title each time: a program may make one, hide it and show
            # another.
            for window in (w for w, name in windows if name == title):
                attrs = display.attributes(window)
                if attrs is None or attrs.map_state != IS_VIEWABLE:
                    continue
                if viewable_at is None:
                    viewable_at = time.monotonic() - launched
                frame = display.painted(window, attrs)
                if frame is not None:
                    seen = time.monotonic() - launched
                    if verbose:
                        print(f"pid {pid}: window 0x{window:x} viewable at {viewable_at:.3f} s, "
                              f"painted at {seen:.3f} s", file=sys.stderr)
                    if pid is not None:
                        peak = peak_kib(pid) or peak
                    if shot:
                        with open(shot, "wb") as f:
                            f.write(ppm(*frame))
                    return seen, peak, attrs.width, attrs.height
            time.sleep(poll)
        return "timeout"
    finally:
        subprocess.run(["wineserver", "-k"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--title", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--poll-ms", type=float, default=5)
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--verbose", action="store_true", help="when the window was mapped")
    parser.add_argument("--shot", help="PPM file for the frame that counted as the first")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    prefix = os.environ.get("WINEPREFIX")
    if not prefix:
        raise SystemExit("WINEPREFIX must name the private prefix")
    display = Display()
    result = watch(display, args.command, args.title, args.exe, prefix, args.poll_ms / 1000,
                   args.timeout, args.verbose, args.shot)
    if isinstance(result, str):
        print(result)
        return 1
    seen, peak, width, height = result
    print(f"{seen:.3f} {peak if peak is not None else 0} {width} {height}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
