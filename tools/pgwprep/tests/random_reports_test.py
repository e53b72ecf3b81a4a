#!/usr/bin/env python3
"""The random reports' checks of our own pages on pages made by hand: each fault the engine
has shown fails its check, the page it should have made passes."""

import os
import random
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import export_readers as er  # noqa: E402
import random_reports as rr  # noqa: E402
import table_order  # noqa: E402
import pdf_look  # noqa: E402


def obj(kind, name, left, top, width, height, text=None, source=None):
    o = rr.Box(kind, name, left, top, width, height)
    o.source = source or (0, 0, width, height)
    o.turned, o.text = False, text
    return o


def band(kind, name, left, top, width, height, *objects):
    b = rr.Box(kind, name, left, top, width, height)
    b.within, b.text, b.turned = set(), None, False
    return (b, list(objects), [o.text for o in objects if o.text])


def failed(check, *args):
    r = er.Result(type("Case", (), {"name": "hand"}))
    check(*args, r)
    return [line for line in r.lines if line.startswith("FAIL")]


class Report:
    """What the checks read of a report, for pages made by hand."""
    main_rows = [(1, "R0001", "甲组", "", 10.0), (2, "R0002", "甲组", "", 20.5),
                 (3, "R0003", "乙组", "", -1.25)]
    markers = {"R0001": 1, "R0002": 1, "R0003": 1}
    page_header, overlay, grouped, has_summary, detail_footer = "all", False, True, True, False
    detail_amounts, subdetail_rows, cross_values, fields = [], None, None, []
    detail_rows, side_rows = None, []
    paper = ("a4", 210, 297, False, 9, (10, 10, 10, 10))


TEXTS = {"R0001": "肝内回声均匀", "R0002": "胆囊壁光滑", "R0003": "右肾见一强回声"}


def master(top, mark, memo_h=20, grp="甲组"):
    return band("TpgwMasterData", "MasterData1", 0, top, 400, max(20, memo_h),
                obj("TpgwMemoView", "MarkMemo", 0, top, 60, 20, mark, (0, 0, 60, 20)),
                obj("TpgwMemoView", "TextMemo", 62, top, 200, memo_h, TEXTS[mark],
                    (62, 0, 200, 20)))


class Objects(unittest.TestCase):
    def test_faults_over_other_objects(self):
        sub_row = lambda top: band("TpgwMasterData", "LeftsBand", 0, top, 190, 18,
                                   obj("TpgwMemoView", "LeftsBandText", 0, top, 190, 18, "L0001"))
        cases = [  # pages, what fails
            ([master(0, "R0001"), sub_row(22)], []),
            # the holder's memo grew over the subreport's rows it holds
            ([master(0, "R0001", memo_h=60), sub_row(22)], ["objects"]),
            # a closing line of the holder printed across the rows
            ([band("TpgwMasterData", "MasterData1", 0, 0, 400, 44,
                   obj("TpgwMemoView", "UnderMemo", 0, 24, 400, 16, "止", (0, 44, 400, 16))),
              sub_row(22)], ["objects", "inside"][:1]),
            # a memo printed past the bottom of its band
            ([band("TpgwMasterData", "MasterData1", 0, 0, 400, 20,
                   obj("TpgwMemoView", "TextMemo", 0, 0, 400, 40, "x"))], ["inside"]),
            # a summary's line over the cells of its cross-tab, which stand in a null band
            ([band("TpgwReportSummary", "ReportSummary1", 0, 100, 400, 20,
                   obj("TpgwMemoView", "TotalMemo", 0, 100, 100, 20, "1.00")),
              band("TpgwNullBand", "cells", 0, 90, 0, 0,
                   obj("TpgwMemoView", "m41", 0, 90, 50, 20, "2.00"))], ["objects"]),
        ]
        for page, fails in cases:
            with self.subTest(fails=fails, page=[b for b, _, _ in page]):
                got = [re.search(r"own (\w+):", line).group(1)
                       for line in failed(rr.check_objects, Report(), [page])]
                self.assertEqual(sorted(got), sorted(fails), got)


class Headers(unittest.TestCase):
    def test_headers_name_their_page(self):
        def page_header(mark):
            return band("TpgwPageHeader", "PageHeader1", 0, 0, 400, 20,
                        obj("TpgwMemoView", "HeaderMark", 300, 0, 60, 20, mark))

        def group(name, top):
            return band("TpgwGroupHeader", "GroupHeader1", 0, top, 400, 20,
                        obj("TpgwMemoView", "GroupMemo", 0, top, 400, 20, f"分组：{name}"))

        cases = [  # pages, passes
            ([[page_header("R0001"), group("甲组", 20), master(40, "R0001")],
              [page_header("R0002"), master(20, "R0002"), group("乙组", 40),
               master(60, "R0003")]], True),
            # page 1 names the last record of the report
            ([[page_header("R0003"), master(20, "R0001")], [page_header("R0003"),
                                                             master(20, "R0003")]], False),
            # a reprinted group header over another group's rows
            ([[page_header("R0001"), master(20, "R0001")],
              [page_header("R0002"), group("甲组", 20), master(40, "R0003")]], False),
            # no page header on page 2
            ([[page_header("R0001"), master(20, "R0001")], [master(0, "R0002")]], False),
        ]
        for pages, passes in cases:
            with self.subTest(passes=passes):
                self.assertEqual(not failed(rr.check_headers, Report(), pages), passes)


