#!/usr/bin/env python3
# Draws the plugin's icons (.ico) and a 4x contact sheet (preview.png) into this folder.
# Standard library only and byte-for-byte deterministic; rerun with: python3 res/draw_pictures.py
import math
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
SS = 8  # samples per pixel along each axis; 64 coverage levels are plenty for 1-px edges


def hexcol(h):
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16))


# Palette.
BOARD_EDGE, BOARD = hexcol("5c3a17"), hexcol("c08a4e")
CLIP_EDGE, CLIP, CLIP_HI = hexcol("3a3f46"), hexcol("a7aeb7"), hexcol("dfe4ea")
PAPER_EDGE, PAPER, INK = hexcol("8c8c8c"), hexcol("ffffff"), hexcol("3a3a3a")
GLOBE_EDGE, GLOBE, GLOBE_LINE = hexcol("123f7a"), hexcol("2f7fdc"), hexcol("d4ebff")
TICK_EDGE, TICK = hexcol("1c5a12"), hexcol("3fb52a")
CROSS_EDGE, CROSS = hexcol("6e0f0f"), hexcol("e03131")
FOLDER_EDGE, FOLDER_BACK, FOLDER_FRONT = hexcol("7d5a08"), hexcol("d9a521"), hexcol("f7cf4f")
PLAY_EDGE, PLAY_BG, PLAY = hexcol("1e1e1e"), hexcol("4a4a4a"), hexcol("ffffff")


