#!/usr/bin/env python3
"""What the readers must keep of a report's lines and frames, with our own PDF as the truth
(the checks of random_reports.py main() with --readers, beside reader_invariants'):

  check_frames   each side of each memo, framed or not, has about the ink ours has in a band a
                 few points wide along it: a side a reader lost, or a frame or bar it drew
                 where ours has none, fails.
  check_halves   each word's upper and lower half keep the share of its ink ours gives them (a
                 line cut at half its height fails), and no line is drawn through a word's
                 middle that ours does not draw (a strike); no word is set over another that
                 ours sets apart or draws in a picture (lines of rich text closer than their
                 faces). Where a picture lies (an overlay turned across the lines) a word's
                 ink is read on the page drawn without its pictures.
  check_cjk_blanks
                 a run of blanks beside a CJK character keeps its width, measured between the
                 characters around it as PyMuPDF reads them.

Pages are drawn by PyMuPDF in grey at DPI, only the pixels of the boxes measured read.
"""

import functools
import itertools
import os
import re
import unicodedata

import fitz

DPI = 72  # a pixel a point: a hairline frame still reads at a third of its ink
FINE_DPI = 180
FLOOR = 0.1  # the darkness below which a pixel holds no ink (anti-aliasing, a pale fill)


class Ink:
    """A PDF's pages drawn in grey, read a pixel at a time."""

    def __init__(self, pdf, dpi=DPI):
        self.doc = fitz.open(pdf)
        self.scale = dpi / 72
        self.pages = {}
        self.pictures = {}  # page -> the boxes of its pictures
        self.unpictured = None  # the pages drawn without their pictures

    def finer(self):
        if not hasattr(self, "fine"):
            self.fine = Ink(self.doc.name, FINE_DPI)
        return self.fine

    def __len__(self):
        return self.doc.page_count

    def page(self, i):
        if i not in self.pages:
            pix = self.doc[i].get_pixmap(matrix=fitz.Matrix(self.scale, self.scale),
                                         colorspace=fitz.csGRAY, alpha=False)
            self.pages[i] = (pix.width, pix.height, pix.samples)
        return self.pages[i]

    def size(self, i):
        r = self.doc[i].rect
        return r.width, r.height

    def rows(self, i, box):
        """The darkness (0 to 1) of box's pixels (points), a list per pixel row."""
        w, h, px = self.page(i)
        l, t, r, b = self.clip(w, h, box)
        return [[DARK[v] for v in px[y * w + l:y * w + r]] for y in range(t, b)]

    def text_rows(self, i, box):
        """rows(), but where a picture lies, read on the page drawn without its pictures: an
        overlay turned across the lines is no ink of the words under or over it, and a reader
        sets those words elsewhere along their line."""
        if i not in self.pictures:
            self.pictures[i] = [fitz.Rect(p["bbox"]) for p in self.doc[i].get_image_info()]
        w, h = self.page(i)[:2]
        l, t, r, b = self.clip(w, h, box)
        if not any(max(l, pl) < min(r, pr) and max(t, pt) < min(b, pb)
                   for pl, pt, pr, pb in (self.clip(w, h, p) for p in self.pictures[i])):
            return self.rows(i, box)
        if self.unpictured is None:
            # A copy whose image objects draw nothing (ours writes opaque pictures inline; a
            # word under one of those is lost in ours too).
            self.unpictured = Ink(self.doc.name, self.scale * 72)
            doc = self.unpictured.doc
            for xref in range(1, doc.xref_length()):
                if doc.xref_get_key(xref, "Subtype") == ("name", "/Image"):
                    doc.update_object(xref, "<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] >>")
                    doc.update_stream(xref, b" ")
        return self.unpictured.rows(i, box)

    def clip(self, w, h, box):
        l, t, r, b = (int(round(v * self.scale)) for v in box)
        return max(0, l), max(0, t), min(w, max(r, l + 1)), min(h, max(b, t + 1))

    def strokes(self, i):
        """The horizontal edges of the lines, boxes and quads page i strokes in dashes or dots
        in a dark colour (a frame): (left, right, y, half the pen's width), points."""
        if not hasattr(self, "edges"):
            self.edges = {}
        if i not in self.edges:
            out = []
            for d in self.doc[i].get_drawings():
                # Dashes and dots alone: a solid line thin_rules finds, a wide stroke is a bar.
                dashes = (d.get("dashes") or "").split("]")[0].strip("[ ")
                if ("s" not in d["type"] or not dark(d.get("color")) or not dashes or
                        (d.get("width") or 0) > 2):
                    continue
                half = (d.get("width") or 0) / 2
                for item in d["items"]:
                    # A quad's corners come in any order: its edges are among their pairs.
                    points = ([item[1], item[2]] if item[0] == "l" else
                              list(item[1]) if item[0] == "qu" else
                              list(item[1].quad) if item[0] == "re" else [])
                    for a, b in itertools.combinations(points, 2):
                        if abs(a.y - b.y) < 0.5 and abs(a.x - b.x) >= 0.5:
                            out.append((min(a.x, b.x), max(a.x, b.x), (a.y + b.y) / 2, half))
            self.edges[i] = out
        return self.edges[i]

    def ink(self, i, box):
        w, h, px = self.page(i)
        l, t, r, b = self.clip(w, h, box)
        return sum(sum(map(INK.__getitem__, px[y * w + l:y * w + r])) for y in range(t, b))