class Totals(unittest.TestCase):
    def test_sums_of_the_data(self):
        def summary(total, groups, cells):
            page = [band("TpgwGroupFooter", "GroupFooter1", 0, 20 * i, 400, 20,
                         obj("TpgwMemoView", "GroupSum", 0, 20 * i, 100, 20, g))
                    for i, g in enumerate(groups)]
            page.append(band("TpgwReportSummary", "ReportSummary1", 0, 200, 400, 20,
                             obj("TpgwMemoView", "TotalMemo", 0, 200, 100, 20, total)))
            page.append(band("TpgwNullBand", "cells", 0, 300, 0, 0,
                             *[obj("TpgwMemoView", "m41", 50 * i, 300, 50, 20, c)
                               for i, c in enumerate(cells)]))
            return [page]

        report = Report()
        report.cross_values = rr.cross_values([("王", "2026年", "01月", 1.5),
                                               ("李", "2026年", "01月", 2.25)])
        good = ["1.50", "2.25", "1.50", "1.50", "2.25", "2.25", "3.75", "3.75", "3.75"]
        cases = [  # total, group sums, cross-tab cells, passes
            ("29.25", ["-1.25", "30.50"], good, True),
            ("30.50", ["-1.25", "30.50"], good, False),  # the report's total of one group
            ("29.25", ["-1.25", "29.25"], good, False),  # a group's sum run on
            ("29.25", ["1.25", "30.50"], good, False),  # a sign lost
            ("29.25", ["-1.25", "30.50"], good[:-1], False),  # the grand total lost
        ]
        for total, groups, cells, passes in cases:
            with self.subTest(total=total, groups=groups, cells=len(cells)):
                self.assertEqual(not failed(rr.check_totals, report,
                                            summary(total, groups, cells)), passes)


class TextInBoxes(unittest.TestCase):
    def test_words_stand_in_their_objects(self):
        page = [master(0, "R0001"), master(20, "R0002")]
        # The first row's memo at 62,0 200x20 units: from 39.85 to 189.85 points across on
        # the paper, 28.35 to 43.35 down.
        cases = [  # a word of the first memo's text (x, y of its centre in points), passes
            ((100, 35), True),
            ((100, 52), False),  # run past its box over the next row
            ((20, 35), False),  # over the marker beside it
        ]
        for (x, y), passes in cases:
            with self.subTest(at=(x, y)):
                words = [[("肝内回声均匀", x - 5, y - 4, x + 5, y + 4)]]
                real, rr.pdf_words = rr.pdf_words, lambda pdf: words
                try:
                    self.assertEqual(not failed(rr.check_text_in_boxes, Report(), [page],
                                                "x.pdf"), passes)
                finally:
                    rr.pdf_words = real


class DotMatrix(unittest.TestCase):
    def test_rows_on_the_pages_cells(self):
        report = Report()
        report.markers = {"R0001": 1, "R0002": 1}
        report.one_chars = {"R0001": "底#", "R0002": "弟@"}
        on_grid = "R0001 底# 01 Sosida mitudasa\nR0002 弟@ 01 Vesera 底 bevore\n"
        cases = [  # the export's text, passes
            (on_grid, True),
            # the cells squeezed: the character and its sign moved off the page's grid
            ("R0001     底    #  01 Sosida\nR0002     弟    @  01 Vesera\n", False),
            ("R0001 底  01 Sosida mitudasa\nR0002 弟@ 01 Vesera\n", False),  # a sign lost
            (on_grid + "R0002 弟@\n", False),  # a row twice
        ]
        for text, passes in cases:
            with self.subTest(text=text):
                with tempfile.TemporaryDirectory() as folder:
                    for fmt in rr.DMP_EXPORTS:
                        with open(os.path.join(folder, f"list-{fmt}.{fmt}"), "wb") as f:
                            f.write(text.encode("gb18030"))
                    self.assertEqual(not failed(rr.check_dmp, report, folder), passes)


