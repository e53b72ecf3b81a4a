#!/usr/bin/env python3
"""The reader invariants' matcher: what readers legitimately differ in passes, lost, cut or
glued text fails."""

import os
import sys
import tempfile
import unicodedata
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import export_readers as er  # noqa: E402
import reader_invariants as ri  # noqa: E402


def drawn(size, dpi, boxes):
    """A page of size (points) as ppm_pages reads it at dpi, the boxes grey, nothing red."""
    scale = dpi / 72
    w, h = round(size[0] * scale), round(size[1] * scale)
    dark = [[0.0] * w for _ in range(h)]
    for box in boxes:
        for y in range(int(box[1] * scale), int(box[3] * scale)):
            for x in range(int(box[0] * scale), int(box[2] * scale)):
                dark[y][x] = 0.6
    return (w, h, dark, [[0.0] * w for _ in range(h)])


class Matcher(unittest.TestCase):
    def test_lines_on_a_page(self):
        ours = "超声号  姓名     检查所见               费用\n" \
               "100001  患者1    肝内回声均匀，胆囊壁   1,234.56\n" \
               "                 光滑\n" \
               "TI-RADS 分级   第 1 页 共 2 页\n"
        cases = [  # reader's layout text, its content-order text, kept
            ("费用   超声号 姓名 检查所见\n100001 患者1 肝内回声均匀，胆 1,234.56\n囊壁光滑\n"
             "TI-\nRADS 分级 第１页　共２页", "", True),  # cells reordered, wrapped, full-width
            ("超声号 姓名 检查所见 费用\n100001 患者1 肝内回声均匀， 1,234.56\n"
             "TI-RADS 分级 第 1 页 共 2 页", "肝内回声均匀，\n胆囊壁光滑", True),  # content order
            ("超声号 姓名 检查所见 费用\n100001 患者1 肝内回声均匀，胆囊壁 1,234.56\n"
             "TI-RADS 分级 第 1 页 共 2 页", "", False),  # the wrapped line clipped
            ("超声号 姓名 检查所见 费用\n100001 患者1 肝内回声均匀，胆囊壁光滑 1,234.5\n"
             "TI-RADS 分级 第 1 页 共 2 页", "", False),  # a number cut
        ]
        for layout, raw, kept in cases:
            with self.subTest(layout=layout):
                missing = ri.lost([ours], [ri.Page(layout, raw)], False)
                self.assertEqual(not missing, kept, missing)

    def test_same_page(self):
        ours = ["第一页的行", "第二页的行"]
        theirs = [ri.Page("第一页的行\n第二页的行", ""), ri.Page("", "")]
        self.assertEqual(ri.lost(ours, theirs, False), [(2, "第二页的行", [1])])
        self.assertEqual(ri.lost(ours, theirs, True), [])

    def test_texts_our_layout_reading_glued(self):
        # Two texts that merely touch in our PDF read as one word in its layout; the reader
        # sets them apart. Each must still be there.
        ours, raw = ["R0005 thyroid wallbalance. 0030 01"], ["R0005 thyroid wall\nbalance.\n0030 01"]
        for reader, kept in (("R0005 thyroid wall\n0030\nbalance. 01", True),
                             ("R0005 thyroid wall\n0030 01", False)):
            with self.subTest(reader=reader):
                missing = ri.lost(ours, [ri.Page(reader, "")], False, raw)
                self.assertEqual(not missing, kept, missing)

    def test_lines_printed_twice(self):
        ours = ["随机报表 页眉\nR0001  Sosida mitudasa nite\nR0002  Vesera thvosoli",
                "随机报表 页眉\nR0003  Peme mebu pulith\n小计  12.00"]
        cases = [  # the reader's pages, what it prints twice
            (ours, []),
            # a row repeated at the top of the next page, wrapped otherwise
            ([ours[0], "随机报表 页眉\nR0002 Vesera\nthvosoli\n" + ours[1].split("\n", 1)[1]],
             ["Vesera thvosoli"]),
            # a cell's text written twice on its line
            ([ours[0].replace("nite", "nite Sosida mitudasa nite"), ours[1]],
             ["Sosida mitudasa nite"]),
            # what ours prints on each page, and short texts, may repeat
            ([ours[0] + "\n随机报表 页眉\n小计", ours[1]], []),
            # columns side by side whose words glued would read as a line of ours
            ([ours[0], ours[1] + "\nR0004  Sosida mi    tudasa nite"], []),
        ]
        for theirs, found in cases:
            with self.subTest(found=found):
                got = ri.twice(ours, [ri.Page(page, "") for page in theirs])
                self.assertEqual([seg for _, seg, _, _ in got], found, got)

    def test_faces_and_colours(self):
        def face(name, bold=False, italic=False, colour="#000000"):
            return [(ri.family(name), bold, italic, colour)]

        ours = [{"sosida": face("Arial", bold=True), "vesera": face("Times New Roman"),
                 "底纲俭": face("AR PL UMing CN", bold=True), "draft": face("黑体", colour="#c0c0c0"),
                 "-324.95": face("宋体", colour="#ff0000")}]
        same = {"sosida": face("LiberationSans-Bold", bold=True),
                "vesera": face("LiberationSerif"),
                "底纲俭": face("UMingCN"), "draft": face("WenQuanYiZenHei", colour="#c4c4c4"),
                "-324.95": face("UMingCN", colour="#fe0000")}
        cases = [  # the reader's words changed, the faces and tints that differ
            ({}, [], []),
            ({"sosida": face("LiberationSans")}, ["sosida"], []),  # bold lost
            ({"vesera": face("LiberationSans")}, ["vesera"], []),  # serif drawn sans
            ({"vesera": face("LiberationSerif", italic=True)}, ["vesera"], []),
            ({"vesera": face("DejaVuFallback")}, [], []),  # a face of no known kind
            ({"draft": face("WenQuanYiZenHei")}, [], ["draft"]),  # grey drawn black
            ({"-324.95": face("UMingCN", colour="#0000ff")}, [], ["-324.95"]),
        ]
        for changed, faces, tints in cases:
            with self.subTest(changed=changed):
                got = ri.faces_differ(ours, [{**same, **changed}])
                self.assertEqual(([w for _, w, _, _ in got[0]], [w for _, w, _, _ in got[1]]),
                                 (faces, tints), got)

    def test_objects_placed_by_the_words_around_them(self):
        box = (100, 100, 120, 115)
        word = (90, 95, 98, 105)

        def anchor(dx, dy, down=0, taller=0):
            ours = (word[0], word[1] + down, word[2], word[3] + down)
            return ours, (ours[0] + dx, ours[1] + dy - taller, ours[2] + dx, ours[3] + dy)
        cases = [  # anchors, where the box goes
            ([], box),
            ([anchor(-2, -7)], (98, 93, 118, 108)),
            # the nearest word set 6 points off by the reader, the two below it as the page
            ([anchor(4, -1), anchor(-2, -7, 12), anchor(-2, -7, 20)], (98, 93, 118, 108)),
            # the nearest word moved with the box, the rows below it apart from both
            ([anchor(-2, -7), anchor(30, 40, 30), anchor(30, 40, 40)], (98, 93, 118, 108)),
            # the reader's face boxes every word 4 points taller above the same line
            ([anchor(-2, -7, taller=4), anchor(-2, -7, 12, 4), anchor(-2, -7, 20, 4)],
             (98, 93, 118, 108)),
        ]
        for anchors, want in cases:
            with self.subTest(anchors=anchors):
                self.assertIn(want, ri.placed(box, anchors))

    def test_word_ink_without_the_frame_lines_along_it(self):
        # A word 8 pixels wide in rows 10 to 13 of a 40-pixel page row (at scale 1), grey as a
        # small face is at the check's resolution.
        def page(*lines, cut=False):
            rows = [[0.0] * 40 for _ in range(20)]
            for y in range(10, 11 if cut else 14):
                for x in range(16, 24):
                    rows[y][x] = 0.3
            for y, x0, x1, step in lines:
                for x in range(x0, x1, step):
                    rows[y][x] = 1.0
            return rows
        box = (16, 10, 24, 15)
        word = ri.word_ink(page(), box, 1)
        cases = [  # lines (row, from, to, step), the word's ink as the plain word's
            ([], 1),
            ([(14, 0, 40, 2)], 1),  # a dotted frame under the line, inside the face's descent
            ([(9, 0, 40, 1), (14, 0, 40, 1)], 1),  # a frame above and below
            ([(14, 17, 20, 1)], None),  # a stroke under a letter is the word's
            # a bold stroke across the word, a band and no line
            ([(11, 16, 24, 1), (12, 16, 24, 1), (13, 16, 24, 1)], None),
            # two double frames drawn over each other, a band across the word's foot: on past
            # it to both sides, or from where the word begins a line
            ([(13, 0, 40, 1), (14, 0, 40, 1), (15, 0, 40, 1)], 0.75),
            ([(13, 14, 40, 1), (14, 14, 40, 1), (15, 14, 40, 1)], 0.75),
            ([(y, 0, 40, 1) for y in range(9, 16)], None),  # a dark fill behind it, no band
        ]
        for lines, same in cases:
            with self.subTest(lines=lines):
                got = ri.word_ink(page(*lines), box, 1)
                if same:
                    self.assertAlmostEqual(got, same * word)
                else:
                    self.assertGreater(got, word)
        # A word the reader cut to its top row still reads as cut against ours framed.
        self.assertLess(ri.word_ink(page(cut=True), box, 1),
                        ri.MIN_WORD_INK * ri.word_ink(page((14, 0, 40, 2)), box, 1))
        # Ours with the band of two frames across the word's foot, against a reader that set
        # the boxes apart: the word whole passes, cut fails.
        band = [(y, 0, 40, 1) for y in (13, 14, 15)]
        ours = ri.word_ink(page(*band), box, 1)
        cases = [  # the reader's page, whether its word keeps enough ink
            ("whole, its frame under it", page((15, 0, 40, 1)), True),
            ("under the band as ours", page(*band), True),
            ("cut to its top row", page((11, 0, 40, 1), cut=True), False),
            ("cut under a band of its own", page(*band, cut=True), False),
        ]
        for name, theirs, whole in cases:
            with self.subTest(name):
                self.assertEqual(ri.word_ink(theirs, box, 1) >= ri.MIN_WORD_INK * ours, whole)

    def test_ink_short_at_low_resolution_measured_again_finer(self):
        # A half-point frame line, or a face's hinting, can draw at a third of its ink at the
        # check's low resolution in one PDF and whole in the other: only what still falls short
        # on the finer page is lost.
        shape, word = (20, 20, 60, 40), (20, 60, 50, 70)  # points

        def drawn(dpi, inks):  # inks: [(box, darkness, redness)]
            size = round(100 * dpi / 72)
            dark, red = [[0.0] * size for _ in range(size)], [[0.0] * size for _ in range(size)]
            for box, d, r in inks:
                for y in range(int(box[1] * dpi / 72), int(box[3] * dpi / 72)):
                    for x in range(int(box[0] * dpi / 72), int(box[2] * dpi / 72)):
                        dark[y][x], red[y][x] = d, r
            return (size, size, dark, red)

        ours = {dpi: [(shape, 0.6, 0), (word, 0.6, 0.6)] for dpi in (ri.DPI, ri.FINE_DPI)}
        cases = [  # the reader's ink at each resolution, the checks failing
            ("same", ours, []),
            ("faint coarse only", {ri.DPI: [(shape, 0.08, 0), (word, 0.1, 0.05)],
                                   ri.FINE_DPI: ours[ri.FINE_DPI]}, []),
            ("lost", {ri.DPI: [], ri.FINE_DPI: []},
             ["readers shapes", "readers ink", "readers colours"]),
            ("shape lost, word faint", {ri.DPI: [(word, 0.1, 0.6)],
                                        ri.FINE_DPI: [(word, 0.6, 0.6)]}, ["readers shapes"]),
            ("word black finer", {ri.DPI: [(shape, 0.6, 0), (word, 0.6, 0)],
                                  ri.FINE_DPI: [(shape, 0.6, 0), (word, 0.6, 0)]},
             ["readers colours"]),
        ]
        saved = ri.ppm_pages, ri.word_boxes
        try:
            ri.word_boxes = lambda pdf: [{"sosida": [word]}]
            with tempfile.TemporaryDirectory() as folder:
                for name in ("list-pdf.pdf", "list-odt.pdf"):
                    open(os.path.join(folder, name), "wb").close()
                for name, theirs, failing in cases:
                    with self.subTest(name):
                        ri.ppm_pages = lambda pdf, dpi=ri.DPI, page=None, theirs=theirs: [
                            drawn(dpi, (ours if pdf.endswith("list-pdf.pdf") else theirs)[dpi])]
                        result = er.Result(type("Case", (), {"name": "case"}))
                        ri.check_ink(folder, result, [[("Shape", shape)]], formats=("odt",))
                        self.assertEqual(result.failed.get("odt", []), failing, result.lines)
        finally:
            ri.ppm_pages, ri.word_boxes = saved

    def test_picture_found_where_the_words_beside_it_moved_along_their_line(self):
        # A reader's Latin face narrower than ours sets the words of a line ever further left;
        # the picture beside them keeps its place on the page. Lost or moved, it is missed.
        picture, other = (160, 38, 176, 54), (20, 20, 50, 30)
        line = {"bravo": (60, 40, 90, 50), "delta": (95, 40, 125, 50), "echo": (130, 40, 150, 50)}
        narrower = {w: (b[0] - 10 * (k + 1), b[1], b[2] - 10 * (k + 1), b[3])
                    for k, (w, b) in enumerate(line.items())}

        def grown(box, k):
            return tuple(v * k for v in box)

        ours = ((200, 100), {"alpha": other, **line}, picture)
        cases = [  # the reader's page size, words and picture; the checks failing
            ("in place", ((200, 100), {"alpha": other, **narrower}, picture), []),
            ("lost", ((200, 100), {"alpha": other, **narrower}, None), ["readers shapes"]),
            ("moved down", ((200, 100), {"alpha": other, **narrower}, (160, 58, 176, 74)),
             ["readers shapes"]),
            ("moved right", ((200, 100), {"alpha": other, **narrower}, (182, 38, 198, 54)),
             ["readers shapes"]),
            # a reader's page a quarter larger, all on it as much larger
            ("larger page", ((250, 125), {w: grown(b, 1.25) for w, b in
                                          {"alpha": other, **narrower}.items()},
                             grown(picture, 1.25)), []),
        ]
        saved = ri.ppm_pages, ri.word_boxes
        try:
            with tempfile.TemporaryDirectory() as folder:
                for name in ("list-pdf.pdf", "list-html.pdf"):
                    open(os.path.join(folder, name), "wb").close()
                for name, theirs, failing in cases:
                    with self.subTest(name):
                        def page(pdf, theirs=theirs):
                            return ours if pdf.endswith("list-pdf.pdf") else theirs
                        ri.word_boxes = lambda pdf: [{w: [b] for w, b in page(pdf)[1].items()}]
                        ri.ppm_pages = lambda pdf, dpi=ri.DPI, n=None: [drawn(
                            page(pdf)[0], dpi, list(page(pdf)[1].values()) +
                            ([page(pdf)[2]] if page(pdf)[2] else []))]
                        result = er.Result(type("Case", (), {"name": "case"}))
                        ri.check_ink(folder, result, [[("HeaderPicture", picture)]],
                                     formats=("html",))
                        self.assertEqual(result.failed.get("html", []), failing, result.lines)
        finally:
            ri.ppm_pages, ri.word_boxes = saved

    def test_picture_found_on_the_rtf_last_page_laid_shorter(self):
        # Writer lays the RTF's last page shorter than ours from the body's top: a picture
        # low in the second page column stands higher by more than half its height, and the
        # only words around it are the first column's memo lines, spaced closer still. There
        # it is found; lost, moved, or so placed by another reader or on another page, missed.
        top, size = 20, (200, 300)
        picture = (120, 275, 160, 285)
        lines = {w: (20, y, 60, y + 10) for w, y in
                 (("alpha", 230), ("bravo", 245), ("charlie", 260), ("delta", 275))}

        def shorter(box, k):
            return (box[0], top + (box[1] - top) * k, box[2], top + (box[3] - top) * k)

        closer = {w: shorter(b, 0.9) for w, b in lines.items()}
        squeezed = shorter(picture, er.RTF_LAST_PAGE)

        ours = (lines, picture)
        cases = [  # format, pages, the reader's picture, the checks failing
            ("rtf", 1, squeezed, []),
            ("rtf", 1, None, ["readers shapes"]),
            ("rtf", 1, (squeezed[0] + 30, squeezed[1], squeezed[2] + 30, squeezed[3]),
             ["readers shapes"]),
            ("odt", 1, squeezed, ["readers shapes"]),  # only the RTF's rows are laid shorter
            ("rtf", 2, squeezed, ["readers shapes"]),  # and only on its last page
        ]
        saved = ri.ppm_pages, ri.word_boxes
        try:
            with tempfile.TemporaryDirectory() as folder:
                for fmt, pages, theirs, failing in cases:
                    for name in ("list-pdf.pdf", f"list-{fmt}.pdf"):
                        open(os.path.join(folder, name), "wb").close()
                    with self.subTest(fmt=fmt, pages=pages, theirs=theirs):
                        def page(pdf, theirs=(closer, theirs)):
                            return ours if pdf.endswith("list-pdf.pdf") else theirs

                        def inked(pdf, dpi=ri.DPI, n=None, pages=pages):
                            words, shape = page(pdf)
                            laid = [drawn(size, dpi,
                                          list(words.values()) + ([shape] if shape else []))]
                            laid += [drawn(size, dpi, [])] * (pages - 1)
                            return laid if n is None else [laid[n - 1]]
                        ri.word_boxes = lambda pdf, pages=pages: (
                            [{w: [b] for w, b in page(pdf)[0].items()}] + [{}] * (pages - 1))
                        ri.ppm_pages = inked
                        result = er.Result(type("Case", (), {"name": "case"}))
                        ri.check_ink(folder, result, [[("Chart", picture)]] + [[]] * (pages - 1),
                                     formats=(fmt,), top=top)
                        self.assertEqual(result.failed.get(fmt, []), failing, result.lines)
        finally:
            ri.ppm_pages, ri.word_boxes = saved

    def test_shape_found_as_the_short_words_of_its_row_moved(self):
        # A row of 2-letter words alone: the unique words of 3 letters or more nearest a shape
        # in it lie rows above, which Writer moved less than the row. A wide flat ring (its ink
        # in its top and bottom sides), set higher and a little smaller as the row's word was,
        # is found there; lost, drawn much smaller, or with the short word in another row, missed.
        size, ring = (300, 200), (60, 120, 108, 147)
        far = {w: (x, y, x + 40, y + 10) for w, x, y in
               (("alpha", 20, 20), ("bravo", 70, 35), ("charlie", 120, 50))}
        up = {w: (b[0], b[1] - 4, b[2], b[3] - 4) for w, b in far.items()}
        in_row, above = (20, 123, 32, 135), (62, 70, 74, 82)

        def moved(box):  # the reader's face: the word's top 15 points up, its foot 11
            return (box[0] - 1, box[1] - 15, box[2] - 1, box[3] - 11)

        def sides(box):
            return [(box[0], box[1], box[2], box[1] + 2), (box[0], box[3] - 2, box[2], box[3])]

        higher = (60, 107.5, 106, 130.5)  # 12.5 points up, 85 percent as tall
        cases = [  # our short word's box, the reader's ring; the checks failing
            (in_row, higher, []),
            (in_row, None, ["readers shapes"]),
            (in_row, (60, 107.5, 79, 130.5), ["readers shapes"]),  # 40 percent as wide
            (above, higher, ["readers shapes"]),
        ]
        saved = ri.ppm_pages, ri.word_boxes
        try:
            with tempfile.TemporaryDirectory() as folder:
                for name in ("list-pdf.pdf", "list-rtf.pdf"):
                    open(os.path.join(folder, name), "wb").close()
                for short, theirs, failing in cases:
                    with self.subTest(short=short, theirs=theirs):
                        pages = {"list-pdf.pdf": ({**far, "ab": short}, sides(ring)),
                                 "list-rtf.pdf": ({**up, "ab": moved(short)},
                                                  sides(theirs) if theirs else [])}

                        def page(pdf, pages=pages):
                            return pages[os.path.basename(pdf)]
                        ri.word_boxes = lambda pdf: [{w: [b] for w, b in page(pdf)[0].items()}]
                        ri.ppm_pages = lambda pdf, dpi=ri.DPI, n=None: [
                            drawn(size, dpi, list(page(pdf)[0].values()) + page(pdf)[1])]
                        result = er.Result(type("Case", (), {"name": "case"}))
                        ri.check_ink(folder, result, [[("InkShape", ring)]], formats=("rtf",))
                        self.assertEqual(result.failed.get("rtf", []), failing, result.lines)
        finally:
            ri.ppm_pages, ri.word_boxes = saved

    def test_numbers(self):
        self.assertEqual(ri.numbers("总计 １,２３４.５６ 第 3 页"), {"1234.56": 1, "3": 1})

    def test_numbers_a_box_cut(self):
        # Our page prints 1813.2 of the memo's 1813.23: a sheet showing the value whole keeps
        # it, a value nobody wrote (1813.20) or a head of no memo's number does not.
        pp3 = '<m9 u="1813.23"/><m9 u="1,234.50"/><m9 u="77"/><m9 u="7"/><m9 u="42 kg"/>'
        cases = [  # ours missing, reader's extra, kept
            ("1813.2", "1813.23", True),
            ("1234.5", "1234.50", True),
            ("1813.2", "1813.20", False),
            ("7", "77", False),  # 7 is a memo's own number
            ("42", "42.5", False),
            ("1813.2 1813.2", "1813.23", False),  # once cut, once lost
        ]
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "list.pp3"), "w", encoding="utf-8") as f:
                f.write(pp3)
            heads = ri.cut_numbers(folder)
        for less, more, kept in cases:
            with self.subTest(less=less, more=more):
                left, extra = ri.cut_kept(ri.numbers(less), ri.numbers(more), heads)
                self.assertEqual(not left and not extra, kept, (left, extra))

    def test_csv_words(self):
        cases = [  # CSV text, our word, kept
            ("财务处 Attn: 张会计", "Attn:", True),
            ("settles 36831.00 yuan", "36831.00", True),
            ("settles36831.00 yuan", "36831.00", False),  # lines joined with nothing between
            ("the annual licence of thereporting", "reporting", False),
            ("第 1 页 共 2 页", "第1页共2页", True),  # blanks our PDF does not show
            ("肝内回声均匀，胆囊壁光滑", "胆囊壁", True),  # a CJK line wrapped in ours
        ]
        for text, word, kept in cases:
            with self.subTest(text=text, word=word):
                self.assertEqual(ri.holds_word(text, word), kept)

    def test_csv_words_wrapped_inside(self):
        # Our layout wraps CJK text anywhere, inside a Latin word too; a hard line end of the
        # data between two words is no wrap, and joined in the cell is a fault.
        ours = "在上级医师指导下完成r\noutine abdomen\nthe annual licence of the\nreporting"
        source = "在上级医师指导下完成routine abdomen\nthe annual licence of the\r\nreporting"
        whole = ri.wrapped_words(ours, source)
        self.assertEqual(whole.get("outine"), {"在上级医师指导下完成routine"})
        self.assertNotIn("reporting", whole)
        # Wrapped twice: its middle a line of its own.
        ours = "键喧nipasiv\nu bokosaz\no远lulo\nkino misizu\nvuludi"
        source = "键喧nipasivu bokosazo远lulokino misizu\nvuludi"
        whole = ri.wrapped_words(ours, source)
        for piece in ("bokosaz", "o远lulo", "kino"):
            self.assertIn("bokosazo远lulokino", whole.get(piece, ()), piece)
        self.assertTrue(ri.holds_word(source, "bokosazo远lulokino"))
        self.assertNotIn("misizu", whole)

    def test_csv_words_wrapped_where_a_page_breaks(self):
        # The word's pieces stand apart in ours, the page's foot and the next one's head
        # between them; a blank the CSV lost between two words is still a fault.
        ours = "雄thpabo\n第 36 页 共 63 页\n随机报表 页眉\ngu nilenuvo kapa\nzeta"
        source = "01 雄thpabogu      nilenuvo\nkapa zeta"
        cases = [  # CSV text, our word, kept
            ("01 雄thpabogu      nilenuvo", "雄thpabo", True),
            ("01 雄thpabogu      nilenuvo", "gu", True),
            ("01 雄thpabozz nilenuvo", "雄thpabo", False),  # no line of ours starts "zz"
            ("kapazeta", "zeta", False),  # the source holds "kapa zeta": a lost blank
        ]
        for text, word, kept in cases:
            with self.subTest(text=text, word=word):
                self.assertEqual(ri.wrapped_apart(text, word, ours, source), kept)

    def test_values_wrapped_inside_as_printed(self):
        # A date made as the report printed, wider than its memo, wraps inside its digits in
        # ours; the prepared report holds it whole, as the cells do. Two words a lost blank
        # joined in the reader are no wrap.
        # Cut right after a thousands mark as well; a list's blank after its comma is no wrap.
        ours = ("报告日期\nDate：2026-12-1\n7 止\n合计 Total：￥12\n34.50 元整\n"
                "转下页 Carried\nforward：￥259,\n277.29\n剂量 3,\n5 mg")
        # Its texts are UTF-8, a face's name in the stored format's code page.
        pp3 = ('<font n="'.encode() + "宋体".encode("gbk") + '"/><m9 u="报告日期 Date：2026-12-17 止"/>'
               '<m9 u="合计 Total：￥12 34.50 元整"/>'
               '<m9 u="转下页 Carried forward：￥259,277.29"/><m9 u="剂量 3, 5 mg"/>'.encode())
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "list.pp3"), "wb") as f:
                f.write(pp3)
            source = ri.source_text(folder)
        joined = ri.rejoined(ours, source)
        self.assertEqual(ri.numbers(joined), ri.numbers("2026-12-17 12 34.50 259,277.29 3 5"))
        self.assertIn("Date:2026-12-17 止", unicodedata.normalize("NFKC", joined))
        self.assertEqual(ri.rejoined(ours, ""), ours)


if __name__ == "__main__":
    unittest.main()