DARK = [1 - v / 255 for v in range(256)]
INK = [d if d > FLOOR else 0.0 for d in DARK]


def words_of(doc):
    """Every word PyMuPDF reads, a page each: text -> [box in points]."""
    pages = []
    for page in doc:
        words = {}
        for x0, y0, x1, y1, text, *_ in page.get_text("words"):
            key = "".join(unicodedata.normalize("NFKC", text).split())
            if key:
                words.setdefault(key, []).append((x0, y0, x1, y1))
        pages.append(words)
    return pages


# ---- frames -----------------------------------------------------------------------------------

PT = 72 / 96  # points per report unit
MM_PT = 72 / 25.4
SIDES = ((1, "left"), (2, "right"), (4, "top"), (8, "bottom"))
BAND = 2.5  # points either side of a side: where a reader's line falls (cells rounded, widths)
# A reader's ink along a side against ours, learnt on main's passing draws: a side it frames
# holds at least LOW of ours (a reader draws dashes and dots in a pattern of its own, a thin
# dashed line as a row of dots); its lines along a side hold at most HIGH of ours' ink there
# (Chromium draws a thin double line three pixels wide), and along a side ours leaves unframed
# SLACK a point of its length more (text of another face reaching into the band), and LEEWAY
# more on any (a side a few points long) -- a bar, a frame ours lacks, a line twice as thick
# is more.
LOW = 0.2
HIGH = {"html": 2.6}
HIGH_OFFICE = 1.8
SLACK = 0.5
LEEWAY = 8
# Chromium draws no line thinner than a CSS pixel: a double frame thinner than that prints as
# two lines of a pixel each, apart by a pixel, three times the ink of ours' hairlines and more
# where ours' fall in one pixel row of the check's; a double line all the same. Its lines
# along such a side hold at most LEAST_ROOM of those two pixel lines (a third line, lines
# twice as thick, a bar, are more).
LEAST_DOUBLE = {"html": 2 * 72 / 96}  # points of ink across a double side
LEAST_ROOM = 1.4
MIN_SIDE = 20  # points: a shorter side framed in dashes may fall in a reader's gap
MIN_LINE = 0.3  # ours' ink a point of the side for a side that has a line
CUT_ROOM = 30  # points from the printable area's head or foot where a memo may be cut
STATS = None  # {(folder, format, page): [side's figures]} when set, for learning the bounds