class Look(unittest.TestCase):
    def test_font_by_value(self):
        amount = {"Font.Name": "宋体", "Font.Height": "-12", "Font.Color": "0",
                  "Highlight.Condition": "Value < 0", "Highlight.Font.Color": "255"}
        plain = ("宋体", -12, 0, 0)
        cases = [  # attributes, printed text, script's rule, font
            (amount, "12.50", None, plain),
            (amount, "-0.01", None, ("Arial", -13, 255, 0)),  # the highlight's whole font
            (amount, "-1,234.50", None, ("Arial", -13, 255, 0)),
            (amount, "", None, plain),
            (amount, "2500.01", (2500, 16711680, 1), ("宋体", -12, 16711680, 1)),
            (amount, "2500.00", (2500, 16711680, 1), plain),  # above it only
            (amount, "-3.00", (-10, 16711680, 1), ("Arial", -13, 255, 0)),  # highlight wins
            ({"Font.Name": "Arial", "Font.Style": "5"}, "-3", None, ("Arial", -13, 0, 5)),
        ]
        for attrs, text, rule, font in cases:
            with self.subTest(text=text, rule=rule):
                self.assertEqual(pdf_look.expected_font(attrs, text, rule), font)

    def test_look_of_a_value_beside_a_line_run_past_its_box(self):
        """A scripted blue amount beside a text whose line, drawn a little wider than measured,
        ends in a black '.' just past its box, in the slack of the amount's: the '.' is the
        text's, while the amount's own characters printed in another look fail."""
        import fitz  # noqa: E402 (the system's PyMuPDF)
        black, blue = (0, 0, 0), (0, 0, 1)
        pen = lambda rgb, bold: dict(color=rgb, fill=rgb, render_mode=2 if bold else 0,
                                     border_width=0.02)
        regular, bold = (1000, 0xFF0000, 0), (1000, 0xFF0000, 1)
        dot = 195 - fitz.get_text_length(".54", "helv", 9)  # where the value's '.' stands
        cases = [  # the amount's rule, how it prints, a further run drawn in its box, fails
            (regular, pen(blue, False), None, False),
            (bold, pen(blue, True), None, False),
            (bold, pen(black, True), None, True),  # its colour lost
            (bold, pen(blue, False), None, True),  # its bold lost
            (regular, pen(black, False), None, True),
            (bold, pen(blue, True), dot, True),  # a black '.' drawn under the blue one
        ]
        objects = [obj("TpgwMemoView", "TextMemo", 0, 0, 200, 16, "Mimapi nobo."),
                   obj("TpgwMemoView", "AmtMemo", 202, 0, 60, 16, "1634.54")]
        page = [band("TpgwMasterData", "MasterData1", 0, 0, 262, 16, *objects)]
        report = type("Report", (), {"paper": ("a4", 210, 297, False, 9, (0, 0, 0, 0))})()
        with tempfile.TemporaryDirectory() as folder:
            report.template = os.path.join(folder, "list.pg3")
            with open(report.template, "w", encoding="utf-8") as f:
                f.write('<TpgwReport><TpgwMemoView Name="TextMemo" Font.Name="Arial" '
                        'Font.Height="-12"/><TpgwMemoView Name="AmtMemo" Font.Name="Arial" '
                        'Font.Height="-12" Font.Color="0"/></TpgwReport>')
            for rule, amount, under, fails in cases:
                pdf = os.path.join(folder, "list-pdf.pdf")
                with fitz.open() as doc:
                    p = doc.new_page(width=300, height=100)
                    # The text's box ends at 150 pt, the amount's starts at 151.5: the '.'
                    # stands at 150.3 to 152.8.
                    text = "Mimapi nobo."
                    p.insert_text((150.3 - fitz.get_text_length(text[:-1], "helv", 9), 9),
                                  text, fontname="helv", fontsize=9)
                    p.insert_text((195 - fitz.get_text_length("1634.54", "helv", 9), 9),
                                  "1634.54", fontname="helv", fontsize=9, **amount)
                    if under:
                        p.insert_text((under, 9), ".", fontname="helv", fontsize=9)
                    doc.save(pdf)
                with self.subTest(rule=rule, amount=amount, under=under):
                    wrong = failed(lambda *a: pdf_look.check_look(*a, {"AmtMemo": rule}),
                                   report, [page], pdf)
                    self.assertEqual(bool(wrong), fails, wrong)
                    self.assertFalse(any("TextMemo" in w for w in wrong), wrong)

    def test_frame_lines_beside_a_text(self):
        """A text grown to its box's foot, a memo set right below it: that memo's double frame
        strokes its outer line its width above its box, under the text's last line, as the
        template asks. A line there that no frame side of the memo below explains (none, its
        style single, drawn further up, or longer than the side) strikes the text through."""
        import fitz  # noqa: E402 (the system's PyMuPDF)
        text = "肝内回声均匀 gapuri bekuguma"
        objects = [obj("TpgwMemoView", "TextMemo", 0, 0, 400, 20, text),
                   obj("TpgwMemoView", "FixedMemo", 0, 20, 400, 30, "胆囊壁光滑")]
        page = [band("TpgwMasterData", "MasterData1", 0, 0, 400, 50, *objects)]
        report = type("Report", (), {"paper": ("a4", 210, 297, False, 9, (0, 0, 0, 0))})()
        # The boxes in points: the text's ends at 15, its baseline 1 pt above.
        cases = [  # the memo below's frame (Frame.Typ, style, width), the line's y, ends, fails
            (("15", "fsDouble", "3"), 12.75, (-2.25, 302.25), False),
            (("4", "fsDouble", "4"), 12.0, (-3, 303), False),  # its top side alone
            (("15", "fsDouble", "3"), 12.75, (0, 300), False),  # the inner ends, as a PDF may
            (("15", "fsSolid", "3"), 12.75, (-2.25, 302.25), True),  # a single line on the edge
            (("8", "fsDouble", "3"), 12.75, (-2.25, 302.25), True),  # its bottom side alone
            (("15", "fsDouble", "3"), 11.5, (-2.25, 302.25), True),  # further up than its width
            (("15", "fsDouble", "3"), 12.75, (-2.25, 360), True),  # running on past the side
            (("0", "fsSolid", "1"), 12.75, (0, 300), True),  # no frame at all
        ]
        with tempfile.TemporaryDirectory() as folder:
            report.template = os.path.join(folder, "list.pg3")
            pdf = os.path.join(folder, "list-pdf.pdf")
            for (typ, style, width), y, (a, b), fails in cases:
                with open(report.template, "w", encoding="utf-8") as f:
                    f.write('<TpgwReport><TpgwMemoView Name="TextMemo" Font.Name="宋体" '
                            'Font.Height="-11" StretchMode="smActualHeight"/>'
                            f'<TpgwMemoView Name="FixedMemo" Font.Name="宋体" Font.Height="-11" '
                            f'Frame.Typ="{typ}" Frame.Style="{style}" Frame.Width="{width}"/>'
                            '</TpgwReport>')
                with fitz.open() as doc:
                    p = doc.new_page(width=400, height=100)
                    p.insert_text((2, 14), text, fontname="china-s", fontsize=8.25)
                    p.insert_text((2, 27), "胆囊壁光滑", fontname="china-s", fontsize=8.25)
                    p.draw_line((a, y), (b, y), width=float(width) * 0.75)
                    doc.save(pdf)
                with self.subTest(frame=(typ, style, width), y=y, ends=(a, b)):
                    wrong = [w for w in failed(lambda *args: pdf_look.check_look(*args, {}),
                                               report, [page], pdf) if "strike" in w]
                    self.assertEqual(bool(wrong), fails, wrong)

    def test_lines_and_their_clips(self):
        class Page:
            rect = type("Rect", (), {"height": 800})

            def read_contents(self):
                return stream

        picture = b"BI /W 2 /H 2 ID q 0 0 9 9 re W n BT 1 1 Td <00> Tj ET\n EI\n"
        stream = (b"q 10 700 100 20 re W n 0 0 0 rg BT 12 705 Td /F1 9 Tf <0001> Tj "
                  b"/F2 9 Tf <0002> Tj ET BT 12 705 Td 0 -10.5 Td <0003> Tj ET Q " + picture +
                  b"q 0 0 500 800 re W n q 20 600 50 30 re W n BT 1 0 0.2 1 25 610 Tm "
                  b"/F1 12 Tf <04> Tj ET Q BT 30 500 Td <05> Tj ET Q "
                  b"q 1 0 0 1 5 5 cm BT 0 0 Td <06> Tj ET Q BT 40 400 Td <07> Tj ET")
        self.assertEqual(pdf_look.text_lines(Page()), [
            (12, 95, 9, (10, 80, 110, 100)),
            (12, 105.5, 9, (10, 80, 110, 100)),  # the next line, moved from the first
            (25, 190, 12, (20, 170, 70, 200)),  # within two clips
            (30, 300, 12, (0, 0, 500, 800)),
            (40, 400, 12, None)])


