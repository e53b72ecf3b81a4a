"""What our PDF draws, held to the template: each picture where its view lays it out, each shape
inked to its box's extent in its pen and fill, each memo's frame sides and no others.

Read with PyMuPDF (python3-fitz): the paths with their stroke colour, width and dashes, and the
pixels of the pictures and shapes our PDF writes as images (a view drawn on a bitmap of its own
box: the picture, or the shape, is where its ink is in that bitmap).

  pictures  every picture view's image at its box, the picture's ink where Stretched,
            KeepAspectRatio, Center and AutoSize put it (clipped to the box); no image where
            no object is (a page background our PDF leaves out, as its options say);
  shapes    every shape inked within its box, out to the extremes its kind reaches, in its pen
            colour and width, filled where it has a fill;
  frames    every side a memo's frame puts along the memo's printed box, in its colour, width
            and dashes (a double side as two lines), and no frame line along a side it leaves.
"""

import bisect
import os
import re
import xml.etree.ElementTree as ET

PT = 72 / 96  # points per report unit
MM_PT = 72 / 25.4
UNIT_PT = PT  # a unit of the layout, in points: the tolerance of a place
CL_NONE = 0x1FFFFFFF
# Frame.Typ's bits.
LEFT, RIGHT, TOP, BOTTOM = 1, 2, 4, 8
# The dashes our PDF strokes a frame style with, in points (the screen's pixels times 0.75).
DASHES = {"fsDash": [13.5, 4.5], "fsDot": [2.25, 2.25], "fsDashDot": [6.75, 4.5, 2.25, 4.5],
          "fsDashDotDot": [6.75, 2.25, 2.25, 2.25, 2.25, 2.25], "fsAltDot": [0.75, 0.75],
          "fsSquare": [0.75, 0.75]}
NUMBER = rb"(-?[\d.]+)"
PLACED = re.compile(rb"q\r\n" + NUMBER + rb" 0 0 " + NUMBER + rb" " + NUMBER + rb" " + NUMBER +
                    rb" cm\r\n(BI|/Im\d+ Do)")
BITMAP_SHAPES = {"skRoundRectangle", "skEllipse", "skTriangle", "skDiamond"}
INK = 80  # how far from white a pixel is to count as ink (JPEG's ringing stays below)


def colour(value):
    """A TColor (0x00BBGGRR, or clNone) as PyMuPDF's (r, g, b) in 0..1."""
    v = int(value)
    if v == CL_NONE or v < 0:
        return None
    return ((v & 0xFF) / 255, ((v >> 8) & 0xFF) / 255, ((v >> 16) & 0xFF) / 255)


def same_colour(a, b, slack=0.02):
    return a is not None and b is not None and all(abs(x - y) <= slack for x, y in zip(a, b))


def pen_like(c, pen):
    """Whether a pixel of a JPEG, which smears a thin line's colour, is of the pen: as dark
    for a grey or greyish pen, of its hue (and a good part of its saturation) for a coloured
    one."""
    mc, mp = sum(c) / 3, sum(pen) / 3
    dc = [v - mc for v in c]
    dp = [v - mp for v in pen]
    nc, np_ = sum(v * v for v in dc) ** 0.5, sum(v * v for v in dp) ** 0.5
    if np_ < 0.35:
        # Beside a fill, the JPEG's coarser colour tints a grey line: its brightest channel
        # tells it from the fill.
        return max(c) <= max(pen) + 0.45
    return nc >= 0.3 * np_ and sum(a * b for a, b in zip(dc, dp)) / (nc * np_) > 0.85


def luma_chroma(c):
    """A colour's brightness and chroma as JPEG keeps them (YCbCr)."""
    r, g, b = c
    y = 0.299 * r + 0.587 * g + 0.114 * b
    return y, ((b - y) * 0.564, (r - y) * 0.713)