def side_boxes(box, width):
    """The bands along each side of box (points): side name -> band, the ends left out, where
    the sides of the cells around it cross."""
    l, t, r, b = box
    band = BAND + width * PT
    out = {}
    for name, horizontal, at, lo, hi in (("left", False, l, t, b), ("right", False, r, t, b),
                                         ("top", True, t, l, r), ("bottom", True, b, l, r)):
        trim = max(4.0, (hi - lo) * 0.1)
        if hi - lo - 2 * trim < 6:
            continue
        out[name] = ((lo + trim, at - band, hi - trim, at + band) if horizontal else
                     (at - band, lo + trim, at + band, hi - trim))
    return out


def framed_memos(report):
    """Per page, the memos of the prepared pages with their frames: (name, box in points,
    framed sides, style, width, the sides near the page's head or foot). A turned memo is
    left out."""
    import xml.etree.ElementTree as ET
    attrs = {el.get("Name"): el.attrib for el in ET.parse(report.template).getroot().iter()
             if el.get("Name")}
    ml, _, mt, _ = report.paper[5]
    x0, y0 = ml * MM_PT, mt * MM_PT
    foot = (report.paper[2] - report.paper[5][3]) * MM_PT
    pages = []
    for page in report.prepared:
        memos = []
        for _, objects, _ in page:
            for o in objects:
                a = attrs.get(o.name, {})
                if o.kind != "TpgwMemoView" or o.turned or o.width <= 0 or o.height <= 0:
                    continue
                typ = int(a.get("Frame.Typ", 0) or 0)
                sides = {name for bit, name in SIDES if typ & bit}
                width = float(a.get("Frame.Width", 1) or 1)
                box = (x0 + o.left * PT, y0 + o.top * PT, x0 + o.right * PT, y0 + o.bottom * PT)
                # A memo cut at a page's foot goes on at the next page's head: a reader that
                # runs the cell over the pages frames it only where it starts and ends.
                cut = {s for s, at, edge in (("top", box[1], y0 + CUT_ROOM),
                                             ("bottom", box[3], foot - CUT_ROOM))
                       if (at <= edge if s == "top" else at >= edge)}
                memos.append((o.name, box, sides, a.get("Frame.Style", "fsSolid"), width, cut))
        pages.append(memos)
    return pages


def line_ink(ink, i, band, vertical, words=()):
    """The ink of the lines along a band: its pixel lines parallel to the side that are dark
    along most of it (a frame line, a bar), not the text reaching into it. Along a side a line
    of text tall, its ends left out, a CJK character's upright stroke runs most of the band:
    the pixels in the boxes of words (points) are no line's. Nor are those of lines across
    the side run on from outside the band (a double bottom line ending in a short side's
    band reads as a column dark along most of it)."""
    rows = across_cleared(ink, i, band, vertical)
    if not rows or not rows[0]:
        return 0.0
    l, t = ink.clip(*ink.page(i)[:2], band)[:2]
    for x0, y0, x1, y1 in words:
        if x1 <= band[0] or x0 >= band[2] or y1 <= band[1] or y0 >= band[3]:
            continue
        # The pixels whose middles lie in the word's box, relative to the band's first.
        cols = range(max(0, round(x0 * ink.scale) - l),
                     min(len(rows[0]), round(x1 * ink.scale) - l))
        for y in range(max(0, round(y0 * ink.scale) - t),
                       min(len(rows), round(y1 * ink.scale) - t)):
            rows[y][cols.start:cols.stop] = [0.0] * len(cols)
    lines = [list(col) for col in zip(*rows)] if vertical else rows
    return sum(sum(line) for line in lines
               if sum(v > COVER_DARK for v in line) >= COVER * len(line))


COVER, COVER_DARK = 0.6, 0.2
ACROSS_RUN = 2.5  # points of a line across a side outside its band


