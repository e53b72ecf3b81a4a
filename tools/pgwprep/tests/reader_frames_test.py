#!/usr/bin/env python3
"""The readers' frame, half-height, strike and CJK blank checks on pages drawn here: what a
reader legitimately draws otherwise passes, a lost side, a bar, a cut line, a strike and a
collapsed run of blanks fail."""

import functools
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fitz  # noqa: E402
import reader_frames as rf  # noqa: E402
import reader_invariants as ri  # noqa: E402

BOX = (100, 100, 300, 160)


def pdf(folder, name, draw):
    path = os.path.join(folder, name)
    doc = fitz.open()
    draw(doc.new_page(width=400, height=300))
    doc.save(path)
    return path


def framed(sides="ltrb", width=1.0, shift=0.0, bar=None, text="Sample words here",
           clip=None, strike=None, blanks=" ", line_fill=(0, 0, 0), strike_to=120, moved=0.0):
    def draw(page):
        l, t, r, b = (v + shift for v in BOX)
        lines = {"l": ((l, t), (l, b)), "r": ((r, t), (r, b)), "t": ((l, t), (r, t)),
                 "b": ((l, b), (r, b))}
        for s in sides:
            page.draw_line(*lines[s], width=width)
        if bar:
            page.draw_rect(fitz.Rect(*bar), color=None, fill=(0, 0, 0))
        if clip:
            # A reader's row too short for its line: the lower half of the text cut off.
            shape = page.new_shape()
            shape.insert_text((l + 6 + moved, t + 30), text, fontsize=14)
            shape.commit()
            page.draw_rect(fitz.Rect(l + 1, t + 24, r - 1, t + 40), color=None, fill=(1, 1, 1))
        else:
            page.insert_text((l + 6 + moved, t + 30), text, fontsize=14)
        if strike is not None:
            # A line a point thick, strike points above the baseline (under it: an underline).
            y = t + 30 - strike
            page.draw_rect(fitz.Rect(l + 6, y - 0.5, l + strike_to, y + 0.5), color=None,
                           fill=line_fill)
        page.insert_text((l + 6, t + 50), "前文字" + blanks + "后文字", fontsize=12,
                         fontname="china-s")
    return draw


def doubled(each, apart):
    """A double frame round BOX: two lines each points thick, their middles apart points."""
    def draw(page):
        l, t, r, b = BOX
        for d in (-apart / 2, apart / 2):
            page.draw_rect(fitz.Rect(l - each / 2, t + d - each / 2, r + each / 2, t + d + each / 2),
                           color=None, fill=(0, 0, 0))
            page.draw_rect(fitz.Rect(l - each / 2, b + d - each / 2, r + each / 2, b + d + each / 2),
                           color=None, fill=(0, 0, 0))
            page.draw_rect(fitz.Rect(l + d - each / 2, t, l + d + each / 2, b), color=None,
                           fill=(0, 0, 0))
            page.draw_rect(fitz.Rect(r + d - each / 2, t, r + d + each / 2, b), color=None,
                           fill=(0, 0, 0))
    return draw