class UniqueText(unittest.TestCase):
    def test_every_line_its_own(self):
        words = rr.Words(9001)
        rnd = random.Random(5)
        texts = [rr.prose(rnd, kind, 3, words) for kind in ("cjk", "latin", "mixed") * 20]
        # Pieces of 12 characters: any line our layout cuts is found in one place only.
        seen = {}
        for t, text in enumerate(texts):
            flat = rr.flat(text)
            for i in range(len(flat) - 12):
                piece = flat[i:i + 12]
                if re.fullmatch(r"[\d。，.\s]*\d\d[\d。，.\s]*", piece):
                    continue  # the paragraphs' numbers repeat by design
                seen.setdefault(piece, set()).add(t)
        shared = [p for p, where in seen.items() if len(where) > 1]
        self.assertLess(len(shared), 3, shared[:5])
        self.assertFalse(any(rr.MARKER.search(t) or rr.PAGE_OF.search(t) for t in texts))


def cross_page(rows=("王", "李", "总计"), cells=None):
    """A cross-tab of two doctors by two months, its strips as the engine prints them: the
    column labels, the row labels, a band of cells a row."""
    n = lambda top, *objects: band("TpgwNullBand", "TpgwNullBand", 0, top, 0, 0, *objects)
    m = lambda text, left, top, w=50, h=20: obj("TpgwMemoView", "Memo1", left, top, w, h, text)
    cells = cells or [["1.50", "", "1.50", "1.50"], ["", "2.25", "2.25", "2.25"],
                      ["1.50", "2.25", "3.75", "3.75"]]
    page = [n(0, m("检查月份", 54, 0, 200), m("2026年", 54, 20, 150), m("01月", 54, 40),
              m("02月", 104, 40), m("小计", 154, 40), m("总计", 204, 20, 50, 40)),
            n(60, *[m(r, 0, 60 + 20 * k, 54) for k, r in enumerate(rows)])]
    for k, row in enumerate(cells):
        cells_band = band("TpgwNullBand", "TpgwNullBand", 0, 60 + 20 * k, 0, 20,
                          *[m(c, 54 + 50 * i, 60 + 20 * k) for i, c in enumerate(row)])
        page.append(cells_band)
    return page