def across_cleared(ink, i, band, vertical):
    """band's rows (as Ink.rows) without the lines across the side: dark for ACROSS_RUN
    outside the band and thinner than COVER of the side's length, from the band's edge to the
    line's end. A bar as long as the side is no line across it."""
    l, t, r, b = band
    wide = (l - ACROSS_RUN, t, r + ACROSS_RUN, b) if vertical else \
        (l, t - ACROSS_RUN, r, b + ACROSS_RUN)
    rows = ink.rows(i, wide)
    size = ink.page(i)[:2]
    (wl, wt, wr, wb), (bl, bt, br, bb) = ink.clip(*size, wide), ink.clip(*size, band)
    # A band past the page's edge (a reader's print moved it there) holds no ink on the page.
    if bl >= br or bt >= bb:
        return []
    # Along the side: a; across it: the pixels outside before (lo), inside, outside after.
    grid = rows if vertical else [list(col) for col in zip(*rows)]
    lo, hi = (bl - wl, br - wl) if vertical else (bt - wt, bb - wt)
    for outside, inward in ((range(0, lo), range(lo, hi)),
                            (range(hi, len(grid[0]) if grid else 0), range(hi - 1, lo - 1, -1))):
        if not outside:
            continue
        dark_at = [all(line[p] > COVER_DARK for p in outside) for line in grid]
        a = 0
        while a < len(grid):
            if not dark_at[a]:
                a += 1
                continue
            end = a
            while end < len(grid) and dark_at[end]:
                end += 1
            if end - a < COVER * len(grid):
                for line in grid[a:end]:
                    for p in inward:
                        if line[p] <= COVER_DARK:
                            break
                        line[p] = 0.0
            a = end
    inner = [line[lo:hi] for line in grid]
    return inner if vertical else [list(row) for row in zip(*inner)]


def widened(band, side):
    """The band twice as wide across its side."""
    l, t, r, b = band
    return (l, t - BAND, r, b + BAND) if side in ("top", "bottom") else (l - BAND, t, r + BAND, b)


def own_line(length, width, style):
    """A side's own line drawn solid, in square points (a double line: its two and the gap);
    unbounded for a hairline of no width."""
    return length * width * PT * (3 if style == "fsDouble" else 1) if width > 0 else float("inf")


def lost(ours, theirs, i, band, moved, own, fine=False):
    """Whether a framed side (band, the reader's bands where its memo may be: moved) holds too
    little of ours' ink in the reader's page, read again finely before it is said lost: at DPI
    a reader's hairline in dots may fall below FLOOR, a pixel's darkness spread over two. Ours'
    band holds the side's own line (own: its ink in square points drawn solid), and may hold a
    heavier one of another object along the same edge (a row's rule under a memo's hairline
    frame) or text down to it: a reader's cell draws one line along its edge, the memo's own,
    so it owes no more than that line."""
    want = min(ours.ink(i, band), own * ours.scale ** 2)
    most = max((theirs.ink(i, b) for b in moved), default=0.0)
    if most >= LOW * want:
        return False
    return fine or lost(ours.finer(), theirs.finer(), i, band, moved, own, True)


