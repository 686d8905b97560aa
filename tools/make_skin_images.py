#!/usr/bin/python3
"""Draws every picture of the installer's skin into a skin folder.

    /usr/bin/python3 tools/make_skin_images.py skin

Needs Debian's python3-pil (hence the interpreter path: a private Python may lack PIL). The
output is committed, so a build never runs this; run it again after changing a picture here.

Everything is drawn at four times the target size and scaled down, which gives smooth edges
without an anti-aliasing rasteriser. Sizes follow the layouts that use the pictures:

  skin/backgroud_nologo.png   650x371  start page background (the compact window height)
  skin/logo_left_top.png      650x200  transparent header laid over the pages: brand mark, shapes
  skin/logo.png               80x80    product logo on the start page
  skin/button_min.png         80x20    four 20x20 states side by side: normal, hot, pushed, disabled
  skin/button_close.png       80x20    same layout
  skin/checkbox_*.png         16x16    normal, hot (_h), pushed (_p), selected
  skin/Combo_nor.png          300x28   language box; hot state stored as combo_over.png
  skin/btn_browse.png         110x28
  skin/bg_setting.png         650x200  licence panel; bg_bottom.png the settings panel
  skin/bkprogress.png         650x6    track of the progress bar (round ends: corner 3,0,3,0)
  skin/bar.png                160x6    highlight swept over the filled part of the bar
  skin/bg_message.png         448x184  message box, nine-sliced with corner 10,10,10,90
  skin/message_warn.png       20x20
  skin/btn_yes.png, btn_no.png 120x36  pills (corner 18,0,18,0 keeps the ends round)
  skin/waiting.png            320x320  launch animation card
  skin/logo_running.png       64x64
  skin/gif/bg00..bg20.png     320x320  transparent overlays: a spinner ring centred at (160,132)
                                       around logo_running placed at 128,100,192,164
  skin/anima/1..3.png         650x300  banner slides; the top 92 rows stay calm for the caption
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

S = 4  # supersampling factor
THEME = (0x83, 0x72, 0xFF)
THEME_DARK = (0x6A, 0x57, 0xF0)
THEME_LIGHT = (0xA3, 0x96, 0xFF)
INK = (0x33, 0x33, 0x33)
GREY = (0x99, 0x99, 0xA6)
LINE = (0xDC, 0xDA, 0xE6)
CORAL = (0xFF, 0x5E, 0x6C)
TEAL = (0x2E, 0xC4, 0xB6)
AMBER = (0xFF, 0xB8, 0x4D)
WHITE = (255, 255, 255)


def rgba(c, a=255):
    return tuple(c[:3]) + (a,)


class Canvas:
    """An RGBA picture drawn in target-pixel coordinates at S times the resolution."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * S, h * S), fill)

    def layer(self):
        return Canvas(self.w, self.h)

    def draw(self):
        return ImageDraw.Draw(self.img)

    @staticmethod
    def box(x0, y0, x1, y1):
        return [round(x0 * S), round(y0 * S), round(x1 * S) - 1, round(y1 * S) - 1]

    def rrect(self, x0, y0, x1, y1, r, fill=None, outline=None, width=1):
        self.over(lambda d: d.rounded_rectangle(self.box(x0, y0, x1, y1), radius=r * S, fill=fill,
                                                outline=outline, width=round(width * S)))

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=None, width=1):
        self.over(lambda d: d.ellipse(self.box(x0, y0, x1, y1), fill=fill, outline=outline,
                                      width=round(width * S)))

    def circle(self, cx, cy, r, **kw):
        self.ellipse(cx - r, cy - r, cx + r, cy + r, **kw)

    def line(self, points, fill, width, round_caps=True):
        pts = [(x * S, y * S) for x, y in points]
        def paint(d):
            d.line(pts, fill=fill, width=round(width * S), joint="curve")
            if round_caps:
                r = width * S / 2
                for x, y in (pts[0], pts[-1]):
                    d.ellipse([x - r, y - r, x + r, y + r], fill=fill)
        self.over(paint)

    def polygon(self, points, fill):
        self.over(lambda d: d.polygon([(x * S, y * S) for x, y in points], fill=fill))

    def arc(self, cx, cy, r, start, end, fill, width):
        """Arc with round caps; angles in degrees, clockwise from three o'clock."""
        b = [(cx - r) * S, (cy - r) * S, (cx + r) * S, (cy + r) * S]
        def paint(d):
            d.arc(b, start, end, fill=fill, width=round(width * S))
            rr = width * S / 2
            for a in (start, end):
                t = math.radians(a)
                x = (cx + (r - width / 2) * math.cos(t)) * S
                y = (cy + (r - width / 2) * math.sin(t)) * S
                d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=fill)
        self.over(paint)

    def over(self, paint):
        """Paints on a separate layer and composites it, so translucent fills blend instead
        of replacing what is below."""
        top = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        paint(ImageDraw.Draw(top))
        self.img = Image.alpha_composite(self.img, top)

    def paste(self, other, x, y):
        top = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        top.paste(other.img, (round(x * S), round(y * S)))
        self.img = Image.alpha_composite(self.img, top)

    def shadow(self, x0, y0, x1, y1, r, blur, alpha, dy=0):
        top = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        ImageDraw.Draw(top).rounded_rectangle(self.box(x0, y0 + dy, x1, y1 + dy), radius=r * S,
                                              fill=(40, 30, 90, alpha))
        self.img = Image.alpha_composite(self.img, top.filter(ImageFilter.GaussianBlur(blur * S)))

    def vgradient(self, x0, y0, x1, y1, top, bottom, mask=None):
        """Vertical gradient from colour `top` to `bottom` (RGBA), optionally clipped by `mask`."""
        h = max(1, round((y1 - y0) * S))
        grad = Image.new("RGBA", (1, h))
        for i in range(h):
            t = i / max(1, h - 1)
            grad.putpixel((0, i), tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
        grad = grad.resize((round((x1 - x0) * S), h))
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        layer.paste(grad, (round(x0 * S), round(y0 * S)))
        if mask is not None:
            layer.putalpha(Image.composite(layer.getchannel("A"), Image.new("L", layer.size, 0),
                                           mask))
        self.img = Image.alpha_composite(self.img, layer)

    def rrect_mask(self, x0, y0, x1, y1, r):
        m = Image.new("L", self.img.size, 0)
        ImageDraw.Draw(m).rounded_rectangle(self.box(x0, y0, x1, y1), radius=r * S, fill=255)
        return m

    def result(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def hstrip(states):
    """Joins equally sized state pictures left to right."""
    w, h = states[0].size
    out = Image.new("RGBA", (w * len(states), h), (0, 0, 0, 0))
    for i, s in enumerate(states):
        out.paste(s, (i * w, 0))
    return out


# ---- product mark -------------------------------------------------------------------------

def product_logo(n):
    """Rounded square in the theme gradient with a white screen and a coral record dot."""
    c = Canvas(n, n)
    k = n / 80.0
    mask = c.rrect_mask(0, 0, n, n, 20 * k)
    c.vgradient(0, 0, n, n, rgba(THEME_LIGHT), rgba(THEME_DARK), mask)
    c.rrect(18 * k, 22 * k, 62 * k, 51 * k, 5 * k, outline=WHITE, width=4 * k)
    c.line([(33 * k, 59 * k), (47 * k, 59 * k)], WHITE, 4 * k)
    c.line([(40 * k, 51 * k), (40 * k, 58 * k)], WHITE, 4 * k)
    c.circle(40 * k, 36.5 * k, 7 * k, fill=rgba(CORAL))
    return c.result()


# ---- main window --------------------------------------------------------------------------

def background_nologo():
    c = Canvas(650, 371, rgba(WHITE))
    c.vgradient(0, 0, 650, 260, (0xF1, 0xEE, 0xFF, 255), (0xFF, 0xFF, 0xFF, 255))
    c.circle(70, 330, 150, fill=rgba(THEME, 8))
    c.circle(600, 250, 90, fill=rgba(THEME, 7))
    return c.result()


def logo_left_top():
    c = Canvas(650, 200)
    c.circle(610, -30, 150, fill=rgba(THEME, 20))
    c.circle(500, 10, 56, fill=rgba(THEME, 14))
    c.circle(-20, 110, 70, fill=rgba(THEME, 10))  # stays inside the picture: no cut edge
    mark = Canvas(24, 24)
    mark.img = product_logo(24 * S)
    c.paste(mark, 16, 16)
    return c.result()


def window_button(glyph, hot_fill, pushed_fill, hot_ink):
    states = []
    for fill, ink in ((None, GREY), (hot_fill, hot_ink), (pushed_fill, hot_ink), (None, LINE)):
        c = Canvas(20, 20)
        if fill is not None:
            c.rrect(0, 0, 20, 20, 4, fill=rgba(fill))
        glyph(c, rgba(ink))
        states.append(c.result())
    return hstrip(states)


def glyph_min(c, ink):
    c.line([(5.5, 10), (14.5, 10)], ink, 1.6)


def glyph_close(c, ink):
    c.line([(6, 6), (14, 14)], ink, 1.6)
    c.line([(14, 6), (6, 14)], ink, 1.6)


def checkbox(kind):
    c = Canvas(16, 16)
    if kind == "selected":
        c.rrect(0, 0, 16, 16, 3.5, fill=rgba(THEME))
        c.line([(4, 8.2), (7, 11), (12, 5.2)], WHITE, 1.8)
    else:
        fill = {"normal": WHITE, "hot": WHITE, "pushed": (0xEC, 0xE9, 0xFF)}[kind]
        edge = LINE if kind == "normal" else THEME
        c.rrect(0, 0, 16, 16, 3.5, fill=rgba(fill), outline=rgba(edge), width=1.2)
    return c.result()


def combo(hot):
    c = Canvas(300, 28)
    c.rrect(0, 0, 300, 28, 4, fill=rgba(WHITE), outline=rgba(THEME if hot else LINE), width=1)
    ink = rgba(THEME if hot else GREY)
    c.line([(280, 12), (284, 16), (288, 12)], ink, 1.5)
    return c.result()


def btn_browse():
    c = Canvas(110, 28)
    c.rrect(0, 0, 110, 28, 4, fill=rgba(WHITE), outline=rgba(THEME), width=1)
    return c.result()


def panel(fill, edge):
    c = Canvas(650, 200, rgba(fill))
    c.rrect(0, 0, 650, 1, 0, fill=rgba(edge))
    return c.result()


def progress_track():
    c = Canvas(650, 6)
    c.rrect(0, 0, 650, 6, 3, fill=(0xEC, 0xEA, 0xF6, 255))
    return c.result()


def progress_sweep():
    img = Image.new("RGBA", (160, 6))
    for x in range(160):
        a = round(150 * math.sin(math.pi * (x + 0.5) / 160) ** 2)
        for y in range(6):
            img.putpixel((x, y), (255, 255, 255, a))
    return img


# ---- message box --------------------------------------------------------------------------

def bg_message():
    c = Canvas(448, 184)
    c.rrect(0, 0, 448, 184, 10, fill=rgba(WHITE))
    c.vgradient(0, 104, 448, 184, (0xF6, 0xF5, 0xFB, 255), (0xF6, 0xF5, 0xFB, 255),
                c.rrect_mask(0, 0, 448, 184, 10))
    c.rrect(0, 104, 448, 105, 0, fill=(0xEC, 0xEA, 0xF4, 255))
    c.rrect(0, 0, 448, 184, 10, outline=(0xE0, 0xDD, 0xEE, 255), width=1)
    return c.result()


def message_warn():
    c = Canvas(20, 20)
    c.circle(10, 10, 10, fill=rgba(THEME))
    c.line([(10, 5.5), (10, 11)], WHITE, 2.2)
    c.circle(10, 14.4, 1.3, fill=WHITE)
    return c.result()


def pill(primary):
    c = Canvas(120, 36)
    if primary:
        c.rrect(0, 0, 120, 36, 18, fill=rgba(THEME))
    else:
        c.rrect(0, 0, 120, 36, 18, fill=rgba(WHITE), outline=(0xD5, 0xD2, 0xE5, 255), width=1)
    return c.result()


# ---- launch animation ---------------------------------------------------------------------

RING_CX, RING_CY, RING_R = 160, 132, 58


def waiting():
    c = Canvas(320, 320)
    c.shadow(12, 12, 308, 308, 18, 5, 60, dy=2)
    mask = c.rrect_mask(10, 10, 310, 310, 18)
    c.vgradient(10, 10, 310, 310, (0xF3, 0xF0, 0xFF, 255), (0xFF, 0xFF, 0xFF, 255), mask)
    c.circle(RING_CX, RING_CY, RING_R, outline=rgba(THEME, 36), width=5)
    return c.result()


def spinner_frame(i, count=21):
    c = Canvas(320, 320)
    start = -90 + i * 360.0 / count
    sweep = 70 + 50 * math.sin(math.pi * i / count)  # breathes once per turn
    c.arc(RING_CX, RING_CY, RING_R, start, start + sweep, rgba(THEME), 5)
    return c.result()


# ---- banner slides ------------------------------------------------------------------------

def slide_base():
    c = Canvas(650, 300)
    c.vgradient(0, 0, 650, 300, (0xF5, 0xF3, 0xFF, 255), (0xFF, 0xFF, 0xFF, 255))
    c.circle(40, 270, 90, fill=rgba(THEME, 10))
    c.circle(620, 110, 70, fill=rgba(THEME, 10))
    return c


def fake_window_content(c, x0, y0, x1, y1):
    """Grey blocks that read as an application window at a glance."""
    c.rrect(x0, y0, x1, y0 + 12, 0, fill=(0xEF, 0xED, 0xF7, 255))
    for k, col in enumerate((CORAL, AMBER, TEAL)):
        c.circle(x0 + 8 + k * 8, y0 + 6, 2.2, fill=rgba(col))
    c.rrect(x0 + 8, y0 + 20, x0 + 60, y1 - 8, 3, fill=(0xF1, 0xF0, 0xF6, 255))
    for k in range(4):
        y = y0 + 22 + k * 14
        if y + 6 < y1 - 8:
            c.rrect(x0 + 70, y, x1 - 10 - (k % 2) * 40, y + 6, 3, fill=(0xE9, 0xE7, 0xF2, 255))


def slide_record():
    c = slide_base()
    x0, y0, x1, y1 = 205, 104, 445, 246
    c.shadow(x0, y0, x1, y1, 10, 6, 50, dy=4)
    c.rrect(x0, y0, x1, y1, 10, fill=(0x2E, 0x2A, 0x45, 255))
    sx0, sy0, sx1, sy1 = x0 + 8, y0 + 8, x1 - 8, y1 - 8
    c.rrect(sx0, sy0, sx1, sy1, 4, fill=rgba(WHITE))
    fake_window_content(c, sx0, sy0, sx1, sy1)
    c.rrect(310, 246, 340, 262, 0, fill=(0x2E, 0x2A, 0x45, 255))
    c.rrect(285, 260, 365, 266, 3, fill=(0x2E, 0x2A, 0x45, 255))
    # dashed capture frame with corner handles
    fx0, fy0, fx1, fy1 = 262, 136, 418, 222
    c.rrect(fx0, fy0, fx1, fy1, 0, fill=rgba(THEME, 28))
    for x in range(fx0, fx1, 10):
        c.line([(x, fy0), (min(x + 5, fx1), fy0)], rgba(THEME), 1.5, False)
        c.line([(x, fy1), (min(x + 5, fx1), fy1)], rgba(THEME), 1.5, False)
    for y in range(fy0, fy1, 10):
        c.line([(fx0, y), (fx0, min(y + 5, fy1))], rgba(THEME), 1.5, False)
        c.line([(fx1, y), (fx1, min(y + 5, fy1))], rgba(THEME), 1.5, False)
    for hx, hy in ((fx0, fy0), (fx1, fy0), (fx0, fy1), (fx1, fy1)):
        c.rrect(hx - 3.5, hy - 3.5, hx + 3.5, hy + 3.5, 1.5, fill=rgba(WHITE), outline=rgba(THEME),
                width=1.5)
    # recording badge
    c.shadow(445, 118, 505, 142, 12, 3, 50, dy=2)
    c.rrect(445, 118, 505, 142, 12, fill=rgba(WHITE))
    c.circle(459, 130, 5, fill=rgba(CORAL))
    c.rrect(470, 127, 496, 133, 3, fill=(0xD9, 0xD6, 0xE8, 255))
    return c.result()


def slide_edit():
    c = slide_base()
    x0, y0, x1, y1 = 170, 100, 480, 262
    c.shadow(x0, y0, x1, y1, 12, 6, 45, dy=4)
    c.rrect(x0, y0, x1, y1, 12, fill=rgba(WHITE))
    # preview with play button
    c.rrect(x0 + 14, y0 + 14, x0 + 150, y0 + 88, 6, fill=(0x3A, 0x33, 0x66, 255))
    c.vgradient(x0 + 14, y0 + 50, x0 + 150, y0 + 88, rgba(THEME, 0), rgba(THEME, 150),
                c.rrect_mask(x0 + 14, y0 + 14, x0 + 150, y0 + 88, 6))
    c.circle(x0 + 82, y0 + 51, 14, fill=rgba(WHITE, 235))
    c.polygon([(x0 + 78, y0 + 44), (x0 + 78, y0 + 58), (x0 + 89, y0 + 51)], rgba(THEME))
    # tools column
    for k, col in enumerate((THEME, CORAL, TEAL)):
        yy = y0 + 18 + k * 24
        c.rrect(x0 + 164, yy, x0 + 182, yy + 18, 5, fill=rgba(col, 40))
        c.circle(x0 + 173, yy + 9, 4, fill=rgba(col))
        c.rrect(x0 + 190, yy + 6, x1 - 20 - k * 30, yy + 12, 3, fill=(0xEC, 0xEA, 0xF4, 255))
    # timeline
    ty = y0 + 102
    tracks = [((0, 90), (96, 200), THEME), ((20, 130), (140, 250), TEAL), ((0, 60), (70, 170), AMBER)]
    for k, (a, b, col) in enumerate(tracks):
        yy = ty + k * 16
        for s, e in (a, b):
            c.rrect(x0 + 14 + s, yy, x0 + 14 + e, yy + 11, 4, fill=rgba(col, 210))
    px = x0 + 14 + 118
    c.line([(px, ty - 8), (px, ty + 46)], rgba(CORAL), 2, False)
    c.polygon([(px - 6, ty - 12), (px + 6, ty - 12), (px, ty - 5)], rgba(CORAL))
    # scissors badge
    c.shadow(452, 208, 492, 248, 20, 3, 50, dy=2)
    c.circle(472, 228, 20, fill=rgba(THEME))
    c.circle(466, 236, 4, outline=WHITE, width=2)
    c.circle(478, 236, 4, outline=WHITE, width=2)
    c.line([(468, 232.5), (479, 218)], WHITE, 2)
    c.line([(476, 232.5), (465, 218)], WHITE, 2)
    return c.result()


def document(c, x, y, col):
    w, h = 62, 78
    c.shadow(x, y, x + w, y + h, 8, 4, 40, dy=3)
    c.polygon([(x, y + 8), (x + 8, y), (x + w - 18, y), (x + w, y + 18), (x + w, y + h - 8),
               (x + w - 8, y + h), (x + 8, y + h), (x, y + h - 8)], rgba(WHITE))
    c.polygon([(x + w - 18, y), (x + w - 18, y + 18), (x + w, y + 18)], (0xE4, 0xE1, 0xF2, 255))
    c.rrect(x + 10, y + 28, x + 52, y + 56, 5, fill=rgba(col))
    c.polygon([(x + 27, y + 35), (x + 27, y + 49), (x + 38, y + 42)], rgba(WHITE))
    c.rrect(x + 10, y + 63, x + 44, y + 68, 2.5, fill=(0xE4, 0xE1, 0xF2, 255))


def slide_share():
    c = slide_base()
    document(c, 170, 150, THEME)
    document(c, 250, 126, TEAL)
    document(c, 330, 150, AMBER)
    # cloud with upload arrow
    cx, cy = 474, 170
    c.shadow(cx - 44, cy - 10, cx + 44, cy + 30, 20, 5, 45, dy=3)
    for ox, oy, r in ((-24, 8, 22), (0, -8, 30), (26, 6, 22)):
        c.circle(cx + ox, cy + oy, r, fill=rgba(THEME))
    c.rrect(cx - 46, cy + 8, cx + 48, cy + 30, 11, fill=rgba(THEME))
    c.line([(cx, cy + 20), (cx, cy - 8)], WHITE, 4)
    c.line([(cx - 10, cy + 2), (cx, cy - 9), (cx + 10, cy + 2)], WHITE, 4)
    # transfer dots between the files and the cloud
    for k in range(3):
        c.circle(404 + k * 9, 190, 2.2, fill=rgba(THEME, 90 + 60 * k))
    return c.result()


# ---- driver -------------------------------------------------------------------------------

def pictures():
    pics = {
        "skin/backgroud_nologo.png": background_nologo,
        "skin/logo_left_top.png": logo_left_top,
        "skin/logo.png": lambda: product_logo(80),
        "skin/button_min.png": lambda: window_button(glyph_min, (0xEE, 0xEB, 0xFF),
                                                        (0xDC, 0xD6, 0xFF), THEME),
        "skin/button_close.png": lambda: window_button(glyph_close, (0xF4, 0x5B, 0x69),
                                                          (0xDC, 0x45, 0x54), WHITE),
        "skin/checkbox_normal.png": lambda: checkbox("normal"),
        "skin/checkbox_h.png": lambda: checkbox("hot"),
        "skin/checkbox_p.png": lambda: checkbox("pushed"),
        "skin/checkbox_selected.png": lambda: checkbox("selected"),
        "skin/Combo_nor.png": lambda: combo(False),
        "skin/combo_over.png": lambda: combo(True),
        "skin/btn_browse.png": btn_browse,
        "skin/bg_setting.png": lambda: panel((0xFA, 0xFA, 0xFD), (0xEC, 0xEA, 0xF4)),
        "skin/bg_bottom.png": lambda: panel((0xF7, 0xF6, 0xFC), (0xE9, 0xE6, 0xF7)),
        "skin/bkprogress.png": progress_track,
        "skin/bar.png": progress_sweep,
        "skin/bg_message.png": bg_message,
        "skin/message_warn.png": message_warn,
        "skin/btn_yes.png": lambda: pill(True),
        "skin/btn_no.png": lambda: pill(False),
        "skin/waiting.png": waiting,
        "skin/logo_running.png": lambda: product_logo(64),
        "skin/anima/1.png": slide_record,
        "skin/anima/2.png": slide_edit,
        "skin/anima/3.png": slide_share,
    }
    for i in range(21):
        pics["skin/gif/bg%02d.png" % i] = lambda i=i: spinner_frame(i)
    return pics


def main(root):
    for name, make in pictures().items():
        path = os.path.join(root, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        make().save(path, optimize=True)
        print(name)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_skin_images.py SKIN_FOLDER")
    main(sys.argv[1])