VISITS = [("王", "2026年", "01月", 1.5), ("李", "2026年", "02月", 2.25)]
# The reader's rows of VISITS' table: (label, amounts a column each).
READ = [("王", ["1.50", None, "1.50", "1.50"]), ("李", [None, "2.25", "2.25", "2.25"]),
        ("总计", ["1.50", "2.25", "3.75", "3.75"])]


def w(text, x, y, width=20):
    return (text, x, y, x + width, y + 9)


def reader_table(rows, dx=0, dy=0, year="2026", leaves=("01月", "02月", "小计", "总计")):
    """A reader's words of a cross-tab strip (by default two months, their year's 小计 and
    总计): labels centred in their cells, amounts to the right, 年 apart, its title at
    (118, 14.5) moved by (dx, dy)."""
    words = [w("检查月份", 100, 10, 36), w(year, 90, 25), w("年", 112, 25, 9)]
    words += [w(leaf, 70 + 40 * i, 32 if leaf == "总计" else 40, 16)
              for i, leaf in enumerate(leaves)]
    for k, (label, amounts) in enumerate(rows):
        y = 60 + 15 * k
        words.append(w(label, 20, y, 12))
        words += [w(a, 62 + 40 * i, y, 22) for i, a in enumerate(amounts) if a]
    return [(t, x + dx, y + dy, r + dx, b + dy) for t, x, y, r, b in words]