def frame_faults(ours, theirs, i, memos, anchors, placed, fmt, stats=None, words=()):
    """The sides of a page's memos whose ink the reader's page holds too little or too much
    of: [text]. words: the boxes of the reader page's words (points)."""
    (w, h), (tw, th) = ours.size(i), theirs.size(i)
    scale = (tw / w, th / h)
    out = []
    for name, box, sides, style, width, cut in memos:
        bands = side_boxes(box, width if sides else 0)
        if not bands:
            continue
        want = {s: ours.ink(i, band) for s, band in bands.items()}
        # Ours beside the band too: a reader may set a neighbour's frame a few points nearer.
        near = {s: ours.ink(i, widened(band, s)) for s, band in bands.items()}
        # The reader's memo where its ink along the sides fits ours best; each side on its own
        # where it holds the most ink, as a reader rounds each cell's edges its own way. A side
        # the page may cut is no guide where a framed side is: ours' ink along it is the memo's
        # text run on past the page's foot (or head), where a reader spacing the lines closer
        # has none, and the memo moved up to meet its last line laid its top along a
        # neighbour's frame. Unframed sides alone, blank in both, fit anywhere.
        fit = [s for s in bands if s not in cut]
        if not any(s in sides for s in fit):
            fit = list(bands)
        best, most, tried = None, dict.fromkeys(bands, 0.0), []
        for cand in placed(box, anchors, page=scale):
            dx, dy = cand[0] - box[0], cand[1] - box[1]
            moved = {s: (b[0] + dx, b[1] + dy, b[2] + dx, b[3] + dy) for s, b in bands.items()}
            tried.append(moved)
            got = {s: theirs.ink(i, b) for s, b in moved.items()}
            most = {s: max(most[s], got[s]) for s in bands}
            misfit = sum(abs(got[s] - want[s]) for s in fit)
            if best is None or misfit < best[0]:
                best = (misfit, got, moved)
        _, got, moved = best
        for s, band in bands.items():
            vertical = s in ("left", "right")
            length = (band[3] - band[1] if vertical else band[2] - band[0]) * ours.scale
            # Along an unframed side across the lines of text alone: a word's box may take in
            # the line over or under it, or a frame's line a reader draws twice as thick.
            yours_line = line_ink(theirs, i, moved[s], vertical,
                                  words if vertical and s not in sides else ())
            if stats is not None:
                stats.append((name, s, s in sides, style, width, round(length), round(want[s]),
                              round(most[s]), round(near[s]), round(yours_line)))
            # A side in dashes or dots a reader may draw in a pattern of its own, or solid.
            solid = (length * width * PT * ours.scale
                     if s in sides and style not in ("fsSolid", "fsDouble") else 0)
            least = (LEAST_DOUBLE.get(fmt, 0) * ours.scale * length
                     if s in sides and style == "fsDouble" else 0)
            if stats is not None:
                stats[-1] += (round(solid),)
            if (s in sides and s not in cut and length >= MIN_SIDE * ours.scale and
                    want[s] >= MIN_LINE * length and
                    lost(ours, theirs, i, band, [m[s] for m in tried],
                         own_line(length / ours.scale, width, style))):
                out.append(f"{name} {s} side {most[s]:.0f} of {want[s]:.0f}")
            elif yours_line > (max(HIGH.get(fmt, HIGH_OFFICE) * max(near[s], solid),
                                   LEAST_ROOM * least) + LEEWAY +
                               (0 if s in sides else SLACK * length)):
                out.append(f"{name} {s} side's lines {yours_line:.0f} for {near[s]:.0f}"
                           + ("" if s in sides else " (no frame)"))
    return out


# ---- halves and strikes -----------------------------------------------------------------------

def thin_rules(rows, strong=0.5, share=0.6):
    """The row indexes of rows (a word's box) that a line runs along: a row or two dark across
    the box. A frame under a word's line falls within its box; it is no ink of the word's."""
    lined = [y for y, row in enumerate(rows)
             if row and sum(v >= strong for v in row) >= share * len(row)]
    return {y for y in lined if sum(1 for z in range(y - 2, y + 3) if z in lined) <= 2}


def extent(ink, i, box):
    """The word's ink at box: its total and the rows from its first inked row to its last,
    without the lines along it (a row inked at a tenth of the fullest row's ink counts)."""
    # A line's box reaches into the lines above and below it (their descents, a frame's
    # dots along it): its top fifth and bottom tenth are left out, where a word draws little.
    h = box[3] - box[1]
    inner = (box[0], box[1] + h / 5, box[2], box[3] - h / 10)
    rows = ink.text_rows(i, inner)
    # A frame drawn in dots through the word's box (a memo's last line down to its bottom
    # side) is no line of dark pixels thin_rules finds: the page's strokes across it tell.
    first = ink.clip(*ink.page(i)[:2], inner)[1]
    stroked = [(y - half - 0.5, y + half + 0.5) for l, r, y, half in ink.strokes(i)
               if min(r, box[2]) - max(l, box[0]) >= 0.6 * (box[2] - box[0])]
    skip = thin_rules(rows) | {k for k in range(len(rows))
                               if any(a <= (first + k + 0.5) / ink.scale <= b for a, b in stroked)}
    sums = [0.0 if y in skip else sum(v for v in row if v > FLOOR) for y, row in enumerate(rows)]
    total, top = sum(sums), max(sums, default=0)
    inked = [y for y, v in enumerate(sums) if v > top / 10] if top else []
    return total, (inked[-1] - inked[0] + 1 if inked else 0)