def pen_beside_fill(c, pen, fill):
    """Whether a pixel of a thin line beside a fill is of the pen: JPEG keeps each pixel's
    brightness but shares a block's chroma, so the line keeps the pen's brightness and takes
    a chroma mixed of the pen's, the fill's and white's. Told apart only where the pen is
    darker or lighter than its fill."""
    yc, cc = luma_chroma(c)
    yp, cp = luma_chroma(pen)
    yf, cf = luma_chroma(fill)
    if abs(yp - yf) < 0.15 or abs(yc - yp) > 0.05:
        return False
    return triangle_distance(cc, cp, cf, (0.0, 0.0)) <= 0.06


def pen_near(c, pen):
    """Whether a pixel is the pen's own colour, as JPEG keeps it in a wide line's middle
    (a strong colour at a part of its saturation, by its hue)."""
    yc, cc = luma_chroma(c)
    yp, cp = luma_chroma(pen)
    if (cp[0] ** 2 + cp[1] ** 2) ** 0.5 >= 0.2:
        return pen_like(c, pen)
    return abs(yc - yp) <= 0.08 and ((cc[0] - cp[0]) ** 2 + (cc[1] - cp[1]) ** 2) ** 0.5 <= 0.06


def triangle_distance(p, a, b, c):
    """How far the point p lies from the triangle abc (0 inside), in the plane."""
    def cross(o, u, v):
        return (u[0] - o[0]) * (v[1] - o[1]) - (u[1] - o[1]) * (v[0] - o[0])
    signs = [cross(a, b, p), cross(b, c, p), cross(c, a, p)]
    if all(s >= 0 for s in signs) or all(s <= 0 for s in signs):
        return 0.0

    def to_segment(u, v):
        dx, dy = v[0] - u[0], v[1] - u[1]
        t = ((p[0] - u[0]) * dx + (p[1] - u[1]) * dy) / ((dx * dx + dy * dy) or 1e-12)
        t = min(1.0, max(0.0, t))
        return ((p[0] - u[0] - t * dx) ** 2 + (p[1] - u[1] - t * dy) ** 2) ** 0.5
    return min(to_segment(a, b), to_segment(b, c), to_segment(c, a))


def pen_hue(c, pen):
    """Whether an inked pixel is of the pen's hue (of no hue for a grey pen)."""
    mc, mp = sum(c) / 3, sum(pen) / 3
    dc = [v - mc for v in c]
    dp = [v - mp for v in pen]
    nc, np_ = sum(v * v for v in dc) ** 0.5, sum(v * v for v in dp) ** 0.5
    if np_ < 0.1:
        return nc < 0.2 or max(c) <= max(pen) + 0.45
    return nc > 0.03 and sum(a * b for a, b in zip(dc, dp)) / (nc * np_) > 0.7


def dash_list(dashes):
    """PyMuPDF's "[ 13.5 4.5 ] 0" as [13.5, 4.5]; [] for a solid stroke."""
    if not dashes:
        return []
    inside = dashes[dashes.find("[") + 1:dashes.find("]")]
    return [float(v) for v in inside.split()]


class Frame:
    def __init__(self, attrs):
        self.typ = int(attrs.get("Frame.Typ", 0) or 0)
        self.style = attrs.get("Frame.Style", "fsSolid")
        self.width = float(attrs.get("Frame.Width", 1) or 1)
        self.color = colour(attrs.get("Frame.Color", 0))

    def side_style(self, attrs, side):
        name = {LEFT: "LeftLine", RIGHT: "RightLine", TOP: "TopLine", BOTTOM: "BottomLine"}[side]
        return attrs.get(f"Frame.{name}.Style", self.style)


def picture_pixmap(prop):
    """The picture's own pixels, from the view's property data; None if unreadable."""
    import fitz
    try:
        raw = bytes.fromhex(prop)
        length = int.from_bytes(raw[9:13], "little")
        data = raw[13:13 + length]
        if not data.startswith(b"BM") and data and data[0] < 40:
            data = data[1 + data[0]:]  # a graphic class's name before its data
        return fitz.Pixmap(data)
    except Exception:
        return None