class CrossTab(unittest.TestCase):
    def test_cells_under_their_labels(self):
        report = Report()
        report.page_w, report.columns = 400, 1
        report.cross_tables = {"2026年": table_order.cross_table(
            [("王", "2026年", "01月", 1.5), ("李", "2026年", "02月", 2.25)])}
        good = [["1.50", "", "1.50", "1.50"], ["", "2.25", "2.25", "2.25"],
                ["1.50", "2.25", "3.75", "3.75"]]
        cases = [  # row labels, cells, passes
            (("王", "李", "总计"), good, True),
            (("李", "王", "总计"), good, False),  # another strip's row labels
            (("王", "王", "总计"), good, False),  # a row label doubled
            (("王", "李", "总计"), [good[0][1:] + good[0][:1]] + good[1:], False),  # shifted
            (("王", "李", "总计"), good[:2], False),  # the totals' row lost
            (("王", "李", "总计"), good[:2] + [["1.50", "2.25", "3.75", "3.00"]], False),
        ]
        for rows, cells, passes in cases:
            with self.subTest(rows=rows, cells=cells):
                pieces = table_order.cross_pieces([cross_page(rows, cells)])
                table_order.name_crosses(report, pieces)
                found, faults = table_order.read_cross(report, pieces)
                wrong = table_order.compare_table(
                    report, [("page 1", k, v) for _, _, k, v in found], faults)
                self.assertEqual(not wrong, passes, wrong)

    def test_readers_cells_under_their_labels(self):
        """A reader's words: labels centred in their cells, amounts to the right, 年 apart; on
        pages of two columns (A4's second from 297 points) a table over both, its title in the
        second, its row labels in the first."""
        report = Report()
        report.page_w = 400
        report.cross_tables = {"2026年": table_order.cross_table(VISITS)}
        swapped = [READ[1]] + [(READ[0][0], READ[1][1])] + READ[2:]
        cases = [  # rows (label, amounts a column each), page columns, ours over them, passes
            (READ, 1, (0, 0), True),
            (swapped, 1, (0, 0), False),
            ([("王", [None, "1.50", "1.50", "1.50"])] + READ[1:], 1, (0, 0), False),  # a column on
            (READ[:2], 1, (0, 0), False),  # the totals' row lost
            (READ, 2, (0, 1), True),
            (swapped, 2, (0, 1), False),
            (READ, 2, (1, 1), False),  # the reader's row labels in a column left of ours
        ]
        for rows, columns, over, passes in cases:
            with self.subTest(rows=rows, columns=columns, over=over):
                report.columns = columns
                dx = 200 if columns == 2 else 0
                strip = ("2026年", len(READ), 45, over, (0, 118 + dx, 14.5))
                found, faults = table_order.read_reader(
                    report, [strip], [table_order.joined(reader_table(rows, dx))])
                wrong = table_order.compare_table(report, found, faults, empties=False)
                self.assertEqual(not wrong, passes, wrong)

    def test_readers_first_row_right_under_the_header(self):
        """Ours read as the reader's strips are found by: a title in the top of a tall header,
        the reader's first row right under the header's foot, not taken for part of it."""
        report = Report()
        report.page_w, report.columns = 400, 1
        report.cross_tables = {"2026年": table_order.cross_table(VISITS)}
        pieces = table_order.cross_pieces([cross_page()])
        table_order.name_crosses(report, pieces)
        strips = table_order.our_strips(report, pieces)
        _, x, y = strips[0][4]
        for up, passes in [(9, True), (0, True), (20, False)]:
            with self.subTest(up=up):
                words = [(t, a, b - up, c, d - up) if b >= 60 else (t, a, b, c, d)
                         for t, a, b, c, d in reader_table(READ, x - 118, 0)]
                words = [(t, a, b + y - 14.5, c, d + y - 14.5) for t, a, b, c, d in words]
                found, faults = table_order.read_reader(report, strips,
                                                        [table_order.joined(words)])
                wrong = table_order.compare_table(report, found, faults, empties=False)
                self.assertEqual(not wrong, passes, wrong)

    def test_readers_rows_empty_on_a_strip(self):
        """A row with cells in a later month only: on the strip of the months before, its
        label stands alone on its line and is one of our rows all the same."""
        report = Report()
        report.page_w, report.columns = 400, 1
        report.cross_tables = {"2026年": table_order.cross_table(
            VISITS + [("张", "2026年", "03月", 4.0)])}
        first = [("张", []), ("李", [None, "2.25"]), ("王", ["1.50"]), ("总计", ["1.50", "2.25"])]
        second = [("张", ["4.00", "4.00", "4.00"]), ("李", [None, "2.25", "2.25"]),
                  ("王", [None, "1.50", "1.50"]), ("总计", ["4.00", "7.75", "7.75"])]
        strips = [("2026年", 4, 45, (0, 0), (0, 118, 14.5)),
                  ("2026年", 4, 45, (0, 0), (1, 118, 14.5))]
        cases = [  # the first strip's rows as the reader prints them, passes
            (first, True),
            (first[1:], False),  # the empty row lost
            ([("张", first[1][1]), ("李", first[2][1]), ("王", [])] + first[3:], False),  # a row off
            ([first[0], ("李", ["2.25"])] + first[2:], False),  # a cell one month early
        ]
        for rows, passes in cases:
            with self.subTest(rows=rows):
                found, faults = table_order.read_reader(report, strips, [
                    table_order.joined(reader_table(rows, leaves=("01月", "02月"))),
                    table_order.joined(reader_table(second, leaves=("03月", "小计", "总计")))])
                wrong = table_order.compare_table(report, found, faults, empties=False)
                self.assertEqual(not wrong, passes, wrong)

    def test_readers_tables_paired_by_place(self):
        """Two tables on a page: a summary's in the second page column, its title above the
        first column's; and down then across, the 总计 column alone on the next page, no year
        over it, of the cross-tab of the strip before it."""
        report = Report()
        report.page_w, report.columns = 400, 2
        report.cross_tables = {"2026年": table_order.cross_table(VISITS), "2025年":
                               table_order.cross_table([(d, "2025年", m, v * 2)
                                                        for d, _, m, v in VISITS])}
        doubled = [(t, [f"{float(a) * 2:.2f}" if a else a for a in amounts]) for t, amounts in READ]
        swapped = [doubled[1]] + [(doubled[0][0], doubled[1][1])] + doubled[2:]
        strips = [("2026年", 3, 45, (0, 0), (0, 118, 74.5)),
                  ("2025年", 3, 45, (1, 1), (0, 418, 14.5))]
        for rows, passes in [(doubled, True), (swapped, False)]:
            with self.subTest(rows=rows):
                words = reader_table(READ, 0, 60) + reader_table(rows, 300, 0, "2025")
                found, faults = table_order.read_reader(report, strips,
                                                        [table_order.joined(words)])
                wrong = table_order.compare_table(report, found, faults, empties=False)
                self.assertEqual(not wrong, passes, wrong)

        report.columns = 1
        del report.cross_tables["2025年"]
        whole, wrapped = [w("检查月份", 60, 10, 36)], [w("检查月", 60, 5, 27), w("份", 69, 15, 9)]
        for labels, title, passes in [(("王", "李", "总计"), whole, True),
                                      (("李", "王", "总计"), whole, False),
                                      (("王", "李", "总计"), wrapped, True),
                                      (("李", "王", "总计"), wrapped, False)]:
            with self.subTest(labels=labels, title=title):
                second = title + [w("总计", 70, 32, 16)]
                for k, (label, (_, amounts)) in enumerate(zip(labels, READ)):
                    second += [w(label, 20, 60 + 15 * k, 12), w(amounts[3], 62, 60 + 15 * k, 22)]
                first = [x for x in reader_table([(t, a[:3]) for t, a in READ])
                         if x[0] != "总计" or x[2] > 50]
                strips = [("2026年", 3, 45, (0, 0), (0, 118, 14.5)),
                          ("2026年", 3, 45, (0, 0), (1, 78, 14.5))]
                found, faults = table_order.read_reader(
                    report, strips, [table_order.joined(first), table_order.joined(second)])
                wrong = table_order.compare_table(report, found, faults, empties=False)
                self.assertEqual(not wrong, passes, wrong)