# A word's ink height in a reader against ours, learnt on main's passing draws: a face of
# other metrics draws it up to a fifth shorter (at DPI a pixel row or two more); a line cut at
# half its height is half as tall.
MIN_HEIGHT = 0.62
FINE_MIN_HEIGHT = 0.58  # measured finely (the cut footer of 34026 keeps 0.44, 0.5 and less)
MIN_WORD = 20  # ours' ink for a word to be compared
MIN_ROWS = 6  # ours' ink height in pixels for a word to be compared


def strikes(doc, i, words, band=(0.3, 0.55), share=0.6):
    """The words (name -> box) a line runs through the middle of on page i of doc: a dark line
    or thin rectangle crossing share of the word's width within band (of the word's box, from
    its top)."""
    thin = []
    for d in doc[i].get_drawings():
        for item in d["items"]:
            if item[0] == "l":
                a, b = item[1], item[2]
                if abs(a.y - b.y) < 0.5 and dark(d.get("color")):
                    thin.append((min(a.x, b.x), a.y - 0.3, max(a.x, b.x), a.y + 0.3))
            elif item[0] == "re":
                r = item[1]
                # A cell's pale background between two rules is no line through its words.
                if r.height < 2 and r.width > 0 and (dark(d.get("fill")) or
                                                     dark(d.get("color"))):
                    thin.append((r.x0, r.y0, r.x1, r.y1))
    out = set()
    for name, (l, t, r, b) in words.items():
        h = b - t
        lo, hi = t + band[0] * h, t + band[1] * h
        for x0, y0, x1, y1 in thin:
            if y1 - y0 < h / 4 and lo <= (y0 + y1) / 2 <= hi and \
                    min(x1, r) - max(x0, l) >= share * (r - l):
                out.add(name)
                break
    return out


def dark(color):
    """Whether a drawing's colour (RGB 0-1, None where it draws none) is dark enough to read
    as a line."""
    return bool(color) and 1 - (0.299 * color[0] + 0.587 * color[1] + 0.114 * color[2]) >= 0.25


# A reader's strike runs about half the x-height above the baseline: in a word's box (ascent to
# descent) within its third to its middle, a border under a CJK line lower. Ours sets the strike
# of a line mixing faces by the line's face, lower in a Latin word's box (up to 0.62 seen);
# its underline lies under the baseline (0.85 and more).
OURS_STRIKE = (0.2, 0.75)
# A line of ours through part of a word (a frame's side ending in it) is the line a reader draws
# across most of it where it sets the word a few points along its line: a fifth of the word
# crossed in ours is enough.
OURS_STRUCK_SHARE = 0.2


def covered(a, b):
    """The share of the smaller of two boxes the other covers."""
    w, h = min(a[2], b[2]) - max(a[0], b[0]), min(a[3], b[3]) - max(a[1], b[1])
    least = min((a[2] - a[0]) * (a[3] - a[1]), (b[2] - b[0]) * (b[3] - b[1]))
    return w * h / least if w > 0 and h > 0 and least > 0 else 0.0


# A reader's word over another (lines of a paragraph set closer than their faces): the share of
# the smaller word's box covered where ours covers at most OURS_OVER of it. A face's box reaches
# past its line, a little into the next.
OVER, OURS_OVER = 0.3, 0.1


def overlaps(mine, yours):
    """The pairs of words (each once on the page in both) a reader's page sets over each other
    and ours does not; words ours draws in a picture (rich text) too."""
    unique = sorted(((boxes[0], w) for w, boxes in yours.items()
                     if len(boxes) == 1 and len(w) >= 2 and len(mine.get(w, ())) in (0, 1)),
                    key=lambda x: x[0][1])
    out = []
    for k, (a, v) in enumerate(unique):
        for b, w in unique[k + 1:]:
            if b[1] >= a[3]:
                break
            if covered(a, b) <= OVER:
                continue
            known = (v in mine) + (w in mine)
            if known == 0 or (known == 2 and covered(mine[v][0], mine[w][0]) < OURS_OVER):
                out.append(tuple(sorted((v, w))))
    return sorted(out)