def ink_extent(pix, x_from=0, y_from=0, x_to=None, y_to=None):
    """The columns and rows of a pixmap holding ink, as (x0, y0, x1, y1), ends exclusive;
    None without ink."""
    w, h, n = pix.width, pix.height, pix.n
    x_to = w if x_to is None else x_to
    y_to = h if y_to is None else y_to
    data = pix.samples
    stride = pix.stride
    xs, ys = [], []
    for y in range(y_from, y_to):
        row = data[y * stride:(y + 1) * stride]
        inked = [x for x in range(x_from, x_to)
                 if min(row[x * n:x * n + min(n, 3)]) < 255 - INK]
        if inked:
            xs += (inked[0], inked[-1])
            ys.append(y)
    if not ys:
        return None
    return (min(xs), ys[0], max(xs) + 1, ys[-1] + 1)


def pixel(pix, x, y):
    x = min(max(0, x), pix.width - 1)
    y = min(max(0, y), pix.height - 1)
    p = pix.pixel(x, y)
    return tuple(v / 255 for v in p[:3])


class PageInk:
    """What one page of our PDF draws: stroked segments and images with their pixels."""

    def __init__(self, page):
        self.page = page
        self.segments = []  # (x0, y0, x1, y1, colour, width, dashes)
        self.fills = []  # (Rect, colour)
        for path in page.get_drawings():
            stroke, fill = path.get("color"), path.get("fill")
            kind = path.get("type", "")
            if fill is not None and "f" in kind:
                self.fills.append((path["rect"], tuple(fill)))
            if stroke is None or "s" not in kind:
                continue
            width, dashes = path.get("width") or 0, dash_list(path.get("dashes"))
            for item in path["items"]:
                if item[0] == "l":
                    pts = [item[1], item[2]]
                elif item[0] == "re":
                    r = item[1]
                    pts = [r.tl, r.tr, r.br, r.bl, r.tl]
                elif item[0] == "qu":
                    q = item[1]
                    pts = [q.ul, q.ur, q.lr, q.ll, q.ul]
                else:
                    continue
                for a, b in zip(pts, pts[1:]):
                    self.segments.append((a.x, a.y, b.x, b.y, tuple(stroke), width, dashes))
        self._images = None
        # Axis-aligned segments by their line, for the frames' and outlines' look-ups.
        self.across = {True: [], False: []}  # horizontal: [(y, seg)], vertical: [(x, seg)]
        for seg in self.segments:
            if abs(seg[1] - seg[3]) < 0.01:
                self.across[True].append((seg[1], seg))
            elif abs(seg[0] - seg[2]) < 0.01:
                self.across[False].append((seg[0], seg))
        for k in self.across:
            self.across[k].sort(key=lambda e: e[0])
        self.keys = {k: [e[0] for e in v] for k, v in self.across.items()}

    @property
    def images(self):
        """(Rect, pixels) of each image drawn; pixels is a callable giving the pixmap of an
        image written inline (a picture, a shape), None for another."""
        if self._images is None:
            import fitz
            content = self.page.read_contents()
            height = self.page.rect.height
            # Our PDF places each view's bitmap in a state of its own, "q w 0 0 h x y cm",
            # then writes it inline as JPEG between ID and EI, or names an image object.
            self._images = []
            for m in PLACED.finditer(content):
                w, h, x, y = (float(v) for v in m.group(1, 2, 3, 4))
                data = None
                if m.group(5) == b"BI":
                    start = content.find(b"\r\nID\r\n", m.end()) + 6
                    # A JPEG ends at its end marker, which its data holds nowhere else.
                    jpeg = content.startswith(b"\xff\xd8", start)
                    end = content.find(b"\xff\xd9\r\nEI" if jpeg else b"\r\nEI\r\n", start)
                    if start >= 6 and end >= 0:
                        data = content[start:end + (2 if jpeg else 0)]
                rect = fitz.Rect(x, height - y - h, x + w, height - y)
                self._images.append((rect, lambda data=data: decode(data)))
        return self._images

    def image_at(self, rect, slack):
        best = None
        for r, pix in self.images:
            d = max(abs(r.x0 - rect[0]), abs(r.y0 - rect[1]), abs(r.x1 - rect[2]),
                    abs(r.y1 - rect[3]))
            if d <= slack and (best is None or d < best[0]):
                best = (d, r, pix)
        return best[1:] if best else None

    def strokes_along(self, a, b, slack):
        """The segments lying along the line from a to b (points), within slack of it across,
        as (segment, start, end) in the line's own measure from a."""
        (ax, ay), (bx, by) = a, b
        length = ((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5 or 1e-9
        ux, uy = (bx - ax) / length, (by - ay) / length
        out = []
        candidates = self.segments
        for horizontal, at in ((True, ay), (False, ax)):
            if abs((by - ay) if horizontal else (bx - ax)) < 0.01:
                keys = self.keys[horizontal]
                lo = bisect.bisect_left(keys, at - slack)
                hi = bisect.bisect_right(keys, at + slack)
                candidates = [seg for _, seg in self.across[horizontal][lo:hi]]
        for s in candidates:
            d0 = abs((s[0] - ax) * uy - (s[1] - ay) * ux)
            d1 = abs((s[2] - ax) * uy - (s[3] - ay) * ux)
            if d0 > slack or d1 > slack:
                continue
            t0 = (s[0] - ax) * ux + (s[1] - ay) * uy
            t1 = (s[2] - ax) * ux + (s[3] - ay) * uy
            out.append((s, min(t0, t1), max(t0, t1)))
        return out


def decode(data):
    import fitz
    if data is None:
        return None
    try:
        pix = fitz.Pixmap(data)
        return fitz.Pixmap(fitz.csRGB, pix) if pix.alpha or pix.n > 3 else pix
    except Exception:
        return None


def covered(spans, start, end, slack):
    """Whether the spans (start, end) cover start..end but for gaps of slack (dashes join)."""
    at = start + slack
    for s, e in sorted(spans):
        if s > at:
            return False
        at = max(at, e + slack)
        if at >= end:
            return True
    return at >= end - slack


def sources(pp3, template):
    """The template's objects: name -> attributes, as the template writes them (a picture's
    data too) and as the prepared report loaded them (a size a picture gave itself)."""
    found = {el.get("Name"): dict(el.attrib) for el in ET.parse(template).getroot().iter()
             if el.get("Name")}
    with open(pp3, "rb") as f:
        raw = f.read()
    # The template's part alone: the pages before it are long.
    start, end = raw.find(b"<sourcepages"), raw.rfind(b"</sourcepages>")
    root = ET.fromstring(raw[start:end + 14].decode("utf-8", errors="replace"))
    for page in root:
        for el in page.iter():
            if el is not page and el.get("Name"):
                found.setdefault(el.get("Name"), {}).update(el.attrib)
    return found


def check_ink(report, folder, result):
    """The pictures, shapes and frames checks of our own PDF."""
    import fitz
    attrs = sources(os.path.join(folder, "list.pp3"), report.template)
    doc = fitz.open(os.path.join(folder, "list-pdf.pdf"))
    ml, _, mt, _ = report.paper[5]
    # Our PDF sets the page's objects off by a twentieth of a point per millimetre of margin.
    x0, y0 = ml * (MM_PT + 0.05), mt * (MM_PT + 0.05)

    def pt(left, top, right, bottom):
        return (x0 + left * PT, y0 + top * PT, x0 + right * PT, y0 + bottom * PT)

    background = any("BackPicture".encode().hex().upper() in (p.get("PropData") or "")
                     for p in ET.parse(report.template).getroot().iter("TpgwReportPage"))
    wrong = {"pictures": [], "shapes": [], "frames": []}
    counts = {"pictures": 0, "shapes": 0, "frames": 0}
    for number, bands in enumerate(report.prepared):
        if number >= len(doc):
            break
        page = None
        # A cross-tab's cells print on the page itself, each its own band, their borders by
        # the cross-tab's rules.
        cross = [pt(c.left, c.top, c.right, c.bottom) for b, objects, _ in bands
                 if b.kind == "TpgwNullBand" or b.kind.endswith("View") or b.kind == "?"
                 for c in [b] + objects]
        framed = []  # (object, attributes) of every object whose frame our PDF strokes
        drawn = []  # (object, attributes) of every object on the page
        for band, objects, _ in bands:
            if band.kind == "TpgwNullBand":
                continue
            for o in objects:
                a = attrs.get(o.name)
                if a is not None:
                    drawn.append((o, a))
                if a is None or o.width <= 0 or o.height <= 0:
                    continue
                page = page or PageInk(doc[number])
                where = f"page {number + 1} {o.name}"
                if o.kind == "TpgwPictureView":
                    counts["pictures"] += 1
                    wrong["pictures"] += check_picture(page, o, a, pt, where)
                    framed.append((o, a))
                elif o.kind == "TpgwShapeView":
                    counts["shapes"] += 1
                    wrong["shapes"] += check_shape(page, o, a, pt, where)
                    if a.get("Shape", "skRectangle") in BITMAP_SHAPES:
                        framed.append((o, a))
                elif "Memo" in o.kind and not o.turned:
                    framed.append((o, a))
        if framed:
            page = page or PageInk(doc[number])
            for o, a in framed:
                if "Memo" in o.kind and int(a.get("Frame.Typ", 0) or 0):
                    counts["frames"] += 1
                wrong["frames"] += check_frame(page, o, a, pt, drawn, cross,
                                               f"page {number + 1} {o.name}")
        if background:
            page = page or PageInk(doc[number])
            # The PDF's options leave the page's background picture out; drawn, it would be
            # stretched over the printable area.
            area = pt(0, 0, report.page_w, report.page_h)
            if page.image_at(area, 2 * UNIT_PT):
                wrong["pictures"].append(f"page {number + 1}: the background picture drawn, "
                                         "which the PDF's options leave out")
    doc.close()
    for name, seen in (("pictures", "picture"), ("shapes", "shape"), ("frames", "framed memo")):
        result.check("own", name, not wrong[name],
                     f"{counts[name]} {seen}s drawn as the template lays them out",
                     "; ".join(wrong[name][:4]) +
                     (f" and {len(wrong[name]) - 4} more" if len(wrong[name]) > 4 else ""))


def flag(a, key, default):
    return str(a.get(key, default)).lower() in ("true", "1")


def check_picture(page, o, a, pt, where):
    """The picture view's image at its box, the picture's ink where its modes put it."""
    box = pt(o.left, o.top, o.right, o.bottom)
    found = page.image_at(box, 1.5 * UNIT_PT)
    if not found:
        return [f"{where}: no image at its box {tuple(round(v, 1) for v in box)}"]
    rect, drawn = found
    picture = picture_pixmap(a.get("PropData", "")) if a.get("PropData") else None
    drawn = drawn() if picture is not None else None
    if picture is None or drawn is None:
        return []
    pw, ph = picture.width, picture.height
    if flag(a, "AutoSize", False) and (abs(o.width - pw) > 1 or abs(o.height - ph) > 1):
        return [f"{where}: sized itself {o.width:.1f}x{o.height:.1f}, the picture {pw}x{ph}"]
    own = ink_extent(picture)
    if own is None:
        return []
    dx, dy = round(o.width), round(o.height)
    stretched = flag(a, "Stretched", True)
    keep, center = flag(a, "KeepAspectRatio", True), flag(a, "Center", False)
    if not stretched:
        w, h = pw, ph
        left, top = ((int((dx - w) / 2), int((dy - h) / 2)) if center else (0, 0))
    else:
        w, h, left, top = dx, dy, 0, 0
        if keep:
            kx, ky = dx / pw, dy / ph
            if ky > kx:
                h = round(ph * kx)
            else:
                w = round(pw * ky)
            if center:
                left, top = int((dx - w) / 2), int((dy - h) / 2)
    sx, sy = w / pw, h / ph
    want = (max(0, left + own[0] * sx), max(0, top + own[1] * sy),
            min(dx, left + own[2] * sx), min(dy, top + own[3] * sy))
    if want[0] >= want[2] or want[1] >= want[3]:
        return []
    # In the image: its pixels span the box.
    ux, uy = drawn.width / (rect.width / PT), drawn.height / (rect.height / PT)
    got = ink_extent(drawn)
    if got is None:
        return [f"{where}: its image holds no ink of the picture"]
    got = (got[0] / ux, got[1] / uy, got[2] / ux, got[3] / uy)
    slack = 1.5 + 0.5 * max(sx, sy)
    if any(abs(g - e) > slack for g, e in zip(got, want)):
        mode = ("autosize " if flag(a, "AutoSize", False) else "") + (
            "stretched" if stretched else "as is") + (" keeping aspect" if stretched and keep
                                                      else "") + (" centred" if center else "")
        return [f"{where} ({mode}, {pw}x{ph} in {o.width:.0f}x{o.height:.0f}): ink at "
                f"{fmt(got)}, not {fmt(want)}"]
    return []


def fmt(r):
    return "(" + ", ".join(f"{v:.1f}" for v in r) + ")"


def check_shape(page, o, a, pt, where):
    kind = a.get("Shape", "skRectangle")
    frame = Frame(a)
    pen = frame.color
    fill = colour(a.get("Color", CL_NONE))
    box = pt(o.left, o.top, o.right, o.bottom)
    width = frame.width * PT
    out = []
    if kind == "skRectangle" or kind in ("skDiagonal1", "skDiagonal2"):
        if pen is None:
            return out
        if kind == "skRectangle":
            lines = [((box[0], box[1]), (box[2], box[1])), ((box[2], box[1]), (box[2], box[3])),
                     ((box[0], box[3]), (box[2], box[3])), ((box[0], box[1]), (box[0], box[3]))]
        else:
            first = kind == "skDiagonal1"
            lines = [((box[0], box[3] if first else box[1]), (box[2], box[1] if first else box[3]))]
        insets = [0] + ([2 * frame.width * PT] if frame.style == "fsDouble" else [])
        for inset in insets:
            for (ax, ay), (bx, by) in lines:
                if kind == "skRectangle":
                    # The inner rectangle of a double outline, two frame widths in.
                    ax += inset if ax == box[0] else -inset
                    bx += inset if bx == box[0] else -inset
                    ay += inset if ay == box[1] else -inset
                    by += inset if by == box[1] else -inset
                else:
                    ax, bx = ax + inset, bx + inset
                length = ((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5
                spans = [(s0, s1) for s, s0, s1 in page.strokes_along((ax, ay), (bx, by), 0.6)
                         if same_colour(s[4], pen) and abs(s[5] - width) < 0.05]
                if not covered(spans, 0, length, 1.0):
                    out.append(f"{where}: {kind} {'inner ' if inset else ''}line "
                               f"{fmt((ax, ay, bx, by))} not stroked in its pen "
                               f"{pen_name(pen, width)}")
        if kind == "skRectangle" and fill is not None and not any(
                same_colour(c, fill) and abs(r.x0 - box[0]) < 1 and abs(r.y1 - box[3]) < 1 and
                abs(r.x1 - box[2]) < 1 for r, c in page.fills):
            out.append(f"{where}: no fill of its colour over its box")
        return out
    if kind not in BITMAP_SHAPES:
        return out
    # Drawn on a bitmap reaching half the pen's width past the box.
    m = int(frame.width // 2) if pen is not None else 0
    found = page.image_at(pt(o.left - m, o.top - m, o.right + m, o.bottom + m), 1.5 * UNIT_PT)
    if not found:
        return [f"{where}: no image of its {kind} at its box"]
    rect, pix = found
    pix = pix()
    if pix is None:
        return out
    ux, uy = pix.width / (rect.width / PT), pix.height / (rect.height / PT)
    got = ink_extent(pix)
    if got is None:
        return [f"{where}: its {kind} has no ink"] if pen or fill else []
    got = (got[0] / ux - m, got[1] / uy - m, got[2] / ux - m, got[3] / uy - m)
    want = (0, 0, o.width, o.height)
    # A dashed outline may leave an extreme in a gap: it stays within the box.
    dashed = frame.style in DASHES
    reach = [abs(g - e) > 1.5 for g, e in zip(got, want)]
    past = [got[0] < -1.5, got[1] < -1.5, got[2] > want[2] + 1.5, got[3] > want[3] + 1.5]
    if pen is not None and any(past if dashed else reach):
        out.append(f"{where}: its {kind} inked over {fmt(got)}, not its box {fmt(want)}")
    if pen is not None and not dashed:
        # The extremes the kind reaches, in its pen: the middle of each side for an ellipse,
        # a rounded rectangle or a diamond; a triangle's apex and the middle of its base.
        ends = {"skTriangle": [(0.5, 0), (0.5, 1), (0.25, 1), (0.75, 1)]}.get(
            kind, [(0.5, 0), (0.5, 1), (0, 0.5), (1, 0.5)])
        half = max(1, frame.width / 2)
        # JPEG shares a chroma between two pixels: a pen no wider than that over a fill keeps
        # only the pen's brightness; a wider one keeps its colour in its middle.
        thin = fill is not None and frame.width * min(ux, uy) < 2
        # Three pixels wide, its middle keeps the pen's own colour: a greyish pen, which
        # pen_like knows by its darkness alone, is told from a fill's colour or another.
        wide = fill is not None and frame.width * min(ux, uy) >= 3
        for fx, fy in ends:
            cx, cy = (m + fx * o.width) * ux, (m + fy * o.height) * uy
            near = [pixel(pix, int(cx + dx), int(cy + dy))
                    for dx in range(-2, 3) for dy in range(-int(half) - 1, int(half) + 2)]
            near += [pixel(pix, int(cx + dx), int(cy + dy))
                     for dy in range(-2, 3) for dx in range(-int(half) - 1, int(half) + 2)]
            if not any((pen_near(p, pen) if wide else pen_like(p, pen)) or
                       (thin and pen_beside_fill(p, pen, fill)) for p in near):
                out.append(f"{where}: its {kind} not in its pen {pen_name(pen, width)} at "
                           f"({fx}, {fy}) of its box")
                break
    if pen is not None and fill is None and not out:
        # The outline's colour, by the vote of all its ink (a dashed one's too): a thin
        # line's JPEG keeps its hue, at a part of its saturation. Over a fill, the JPEG's
        # coarser colour mixes the two (and a dashed pen's gaps show the fill).
        strong = [c for c in (pixel(pix, x, y) for y in range(pix.height)
                              for x in range(pix.width))
                  if max(1 - v for v in c) > 0.3]
        if strong and sum(pen_hue(c, pen) for c in strong) < 0.5 * len(strong):
            out.append(f"{where}: its {kind}'s outline not in its pen {pen_name(pen, width)}")
    if fill is not None and o.width > 4 * frame.width + 4 and o.height > 4 * frame.width + 4:
        c = pixel(pix, int((m + o.width / 2) * ux), int((m + o.height * 0.6) * uy))
        if not same_colour(c, fill, 0.12) and not (frame.style == "fsDouble" and
                                                   fill_between(pix, o, m, ux, uy, fill)):
            out.append(f"{where}: filled {fmt(c)}, not {fmt(fill)}")
    return out


def fill_between(pix, o, m, ux, uy, fill):
    """Whether a double outline's fill shows between its outlines: along the shape's middle
    column or row, two pixels running of the fill's colour (the inner outline, two to four
    frame widths in, may lie across the middle of a small shape, or close it to a line)."""
    cx, cy = int((m + o.width / 2) * ux), int((m + o.height / 2) * uy)
    for line in ([pixel(pix, cx, y) for y in range(pix.height)],
                 [pixel(pix, x, cy) for x in range(pix.width)]):
        if any(same_colour(a, fill, 0.15) and same_colour(b, fill, 0.15)
               for a, b in zip(line, line[1:])):
            return True
    return False


def pen_name(pen, width):
    return f"rgb{fmt(pen)} {width:.2f}pt"


def frame_lines(o, a, pt):
    """The lines our PDF strokes for the object's frame: (side, a, b, style, offset) in points,
    a double side's two lines a frame width either side of it."""
    frame = Frame(a)
    x1, y1, x2, y2 = pt(o.left, o.top, o.right, o.bottom)
    out = []
    for side, p, q in ((TOP, (x1, y1), (x2, y1)), (RIGHT, (x2, y1), (x2, y2)),
                       (BOTTOM, (x1, y2), (x2, y2)), (LEFT, (x1, y1), (x1, y2))):
        style = frame.side_style(a, side)
        if style == "fsDouble":
            p_ = frame.width * PT
            vertical = side in (LEFT, RIGHT)
            for sign in (-1, 1):
                ox, oy = (sign * p_, 0) if vertical else (0, sign * p_)
                out.append((side, (p[0] + ox, p[1] + oy), (q[0] + ox, q[1] + oy), style, p_))
        else:
            out.append((side, p, q, style, 0))
    return out


SIDE_NAMES = {LEFT: "left", RIGHT: "right", TOP: "top", BOTTOM: "bottom"}


def check_frame(page, o, a, pt, drawn, cross, where):
    frame = Frame(a)
    if frame.color is None:
        return []
    width = frame.width * PT
    out = []
    for side, p, q, style, offset in frame_lines(o, a, pt):
        length = ((q[0] - p[0]) ** 2 + (q[1] - p[1]) ** 2) ** 0.5
        # A double side's two lines lie a frame width apart: a single line between them is
        # neither.
        along = page.strokes_along(p, q, min(0.6, 0.8 * offset) if offset else 0.6)
        ours = [(s0, s1) for s, s0, s1 in along
                if same_colour(s[4], frame.color) and abs(s[5] - width) < 0.05 and
                s[6] == DASHES.get(style, [])]
        if frame.typ & side:
            # A double side's lines reach a frame width past a joined corner, or stop as
            # short of it.
            if not covered(ours, offset + 0.5, length - offset - 0.5, 1.0 + offset):
                got = sorted({pen_name(s[4], s[5]) + (f" dashed {s[6]}" if s[6] else "")
                              for s, _, _ in along})
                out.append(f"{where}: {SIDE_NAMES[side]} side ({style}, "
                           f"{pen_name(frame.color, width)}) not drawn along its box"
                           + (f" (there: {', '.join(got[:2])})" if got else ""))
        elif offset == 0 and "Memo" in o.kind and ours and covered(ours, length * 0.1,
                                                                   length * 0.9, 1.0):
            # A line of its frame's pen along a side it leaves, which no other object's
            # frame or shape puts there.
            if not explained(p, q, o, pt, drawn, cross):
                out.append(f"{where}: {SIDE_NAMES[side]} side drawn, which its frame "
                           f"(Frame.Typ {frame.typ}) leaves")
    return out


def explained(p, q, o, pt, drawn, cross):
    """Whether a line along p..q is another object's: a side its frame puts, the outline of a
    shape, a line object, a cross-tab's cells."""
    mid = ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
    for r in cross:
        if r[0] - 1 <= mid[0] <= r[2] + 1 and r[1] - 1 <= mid[1] <= r[3] + 1:
            return True
    for other, a in drawn:
        if other is o:
            continue
        typ = Frame(a).typ
        outline = other.kind in ("TpgwShapeView", "TpgwLineView")
        for side, a_, b_, style, offset in frame_lines(other, a, pt):
            if (typ & side or outline) and on_line(mid, a_, b_):
                return True
    return False


def on_line(m, a, b, slack=0.8):
    (ax, ay), (bx, by) = a, b
    if abs(ax - bx) < 0.01:
        return abs(m[0] - ax) <= slack and min(ay, by) - slack <= m[1] <= max(ay, by) + slack
    return abs(m[1] - ay) <= slack and min(ax, bx) - slack <= m[0] <= max(ax, bx) + slack