class Checks(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="reader-frames-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def frame_faults(self, theirs, fmt="rtf", sides="ltrb", width=1.0):
        ours = rf.Ink(pdf(self.dir, "ours.pdf", framed(sides, width)))
        reader = rf.Ink(pdf(self.dir, "theirs.pdf", theirs))
        names = {"l": "left", "r": "right", "t": "top", "b": "bottom"}
        memos = [("Memo", BOX, {names[s] for s in sides}, "fsSolid", width, set())]
        return rf.frame_faults(ours, reader, 0, memos, [], ri.placed, fmt)

    def test_frames(self):
        cases = [  # reader's page, format, ours' sides, fails
            (framed(), "rtf", "ltrb", False),
            (framed(shift=1.5), "odt", "ltrb", False),  # a reader's rounding moves it
            (framed(width=2.2), "html", "ltrb", False),  # Chromium's thin double line
            (framed("ltb"), "odt", "ltrb", True),  # the right side lost
            (framed(width=2.2), "rtf", "ltrb", True),  # twice as thick
            (framed("tb", bar=(96, 104, 100, 156)), "rtf", "tb", True),  # a bar ours lacks
            (framed("ltrb"), "ods", "tb", True),  # sides ours leaves unframed
        ]
        for theirs, fmt, sides, fails in cases:
            with self.subTest(fmt=fmt, sides=sides, fails=fails):
                faults = self.frame_faults(theirs, fmt, sides)
                self.assertEqual(bool(faults), fails, faults)

    def test_hairline_frames(self):
        def memo(sides="ltrb", width=0.375, dashes="[1 1] 0", shift=0.0, rule=None):
            """A memo framed in a hairline (width in points) and a row's heavier rule along
            its bottom edge: across the row, or as a reader's cells draw it, beside the memo
            alone (rule="beside")."""
            def draw(page):
                l, t, r, b = (v + shift for v in BOX)
                lines = {"l": ((l, t), (l, b)), "r": ((r, t), (r, b)), "t": ((l, t), (r, t)),
                         "b": ((l, b), (r, b))}
                for s in sides:
                    page.draw_line(*lines[s], width=width, dashes=dashes)
                for a, z in {None: (), "across": (((40, b), (360, b)),),
                             "beside": (((40, b), (l, b)), ((r, b), (360, b)))}[rule]:
                    page.draw_line(a, z, width=2, dashes="[3 2] 0")
                page.insert_text((l + 6, t + 30), "Sample words here", fontsize=14)
            return draw
        # A dotted hairline a reader draws thinner than a point's pixel reads below the floor
        # at DPI, not finely.
        faint = {"width": 0.3, "dashes": "[0.5 1] 0", "shift": 0.1}
        cases = [  # ours, the reader's page, the memo's frame style, fails
            # The memo's own hairline where ours lays the row's rule over it too.
            (memo(rule="across"), memo(rule="beside"), "fsAltDot", False),
            (memo(rule="across"), memo("ltr", rule="beside"), "fsAltDot", True),
            (memo(dashes=None), memo(**faint), "fsSolid", False),
            (memo(dashes=None), memo("ltb", **faint), "fsSolid", True),
        ]
        for n, (ours, theirs, style, fails) in enumerate(cases):
            with self.subTest(case=n, fails=fails):
                faults = rf.frame_faults(
                    rf.Ink(pdf(self.dir, "ours.pdf", ours)),
                    rf.Ink(pdf(self.dir, "theirs.pdf", theirs)), 0,
                    [("Memo", BOX, {"left", "right", "top", "bottom"}, style, 0.5, set())], [],
                    ri.placed, "odt")
                self.assertEqual(bool(faults), fails, faults)

    def test_frame_found_on_the_rtf_last_page_laid_shorter(self):
        # Writer lays the RTF's last page shorter than ours from the body's top (20 points
        # here): a memo framed low in the second page column stands higher and shorter, and
        # the only words around it, a memo's lines in the first column, moved up further still.
        top, k, box = 20, ri.er.RTF_LAST_PAGE, (220, 200, 280, 290)
        words = [(20, y, 60, y + 10) for y in (230, 245, 260, 275)]

        def shorter(b, by):
            return (b[0], top + (b[1] - top) * by, b[2], top + (b[3] - top) * by)

        def memo(at, sides="ltr"):
            def draw(page):
                l, t, r, b = at
                lines = {"l": ((l, t), (l, b)), "r": ((r, t), (r, b)), "t": ((l, t), (r, t))}
                for s in sides:
                    page.draw_line(*lines[s], width=1, dashes="[3 1] 0")
            return draw

        anchors = [(w, shorter(w, 0.9)) for w in words]
        squeezed = functools.partial(ri.placed, squeeze=(top, k))
        cases = [  # the reader's memo, placed as on the RTF's last page, fails
            (memo(shorter(box, k)), True, False),
            (memo(shorter(box, k), "lt"), True, True),  # the right side lost
            (memo(shorter(box, k)), False, True),  # laid shorter on no other reader's page
        ]
        memos = [("Caption", box, {"left", "top", "right"}, "fsDash", 1.0, set())]
        ours = rf.Ink(pdf(self.dir, "ours.pdf", memo(box)))
        for n, (theirs, last, fails) in enumerate(cases):
            with self.subTest(case=n, fails=fails):
                faults = rf.frame_faults(ours, rf.Ink(pdf(self.dir, "theirs.pdf", theirs)), 0,
                                         memos, anchors, squeezed if last else ri.placed, "rtf")
                self.assertEqual(bool(faults), fails, faults)

    def test_memo_cut_at_the_foot_placed_by_its_uncut_sides(self):
        # A tall memo framed left and right, cut at the page's foot, under a neighbour's double
        # bottom line: ours runs its lines down to the cut, a reader sets its rows a point and a
        # half higher and its lines closer, and its face gives the words boxes whose bottoms
        # stand higher. Moved as the words' bottoms moved, the memo's bottom band meets the
        # reader's last line where ours' is, and its top band the neighbour's lines.
        box, rows = (100, 120, 300, 280), 16
        lines = [f"WMW{k:02d}MWM MWMW{k:02d}WM WMWM{k:02d}" for k in range(rows)]

        def page(offset=0.0, pitch=9.8, top_line=False, framed=(box[0], box[2])):
            def draw(p):
                for y in (111, 112.3):
                    p.draw_line((60, y), (340, y), width=0.5)
                for x in framed:
                    p.draw_line((x, box[1] + offset), (x, box[3] + offset), width=1,
                                dashes="[3 1 1 1] 0")
                if top_line:
                    p.draw_line((box[0], box[1] + offset), (box[2], box[1] + offset), width=1)
                for k, text in enumerate(lines):
                    p.insert_text((box[0] + 4, box[1] + 13 + offset + k * pitch), text,
                                  fontsize=11, fontname="cobo")
            return draw

        def boxes(path, raised=0.0):
            with fitz.open(path) as doc:
                return {w[4]: (*w[:3], w[3] - raised) for w in doc[0].get_text("words")}
        ours_path = pdf(self.dir, "ours.pdf", page())
        memos = [("TextMemo", box, {"left", "right"}, "fsDashDotDot", 1.0, {"bottom"})]
        cases = [  # the reader's page, fails
            (page(-1.5, 9.2), False),
            (page(-1.5, 9.2, top_line=True), True),  # a line ours lacks along the top
            (page(-1.5, top_line=True), True),  # the same, its lines spaced as ours
            (page(-1.5, 9.2, framed=(box[2],)), True),  # the left side lost
        ]
        for n, (theirs, fails) in enumerate(cases):
            with self.subTest(case=n, fails=fails):
                path = pdf(self.dir, f"theirs-{n}.pdf", theirs)
                mine, yours = boxes(ours_path), boxes(path, raised=4)
                anchors = [(mine[w], yours[w]) for w in mine if w in yours]
                faults = rf.frame_faults(rf.Ink(ours_path), rf.Ink(path), 0, memos, anchors,
                                         ri.placed, "ods")
                self.assertEqual(bool(faults), fails, faults)

        # An unframed line at the foot, the nearest word far off (a reader's row moved): its
        # blank top fits there as well as where it is, its bottom tells the two apart.
        foot = (100, 250, 300, 264)

        def footer(p):
            p.draw_line((60, 236), (340, 236), width=1)
            p.insert_text((foot[0] + 4, foot[1] + 11), "Page 1 of 9", fontsize=10)
        ours_path = pdf(self.dir, "ours-foot.pdf", footer)
        word = (104, 253, 150, 263)
        faults = rf.frame_faults(rf.Ink(ours_path), rf.Ink(ours_path), 0,
                                 [("PageOfMemo", foot, set(), "fsSolid", 1.0, {"bottom"})],
                                 [(word, (104, 225, 150, 235))], ri.placed, "ods")
        self.assertEqual(faults, [])

    def run_halves(self, theirs, ours=None):
        pdf(self.dir, "list-pdf.pdf", ours or framed())
        pdf(self.dir, "list-rtf.pdf", theirs)
        r = ri.er.Result(type("Case", (), {"name": "page"}))
        rf.check_halves(self.dir, r, ri, ("rtf",))
        return r.failed.get("rtf", [])

    def test_thin_double_frames(self):
        # Ours: a double frame half a unit wide, two hairlines a fifth of a point thick and 0.6
        # apart, read at 72 dots an inch as a pixel row and a half.
        cases = [  # reader's lines: each one's width and how far apart, format, fails
            ((0.75, 1.5), "html", False),  # Chromium: two lines of a CSS pixel, a pixel apart
            ((0.75, 1.5), "rtf", True),  # an office reader draws hairlines as ours
            ((1.5, 2.25), "html", True),  # twice as thick
            ((2.25, 0), "html", True),  # a bar three pixels thick
        ]
        for (each, apart), fmt, fails in cases:
            with self.subTest(each=each, apart=apart, fmt=fmt):
                ours = rf.Ink(pdf(self.dir, "ours.pdf", doubled(0.2, 0.6)))
                reader = rf.Ink(pdf(self.dir, "theirs.pdf", doubled(each, apart)))
                memos = [("Memo", BOX, {"left", "top", "right", "bottom"}, "fsDouble", 0.5,
                          set())]
                faults = rf.frame_faults(ours, reader, 0, memos, [], ri.placed, fmt)
                self.assertEqual(bool(faults), fails, faults)

    def test_words_along_a_short_unframed_side(self):
        # A memo a line of text tall, unframed: a reader that lays the rows lower sets a
        # neighbour's CJK line where ours has the memo, an upright stroke of it along the
        # memo's left side for most of the band read.
        short = (100, 100, 300, 116)

        def theirs(text_at, line=False):
            def draw(page):
                page.insert_text((text_at, 112), "裹旅澄奠祝播", fontsize=14, fontname="china-s")
                if line:  # a neighbour's side two points wide run on along the memo's
                    page.draw_line((100, 100), (100, 116), width=2)
            return draw
        cases = [  # the reader's page, fails
            (theirs(94), False),
            (theirs(103, line=True), True),
        ]
        ours = rf.Ink(pdf(self.dir, "ours.pdf", lambda page: None))
        for n, (draw, fails) in enumerate(cases):
            with self.subTest(case=n, fails=fails):
                path = pdf(self.dir, f"theirs-{n}.pdf", draw)
                with fitz.open(path) as doc:  # as poppler reads a face it has
                    words = [w[:4] for w in doc[0].get_text("words")]
                faults = rf.frame_faults(ours, rf.Ink(path), 0,
                                         [("Memo", short, set(), "fsSolid", 1.0, set())], [],
                                         ri.placed, "odt", words=words)
                self.assertEqual(bool(faults), fails, faults)

    def test_side_moved_past_the_page(self):
        # A reader's print may move a memo's side past the page's foot or right edge: that
        # side has no ink on the page, and reading it is no error.
        ink = rf.Ink(pdf(self.dir, "theirs.pdf", framed()))
        for band, vertical in (((100, 310, 300, 312), False), ((100, 301, 300, 304), False),
                               ((410, 100, 412, 160), True)):
            with self.subTest(band=band):
                self.assertEqual(rf.line_ink(ink, 0, band, vertical), 0.0)

    def test_lines_across_a_short_side(self):
        # A header memo framed at its bottom in a thick double line, a neighbour's double line
        # under it that ours sets across its own, the reader sets lower: placed by the
        # neighbour's words, moved down, the memo's short right side reads the ends of its
        # bottom lines, pixel columns dark along most of it.
        def page(top, own, neighbour, head, text, side=False):
            def draw(p):
                for y in own:
                    p.draw_line((18, y), (243, y), width=2.25)
                for y in neighbour:
                    p.draw_line((72, y), (585, y), width=2.25)
                p.insert_text((20, head), "Header words", fontsize=10)
                p.insert_text((74, text), "Neighbour words", fontsize=10)
                if side:  # a frame ours lacks along the right side
                    p.draw_line((243, top), (243, 62), width=1)
            return draw

        def words(path):
            with fitz.open(path) as doc:
                return {w[4]: w[:4] for w in doc[0].get_text("words")}
        cases = [  # the memo's top (a line of text tall, or taller), a right side, fails
            (37.5, False, False),
            (11.75, False, False),
            (11.75, True, True),
        ]
        for n, (top, side, fails) in enumerate(cases):
            with self.subTest(top=top, side=side):
                ours = pdf(self.dir, "ours.pdf", page(top, (50.14, 54.64), (51.64, 56.14),
                                                      49, 64))
                theirs = pdf(self.dir, f"theirs-{n}.pdf", page(
                    top, (49.45, 53.95), (57.55, 62.05), 46, 71, side))
                mine, yours = words(ours), words(theirs)
                memos = [("HeaderMemo", (18, top, 243, 51.75), {"bottom"}, "fsDouble", 3.0,
                          {"top"})]
                faults = rf.frame_faults(rf.Ink(ours), rf.Ink(theirs), 0, memos,
                                         [(mine[w], yours[w]) for w in mine], ri.placed, "odt")
                self.assertEqual(bool(faults), fails, faults)

    def test_memo_placed_by_its_own_row(self):
        # A memo framed left and bottom in a row of short CJK words that the reader lays 19.5
        # points higher, the only word of three letters far above it staying put: the words
        # of two letters of its own row tell where it went.
        box = (200, 220, 248, 247)

        def page(dy, sides="lb"):
            def draw(p):
                p.insert_text((40, 60), "Random report", fontsize=12)
                l, t, r, b = box[0], box[1] + dy, box[2], box[3] + dy
                p.insert_text((l + 3, t + 12), "碎硝", fontsize=11, fontname="china-s")
                p.insert_text((l + 66, t + 12), "锗灿", fontsize=11, fontname="china-s")
                for s, a, z in (("l", (l, t), (l, b)), ("b", (l, b), (r, b))):
                    if s in sides:
                        p.draw_line(a, z, width=0.5, dashes="[3 2] 0")
            return draw

        def words(path):
            with fitz.open(path) as doc:
                return {w[4]: [w[:4]] for w in doc[0].get_text("words")}
        memos = [("InkMemo", box, {"left", "bottom"}, "fsDash", 0.5, set())]
        ours = pdf(self.dir, "ours.pdf", page(0))
        for n, (theirs, fails) in enumerate([(page(-19.5), False), (page(-19.5, "l"), True)]):
            with self.subTest(case=n, fails=fails):
                path = pdf(self.dir, f"theirs-{n}.pdf", theirs)
                faults = rf.page_faults(rf.Ink(ours), rf.Ink(path), 0, memos, words(ours),
                                        words(path), "rtf", ri)
                self.assertEqual(bool(faults), fails, faults)

    def test_halves_and_strikes(self):
        self.assertEqual(self.run_halves(framed(shift=2)), [])
        self.assertEqual(self.run_halves(framed(clip=True)), ["readers halves"])
        cases = [  # ours, the reader's page, fails
            (framed(), framed(strike=5), True),
            (framed(strike=-1.5), framed(strike=5), True),  # ours underlines, it strikes
            # Ours strikes a line of mixed faces lower in a Latin word's box than a reader.
            (framed(strike=3), framed(strike=5), False),
            (framed(), framed(strike=5, line_fill=(1, 1, 1)), False),  # a pale cell between rules
            (framed(), framed(strike=5, line_fill=(0.5, 0, 0.5)), True),  # in a colour
            # Ours' line ends in the last word, a third of it crossed; a reader sets the words
            # a little to the left, under most of the same line.
            (framed(strike=5, strike_to=109), framed(strike=5, strike_to=109, moved=-8), False),
            # Ours' line but touches the word; the reader's runs through it.
            (framed(strike=5, strike_to=100), framed(strike=5, strike_to=127), True),
        ]
        for n, (ours, theirs, fails) in enumerate(cases):
            with self.subTest(case=n, fails=fails):
                self.assertEqual(self.run_halves(theirs, ours), ["readers strikes"] if fails
                                 else [])

    def test_height_over_a_dotted_frame(self):
        # A memo's last line down to its bottom side: the side, in dots no pixel row of which
        # reads as a line, runs through the word's box under its baseline.
        def word(frame_below):
            doc = fitz.open()
            page = doc.new_page(width=400, height=300)
            page.insert_text((106, 130), "zubi", fontsize=10.5, fontname="cour")
            if frame_below is not None:
                shape = page.new_shape()
                shape.draw_quad(fitz.Rect(100, 100, 300, 130 + frame_below).quad)
                shape.finish(width=0.38, color=(0, 0, 0), dashes="[0.75 0.75] 0")
                shape.commit()
            path = os.path.join(self.dir, f"word-{frame_below}.pdf")
            doc.save(path)
            return rf.Ink(path)
        bare = word(None)
        box = bare.doc[0].get_text("words")[0][:4]
        for below in (0.8, 1.2, 1.6):
            for fine in (False, True):
                with self.subTest(below=below, fine=fine):
                    ink, ours = word(below), bare
                    if fine:
                        ink, ours = ink.finer(), ours.finer()
                    self.assertEqual(rf.extent(ink, 0, box)[1], rf.extent(ours, 0, box)[1])

    def test_height_beside_a_picture(self):
        def line(shift=0.0, on_top=True, cut=False):
            """Words of no ascender nor descender, a pale stroke across the first of them in a
            picture at a fixed place (an overlay turned across the rows), drawn over the text or
            under it; the line set shift points along (a reader's face of other advances), its
            first word's lower half cut off (a cell too short)."""
            stroke = fitz.Pixmap(fitz.csRGB, fitz.IRect(0, 0, 24, 30), True)
            stroke.set_rect(stroke.irect, (255, 255, 255, 0))
            for y in range(30):
                for x in range(max(0, y * 2 // 3 - 5), min(24, y * 2 // 3 + 5)):
                    stroke.set_pixel(x, y, (192, 192, 192, 255))

            def draw(page):
                if not on_top:
                    page.insert_image(fitz.Rect(108, 112, 132, 142), pixmap=stroke)
                page.insert_text((106 + shift, 130), "mower occurs", fontsize=14, fontname="cour")
                if cut:
                    page.draw_rect(fitz.Rect(100 + shift, 127, 150 + shift, 140), color=None,
                                   fill=(1, 1, 1))
                if on_top:
                    page.insert_image(fitz.Rect(108, 112, 132, 142), pixmap=stroke)
            return draw
        cases = [  # ours, the reader's page, fails
            (line(), line(40), False),
            (line(on_top=False), line(40, on_top=False), False),
            (line(), line(40, cut=True), True),
            # The stroke's ink across a cut word no longer makes it whole.
            (line(), line(cut=True), True),
            (line(40), line(cut=True), True),
        ]
        for n, (ours, theirs, fails) in enumerate(cases):
            with self.subTest(case=n, fails=fails):
                self.assertEqual(self.run_halves(theirs, ours), ["readers halves"] if fails
                                 else [])

    def test_overlap(self):
        def lines(gap, picture=False):
            def draw(page):
                if picture:  # ours draws rich text as a picture: no words to read
                    page.draw_rect(fitz.Rect(100, 100, 300, 160), color=None, fill=(0.5, 0, 0))
                    return
                page.insert_text((106, 130), "Heading larger", fontsize=20)
                page.insert_text((106, 130 + gap), "Following smaller", fontsize=12)
            return draw
        cases = [  # ours, the reader's page, fails
            (lines(22), lines(20), False),
            (lines(22), lines(8), True),  # lines closer than their faces
            (lines(22, picture=True), lines(8), True),
            (lines(22, picture=True), lines(22), False),
            (lines(6), lines(8), False),  # ours sets them over each other too
        ]
        for n, (ours, theirs, fails) in enumerate(cases):
            with self.subTest(case=n, fails=fails):
                self.assertEqual(self.run_halves(theirs, ours), ["readers overlap"] if fails
                                 else [])

    def test_cjk_blanks(self):
        runs = [("前文字", "后文字", 6)]
        for blanks, fails in (("      ", False), (" ", True)):
            with self.subTest(blanks=len(blanks)):
                pdf(self.dir, "list-pdf.pdf", framed(blanks="      "))
                pdf(self.dir, "list-html.pdf", framed(blanks=blanks, shift=3))
                r = ri.er.Result(type("Case", (), {"name": "page"}))
                rf.check_cjk_blanks(runs, self.dir, r, ("html",))
                self.assertEqual(bool(r.failed), fails, r.lines)


if __name__ == "__main__":
    unittest.main()