def check_halves(folder, result, readers, formats, ours_ink=None, ours_words=None):
    """readers halves, readers strikes, readers overlap (see the module's text)."""
    ours_pdf = os.path.join(folder, "list-pdf.pdf")
    ours = ours_ink or Ink(ours_pdf)
    mine_pages = ours_words or words_of(ours.doc)
    for fmt in formats:
        pdf = os.path.join(folder, f"list-{fmt}.pdf")
        if not os.path.exists(pdf):
            continue
        theirs = Ink(pdf)
        yours_pages = words_of(theirs.doc)
        cut, struck, over = [], [], []
        for i in range(min(len(ours), len(theirs), len(mine_pages), len(yours_pages))):
            mine, yours = mine_pages[i], yours_pages[i]
            pairs = {w: (boxes[0], yours[w][0]) for w, boxes in mine.items()
                     if len(boxes) == 1 and len(yours.get(w, ())) == 1 and len(w) >= 2}
            for w, (a, b) in pairs.items():
                ink, rows = extent(ours, i, a)
                if ink < MIN_WORD or rows < MIN_ROWS:
                    continue
                got_ink, got_rows = extent(theirs, i, b)
                if got_rows < MIN_HEIGHT * rows:
                    # A few pixels high a face's hinting counts a row more or less: measured
                    # again finely.
                    fine_ours, fine_theirs = ours.finer(), theirs.finer()
                    rows = extent(fine_ours, i, a)[1]
                    got_rows = extent(fine_theirs, i, b)[1]
                if STATS is not None:
                    STATS.setdefault(("h", folder, fmt), []).append(
                        (w, i, rows, got_rows, round(ink), round(got_ink), a[3] - a[1],
                         b[3] - b[1]))
                if got_rows < FINE_MIN_HEIGHT * rows:
                    cut.append(f"page {i + 1}: '{w}' {got_rows} of {rows} rows high")
            over += [f"page {i + 1}: '{a}' and '{b}'" for a, b in overlaps(mine, yours)]
            had = strikes(ours.doc, i, {w: a for w, (a, _) in pairs.items()}, OURS_STRIKE,
                          OURS_STRUCK_SHARE)
            struck += [f"page {i + 1}: '{w}'" for w in sorted(
                strikes(theirs.doc, i, {w: b for w, (_, b) in pairs.items()}) - had)]
        for name, bad in (("readers halves", cut), ("readers strikes", struck),
                          ("readers overlap", over)):
            result.check(fmt, name, not bad, "each word as tall as ours, none struck or over "
                         "another",
                         "; ".join(bad[:6]) + (f" and {len(bad) - 6} more" if len(bad) > 6
                                               else "") or "the same")


# ---- runs of blanks beside CJK ------------------------------------------------------------------

def page_chars(doc):
    """Each page's characters but blanks in reading order: (text, [bbox])."""
    out = []
    for page in doc:
        text, boxes = [], []
        for block in page.get_text("rawdict")["blocks"]:
            for line in block.get("lines", ()):
                for span in line["spans"]:
                    for ch in span["chars"]:
                        c = unicodedata.normalize("NFKC", ch["c"])
                        if c.strip():
                            for part in c:
                                text.append(part)
                                boxes.append(ch["bbox"])
        out.append(("".join(text), boxes))
    return out


def flat_context(text):
    return "".join(unicodedata.normalize("NFKC", text).split())


def cjk_gaps(pages, runs):
    """Per run (before, after, blanks): (page, gap in points) where the characters around it
    stand once on a page, on one line; else None."""
    out = []
    for before, after, _ in runs:
        a, b = flat_context(before), flat_context(after)
        found = None
        for i, (text, boxes) in enumerate(pages):
            hits = [m.start() for m in re.finditer(re.escape(a + b), text)]
            if len(hits) != 1:
                continue
            k = hits[0] + len(a)
            left, right = boxes[k - 1], boxes[k]
            height = left[3] - left[1]
            if abs(left[1] - right[1]) < height / 2 and right[0] > left[0]:
                found = (i, right[0] - left[2], height)
            break
        out.append(found)
    return out