class Order(unittest.TestCase):
    def test_bands_in_the_datas_order(self):
        report = Report()
        report.page_w, report.columns, report.dmp, report.summary_cross = 400, 1, False, None

        def group(name):
            return lambda top: band("TpgwGroupHeader", "GroupHeader1", 0, top, 400, 20, obj(
                "TpgwMemoView", "GroupMemo", 0, top, 400, 20, f"分组：{name}"))

        def plain(kind, name):
            return lambda top: band(kind, name, 0, top, 400, 20)

        row = lambda mark: lambda top: master(top, mark)
        foot, summary = plain("TpgwGroupFooter", "GroupFooter1"), plain("TpgwReportSummary",
                                                                         "ReportSummary1")
        column_foot = plain("TpgwColumnFooter", "ColumnFooter1")
        good = [group("甲组"), row("R0001"), row("R0002"), foot, group("乙组"), row("R0003"),
                foot, column_foot, summary]
        cases = [  # bands down the page, passes
            (good, True),
            ([good[0], good[2], good[1]] + good[3:], False),  # two rows swapped
            (good[:2] + [foot, good[2]] + good[4:], False),  # a footer before its last row
            (good[:4] + [good[5], good[4]] + good[6:], False),  # a row above its header
            (good[:5] + [column_foot] + good[5:7] + [summary], False),  # a row under the
            # column's footer
            (good[:6] + [summary, foot, column_foot], False),  # the summary before a footer
        ]
        for bands, passes in cases:
            with self.subTest(passes=passes, bands=[b(0)[0].name for b in bands]):
                page = [b(30 * k) for k, b in enumerate(bands)]
                fails = failed(lambda pages, r: table_order.check_order(report, pages, None, r),
                               [page])
                self.assertEqual(not fails, passes, fails)
        # A group footer split by the page's foot goes on at the next page's top; printed twice
        # on one page, or where no group was open, it is out of place.
        split = [(good[:4], good[3:], True),
                 (good[:4] + [foot], good[4:], False),
                 (good[:3], [foot, foot] + good[4:], False),
                 (good[:4], [row("R0003")] + good[4:], False)]
        for first, second, passes in split:
            with self.subTest(passes=passes, split=[b(0)[0].name for b in first + second]):
                pages = [[b(30 * k) for k, b in enumerate(first)],
                         [b(30 * k) for k, b in enumerate(second)]]
                fails = failed(lambda pages, r: table_order.check_order(report, pages, None, r),
                               pages)
                self.assertEqual(not fails, passes, fails)


class Charts(unittest.TestCase):
    def test_a_chart_fits_a_page_between_its_headers_and_footers(self):
        # Draw 30210 drew a chart of 220 on a page of 249 with headers and footers of 63.
        for draw in [30210] + list(range(30240, 30260)):
            report = rr.Report(draw)
            with tempfile.TemporaryDirectory() as folder:
                with open(report.compose(folder), encoding="utf-8") as f:
                    template = f.read()
            for height in re.findall(r'<TpgwChartView [^>]*Height="([\d.]+)"', template):
                with self.subTest(draw=draw):
                    self.assertLessEqual(float(height) + 90, report.page_h)