class Canvas:
    """A supersampled RGBA picture; coordinates are in output pixels, (0, 0) the top-left corner."""

    def __init__(self, size):
        self.size, self.w = size, size * SS
        self.px = [(0, 0, 0, 0)] * (self.w * self.w)  # each sample empty or opaque: edges come from averaging

    def fill(self, contours, color):
        """Fills polygons in an opaque colour by the even-odd rule, so an inner contour cuts a hole."""
        src = color + (1,)
        edges = [(p, q) for c in contours for p, q in zip(c, c[1:] + c[:1]) if p[1] != q[1]]
        ys = [y for c in contours for _, y in c]
        j0, j1 = max(0, math.floor(min(ys) * SS)), min(self.w, math.ceil(max(ys) * SS))
        for j in range(j0, j1):
            y = (j + 0.5) / SS
            xs = sorted(x0 + (y - y0) * (x1 - x0) / (y1 - y0)
                        for (x0, y0), (x1, y1) in edges if (y0 <= y) != (y1 <= y))
            for xa, xb in zip(xs[0::2], xs[1::2]):
                i0 = max(0, math.ceil(xa * SS - 0.5))
                i1 = min(self.w, math.ceil(xb * SS - 0.5))
                if i1 <= i0:
                    continue
                self.px[j * self.w + i0:j * self.w + i1] = [src] * (i1 - i0)

    def pixels(self):
        """Box-filters down to size x size straight RGBA tuples, rows top first."""
        out, n, w = [], SS * SS, self.w
        for y in range(self.size):
            for x in range(self.size):
                acc = [0, 0, 0, 0]
                for j in range(y * SS, y * SS + SS):
                    for p in self.px[j * w + x * SS:j * w + x * SS + SS]:
                        for k in range(4):
                            acc[k] += p[k]
                ai = (acc[3] * 255 + n // 2) // n
                if ai == 0:
                    out.append((0, 0, 0, 0))  # keep fully clear pixels all-zero for the AND mask
                else:
                    out.append(tuple((2 * v + acc[3]) // (2 * acc[3]) for v in acc[:3]) + (ai,))
        return out


# Shapes: each returns a list of contours for Canvas.fill.
def rect(x0, y0, x1, y1):
    return [[(x0, y0), (x1, y0), (x1, y1), (x0, y1)]]


def arc(cx, cy, rx, ry, a0, a1, steps):
    return [(cx + rx * math.cos(a0 + (a1 - a0) * t / steps),
             cy + ry * math.sin(a0 + (a1 - a0) * t / steps)) for t in range(steps + 1)]


def rrect(x0, y0, x1, y1, r):
    r = max(0.0, min(r, (x1 - x0) / 2, (y1 - y0) / 2))
    if r == 0:
        return rect(x0, y0, x1, y1)
    h = math.pi / 2
    return [arc(x1 - r, y0 + r, r, r, -h, 0, 12) + arc(x1 - r, y1 - r, r, r, 0, h, 12)
            + arc(x0 + r, y1 - r, r, r, h, 2 * h, 12) + arc(x0 + r, y0 + r, r, r, 2 * h, 3 * h, 12)]


def ellipse(cx, cy, rx, ry):
    return [arc(cx, cy, rx, ry, 0, 2 * math.pi, 96)[:-1]]


def line(x0, y0, x1, y1, width):
    """A stroke with round caps; overlapping strokes of one colour join cleanly."""
    ang, r = math.atan2(y1 - y0, x1 - x0), width / 2
    h = math.pi / 2
    return [arc(x1, y1, r, r, ang - h, ang + h, 16) + arc(x0, y0, r, r, ang + h, ang + 3 * h, 16)]


def inset(poly, d):
    """Moves each edge of a convex, clockwise-on-screen polygon inward by d."""
    lines, n = [], len(poly)
    for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
        ln = math.hypot(x1 - x0, y1 - y0)
        nx, ny = -(y1 - y0) / ln * d, (x1 - x0) / ln * d
        lines.append(((x0 + nx, y0 + ny), (x1 - x0, y1 - y0)))
    out = []
    for i in range(n):
        (p, u), (q, v) = lines[i - 1], lines[i]
        t = ((q[0] - p[0]) * v[1] - (q[1] - p[1]) * v[0]) / (u[0] * v[1] - u[1] * v[0])
        out.append((p[0] + u[0] * t, p[1] + u[1] * t))
    return out


def outlined(c, edge, fill, outer, inner):
    """Outer shapes in the edge colour, then inner ones over them: one outline around their union."""
    for s in outer:
        c.fill(s, edge)
    for s in inner:
        c.fill(s, fill)


def snap(v):
    return math.floor(v + 0.5)


# Pictures. Each is laid out on the 16-px grid (24-px for start/stop) and snapped per size.
def clipboard(c):
    n = c.size
    k = n / 16
    s = lambda v: snap(v * k)  # noqa: E731
    e = 1 if n < 48 else 2  # outline width
    bx0, by0, bx1, by1 = s(2), s(2), s(14), n
    outlined(c, BOARD_EDGE, BOARD, [rrect(bx0, by0, bx1, by1, 1.5 * k)],
             [rrect(bx0 + e, by0 + e, bx1 - e, by1 - e, 1.5 * k - e)])
    m = e + max(1, s(0.75))
    px0, py0, px1, py1 = bx0 + m, s(4), bx1 - m, by1 - m
    if n >= 32:
        outlined(c, PAPER_EDGE, PAPER, [rect(px0, py0, px1, py1)], [rect(px0 + 1, py0 + 1, px1 - 1, py1 - 1)])
    else:
        c.fill(rect(px0, py0, px1, py1), PAPER)
    # Text lines below the clip: thin at 16 px so three fit, thicker and more of them above.
    t = 1 if n < 32 else 2
    pitch = 2 if n < 24 else 3 if n < 32 else 4 if n < 48 else 5
    x0, x1 = px0 + max(1, s(0.75)), px1 - max(1, s(0.75))
    y, bottom, rows = s(5) + max(2, s(1.5)), py1 - max(2, s(1)), []
    while y + t <= bottom:
        rows.append(y)
        y += pitch
    for i, y in enumerate(rows):
        end = x1 if i < len(rows) - 1 or len(rows) < 2 else x0 + snap((x1 - x0) * 0.6)
        c.fill(rect(x0, y, end, y + t), INK)
    # Metal clip: a wide jaw over the board's top edge and a rounded knob above it.
    jaw = (s(4.5), s(2), s(11.5), s(5))
    knob = (s(6), 0, s(10), s(4))
    outlined(c, CLIP_EDGE, CLIP, [rrect(*jaw, 0.75 * k), rrect(*knob, 1.5 * k)],
             [rrect(jaw[0] + e, jaw[1] + e, jaw[2] - e, jaw[3] - e, 0.75 * k - e),
              rrect(knob[0] + e, knob[1] + e, knob[2] - e, knob[3] - e, 1.5 * k - e)])
    if n >= 24:  # a highlight along the jaw and a hole in the knob once there is room for them
        c.fill(rect(jaw[0] + e + 1, jaw[1] + e, jaw[2] - e - 1, jaw[1] + e + 1), CLIP_HI)
        hr = max(1.0, k * 0.75)
        c.fill(ellipse(n / 2, knob[1] + e + hr + max(0.5, k * 0.25), hr, hr), CLIP_EDGE)


def draw_normal(c):
    clipboard(c)


def draw_url(c):
    clipboard(c)
    n = c.size
    # Odd, so the middle row and column are whole pixels; at 16 px it needs the extra room to read as a globe.
    d = 11 if n < 24 else 2 * int(4 * n / 16) + 1
    r, cx = d / 2, n - d / 2
    e = 1 if n < 48 else 2
    outlined(c, GLOBE_EDGE, GLOBE, [ellipse(cx, cx, r, r)], [ellipse(cx, cx, r - e, r - e)])
    ri = r - e
    c.fill(rect(cx - ri, cx - 0.5, cx + ri, cx + 0.5), GLOBE_LINE)  # equator
    c.fill(rect(cx - 0.5, cx - ri, cx + 0.5, cx + ri), GLOBE_LINE)  # prime meridian
    if n < 24:  # too small for curves to stay crisp: a pixel-drawn oval meridian
        c.fill(rect(cx - 1.5, cx - 3.5, cx + 1.5, cx - 2.5) + rect(cx - 1.5, cx + 2.5, cx + 1.5, cx + 3.5)
               + rect(cx - 2.5, cx - 2.5, cx - 1.5, cx + 2.5) + rect(cx + 1.5, cx - 2.5, cx + 2.5, cx + 2.5),
               GLOBE_LINE)
        return
    mx = snap(ri * 0.6) + 0.5
    c.fill(ellipse(cx, cx, mx, ri) + ellipse(cx, cx, mx - 1, ri - 1), GLOBE_LINE)  # outer meridians
    if n >= 32:  # two parallels
        for dy in (-ri * 0.5, ri * 0.5):
            half = math.sqrt(ri * ri - dy * dy)
            y = snap(cx + dy - 0.5)
            c.fill(rect(cx - half + 0.5, y, cx + half - 0.5, y + 1), GLOBE_LINE)


def badge(c, strokes, edge, fill, width):
    outlined(c, edge, fill, [line(*p, width + 2) for p in strokes], [line(*p, width) for p in strokes])


def draw_start(c):
    clipboard(c)
    k = c.size / 24
    a, b, d = (11.5 * k, 16.5 * k), (15 * k, 20 * k), (21.5 * k, 12.5 * k)
    badge(c, [(*a, *b), (*b, *d)], TICK_EDGE, TICK, 3 * k)


def draw_stop(c):
    clipboard(c)
    k = c.size / 24
    lo, hi = 13 * k, 21.5 * k
    badge(c, [(lo, lo, hi, hi), (hi, lo, lo, hi)], CROSS_EDGE, CROSS, 3 * k)


def draw_browse(c):
    k = c.size / 16
    body, tab = (1 * k, 3 * k, 15 * k, 15 * k), (1 * k, 2 * k, 7 * k, 5 * k)
    outlined(c, FOLDER_EDGE, FOLDER_BACK, [rect(*body), rrect(*tab, 1)],
             [rect(body[0] + 1, body[1] + 1, body[2] - 1, body[3] - 1),
              rect(tab[0] + 1, tab[1] + 1, tab[2] - 1, tab[3])])
    sheet = (4 * k, 1 * k, 13 * k, 10 * k)  # its bottom hides behind the front flap
    outlined(c, PAPER_EDGE, PAPER, [rect(*sheet)], [rect(sheet[0] + 1, sheet[1] + 1, sheet[2] - 1, sheet[3])])
    for y in (3, 5):
        c.fill(rect(6 * k, y * k, 11 * k, y * k + max(1, k)), PAPER_EDGE)
    front = [(3 * k, 7 * k), (16 * k, 7 * k), (14 * k, 15 * k), (1 * k, 15 * k)]
    outlined(c, FOLDER_EDGE, FOLDER_FRONT, [[front]], [[inset(front, 1)]])


def draw_preview(c):
    k = c.size / 16
    outlined(c, PLAY_EDGE, PLAY_BG, [rrect(1 * k, 1 * k, 15 * k, 15 * k, 3 * k)],
             [rrect(1 * k + 1, 1 * k + 1, 15 * k - 1, 15 * k - 1, 3 * k - 1)])
    c.fill([[(6 * k, 4 * k), (12 * k, 8 * k), (6 * k, 12 * k)]], PLAY)


PICTURES = [  # file stem, drawing, sizes
    ("QuibVaultNormal", draw_normal, (16, 32, 48)),
    ("QuibVaultUrl", draw_url, (16, 32, 48)),
    ("QuibVaultWindow", draw_normal, (16, 32, 48)),
    ("start", draw_start, (24,)),
    ("stop", draw_stop, (24,)),
    ("browse", draw_browse, (16,)),
    ("preview", draw_preview, (16,)),
]


def ico_bytes(images):
    """images: (size, RGBA pixels top row first). Each entry is a 32-bit DIB plus a 1-bit AND mask."""
    blobs = []
    for n, px in images:
        rows = [px[y * n:(y + 1) * n] for y in reversed(range(n))]  # DIBs run bottom-up
        xor = b"".join(bytes((b, g, r, a)) for row in rows for r, g, b, a in row)
        stride = (n + 31) // 32 * 4
        mask = bytearray()
        for row in rows:
            bits = bytearray(stride)
            for x, p in enumerate(row):
                if p[3] == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bits
        head = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        blobs.append((n, head + xor + bytes(mask)))
    out = struct.pack("<HHH", 0, 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    for n, blob in blobs:
        out += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blob for _, blob in blobs)


def png_bytes(w, h, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + bytes(rgb[y * w * 3:(y + 1) * w * 3]) for y in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def preview_sheet(drawn):
    """Every picture at each size, 4x nearest-neighbour, on light grey (left) and white (right)."""
    zoom, gap = 4, 8
    rows = drawn
    half = max(sum(n * zoom + gap for n, _ in r) for r in rows) + gap
    w = 2 * half
    h = sum(max(n for n, _ in r) * zoom + gap for r in rows) + gap
    sheet = bytearray(w * h * 3)
    for y in range(h):
        for x in range(w):
            sheet[(y * w + x) * 3:(y * w + x) * 3 + 3] = b"\xd0\xd0\xd0" if x < half else b"\xff\xff\xff"
    top = gap
    for r in rows:
        for side in (0, half):
            left = side + gap
            for n, px in r:
                for y in range(n * zoom):
                    for x in range(n * zoom):
                        pr, pg, pb, pa = px[(y // zoom) * n + x // zoom]
                        at = ((top + y) * w + left + x) * 3
                        for ch, v in enumerate((pr, pg, pb)):
                            sheet[at + ch] = (v * pa + sheet[at + ch] * (255 - pa) + 127) // 255
                left += n * zoom + gap
        top += max(n for n, _ in r) * zoom + gap
    return png_bytes(w, h, sheet)


def main():
    drawn = []
    for stem, draw, sizes in PICTURES:
        images = []
        for n in sizes:
            c = Canvas(n)
            draw(c)
            images.append((n, c.pixels()))
        (HERE / f"{stem}.ico").write_bytes(ico_bytes(images))
        drawn.append(images)
    (HERE / "preview.png").write_bytes(preview_sheet(drawn))


if __name__ == "__main__":
    main()