def check_cjk_blanks(runs, folder, result, formats):
    """readers CJK blanks: a run of blanks beside a CJK character keeps half its width in each
    reader, where our PDF sets the characters around it on one line, wider than a character."""
    if not runs:
        return
    ours = cjk_gaps(page_chars(fitz.open(os.path.join(folder, "list-pdf.pdf"))), runs)
    wide = [(run, g) for run, g in zip(runs, ours) if g and g[1] > g[2]]
    if not wide:
        return
    for fmt in formats:
        pdf = os.path.join(folder, f"list-{fmt}.pdf")
        if not os.path.exists(pdf):
            continue
        theirs = cjk_gaps(page_chars(fitz.open(pdf)), [run for run, _ in wide])
        narrow = [f"'{run[0]}' {got[1]:.0f}pt '{run[1]}' (ours {g[1]:.0f}pt)"
                  for (run, g), got in zip(wide, theirs)
                  if got and got[0] == g[0] and got[1] < g[1] / 2]
        result.check(fmt, "readers CJK blanks", not narrow,
                     f"{len(wide)} runs of blanks beside CJK as wide",
                     "; ".join(narrow[:4]) or "as wide")


# ---- all of them ------------------------------------------------------------------------------

def check_frames(report, folder, result, readers, formats):
    """readers frames, then the halves, strikes and CJK blanks (see the module's text)."""
    ours = check_sides(report, folder, result, readers, formats)
    check_halves(folder, result, readers, formats, ours)
    check_cjk_blanks(report.words.cjk_runs, folder, result, formats)


def moved_words(mine, yours, least=3):
    """(our box, the reader's box) of the words of least letters each page holds once."""
    return [(boxes[0], yours[w][0]) for w, boxes in mine.items()
            if len(boxes) == 1 and len(yours.get(w, ())) == 1 and len(w) >= least]


def page_faults(ours, theirs, i, memos, mine, yours, fmt, readers, squeeze=None, stats=None):
    """frame_faults of page i, its memos placed by the words of both pages (mine, yours: text
    -> [box]). A memo whose row moved apart from the words around it (a reader's last page laid
    shorter, rows of short CJK words) is looked for where its own row's words went too."""
    placed = functools.partial(readers.placed, squeeze=squeeze, row=moved_words(mine, yours, 2))
    return frame_faults(ours, theirs, i, memos, moved_words(mine, yours), placed, fmt, stats,
                        [b for boxes in yours.values() for b in boxes])


def check_sides(report, folder, result, readers, formats, ours=None):
    """readers frames (see the module's text); returns our pages' Ink, to be drawn once."""
    ours_pdf = os.path.join(folder, "list-pdf.pdf")
    ours = ours or Ink(ours_pdf)
    mine_pages = readers.word_boxes(ours_pdf)
    memos = framed_memos(report)
    # The body's top, where a reader's page laid shorter than ours starts (squeeze_of).
    top = report.paper[5][2] * MM_PT
    for fmt in formats:
        pdf = os.path.join(folder, f"list-{fmt}.pdf")
        if not os.path.exists(pdf):
            continue
        theirs = Ink(pdf)
        yours_pages = readers.word_boxes(pdf)
        bad = []
        for i in range(min(len(ours), len(theirs), len(memos), len(mine_pages),
                           len(yours_pages))):
            bad += [f"page {i + 1}: {t}"
                    for t in page_faults(ours, theirs, i, memos[i], mine_pages[i],
                                         yours_pages[i], fmt, readers,
                                         readers.squeeze_of(fmt, i, len(ours), top),
                                         STATS.setdefault((folder, fmt, i), [])
                                         if STATS is not None else None)]
        result.check(fmt, "readers frames", not bad, "each memo's sides with the ink of ours",
                     "; ".join(bad[:6]) + (f" and {len(bad) - 6} more" if len(bad) > 6 else "")
                     or "the same")
    return ours