class CaptionedLines(unittest.TestCase):
    """A memo of captions and values is given room for every line its widest values wrap into:
    printed, no line of it falls past the memo's foot."""

    def test_every_line_prints_in_the_room_given(self):
        pgwprep = os.environ.get("PGWPREP")
        if not pgwprep or not os.path.exists(pgwprep):
            self.skipTest("PGWPREP names no pgwprep binary")
        amounts = [4999.99] * 160 + [-500.0] * 3
        texts = [rr.shown_wide(t, amounts) for t in rr.SUMMARY_LINES + [rr.GROUP_LINE]]
        widths = [120, 124.5, 150, 190, 249, 330, 500]
        pages, memos = [], {}
        for face in rr.FACES:
            for pt in (8, 9, 10, 11, 12):
                sizer = type("Sized", (), {"pt": pt, "main_rows": [(0,) * 4 + (a,)
                                                                    for a in amounts]})()
                for width in widths:
                    n = len(pages) + 1
                    top, body = 0, ""
                    for k, text in enumerate(texts):
                        height = rr.Report.captioned_lines(sizer, [text], width)
                        name = f"M{n}x{k}"
                        memos[name] = (face, pt, width, text)
                        body += rr.text_memo(name, 0, top, width, height, face, pt, text)
                        top += height + 4
                    pages.append(f'<TpgwReportPage Name="Page{n}" PaperWidth="210" '
                                 'PaperHeight="297" PaperSize="9" LeftMargin="10" '
                                 'RightMargin="10" TopMargin="10" BottomMargin="10">'
                                 f'<TpgwReportTitle Name="Title{n}" Left="0" Top="18.9" '
                                 f'Width="718" Height="{top}">{body}</TpgwReportTitle>'
                                 '</TpgwReportPage>')
        with tempfile.TemporaryDirectory() as folder:
            template = os.path.join(folder, "list.pg3")
            with open(template, "w", encoding="utf-8") as f:
                f.write('<?xml version="1.0" encoding="utf-8"?>\n<TpgwReport '
                        'ScriptLanguage="PascalScript"><TpgwDataPage Name="Data"/>' +
                        "".join(pages) + "</TpgwReport>\n")
            pdf, pp3 = os.path.join(folder, "list.pdf"), os.path.join(folder, "list.pp3")
            run = er.run([pgwprep, template, "--out", pp3, "--export", "pdf", pdf],
                         timeout=300)
            self.assertEqual(run.returncode, 0, run.stderr[-600:])
            import fitz  # noqa: E402 (the system's PyMuPDF)
            with fitz.open(pdf) as doc:
                chars = [[(c["c"], c["bbox"]) for b in page.get_text("rawdict")["blocks"]
                          for line in b.get("lines", []) for span in line["spans"]
                          for c in span["chars"]] for page in doc]
            prepared = rr.prepared_pages(pp3, template)
        self.assertEqual(len(prepared), len(pages))
        x0 = y0 = 10 * rr.MM_PT
        slack = 2 / rr.PT  # as the own text check: a line's last glyph may just pass the edge
        for page, drawn in zip(prepared, chars):
            for _, objects, _ in page:
                for o in objects:
                    inside = "".join(c for c, (l, t, r, b) in drawn
                                     if o.left - slack <= ((l + r) / 2 - x0) / rr.PT
                                     <= o.right + slack and
                                     o.top - slack <= ((t + b) / 2 - y0) / rr.PT
                                     <= o.bottom + slack)
                    with self.subTest(memo=memos[o.name]):
                        self.assertEqual(sorted(rr.flat(inside)), sorted(rr.flat(o.text)))


class ReadersInWorkers(unittest.TestCase):
    """The readers' checks run a format apart in workers and merged say what one run over every
    format says, down to the check that raised and the lines before it."""

    @staticmethod
    def stages(fault):
        # Three checks: the first over every format read, the others over the office's; each
        # reads ours first (None: fails there) and then checks each format in turn.
        def check(k, fmts):
            def run(r):
                if fault == (k, None):
                    raise ValueError(f"ours in {k}")
                for f in fmts:
                    if fault == (k, f):
                        raise ValueError(f"{f} in {k}")
                    r.check(f, f"c{k}", (k + len(f)) % 3 != 0, "so", "not so")
            return run
        return lambda report, folder, formats, office: [
            (False, check(0, formats)), (True, check(1, office)), (True, check(2, office))]

    def test_merged_as_one_run(self):
        case = type("Case", (), {"name": "hand", "draw": 1})
        saved = rr.reader_stages
        try:
            for formats, office in ((["rtf", "odt", "xml", "html", "csv"], ("rtf", "odt", "html")),
                                    (["xml", "csv"], ())):
                for fault in [None, (0, None), (0, "xml"), (1, None), (1, "odt"), (1, "html"),
                              (2, "rtf"), (2, None)]:
                    rr.reader_stages = self.stages(fault)
                    one = er.Result(case)
                    for _, stage in rr.reader_stages(case, "", formats, office):
                        try:
                            stage(one)
                        except Exception as e:
                            one.check("readers", "readable", False, "the readers' PDFs", repr(e))
                            break
                    apart = er.Result(case)
                    rr.merge_readers(apart, [rr.reader_checks(case, "", f, formats, office)
                                             for f in formats])
                    with self.subTest(formats=formats, fault=fault):
                        self.assertEqual(apart.lines, one.lines)
                        self.assertEqual(apart.failed, one.failed)
        finally:
            rr.reader_stages = saved


if __name__ == "__main__":
    unittest.main()
