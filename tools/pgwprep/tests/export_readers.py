#!/usr/bin/env python3
"""List reports exported through every document format and opened the way a Linux user opens
them: LibreOffice converts the RTF, ODT, ODS and XML spreadsheet to PDF, the HTML is read as a
browser shows its text, and each is compared with our own PDF.

The reports are a family: the exam list over the Jet fixture, and generated lists over a SQLite
file (paper A4, B5 and a wide landscape custom size; 宋体, 黑体 and Arial at 9 to 14 pt, bold
and regular; a 性别 column and a fee column as narrow as their texts allow; totals of 1 to 9
digits, some in cells spanning columns; a picture on the first and on the last page; 1 to 15
pages; a group per doctor with 小计 and 总计), two of them also over the Jet fixture's rows;
then the shared 9-page list of ../shared/fixtures/exports on A4 and on its wide paper (skipped
with a note where ../shared is absent), and lists shaped like the reports made for the trial
(Letter and a custom paper too; a page number over a gap in the page header above a footer
with a gap, so that the first page, with its title, differs from the rest; a picture in the
page header; italic and rotated text, an ellipse and dashed frames; money grouped by
thousands as "%2.2n" shows it), and master-detail lists: a filled band per doctor with a
wrapped memo over a band of the doctor's exams, the two data sets queries of the template
over the case's SQLite file, linked by the doctor, a 小计 below each doctor's exams, a 总计
and "第 N 页 共 M 页" (Letter and the other papers; one doctor's exams over several pages);
and lists the designer's standard wizard makes (wizard-list, built beside pgwprep, runs the
wizard's own code) on A4, Letter, B5 and A4 landscape with each style set, grouped, columnar;
and a form of framed memos, shapes of every kind and line objects in the dashed, dotted,
dash-dot, dash-dot-dot and double frame styles (A4 and the wide paper); and pages of bold
faces: regular and bold headings in the CJK faces, bold memos turned by 90, 180 and 270 degrees
beside regular twins, a rich-text block with 黑体, 宋体 and Latin runs.

Checks, per case and format:
  pdf       our own PDF adds up (each 小计 its group's fees, the 总计 the 小计s) and shows every
            caption and total whole: it is the truth the readers are held to;
  pages     RTF and ODT paginate like our PDF;
  whole     every caption and number that stands whole in our PDF stands whole in the reader's
            text, and no cell shows ### (RTF, ODT, ODS, XML, HTML; the XML through Calc's
            reader that keeps its fonts, sizes and number formats);
  sizes     the captions keep their font size (±15 %; for the XML spreadsheet as its styles
            give it, since Calc's reader of that format drops the size);
  csv       every fee is in the CSV;
  master    for the master-detail lists, in our PDF and in every reader's text: each doctor
            once, with exactly the exams and fees the database has for it read under it, a
            小计 that is the sum of those fees, and the 总计;
  fonts     for the pages of bold faces: each turned bold memo outweighs its regular twin in our
            PDF as in our bitmap; each bold heading outweighs its regular twin in our PDF, in
            LibreOffice's PDFs of the RTF and the ODT and in Chromium's print of the HTML; each
            text is in its mapped face (the font poppler reads it in), the rich text's runs too
            in the RTF; the RTF's font table names a Windows face only as an alternative.
  twocol    for the two-column lists (176 x 250 mm, groups kept together with their header
            repeated, a child band per row, a rich-text block and a bar chart): every row's
            values once; each group header on the page ours has it, repeats included (RTF and
            ODT), or as often as ours shows it (the others); nothing cut; in our PDF, RTF and
            ODT every column and page a group runs on headed by that group's header and a
            summary that starts a page in the first column; and in our PDF the chart's marks
            each whole, apart from the others and off the chart's edges.
  rules     for the wizard's lists: each straight rule of our PDF (the headings' underline,
            the footer's rule) stands in the reader's PDF where ours has it, from the same left
            to the same right end (RTF, ODT, ODS; the XML spreadsheet's bordered cells span
            the whole row);
  footer    for the wizard's lists: the footer's date and time and its page number stand
            whole on one line on every page.

Then cross-tabs of months (under their years, with 小计 and 总计 columns) by doctors (with a
总计 row) over a SQLite file, spreading over 2 x 2 pages, some cells without exams: the issue's
14 x 36 on A4 landscape sized by their texts, and others on Letter landscape, B5, the wide and
a custom paper, some with fixed sizes that fill the first page to within a unit across and
down. Checks, per format:
  values    our PDF holds every cell, 小计 and 总计 the database gives (and, for the fixed
            sizes, fills its first page as laid out); every reader shows the same numbers;
  blank     no reader shows 0.00 in a cell our PDF leaves blank (a total over no exams is
            0.00 in ours too);
  pages     RTF, ODT and Calc's PDF of the ODS print as many pages as our PDF; the XML
            spreadsheet on its own page setup (paper, orientation, margins, row breaks) makes
            as many, since Calc's readers of that format drop its page setup.
  frames    for the form of frames, instead of the checks above: our PDF sets each style's
            dash array for every frame, rectangle, diagonal and line it strokes; the readers'
            PDFs of the RTF, ODT and ODS draw three kinds of dashes or more (the operators
            read with qpdf --qdf); the XML spreadsheet names each line style (Calc's reader of
            it draws them solid); the HTML styles borders dashed, dotted and double.

Then two shapes the users exported: a letter on 241.3 x 279.4 mm (and on Letter) in a
fixed-pitch face, a two-line address memo (财务处 / Attn: ...), a 24-paragraph memo split from
page 1 to page 2, a ledger of double-framed headings repeated on each page, dotted rules, a
check box per row (a small shape or framed memo) and red negatives, 4 pages; and a master band
with two subreports side by side, an overlay watermark turned 30 degrees and a page background
picture, A4, 2 pages. Checks: our PDF as laid out (its pages, each record once, the memo's
paragraphs on pages 1 and 2, the ledger's total), the address memo's lines apart in the CSV,
the readers' dotted rules, and the reader invariants (reader_invariants.py): every line of our
PDF on its page in each reader, the same page count and numbers, every word in the CSV.
--readers-invariant holds every other case to the reader invariants too.

  export_readers.py PGWPREP OUT_DIR [--jet FILE] [--shared DIR] [--cases sample|shared|all|NAME,...]
                    [--pages RANGE] [--readers-invariant]

Prints each failing check as "FAIL case format check: expected ... vs got ...", then a pass
table (format x case). Exit 0 when all pass, 1 on a failure, 77 (skipped) without soffice,
pdftotext, pdftohtml, pdfinfo or qpdf.
"""

import argparse
import csv
from collections import Counter
import html
import io
import os
import random
import re
import shutil
import sqlite3
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

import browser_print

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
EXAM_LIST = os.path.join(HERE, "testdata", "exam-list.pg3")
SHARED_LIST = os.path.join(ROOT, "..", "shared", "fixtures", "exports")
OFFICE = ["rtf", "odt", "ods", "xml"]
FORMATS = OFFICE + ["html", "csv"]

# The RTF export lays its last page's rows at 14.5 twips a unit, not 15, so that Writer never
# spills that page onto one more: there everything stands shorter by as much, measured from the
# body's top.
RTF_LAST_PAGE = 14.5 / 15

MONEY = re.compile(r"(?<![\d.,])(?:\d{1,3}(?:,\d{3})+|\d+)\.\d\d(?![\d])")


def money(text):
    return float(text.replace(",", ""))


# ---- the family ---------------------------------------------------------------------------------

MARGINS = [(10, 10, 10, 10), (15, 10, 20, 15), (5, 5, 5, 5), (20, 20, 12, 8), (25, 15, 25, 25)]

PAPERS = {  # name: width, height (mm), landscape, paper code
    "a4": (210, 297, False, 9),
    "b5": (176, 250, False, 256),
    "wide": (257, 182, True, 256),
    "letter": (215.9, 279.4, False, 1),
    "custom": (230, 160, True, 256),
    "a4l": (297, 210, True, 9),
    "letterl": (279.4, 215.9, True, 1),
}


class Case:
    def __init__(self, name, paper="a4", face="黑体", size=12, bold=True, pages=3, digits=5,
                 span=False, draw=1, rows=None, margins=(10, 10, 10, 10)):
        self.margins = margins  # left, right, top, bottom (mm)
        self.rows = rows  # Jet fixture rows: the generated list over the fixture
        self.name, self.paper, self.face, self.size = name, paper, face, size
        self.bold, self.pages, self.digits, self.span, self.draw = bold, pages, digits, span, draw
        self.jet = False
        self.page_range = ""
        # What the lists made for the trial have beyond the first family (all off there): a
        # page number above the captions with a gap to its left and a footer with a gap
        # below it (the first page differs, with its title), a picture in the page header,
        # italic and rotated text, shapes and dashed frames, money grouped by thousands.
        self.numbered = False
        self.header_picture = False
        self.decor = False
        self.grouped = False
        self.shared = None  # "a4" or "wide": the shared list of ../shared/fixtures/exports
        # Two levels: a master band over the doctors and a detail band over their exams, each
        # doctor's rows as the database has them in expected ({doctor: [(csid, cents)]});
        # long_detail puts most rows under one doctor, whose detail runs over several pages.
        self.two_level = False
        self.long_detail = False
        self.expected = {}
        # A list the designer's standard wizard made (wizard-list writes it with the wizard's
        # own code): its style set, columnar layout and group field.
        self.wizard = None
        self.cross = None  # a CrossShape: the case is a cross-tab
        # A form of framed memos, shapes of every kind and lines in the dashed and double
        # frame styles (make_frames_case): each reader must show them dashed.
        self.frames = False
        # Bold and mapped faces (fonts_family): the faces of the headings, the turned memos and
        # the rich text's runs; the turned memos' boxes once the template is made.
        self.fonts = None
        self.turned_boxes = []

    def describe(self):
        if self.fonts:
            return ("bold headings in " + ", ".join(self.fonts["headings"]) + "; turned bold in " +
                    ", ".join(self.fonts["turned"]) + "; rich text in " +
                    ", ".join(self.fonts["rich"]))
        if self.wizard:
            return wizard_describe(self)
        if self.jet:
            return "exam list, Jet fixture"
        if self.shared:
            return f"the shared 9-page list on {self.shared}"
        if self.frames:
            return f"{self.paper} form of dashed, dotted and double frames, shapes and lines"
        if self.cross:
            x = self.cross
            return (f"{self.paper} {self.face} {self.size}pt cross-tab {x.months} months x "
                    f"{x.doctors} doctors, 2x2 pages" +
                    (f", {x.fit[0]:g} / {x.fit[1]:g} units short of the printable width / height"
                     if x.fit else ""))
        if self.two_level:
            return (f"{self.paper} {self.face} {self.size}pt master-detail ~{self.pages}p "
                    f"{self.digits}-digit total" +
                    ("; one doctor over several pages" if self.long_detail else ""))
        extras = [name for name, on in (("page number over a gap", self.numbered),
                                         ("header picture", self.header_picture),
                                         ("italic, rotated, shapes, dashes", self.decor),
                                         ("grouped money", self.grouped)) if on]
        return (f"{self.paper} {self.face} {self.size}pt {'bold' if self.bold else 'regular'} "
                f"~{self.pages}p {self.digits}-digit total{' spanning' if self.span else ''}" +
                "".join("; " + e for e in extras))


def family():
    """Every case; the faces, sizes, papers, page counts and total lengths vary together so that
    each value meets several of the others."""
    jet = Case("jet")
    jet.jet = True
    faces = ["宋体", "黑体", "Arial"]
    papers = ["a4", "b5", "wide"]
    cases = [jet]
    pages = [1, 2, 3, 5, 9, 15, 4, 7, 12]
    for i in range(18):
        paper = papers[i % 3]
        face = faces[(i // 3) % 3]
        size = 9 + (i * 5) % 6
        margins = MARGINS[i % len(MARGINS)]
        # B5 at the largest sizes leaves the findings too narrow for their caption with wide
        # margins: our own PDF would cut it.
        if paper == "b5" and size >= 13:
            margins = (10, 10, 10, 10)
        cases.append(Case(f"{paper}-{'song' if face == '宋体' else 'hei' if face == '黑体' else 'arial'}"
                          f"{size}{'b' if i % 2 == 0 else ''}-p{pages[i % len(pages)]}-d{1 + i % 9}",
                          paper=paper, face=face, size=size, bold=i % 2 == 0,
                          pages=pages[i % len(pages)], digits=1 + i % 9, span=i % 3 != 1,
                          draw=i + 1, margins=margins))
    # The two lists of the issue: 9 pages on A4, 15 on the wide paper, bold 黑体 captions.
    cases.append(Case("a4-hei10b-p9-d5", "a4", "黑体", 10, True, 9, 5, True, 40))
    cases.append(Case("wide-hei10b-p15-d5", "wide", "黑体", 10, True, 15, 5, True, 41))
    # The issue's lists over the Jet fixture.
    cases.append(Case("jet-a4-hei10b", "a4", "黑体", 10, True, 9, 5, True, 42, rows=380))
    cases.append(Case("jet-wide-hei10b", "wide", "黑体", 10, True, 15, 5, True, 43, rows=380))
    return (cases + trial_family() + two_level_family() + two_column_family() +
            wizard_family() + cross_family() + frames_family() + fonts_family() +
            trial_shapes_family())


def trial_family():
    """The shared list on both papers, and generated lists shaped like the reports made for the
    trial: Letter and a custom paper beside A4, B5 and the wide one."""
    cases = []
    for paper in ("a4", "wide"):
        c = Case(f"shared-{paper}")
        c.shared = paper
        cases.append(c)
    shapes = [  # name, paper, face, size, bold, pages, digits, span, margins
        ("letter", "宋体", 10, True, 9, 6, True, (12, 12, 10, 10)),
        ("a4", "黑体", 10, True, 12, 7, False, (10, 10, 10, 10)),
        ("b5", "Arial", 11, False, 5, 5, True, (15, 10, 20, 15)),
        ("wide", "宋体", 12, True, 7, 8, False, (10, 10, 10, 10)),
        ("custom", "黑体", 9, False, 4, 6, True, (8, 8, 8, 8)),
        ("letter", "Arial", 13, True, 2, 4, False, (20, 20, 12, 8)),
    ]
    for i, (paper, face, size, bold, pages, digits, span, margins) in enumerate(shapes):
        short = "song" if face == "宋体" else "hei" if face == "黑体" else "arial"
        c = Case(f"{paper}-{short}{size}{'b' if bold else ''}-p{pages}-trial", paper, face, size,
                 bold, pages, digits, span, 60 + i, margins=margins)
        c.numbered = True
        c.header_picture = i % 2 == 0
        c.decor = i % 3 != 2
        c.grouped = i % 2 == 1 or paper == "letter"
        cases.append(c)
    return cases


def two_level_family():
    """Master-detail lists: a band per doctor over a band of the doctor's exams, on Letter and
    the other papers, two of them with one doctor's exams running over several pages."""
    shapes = [  # paper, face, size, bold, pages, digits, long detail, margins
        ("letter", "宋体", 10, True, 2, 6, False, (12, 12, 10, 10)),
        ("b5", "黑体", 11, False, 4, 7, True, (15, 10, 20, 15)),
        ("a4", "Arial", 9, False, 1, 4, False, (10, 10, 10, 10)),
        ("custom", "黑体", 12, True, 3, 5, True, (8, 8, 8, 8)),
        ("letter", "Arial", 13, True, 5, 8, True, (20, 20, 12, 8)),
    ]
    cases = []
    for i, (paper, face, size, bold, pages, digits, long_detail, margins) in enumerate(shapes):
        short = "song" if face == "宋体" else "hei" if face == "黑体" else "arial"
        c = Case(f"{paper}-{short}{size}{'b' if bold else ''}-p{pages}-twolevel", paper, face,
                 size, bold, pages, digits, False, 80 + i, margins=margins)
        c.two_level, c.long_detail = True, long_detail
        cases.append(c)
    return cases


# The sample CI runs in a minute or two: the fixture, every paper and face, one to seven pages,
# short and long totals, a spanning one, a trial-shaped list, a master-detail one on Letter, a
# two-column list, a list the wizard made, a cross-tab over 2 x 2 pages that fills its first
# page to within a unit, the form of dashed frames and a page of bold faces.
SAMPLE = ["jet", "a4-song9b-p1-d1", "wide-song13b-p3-d3", "b5-arial14-p7-d8",
          "letter-arial13b-p2-trial", "letter-song10b-p2-twolevel", "b5custom-hei10b-r70-twocol",
          "wizard-letter-standard-grouped", "cross-a4l-fit", "frames-a4",
          "fonts-hei-song", "letter-sheet95-courier10", "sidebyside-a4-song10"]


# ---- lists the standard wizard made --------------------------------------------------------------

# The wizard's rules (the headings' underline, the footer's rule) and its footer line, as the
# readers show them. The template comes from the wizard's own code: wizard-list, built beside
# pgwprep, runs what the designer's Finish runs over the case's data set.
WIZARD_PAPERS = {"a4": 9, "letter": 1, "b5": 13, "a4land": 9}
WIZARD_FIELDS = [("超声号", "INTEGER"), ("姓名", "VARCHAR(12)"), ("性别", "VARCHAR(2)"),
                 ("检查部位", "VARCHAR(16)"), ("检查医生", "VARCHAR(10)"), ("费用", "FLOAT")]


def wizard_family():
    """The four papers, each with another style set and layout: tabular lists whose headings
    the style set underlines (Pagewright, Standard) or not, grouped or not, and a columnar one."""
    shapes = [  # paper, style set, columnar, group field, rows
        ("a4", "Pagewright", False, None, 60),
        ("letter", "Standard", False, "检查医生", 40),
        ("b5", "Soft gray", False, None, 30),
        ("a4land", "Standard", False, None, 45),
        ("b5", "Corporate", True, None, 12),
    ]
    cases = []
    for paper, style, columnar, group, rows in shapes:
        c = Case(f"wizard-{paper}-{style.lower().replace(' ', '')}"
                 f"{'-columnar' if columnar else ''}{'-grouped' if group else ''}", paper,
                 pages=rows, draw=100 + len(cases))
        c.wizard = {"style": style, "columnar": columnar, "group": group, "rows": rows}
        cases.append(c)
    return cases


def wizard_describe(case):
    w = case.wizard
    return (f"standard wizard, {case.paper}, {w['style']}, "
            f"{'columnar' if w['columnar'] else 'tabular'}{', grouped' if w['group'] else ''}, "
            f"{w['rows']} rows")


def make_wizard_case(case, folder, pgwprep):
    """The case's database and the template the wizard makes over it; the captions are the
    headings (the field names)."""
    w = case.wizard
    rnd = random.Random(case.draw)
    db = write_db(folder, ("create table exams (" +
                           ", ".join(f'"{n}" {t}' for n, t in WIZARD_FIELDS) + ")",
                           [(100001 + i, "患者" + str(i + 1), "男女"[i % 2], rnd.choice(PARTS),
                             DOCTORS[i * 3 // w["rows"]], round(rnd.uniform(20, 900), 2))
                            for i in range(w["rows"])]))
    connection = f"Provider=SQLite;Data Source={db}"
    sql = "select * from exams order by 检查医生, 超声号"
    tool = os.path.join(os.path.dirname(pgwprep), "wizard-list")
    template = os.path.join(folder, "list.pg3")
    args = [tool, template, "--data", "Exams", connection, sql,
            "--paper", str(WIZARD_PAPERS[case.paper]), "--style", w["style"]]
    if case.paper.endswith("land"):
        args.append("--landscape")
    if w["columnar"]:
        args.append("--columnar")
    if w["group"]:
        args += ["--group", w["group"]]
    p = run(args, timeout=120)
    if p.returncode != 0:
        return None, f"wizard-list failed ({p.returncode}): {p.stderr.strip()[:500]}", None, None
    return template, connection, sql, [n for n, _ in WIZARD_FIELDS]


def pdf_rules(pdf, folder):
    """The straight rules across each page of a PDF, [(top, left, right)] in mm per page: runs
    of dark pixels at least a fifth of the page wide, at most 1 mm thick (filled boxes, such as
    a dark title band, are no rules)."""
    dpi = 72
    prefix = os.path.join(folder, os.path.basename(pdf)[:-4] + "-px")
    run(["pdftoppm", "-gray", "-r", str(dpi), pdf, prefix])
    mm = 25.4 / dpi
    pages = []
    for name in sorted((f for f in os.listdir(folder)
                        if f.startswith(os.path.basename(prefix) + "-") and f.endswith(".pgm")),
                       key=lambda f: int(re.search(r"-(\d+)\.pgm$", f).group(1))):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        m = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        w, h = int(m.group(1)), int(m.group(2))
        pixels = data[m.end():]
        runs = []  # (y, x0, x1)
        for y in range(h):
            row = pixels[y * w:(y + 1) * w]
            x, found = 0, []
            while x < w:
                if row[x] < 160:
                    start = x
                    while x < w and row[x] < 160:
                        x += 1
                    # Where two cells' borders meet the reader may leave a pixel lighter.
                    if found and start - found[-1][1] <= 2:
                        found[-1][1] = x
                    else:
                        found.append([start, x])
                else:
                    x += 1
            runs += [(y, x0, x1) for x0, x1 in found if x1 - x0 >= w / 5]
        rules, open_ = [], []
        for y, x0, x1 in runs:
            for r in open_:
                if r["y1"] == y - 1 and x0 < r["x1"] and r["x0"] < x1:
                    r["y1"], r["x0"], r["x1"] = y, min(r["x0"], x0), max(r["x1"], x1)
                    break
            else:
                open_.append({"y0": y, "y1": y, "x0": x0, "x1": x1})
        for r in open_:
            if (r["y1"] - r["y0"] + 1) * mm <= 1.0:
                rules.append((round(r["y0"] * mm, 1), round(r["x0"] * mm, 1),
                              round(r["x1"] * mm, 1)))
        pages.append(sorted(rules))
    return pages


def wizard_xml_rules(path):
    """The XML spreadsheet's rules: for each row with a bottom or top border, whether its
    bordered cells run without a gap from the leftmost to the rightmost column any text
    reaches; and the number of such rows."""
    doc = open(path, encoding="utf-8").read()
    bordered = set()
    for m in re.finditer(r'<Style ss:ID="([^"]+)"[^>]*>(.*?)</Style>', doc, re.S):
        if re.search(r'<Border ss:Position="(Bottom|Top)"', m.group(2)):
            bordered.add(m.group(1))
    rows, texts = [], []
    for row in re.finditer(r"<Row\b[^>]*>(.*?)</Row>", doc, re.S):
        col, cols = 0, []
        for cell in re.finditer(r"<Cell\b([^>]*?)(/>|>(.*?)</Cell>)", row.group(1), re.S):
            attrs = cell.group(1)
            at = re.search(r'ss:Index="(\d+)"', attrs)
            col = int(at.group(1)) if at else col + 1
            span = re.search(r'ss:MergeAcross="(\d+)"', attrs)
            style = re.search(r'ss:StyleID="([^"]+)"', attrs)
            last = col + (int(span.group(1)) if span else 0)
            if style and style.group(1) in bordered:
                cols.extend(range(col, last + 1))
            if cell.group(3) and "<Data" in cell.group(3):
                texts.append((col, last))
            col = last
        if cols:
            rows.append(sorted(set(cols)))
    left = min((t[0] for t in texts), default=0)
    right = max((t[1] for t in texts), default=0)
    whole = [r for r in rows if r[0] <= left and r[-1] >= right and len(r) == r[-1] - r[0] + 1]
    return len(whole), [(r[0], r[-1], len(r)) for r in rows], (left, right)
def check_wizard_case(case, folder, captions, result):
    """Each rule of our PDF stands in each reader's PDF where ours has it (top, left and right
    within 2.5 mm, every page); the footer's date and page number stand whole on one line on
    every page; the headings stand whole."""
    ours = os.path.join(folder, "list-pdf.pdf")
    ours_text = pdf_text(ours)
    ours_rules = pdf_rules(ours, folder)
    dates = re.findall(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d", ours_text)
    pages = pdf_pages(ours)
    result.check("pdf", "footer", len(dates) == pages and pages > 0,
                 f"the date line on each of {pages} pages", len(dates))
    # The footer's rule, and the headings' underline where the style set draws one (a grouped
    # Standard list also underlines its group headers).
    want_rules = 1 + (0 if case.wizard["columnar"] or case.wizard["style"] in
                      ("Soft gray", "Corporate") else 1)
    result.check("pdf", "rules", ours_rules and all(len(p) >= want_rules for p in ours_rules),
                 f"at least {want_rules} rules a page", [len(p) for p in ours_rules])
    headings = whole_captions(ours_text, captions)
    for fmt in OFFICE:
        pdf = os.path.join(folder, f"list-{fmt}.pdf")
        if not os.path.exists(pdf):
            result.check(fmt, "converts", False, "a PDF from LibreOffice", "none")
            continue
        text = pdf_text(pdf)
        got = re.findall(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d", text)
        numbers = re.findall(r"Page \d+", text)
        cut = sorted(headings - whole_captions(text, captions))
        if fmt == "xml":
            # Calc's reader of the format drops the page setup, so that its printout spreads the
            # columns over pages: the footer shows once, the rules are read from the cells.
            ok = bool(got) and set(got) <= set(dates) and bool(numbers)
            result.check(fmt, "footer", ok, f"the date line {dates[:1]} whole, and Page N",
                         f"{got[:2]} {numbers[:2]}")
            whole, rows, (left, right) = wizard_xml_rules(os.path.join(folder, "list-xml.xml"))
            result.check(fmt, "rules", whole >= want_rules,
                         f"{want_rules} rows bordered from column {left} to {right} without a gap",
                         f"{whole}: (first, last, count) {rows[:4]}")
        else:
            result.check(fmt, "footer", len(got) == len(dates) and set(got) <= set(dates) and
                         len(numbers) == len(dates),
                         f"{len(dates)} date lines and page numbers whole",
                         f"{len(got)} dates {len(numbers)} page numbers")
            rules = pdf_rules(pdf, folder)
            wrong = []
            for p, want in enumerate(ours_rules):
                have = rules[p] if p < len(rules) else []
                # Measured from the paper's top: the margin's share is within the leeway.
                squeeze = RTF_LAST_PAGE if fmt == "rtf" and p == len(ours_rules) - 1 else 1
                for top, left, right in want:
                    if not any(abs(top * squeeze - t) <= 2.5 and abs(left - l) <= 2.5 and
                               abs(right - r) <= 2.5 for t, l, r in have):
                        wrong.append(f"p{p + 1} {top}:{left}-{right} vs {have}")
            result.check(fmt, "rules", not wrong, "each rule where ours has it (mm top:left-right)",
                         "; ".join(wrong[:3]) or "all")
        result.check(fmt, "whole", not cut, "the headings whole", f"cut {' '.join(cut)}")


# The shared list on both papers: CI runs it as a test of its own.
SHARED = ["shared-a4", "shared-wide"]


def px(pt):
    return round(pt * 96 / 72)


def text_width(text, pt):
    """A generous estimate of the drawn width in report units (pixels at 96 dpi): the faces
    the layout measures with draw CJK characters an em wide and digits at most 0.6 em."""
    em = pt * 96 / 72
    return sum(em if ord(ch) > 0x2e80 else 0.6 * em for ch in text)


def q(value):
    return html.escape(str(value), quote=True)


def pictures():
    """The two pictures of the exam list's title, as their property data."""
    doc = open(EXAM_LIST, encoding="utf-8").read()
    found = {}
    for name in ("Logo", "ProbePicture"):
        m = re.search(r'<TpgwPictureView Name="' + name + r'"[^>]*PropData="([0-9A-F]+)"', doc)
        found[name] = m.group(1) if m else ""
    return found


def memo(name, left, top, width, height, face, pt, bold, text, align=None, extra=""):
    charset = "1" if face == "Arial" else "134"
    return (f'<TpgwMemoView Name="{name}" Left="{left:.2f}" Top="{top}" Width="{width:.2f}" '
            f'Height="{height}" Font.Charset="{charset}" Font.Color="0" Font.Height="-{px(pt)}" '
            f'Font.Name="{q(face)}"' + (' Font.Style="1"' if bold else "") +
            ' ParentFont="False"' + (f' HAlign="{align}"' if align else "") + extra +
            f' Text="{q(text)}"/>')


MONEY_FORMAT = (' DisplayFormat.DecimalSeparator="." DisplayFormat.FormatStr="%2.2f"'
                ' DisplayFormat.Kind="fkNumeric"')
GROUPED_FORMAT = MONEY_FORMAT.replace("%2.2f", "%2.2n")

DOCTORS = ["王建国", "李秀英", "张伟", "刘洋", "陈静"]
PARTS = ["肝胆脾胰", "双肾输尿管", "甲状腺", "乳腺", "子宫附件", "心脏"]
FINDINGS = ["未见明显异常", "肝内回声均匀，胆囊壁光滑", "右肾见一强回声，后伴声影",
            "甲状腺右叶见低回声结节，边界清，形态规则，内见点状血流信号，建议随访复查"]


GAP = 2 * 2 + 1.5  # a memo's gaps and a pixel and a half of room

# The widest value each column holds beside its caption; 检查所见 takes what the others leave.
COLUMN_VALUES = {"超声号": "100001", "姓名": "患者0000", "性别": "", "检查部位": "双肾输尿管",
                 "检查医生": "王建国"}


def lay_columns(captions, page_w, cap_pt, body_pt, widest_total, total_pt):
    """The columns' lefts and widths: each as wide as its caption and values need (the fee's
    widest value the total), 检查所见 the rest, 2 units apart."""
    widths = [0 if c == "检查所见" else
              max(text_width(c, cap_pt),
                  text_width(widest_total, total_pt) if c == "费用"
                  else text_width(COLUMN_VALUES[c], body_pt)) + GAP
              for c in captions]
    rest = captions.index("检查所见")
    widths[rest] = page_w - sum(widths) - (len(captions) - 1) * 2
    lefts = []
    x = 0.0
    for w in widths:
        lefts.append(x)
        x += w + 2
    return lefts, widths


def page_layout(case):
    """The printable width and height (px), the caption and body sizes (pt), a row's height and
    how many rows fill a page."""
    width_mm, height_mm, _, _ = PAPERS[case.paper]
    ml, mr, mt, mb = case.margins
    page_w = (width_mm - ml - mr) * 96 / 25.4
    page_h = (height_mm - mt - mb) * 96 / 25.4
    cap_pt, body_pt = case.size, max(9, case.size - 2)
    row_h = px(body_pt) + 5
    return page_w, page_h, cap_pt, body_pt, row_h, max(4, int((page_h - 140) / row_h) - 4)


EXAMS_TABLE = ("create table exams (csid INTEGER, name VARCHAR(20), sex VARCHAR(2), "
               "jianchapart VARCHAR(20), jianchadoc VARCHAR(20), jinchasuojian VARCHAR(200), "
               "money FLOAT)")


def write_db(folder, *tables):
    """The case's SQLite file anew: each table (its create statement, its rows) filled."""
    db = os.path.join(folder, "exams.db")
    if os.path.exists(db):
        os.remove(db)
    with sqlite3.connect(db) as c:
        for create, rows in tables:
            rows = list(rows)
            c.execute(create)
            if rows:
                marks = ", ".join("?" * len(rows[0]))
                c.executemany(f"insert into {create.split()[2]} values ({marks})", rows)
    return db


def make_case(case, folder):
    """Writes the case's template and database; returns pgwprep's template and data arguments
    and the captions."""
    rnd = random.Random(case.draw)
    page_w, page_h, cap_pt, body_pt, row_h, per_page = page_layout(case)
    sub_pt, total_pt = body_pt + 1, body_pt + 2
    face, body_face = case.face, case.face

    # Rows and their fees: the total has case.digits digits before the point.
    rows = max(3, per_page * case.pages - 6 * (case.pages > 1))
    doctors = DOCTORS[:max(2, min(5, rows // 8 + 1))]
    low, high = 10 ** (case.digits - 1), 10 ** case.digits - 1
    target = rnd.uniform(low, high * 0.9 if case.digits > 1 else high)
    weights = [rnd.uniform(0.5, 1.5) for _ in range(rows)]
    cents = [max(1, int(target * 100 * w / sum(weights))) for w in weights]
    records = []
    for i in range(rows):
        records.append((100001 + i, "患者" + str(i + 1), "男女"[i % 2], rnd.choice(PARTS),
                        doctors[i * len(doctors) // rows],
                        FINDINGS[3] if i % 11 == 5 else rnd.choice(FINDINGS[:3]), cents[i] / 100))
    db = write_db(folder, (EXAMS_TABLE, records))
    total = sum(cents) / 100
    widest_total = f"{total:,.2f}" if case.grouped else f"{total:.2f}"
    money_format = GROUPED_FORMAT if case.grouped else MONEY_FORMAT

    # Columns: the narrow ones as wide as their caption and values need, the findings take
    # what is left.
    captions = ["超声号", "姓名", "性别", "检查部位", "检查医生", "检查所见", "费用"]
    fields = ["csid", "name", "sex", "jianchapart", "jianchadoc", "jinchasuojian", "money"]
    lefts, widths = lay_columns(captions, page_w, cap_pt, body_pt, widest_total, total_pt)
    fee_left, fee_w = lefts[6], widths[6]

    pics = pictures()
    title_h = 60
    bands = []
    bands.append(
        f'<TpgwReportTitle Name="ReportTitle1" Left="0" Top="18.9" Width="{page_w:.2f}" Height="{title_h}">'
        f'<TpgwPictureView Name="Logo" Left="0" Top="4" Width="48" Height="48" Center="True" '
        f'HightQuality="False" PropData="{pics["Logo"]}"/>' +
        memo("TitleMemo", 60, 4, page_w - 120, 30, face, 18, True, "超声检查费用清单", "haCenter") +
        memo("SubTitleMemo", 60, 36, page_w - 120, 18, body_face, body_pt, False,
             "按检查医生分组，含小计与总计", "haCenter",
             ' Font.Style="2"' if case.decor else "") +
        (memo("RotatedMemo", page_w - 56, 2, 20, 56, face, 9, False, "样本", None,
              ' Rotation="90"') +
         f'<TpgwShapeView Name="Mark" Left="{page_w - 30:.2f}" Top="4" Width="24" Height="24" '
         f'Shape="skEllipse" Color="65280" Frame.Style="fsDash"/>' if case.decor else "") +
        "</TpgwReportTitle>")
    cap_h = px(cap_pt) + 8
    # A page number over the captions' right end leaves a gap to its left, which the footer's
    # gap below the page before lines up with.
    num_h = px(9) + 6 if case.numbered else 0
    cap_top = 2 + num_h
    header = [memo(f"Caption{i}", lefts[i], cap_top, widths[i], cap_h, face, cap_pt, case.bold,
                   captions[i], "haRight" if i == 6 else None) for i in range(7)]
    if case.numbered:
        header.insert(0, memo("PageOfMemo", page_w - 220, 0, 220, num_h, body_face, 9, False,
                              "第 [Page#] 页 共 [TotalPages#] 页", "haRight"))
    if case.header_picture:
        header.insert(0, f'<TpgwPictureView Name="HeaderLogo" Left="0" Top="0" Width="{num_h or 16}" '
                         f'Height="{num_h or 16}" Center="True" HightQuality="False" '
                         f'PropData="{pics["Logo"]}"/>')
        if not case.numbered:
            header = [h.replace(f'Top="{cap_top}"', f'Top="{cap_top + 18}"') for h in header]
            cap_top += 18
    bands.append(f'<TpgwPageHeader Name="PageHeader1" Left="0" Top="102" Width="{page_w:.2f}" '
                 f'Height="{cap_top + cap_h + 2}">' + "".join(header) +
                 f'<TpgwLineView Name="CaptionLine" Left="0" Top="{cap_top + cap_h + 1}" '
                 f'Width="{page_w:.2f}" Height="0"/></TpgwPageHeader>')
    group_h = px(body_pt + 1) + 8
    bands.append(
        f'<TpgwGroupHeader Name="GroupHeader1" Left="0" Top="150" Width="{page_w:.2f}" '
        f'Height="{group_h}" Condition="Exams.&#34;jianchadoc&#34;">' +
        memo("GroupMemo", 0, 0, page_w, group_h, body_face, body_pt + 1, True,
             '检查医生：[Exams."jianchadoc"]', None,
             ' Color="14737632" VAlign="vaCenter"' +
             (' Frame.Typ="15" Frame.Style="fsDash"' if case.decor else "")) +
        "</TpgwGroupHeader>")
    cells = []
    for i in range(7):
        extra = ' StretchMode="smActualHeight"' if i == 5 else ""
        if i == 6:
            extra = money_format
        cells.append(memo(f"Field{i}", lefts[i], 0, widths[i], row_h, body_face, body_pt, False,
                          f'[Exams."{fields[i]}"]', "haRight" if i == 6 else None, extra))
    bands.append(f'<TpgwMasterData Name="MasterData1" Left="0" Top="195" Width="{page_w:.2f}" '
                 f'Height="{row_h}" DataSetName="Exams" Stretched="True">' + "".join(cells) +
                 "</TpgwMasterData>")
    sub_h = px(sub_pt) + 8
    bands.append(
        f'<TpgwGroupFooter Name="GroupFooter1" Left="0" Top="235" Width="{page_w:.2f}" Height="{sub_h + 4}">'
        f'<TpgwLineView Name="SubtotalLine" Left="0" Top="0" Width="{page_w:.2f}" Height="0"/>' +
        memo("SubtotalCaption", lefts[5], 3, widths[5], sub_h, face, sub_pt, True, "小计", "haRight") +
        memo("SubtotalMemo", fee_left, 3, fee_w, sub_h, body_face, sub_pt, True,
             '[SUM(<Exams."money">,MasterData1)]', "haRight", money_format) +
        "</TpgwGroupFooter>")
    tot_h = px(total_pt) + 8
    # A spanning total reaches from within the findings column to the fee column's edge.
    tot_left = fee_left - (widths[5] / 3 if case.span else 0)
    tot_w = fee_left + fee_w - tot_left
    pic_top = tot_h + 12
    bands.append(
        f'<TpgwReportSummary Name="ReportSummary1" Left="0" Top="280" Width="{page_w:.2f}" '
        f'Height="{pic_top + 100}">'
        f'<TpgwLineView Name="TotalLine" Left="0" Top="1" Width="{page_w:.2f}" Height="0"/>' +
        memo("TotalCaption", lefts[5], 5, tot_left - lefts[5] - 4, tot_h, face, total_pt, True,
             "总计", "haRight") +
        memo("TotalMemo", tot_left, 5, tot_w, tot_h, body_face, total_pt, True,
             '[SUM(<Exams."money">,MasterData1)]', "haRight", money_format) +
        f'<TpgwPictureView Name="ProbePicture" Left="{page_w - 128:.2f}" Top="{pic_top}" Width="128" '
        f'Height="96" Center="False" HightQuality="False" Frame.Typ="15" '
        f'PropData="{pics["ProbePicture"]}"/></TpgwReportSummary>')
    foot_pt = 9
    bands.append(
        f'<TpgwPageFooter Name="PageFooter1" Left="0" Top="500" Width="{page_w:.2f}" Height="22">'
        f'<TpgwLineView Name="FooterLine" Left="0" Top="0" Width="{page_w:.2f}" Height="0"/>' +
        (memo("FooterText", 0, 3, page_w * 0.4, 16, body_face, foot_pt, False, "本清单仅供科室内部统计")
         if case.numbered else "") +
        memo("FooterPageMemo", page_w - 300, 3, 300, 16, body_face, foot_pt, False,
             "第 [Page#] 页，共 [TotalPages#] 页", "haRight") + "</TpgwPageFooter>")

    # The data page's property data names the data set Exams, as in the exam list.
    data_prop = re.search(r'<TpgwReport [^>]*PropData="([0-9A-F]+)"',
                          open(EXAM_LIST, encoding="utf-8").read()).group(1)
    template = write_template(folder, case, bands, data_prop)
    connection = f"Provider=SQLite;Data Source={db}"
    sql = "select * from exams order by jianchadoc, csid"
    return template, connection, sql, captions


# Each doctor's memo mixes Chinese and Latin words, with blanks between them and without, and
# wraps over two or three lines.
MEMOS = ["主任医师，擅长 abdominal ultrasound 与 thyroid nodule 的 TI-RADS 分级，每周二、四上午 "
         "CDFI 专家门诊，兼任科室 quality control 组长",
         "副主任医师，专注 obstetric screening（NT、fetal echo）及 breast BI-RADS 评估，"
         "参与 contrast-enhanced US 课题",
         "主治医师，vascular Doppler 与颈动脉 IMT 测量，周末 on-call",
         "住院医师（第3年），在上级医师指导下完成routine abdomen与urinary tract检查，"
         "报告须经senior review后签发",
         "进修医师，来自 county hospital，学习 MSK ultrasound 与 elastography"]


def datasets_prop(*sets):
    """The report's property data listing the data sets (component name, user name) as the
    designer stores it."""
    out = bytes([8]) + b"Datasets" + b"\x01"
    for component, name in sets:
        text = f' DataSet="{component}" DataSetName="{name}"'.encode()
        out += b"\x01\x0c" + len(text).to_bytes(4, "little") + text + b"\x00"
    return (out + b"\x00").hex().upper()


def make_two_level_case(case, folder):
    """A master band over the doctors, each with a wrapped memo on a filled band, and a detail
    band over the doctor's exams, linked through the exams query's parameter: both data sets
    are queries of the template over the case's SQLite file. Returns the template, no data
    arguments and the captions; case.expected gets each doctor's rows as the database has them."""
    rnd = random.Random(case.draw)
    page_w, page_h, cap_pt, body_pt, row_h, per_page = page_layout(case)
    face = case.face

    # The rows: case.pages pages' worth, most of them under one doctor when case.long_detail,
    # so that one detail runs over several pages.
    rows = max(6, per_page * case.pages - 8 * len(DOCTORS) * (case.pages > 1))
    doctors = DOCTORS[:]
    if case.long_detail:
        shares = [rows - 3 * (len(doctors) - 1) if i == 1 else 3 for i in range(len(doctors))]
    else:
        shares = [rows // len(doctors) + (i < rows % len(doctors)) for i in range(len(doctors))]
    low, high = 10 ** (case.digits - 1), 10 ** case.digits - 1
    target = rnd.uniform(low, high * 0.9)
    weights = [rnd.uniform(0.5, 1.5) for _ in range(rows)]
    cents = [max(1, int(target * 100 * w / sum(weights))) for w in weights]
    # Rows of one doctor are scattered over the table, so that only the link groups them.
    owners = [d for d, n in zip(doctors, shares) for _ in range(n)]
    rnd.shuffle(owners)
    records = [(100001 + i, "患者" + str(i + 1), "男女"[i % 2], rnd.choice(PARTS), owners[i],
                FINDINGS[3] if i % 11 == 5 else rnd.choice(FINDINGS[:3]), cents[i] / 100)
               for i in range(rows)]
    case.expected = {d: [(r[0], round(r[6] * 100)) for r in records if r[4] == d] for d in doctors}
    db = write_db(folder,
                  ("create table doctors (jianchadoc VARCHAR(20), memo VARCHAR(400))",
                   zip(doctors, MEMOS)),
                  (EXAMS_TABLE, records))
    total = sum(cents) / 100
    widest_total = f"{total:,.2f}"

    captions = ["超声号", "姓名", "性别", "检查部位", "检查所见", "费用"]
    fields = ["csid", "name", "sex", "jianchapart", "jinchasuojian", "money"]
    lefts, widths = lay_columns(captions, page_w, cap_pt, body_pt, widest_total, body_pt + 2)
    fee_left, fee_w = lefts[5], widths[5]

    bands = [
        f'<TpgwReportTitle Name="ReportTitle1" Left="0" Top="18.9" Width="{page_w:.2f}" Height="40">' +
        memo("TitleMemo", 0, 4, page_w, 30, face, 18, True, "超声医师检查费用明细", "haCenter") +
        "</TpgwReportTitle>"]
    cap_h = px(cap_pt) + 8
    num_h = px(9) + 6
    header = [memo("PageOfMemo", page_w - 220, 0, 220, num_h, face, 9, False,
                   "第 [Page#] 页 共 [TotalPages#] 页", "haRight")]
    header += [memo(f"Caption{i}", lefts[i], num_h + 2, widths[i], cap_h, face, cap_pt, case.bold,
                    captions[i], "haRight" if i == 5 else None) for i in range(6)]
    bands.append(f'<TpgwPageHeader Name="PageHeader1" Left="0" Top="80" Width="{page_w:.2f}" '
                 f'Height="{num_h + cap_h + 4}">' + "".join(header) +
                 f'<TpgwLineView Name="CaptionLine" Left="0" Top="{num_h + cap_h + 3}" '
                 f'Width="{page_w:.2f}" Height="0"/></TpgwPageHeader>')
    name_w = text_width("检查医生：王建国", body_pt + 1) + GAP
    master_h = px(body_pt + 1) + 8
    bands.append(
        f'<TpgwMasterData Name="MasterData1" Left="0" Top="140" Width="{page_w:.2f}" '
        f'Height="{master_h}" DataSetName="Doctors" Stretched="True">' +
        memo("DoctorMemo", 0, 0, name_w + 4, master_h, face, body_pt + 1, True,
             '检查医生：[Doctors."jianchadoc"]', None, ' Color="14737632" VAlign="vaCenter"') +
        memo("DoctorNote", name_w + 4, 0, page_w - name_w - 4, master_h, face, body_pt, False,
             '[Doctors."memo"]', None, ' Color="14737632" StretchMode="smActualHeight"') +
        "</TpgwMasterData>")
    cells = [memo(f"Field{i}", lefts[i], 0, widths[i], row_h, face, body_pt, False,
                  f'[Exams."{fields[i]}"]', "haRight" if i == 5 else None,
                  GROUPED_FORMAT if i == 5 else ' StretchMode="smActualHeight"' if i == 4 else "")
             for i in range(6)]
    bands.append(f'<TpgwDetailData Name="DetailData1" Left="0" Top="190" Width="{page_w:.2f}" '
                 f'Height="{row_h}" DataSetName="Exams" Stretched="True">' + "".join(cells) +
                 "</TpgwDetailData>")
    sub_h = px(body_pt + 1) + 8
    bands.append(
        f'<TpgwFooter Name="Footer1" Left="0" Top="230" Width="{page_w:.2f}" Height="{sub_h + 4}">'
        f'<TpgwLineView Name="SubtotalLine" Left="0" Top="0" Width="{page_w:.2f}" Height="0"/>' +
        memo("SubtotalCaption", lefts[4], 3, widths[4], sub_h, face, body_pt + 1, True, "小计",
             "haRight") +
        memo("SubtotalMemo", fee_left, 3, fee_w, sub_h, face, body_pt + 1, True,
             '[SUM(<Exams."money">,DetailData1)]', "haRight", GROUPED_FORMAT) +
        "</TpgwFooter>")
    tot_h = px(body_pt + 2) + 8
    bands.append(
        f'<TpgwReportSummary Name="ReportSummary1" Left="0" Top="280" Width="{page_w:.2f}" '
        f'Height="{tot_h + 8}">'
        f'<TpgwLineView Name="TotalLine" Left="0" Top="1" Width="{page_w:.2f}" Height="0"/>' +
        memo("TotalCaption", lefts[4], 5, widths[4], tot_h, face, body_pt + 2, True, "总计",
             "haRight") +
        memo("TotalMemo", fee_left, 5, fee_w, tot_h, face, body_pt + 2, True,
             '[SUM(<Exams."money">,DetailData1)]', "haRight", GROUPED_FORMAT) +
        "</TpgwReportSummary>")
    bands.append(
        f'<TpgwPageFooter Name="PageFooter1" Left="0" Top="500" Width="{page_w:.2f}" Height="22">'
        f'<TpgwLineView Name="FooterLine" Left="0" Top="0" Width="{page_w:.2f}" Height="0"/>' +
        memo("FooterPageMemo", page_w - 300, 3, 300, 16, face, 9, False,
             "第 [Page#] 页 共 [TotalPages#] 页", "haRight") + "</TpgwPageFooter>")

    data_page = (
        f'<TpgwADODatabase Name="ExamDb" DatabaseName="{q("Provider=SQLite;Data Source=" + db)}" '
        'LoginPrompt="False"/>'
        '<TpgwADOQuery Name="DoctorsQuery" UserName="Doctors" Database="ExamDb" '
        'SQL.Text="select * from doctors order by jianchadoc"/>'
        '<TpgwADOQuery Name="ExamsQuery" UserName="Exams" Database="ExamDb" Master="DoctorsQuery" '
        'SQL.Text="select * from exams where jianchadoc = :jianchadoc order by csid"/>')
    template = write_template(folder, case, bands, datasets_prop(("DoctorsQuery", "Doctors"), ("ExamsQuery", "Exams")), data_page)
    return template, None, None, captions


def write_template(folder, case, bands, data_prop, data_page="", page_prop="", more_pages=""):
    """Writes list.pg3 with the bands on the case's paper (the page's property data and the
    subreports' pages after it, if given); returns its path."""
    width_mm, height_mm, landscape, paper_code = PAPERS[case.paper]
    ml, mr, mt, mb = case.margins
    paper_attrs = (('Orientation="poLandscape" ' if landscape else "") +
                   f'PaperWidth="{width_mm}" PaperHeight="{height_mm}" '
                   f'PaperSize="{paper_code}" LeftMargin="{ml}" '
                   f'RightMargin="{mr}" TopMargin="{mt}" BottomMargin="{mb}"')
    template = os.path.join(folder, "list.pg3")
    with open(template, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n'
                '<TpgwReport Version="4.8.5" DotMatrixReport="False" EngineOptions.DoublePass="True" '
                'ReportOptions.Name="超声检查费用清单" ScriptLanguage="PascalScript" '
                f'ScriptText.Text="begin&#13;&#10;&#13;&#10;end." PropData="{data_prop}">\n'
                f'<TpgwDataPage Name="Data">{data_page}</TpgwDataPage>\n'
                f'<TpgwReportPage Name="Page1" {paper_attrs}' +
                (f' PropData="{page_prop}"' if page_prop else "") + '>\n' + "\n".join(bands) +
                "\n</TpgwReportPage>\n" + more_pages + "</TpgwReport>\n")
    return template


# ---- the two-column reports ------------------------------------------------------------------

def two_column_family():
    """Two-column lists on a custom 176 x 250 mm paper: a group per doctor that keeps together
    and repeats its header where it runs on into the next column or page, a child band under
    every row, and a summary with a rich-text block and a bar chart of the exams per part,
    names as labels, as the designer makes it (3-D, the bars' callout)."""
    shapes = [  # face, size, bold, rows, one doctor's share (0: even), draw
        ("宋体", 9, False, 110, 0.45, 101),
        ("黑体", 10, True, 70, 0, 102),
        ("Arial", 9, False, 150, 0.35, 103),
    ]
    cases = []
    for face, size, bold, rows, share, draw in shapes:
        short = "song" if face == "宋体" else "hei" if face == "黑体" else "arial"
        c = Case(f"b5custom-{short}{size}{'b' if bold else ''}-r{rows}-twocol", "b5", face, size,
                 bold, 3, 5, False, draw, margins=(10, 10, 10, 10))
        c.two_column, c.twocol_rows, c.twocol_share = True, rows, share
        c.describe = (lambda c=c: f"176x250 two columns {c.face} {c.size}pt "
                      f"{c.twocol_rows} rows, keep-together groups, child bands, rich text, chart")
        cases.append(c)
    return cases


TWOCOL_RICH = "本清单按检查医生分栏排列，组头在续栏或续页处重复"


def twocol_chart_prop(sql_set):
    """The PropData of a bar chart as the designer stores it (3-D, marks visible with names as
    labels, callout of 20): the designer-made chart of the fuzz corpus, its one series reading
    the data set's part and count."""
    doc = open(os.path.join(ROOT, "fuzz", "corpus", "export", "chart.pg3"), encoding="utf-8").read()
    raw = bytes.fromhex(re.search(r'<TpgwChartView Name="Chart1"[^>]*PropData="([0-9A-F]+)"',
                                  doc).group(1))
    length = int.from_bytes(raw[7:11], "little")
    chart = raw[:11 + length]
    item = (f' DataSetName="{sql_set}" Source1="&#60;{sql_set}.&#34;jianchapart&#34;&#62;"'
            f' Source2="&#60;{sql_set}.&#34;n&#34;&#62;"')
    text = item.encode("utf-8")
    return (chart + b"\x0eChartElevation\x03\x59\x01" + b"\x0aSeriesData\x01\x01\x0c" +
            len(text).to_bytes(4, "little") + text + b"\x00\x00").hex().upper()


def twocol_rich_prop(face, pt):
    """The PropData of a rich-text block: a bold caption and a line of the case's face."""
    def rtf_text(text):
        return "".join(ch if ord(ch) < 128 else f"\\u{ord(ch) - 65536 if ord(ch) > 32767 else ord(ch)}?"
                       for ch in text)
    rtf = ("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fcharset134 " + rtf_text(face) +
           ";}}\n\\viewkind4\\uc1\\pard\\b\\fs" + str(2 * pt + 2) + " " + rtf_text("说明") +
           "\\b0\\par\n\\pard\\fs" + str(2 * pt) + " " + rtf_text(TWOCOL_RICH) + "\\par\n}\n")
    data = rtf.encode("ascii")
    return (b"\x08RichEdit\x0a" + len(data).to_bytes(4, "little") + data).hex().upper()


def make_two_column_case(case, folder):
    """Writes the two-column template and its SQLite file; case.expected gets the rows as
    (doctor, csid, name, cents) in the order the list shows them."""
    rnd = random.Random(case.draw)
    face, pt = case.face, case.size
    page_w = (176 - 20) * 96 / 25.4
    col_w = page_w / 2
    inner = col_w - 10
    row_h, child_h, head_h = px(pt) + 6, px(pt) + 4, px(pt + 1) + 8

    rows = case.twocol_rows
    doctors = DOCTORS[:]
    if case.twocol_share:
        big = int(rows * case.twocol_share)
        shares = [big if i == 2 else (rows - big) // 4 + (i < (rows - big) % 4) for i in range(5)]
        shares[2] = rows - sum(n for i, n in enumerate(shares) if i != 2)
    else:
        shares = [rows // 5 + (i < rows % 5) for i in range(5)]
    owners = [d for d, n in zip(doctors, shares) for _ in range(n)]
    parts = [PARTS[i % len(PARTS)] for i in range(rows)]
    rnd.shuffle(parts)
    records = [(100001 + i, "患者" + str(i + 1), owners[i], parts[i],
                rnd.randint(3000, 98000) / 100) for i in range(rows)]
    case.expected = [(r[2], r[0], r[1], round(r[4] * 100)) for r in records]
    db = write_db(folder, ("create table exams (csid INTEGER, name VARCHAR(20), "
                           "jianchadoc VARCHAR(20), jianchapart VARCHAR(20), money FLOAT)",
                           records))
    order = {d: i for i, d in enumerate(doctors)}
    case.expected.sort(key=lambda r: (order[r[0]], r[1]))

    captions = ["超声号", "姓名", "费用"]
    id_w = text_width("100001", pt) + GAP
    fee_w = text_width("9,999.99", pt) + GAP
    name_w = inner - id_w - fee_w - 4
    lefts = [0, id_w + 2, inner - fee_w]
    widths = [id_w, name_w, fee_w]

    bands = []
    title_h = px(16) + 8
    num_h = px(9) + 6
    bands.append(
        f'<TpgwPageHeader Name="PageHeader1" Left="0" Top="10" Width="{page_w:.2f}" '
        f'Height="{title_h + num_h + 4}">' +
        memo("TitleMemo", 0, 0, page_w, title_h, face, 16, True, "两栏超声检查清单", "haCenter") +
        memo("PageOfMemo", page_w - 220, title_h, 220, num_h, face, 9, False,
             "第 [Page#] 页 共 [TotalPages#] 页", "haRight") + "</TpgwPageHeader>")
    bands.append(
        f'<TpgwColumnHeader Name="ColumnHeader1" Left="0" Top="70" Width="{inner:.2f}" '
        f'Height="{row_h + 2}">' +
        "".join(memo(f"Caption{i}", lefts[i], 0, widths[i], row_h, face, pt, case.bold, captions[i],
                     "haRight" if i == 2 else None) for i in range(3)) +
        "</TpgwColumnHeader>")
    bands.append(
        f'<TpgwGroupHeader Name="GroupHeader1" Left="0" Top="100" Width="{inner:.2f}" '
        f'Height="{head_h}" Condition="Exams.&#34;jianchadoc&#34;" KeepTogether="True" '
        f'ReprintOnNewPage="True">' +
        memo("GroupMemo", 0, 0, inner, head_h, face, pt + 1, True,
             '检查医生：[Exams."jianchadoc"]', None, ' Color="14737632" VAlign="vaCenter"') +
        "</TpgwGroupHeader>")
    cells = [memo(f"Field{i}", lefts[i], 0, widths[i], row_h, face, pt, False,
                  f'[Exams."{f}"]', "haRight" if i == 2 else None,
                  GROUPED_FORMAT if i == 2 else "")
             for i, f in enumerate(["csid", "name", "money"])]
    bands.append(f'<TpgwMasterData Name="MasterData1" Left="0" Top="140" Width="{inner:.2f}" '
                 f'Height="{row_h}" DataSetName="Exams" Child="Child1">' + "".join(cells) +
                 "</TpgwMasterData>")
    bands.append(f'<TpgwChild Name="Child1" Left="0" Top="170" Width="{inner:.2f}" '
                 f'Height="{child_h}">' +
                 memo("PartMemo", lefts[1], 0, inner - lefts[1], child_h, face, max(8, pt - 1),
                      False, '部位：[Exams."jianchapart"]', None, ' Font.Color="8421504"') +
                 "</TpgwChild>")
    bands.append(
        f'<TpgwGroupFooter Name="GroupFooter1" Left="0" Top="200" Width="{inner:.2f}" '
        f'Height="{row_h + 4}">' +
        memo("SubtotalCaption", lefts[1], 2, widths[1], row_h, face, pt, True, "小计", "haRight") +
        memo("SubtotalMemo", lefts[2], 2, widths[2], row_h, face, pt, True,
             '[SUM(<Exams."money">,MasterData1)]', "haRight", GROUPED_FORMAT) +
        "</TpgwGroupFooter>")
    rich_h = 2 * px(pt + 1) + 16
    chart_top = rich_h + 6
    chart_h = 250
    bands.append(
        f'<TpgwReportSummary Name="ReportSummary1" Left="0" Top="240" Width="{inner:.2f}" '
        f'Height="{chart_top + chart_h + 4}">'
        f'<TpgwRichView Name="Rich1" Left="0" Top="0" Width="{inner:.2f}" Height="{rich_h}" '
        f'GapX="2" GapY="1" PropData="{twocol_rich_prop(face, pt)}"/>'
        f'<TpgwChartView Name="PartChart" Left="0" Top="{chart_top}" Width="{inner:.2f}" '
        f'Height="{chart_h}" PropData="{twocol_chart_prop("Parts")}"/>'
        "</TpgwReportSummary>")
    data_page = (
        f'<TpgwADODatabase Name="ExamDb" DatabaseName="{q("Provider=SQLite;Data Source=" + db)}" '
        'LoginPrompt="False"/>'
        '<TpgwADOQuery Name="ExamsQuery" UserName="Exams" Database="ExamDb" '
        'SQL.Text="select * from exams order by jianchadoc, csid"/>'
        '<TpgwADOQuery Name="PartsQuery" UserName="Parts" Database="ExamDb" '
        'SQL.Text="select jianchapart, count(*) as n from exams group by jianchapart '
        'order by jianchapart"/>')
    width_mm, height_mm = 176, 250
    template = os.path.join(folder, "list.pg3")
    with open(template, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n'
                '<TpgwReport Version="4.8.5" DotMatrixReport="False" EngineOptions.DoublePass="True" '
                'ReportOptions.Name="两栏超声检查清单" ScriptLanguage="PascalScript" '
                'ScriptText.Text="begin&#13;&#10;&#13;&#10;end." '
                f'PropData="{datasets_prop(("ExamsQuery", "Exams"), ("PartsQuery", "Parts"))}">\n'
                f'<TpgwDataPage Name="Data">{data_page}</TpgwDataPage>\n'
                f'<TpgwReportPage Name="Page1" PaperWidth="{width_mm}" PaperHeight="{height_mm}" '
                'PaperSize="256" LeftMargin="10" RightMargin="10" TopMargin="10" '
                'BottomMargin="10" Columns="2">\n' + "\n".join(bands) +
                "\n</TpgwReportPage>\n</TpgwReport>\n")
    return template, None, None, captions


HEADER = re.compile(r"检查医生[:：]\s*(\S+)")


def twocol_pages(pdf):
    """The text of each page of a PDF."""
    return pdf_text(pdf).split("\f")[:pdf_pages(pdf) or None]


def twocol_headers(text):
    """The group headers a text shows, as the sorted list of their doctors."""
    return sorted(next((d for d in DOCTORS if m.group(1).startswith(d)), m.group(1))
                  for m in HEADER.finditer(text))


def twocol_heads_on_top(pdf, case):
    """Every row has its doctor's header above it in the same column of the same page: a group
    that runs on into the next column or page repeats its header there. Returns the first row of
    each column that lacks it, as "pP cC csid (doctor)"."""
    doc = run(["pdftotext", "-bbox", pdf, "-"]).stdout
    doctor_of = {str(csid): d for d, csid, _, _ in case.expected}
    word = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>')
    problems = []
    for number, page in enumerate(re.findall(r"<page width=\"([\d.]+)\"[^>]*>(.*?)</page>",
                                             doc, re.S), 1):
        middle = float(page[0]) / 2
        lines = {}
        for x, y, text in word.findall(page[1]):
            key = (int(float(x) >= middle), round(float(y)))
            lines.setdefault(key, []).append((float(x), html.unescape(text)))
        heads = {}
        for (column, _), words in sorted(lines.items()):
            if column in heads and heads[column] is None:
                continue
            text = "".join(t for _, t in sorted(words))
            m = HEADER.search(text)
            if m:
                heads.setdefault(column, set()).add(
                    next((d for d in DOCTORS if m.group(1).startswith(d)), m.group(1)))
                continue
            for _, token in sorted(words):
                doctor = doctor_of.get(token)
                if doctor and doctor not in heads.get(column, set()):
                    problems.append(f"p{number} c{column + 1} {token} ({doctor})")
                    heads[column] = None
                    break
    return problems


def twocol_summary_place(pdf, case, folder):
    """A summary that starts a page of its own starts it in the first column: on a page without
    rows, what lies below the page header lies in the left half. Returns where it is when not
    there (the summary's rich text and chart may be pictures: the page's ink is counted)."""
    csids = {str(csid) for _, csid, _, _ in case.expected}
    for number, text in enumerate(twocol_pages(pdf), 1):
        if any(t in csids for t in text.split()):
            continue
        stem = os.path.join(folder, "summary-page")
        run(["pdftoppm", "-r", "30", "-gray", "-f", str(number), "-l", str(number), "-singlefile",
             pdf, stem])
        data = open(stem + ".pgm", "rb").read()
        fields, pos = [], 2
        while len(fields) < 3:
            m = re.compile(rb"\s*(#[^\n]*\n\s*)*(\d+)").match(data, pos)
            fields.append(int(m.group(2)))
            pos = m.end()
        w, h, grey = fields[0], fields[1], data[pos + 1:]
        ink = [0, 0]
        for y in range(h * 15 // 100, h):
            for x in range(w):
                if grey[y * w + x] < 160:
                    ink[x >= w // 2] += 1
        if ink[1] > ink[0]:
            return f"page {number}: ink {ink[0]} left, {ink[1]} right"
    return ""

def read_ppm(path):
    """Width, height and the RGB bytes of a binary PPM."""
    data = open(path, "rb").read()
    fields, pos = [], 2
    while len(fields) < 3:
        m = re.compile(rb"\s*(#[^\n]*\n\s*)*(\d+)").match(data, pos)
        fields.append(int(m.group(2)))
        pos = m.end()
    return fields[0], fields[1], data[pos + 1:]


def chart_marks(pdf, folder, bars):
    """The mark boxes of the bar chart as our PDF shows it: the chart is the page's largest
    picture; a mark is a region of the marks' pale yellow fill. Returns a list of problems."""
    out = os.path.join(folder, "chart-img")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    run(["pdfimages", pdf, os.path.join(out, "img")])
    images = [os.path.join(out, f) for f in sorted(os.listdir(out)) if f.endswith(".ppm")]
    if not images:
        return ["no chart picture in our PDF"]
    w, h, rgb = max((read_ppm(f) for f in images), key=lambda i: i[0] * i[1])
    fill = bytearray(w * h)
    for i in range(w * h):
        r, g, b = rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]
        fill[i] = r > 230 and g > 230 and 190 < b < 245
    boxes, seen = [], bytearray(w * h)
    for start in range(w * h):
        if not fill[start] or seen[start]:
            continue
        stack, area = [start], 0
        seen[start] = 1
        x0, y0, x1, y1 = w, h, 0, 0
        while stack:
            i = stack.pop()
            area += 1
            x, y = i % w, i // w
            x0, y0, x1, y1 = min(x0, x), min(y0, y), max(x1, x), max(y1, y)
            for j in ((i - 1) if x > 0 else -1, (i + 1) if x < w - 1 else -1,
                      i - w if y > 0 else -1, i + w if y < h - 1 else -1):
                if j >= 0 and fill[j] and not seen[j]:
                    seen[j] = 1
                    stack.append(j)
        if area >= 8:
            boxes.append((x0, y0, x1, y1))
    # Glyphs reaching a box's frame split its fill: pieces on one line that touch are one box.
    merged = True
    while merged:
        merged = False
        for a in range(len(boxes)):
            for b in range(a + 1, len(boxes)):
                p, r = boxes[a], boxes[b]
                if (p[0] <= r[2] + 3 and r[0] <= p[2] + 3 and abs(p[1] - r[1]) <= 2
                        and abs(p[3] - r[3]) <= 2):
                    boxes[a] = (min(p[0], r[0]), min(p[1], r[1]), max(p[2], r[2]),
                                max(p[3], r[3]))
                    del boxes[b]
                    merged = True
                    break
            if merged:
                break
    boxes = [b for b in boxes if (b[2] - b[0]) * (b[3] - b[1]) >= 60]
    problems = []
    if len(boxes) != bars:
        problems.append(f"{len(boxes)} separate marks for {bars} bars (marks on each other)")
    edge = [b for b in boxes if b[0] <= 1 or b[1] <= 1 or b[2] >= w - 2 or b[3] >= h - 2]
    if edge:
        problems.append(f"{len(edge)} marks at the chart's edge {edge[:3]}")
    return problems


def check_two_column_case(case, folder, captions, result):
    """Our PDF first (its rows, headers and chart), then each reader held to it: pages, every
    row's values once, each group header on the page ours has it (repeats included), nothing
    cut."""
    ours = os.path.join(folder, "list-pdf.pdf")
    ours_pages = twocol_pages(ours)
    ours_text = "\f".join(ours_pages)

    def rows_once(fmt, text):
        # A reader may space a name's digits off its Chinese (another face, another width).
        tokens = re.sub(r"患者\s+(?=\d)", "患者", text).split()
        counts = {}
        for t in tokens:
            counts[t] = counts.get(t, 0) + 1
        fees = set(MONEY.findall(text))
        bad = [f"{csid}x{counts.get(str(csid), 0)}" for _, csid, name, _ in case.expected
               if counts.get(str(csid), 0) != 1 or counts.get(name, 0) != 1]
        bad += [f"{csid} fee {cents / 100:,.2f}" for _, csid, _, cents in case.expected
                if f"{cents / 100:,.2f}" not in fees]
        result.check(fmt, "every row once", not bad, f"{len(case.expected)} rows once each",
                     " ".join(bad[:6]) or "as expected")

    rows_once("pdf", ours_text)
    want = {d: sum(1 for r in case.expected if r[0] == d) for d in DOCTORS}
    shown = twocol_headers(ours_text)
    result.check("pdf", "group headers", all(d in shown for d, n in want.items() if n),
                 "a header for every doctor", " ".join(shown))
    problems = chart_marks(ours, folder, len(PARTS))
    result.check("pdf", "chart marks whole", not problems, "every mark whole and apart",
                 "; ".join(problems))
    headless = twocol_heads_on_top(ours, case)
    result.check("pdf", "headers atop columns", not headless,
                 "each column and page a group runs on starts with its header",
                 " ".join(headless[:6]))
    misplaced = twocol_summary_place(ours, case, folder)
    result.check("pdf", "summary's column", not misplaced,
                 "a summary on a page of its own in the first column", misplaced)
    numbers = whole_numbers(ours_text)
    ours_captions = whole_captions(ours_text, captions)
    ours_by_page = [twocol_headers(t) for t in ours_pages]

    for fmt in OFFICE + ["html"]:
        if fmt == "html":
            got_pages = [html_text(os.path.join(folder, "list-html.html"))]
        else:
            pdf = os.path.join(folder, f"list-{fmt}.pdf")
            if not os.path.exists(pdf):
                result.check(fmt, "converts", False, "a PDF from LibreOffice", "none")
                continue
            got_pages = twocol_pages(pdf)
        got_text = "\f".join(got_pages)
        paged = fmt in ("rtf", "odt")
        if paged:
            result.check(fmt, "pages", len(got_pages) == len(ours_pages), len(ours_pages),
                         len(got_pages))
            got_by_page = [twocol_headers(t) for t in got_pages]
            result.check(fmt, "group headers by page", got_by_page == ours_by_page,
                         ours_by_page, got_by_page)
            headless = twocol_heads_on_top(pdf, case)
            result.check(fmt, "headers atop columns", not headless,
                         "each column and page a group runs on starts with its header",
                         " ".join(headless[:6]))
            misplaced = twocol_summary_place(pdf, case, folder)
            result.check(fmt, "summary's column", not misplaced,
                         "a summary on a page of its own in the first column", misplaced)
        else:
            got = twocol_headers(got_text)
            result.check(fmt, "group headers", got == shown, shown, got)
        # Calc's reader of the XML drops its paper and its page breaks, and prints a cell
        # spanning two rows on both pages where a break of its own falls between them: its
        # rows are read from the sheet's grid.
        rows_once(fmt, csv_rows(os.path.join(folder, "list-xml.csv")) if fmt == "xml"
                  else got_text)
        missing = sorted(numbers - whole_numbers(got_text))
        cut = sorted(ours_captions - whole_captions(got_text, captions))
        result.check(fmt, "whole", not missing and not cut and "###" not in got_text,
                     "every number and caption whole",
                     f"missing {' '.join(missing[:8])} cut {' '.join(cut)} "
                     f"### x{got_text.count('###')}")


# ---- wide cross-tabs ----------------------------------------------------------------------------
# A cross-tab of months (under their years, each year with its 小计, then a 总计 column) by
# doctors (with a 总计 row) over a SQLite file of exam fees, wide and long enough to spread over
# pages across and down; a doctor without exams in a month leaves that cell empty.

CROSS_SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘"
CROSS_GIVEN = ["建国", "秀英", "伟", "洋", "静", "海燕", "志强", "丽华", "明", "晓东", "红梅", "俊"]


class CrossShape:
    """What a cross-tab case varies: its months (the first as year, month), its doctors, the
    cells' face and size, and how many of the cells stay empty (one in every `empty`). With
    `fit` (units short of the printable width, of its height) the cells have fixed sizes that
    fill the first page across and down to within that much, and the title is left out."""

    def __init__(self, first=(2025, 11), months=14, doctors=36, face="宋体", size=10, empty=4,
                 digits=4, fit=None):
        self.first, self.months, self.doctors = first, months, doctors
        self.face, self.size, self.empty, self.digits = face, size, empty, digits
        self.fit = fit


def cross_family():
    """Cross-tabs of months by doctors over 2 x 2 pages: the issue's 14 x 36 on A4 landscape
    sized by their texts, others on other papers, margins and faces, and some whose first page
    ends within a unit of the printable width and height."""
    shapes = [  # name, paper, margins, shape
        ("cross-a4l-14x36", "a4l", (10, 10, 10, 10), CrossShape()),
        ("cross-a4l-14x36-hei", "a4l", (12, 8, 15, 10), CrossShape(face="黑体", size=9, empty=3)),
        ("cross-letterl-13x30", "letterl", (12, 12, 12, 12),
         CrossShape((2024, 12), 13, 30, "Arial", 10, 5, 5)),
        ("cross-b5-10x20", "b5", (15, 10, 20, 15), CrossShape((2026, 3), 10, 20, "宋体", 9, 4, 3)),
        ("cross-wide-12x24", "wide", (10, 10, 10, 10),
         CrossShape((2025, 1), 12, 24, "黑体", 10, 6, 4)),
        # Within a unit of the printable size across and down.
        ("cross-a4l-fit", "a4l", (10, 10, 10, 10), CrossShape(digits=2, fit=(0.3, 0.6))),
        ("cross-letterl-fit", "letterl", (6.35, 6.35, 12.7, 12.7),
         CrossShape((2024, 12), 13, 40, "Arial", 9, 5, 3, fit=(0.05, 0.9))),
        ("cross-b5-fit", "b5", (12, 10, 20, 15), CrossShape((2026, 3), 8, 30, "宋体", 9, 4, 3,
                                                            fit=(0.95, 0.1))),
        ("cross-custom-fit", "custom", (3, 2, 4, 3), CrossShape((2025, 1), 12, 28, "黑体", 9, 6,
                                                                3, fit=(0.5, 0.25))),
        ("cross-a4-fit", "a4", (18, 18, 25, 25), CrossShape((2025, 6), 8, 50, "宋体", 9, 5, 3,
                                                           fit=(0.7, 0.45))),
    ]
    cases = []
    for i, (name, paper, margins, shape) in enumerate(shapes):
        c = Case(name, paper=paper, face=shape.face, size=shape.size, draw=100 + i,
                 margins=margins)
        c.cross = shape
        cases.append(c)
    return cases


def cross_memo(text, face, pt, bold=False, align="haCenter", fmt=False, color=None, size=None):
    """A cross-tab inner memo as the "Memos" document holds it; size: its fixed width and
    height."""
    charset = "1" if face == "Arial" else "134"
    w, h = size or (0, 0)
    return (f'<TpgwMemoView Left="0" Top="0" Width="{w!r}" Height="{h!r}" AllowExpressions="False" '
            f'Font.Charset="{charset}" Font.Color="0" Font.Height="-{px(pt)}" Font.Name="{q(face)}"'
            + (' Font.Style="1"' if bold else "") + ' ParentFont="False"' +
            (f' Color="{color}"' if color is not None else "") +
            (MONEY_FORMAT if fmt else "") +
            f' HAlign="{align}" VAlign="vaCenter" Frame.Typ="15" Text="{q(text)}"/>')


def cross_sizes(case):
    """For a fitting case, the fixed sizes (units): the row header's width, a month's and a
    total column's width, the title's, the years' and the months' heights, a doctor's and the
    总计 row's height. The first page holds every column but the 总计 one and one doctor more
    than half of them, and ends case.cross.fit short of the printable width and height."""
    shape = case.cross
    page_w, page_h = page_layout(case)[:2]
    years = len({y for y, _ in cross_months(shape)})
    width_left, height_left = shape.fit
    # A month as wide as its widest total (the 总计 row's), a total column as the 总计's.
    months = cross_months(shape)
    doctors = {d for d, _, _ in case.expected}
    widest_month = max(sum(case.expected.get((d, y, m), 0) for d in doctors) for y, m in months)
    widest = sum(case.expected.values())
    row_header = 4 * px(shape.size) + 10
    total = text_width(f"{widest / 100:.2f}", shape.size) + GAP + 6
    month = (page_w - width_left - row_header - years * total) / shape.months
    title, year_h, month_h = px(shape.size) + 8, px(shape.size) + 6, px(shape.size) + 6
    first = shape.doctors // 2 + 1  # the second page holds the rest and the 总计 row
    row = (page_h - height_left - title - year_h - month_h) / first
    assert month > text_width(f"{widest_month / 100:.2f}", shape.size) + GAP and \
        row > px(shape.size) + 2, case.name
    return row_header, month, total, title, year_h, month_h, row, px(shape.size) + 8


def cross_prop(case):
    """The cross-tab's property data: its "Memos" document (two column levels, one row level,
    one cell level; totals bold, the cells money)."""
    shape = case.cross
    f, pt = shape.face, shape.size
    sized = {}
    if shape.fit:
        row_header, month, total, title, year_h, month_h, row, total_h = cross_sizes(case)
        sized = {"year": (10, year_h), "month": (month, month_h), "grand": (total, year_h + month_h),
                 "sub": (total, month_h), "title": (10, title), "corner": (row_header, 10),
                 "row": (row_header, row), "rowgrand": (row_header, total_h)}
    cells = []
    for c in range(3):  # the column's total depth: month, year's 小计, 总计
        for r in range(2):  # the row's: doctor, 总计
            cells.append(cross_memo("", f, pt, bold=c > 0 or r > 0, align="haRight", fmt=True,
                                    color=15790320 if c > 0 or r > 0 else None))
    lists = {
        "cellmemos": cells,
        "cellheadermemos": [cross_memo("", f, pt)] * 3,
        "columnmemos": [cross_memo("", f, pt, bold=True, size=sized.get("year")),
                        cross_memo("", f, pt, size=sized.get("month"))],
        "columntotalmemos": [cross_memo("总计", f, pt, bold=True, size=sized.get("grand")),
                             cross_memo("小计", f, pt, bold=True, size=sized.get("sub"))],
        "cornermemos": [cross_memo("", f, pt, size=sized.get("title")),
                        cross_memo("检查月份", f, pt, bold=True, size=sized.get("title")),
                        cross_memo("", f, pt),
                        cross_memo("检查医生", f, pt, bold=True, size=sized.get("corner"))],
        "rowmemos": [cross_memo("", f, pt, size=sized.get("row"))],
        "rowtotalmemos": [cross_memo("总计", f, pt, bold=True, size=sized.get("rowgrand"))],
    }
    doc = ('<?xml version="1.0" encoding="utf-8"?><cross>' +
           "".join(f"<{k}>{''.join(v)}</{k}>" for k, v in lists.items()) +
           "<cellfunctions><item 1/></cellfunctions>"
           "<columnsort><item 0/><item 0/></columnsort><rowsort><item 0/></rowsort></cross>")
    data = doc.encode("utf-8")
    return (bytes([5]) + b"Memos" + b"\x0a" + len(data).to_bytes(4, "little") + data).hex().upper()


def cross_months(shape):
    year, month = shape.first
    out = []
    for _ in range(shape.months):
        out.append((f"{year}年", f"{month:02d}月"))
        year, month = (year + 1, 1) if month == 12 else (year, month + 1)
    return out


def make_cross_case(case, folder):
    """Writes the cross-tab's template and database; returns the template and pgwprep's data
    arguments. case.expected gets each non-empty cell's fee in cents by (doctor, year, month)."""
    rnd = random.Random(case.draw)
    shape = case.cross
    months = cross_months(shape)
    doctors = [CROSS_SURNAMES[i % len(CROSS_SURNAMES)] + CROSS_GIVEN[(i * 7) % len(CROSS_GIVEN)]
               for i in range(shape.doctors)]
    records, expected = [], {}
    low = 10 ** (shape.digits - 1)
    for d in doctors:
        for y, m in months:
            if rnd.randrange(shape.empty) == 0:
                continue  # no exams: the cell stays empty
            for _ in range(rnd.randint(1, 3)):
                cents = rnd.randint(low, 3 * low) * 100 // 3 + rnd.randint(1, 99)
                records.append((d, y, m, cents / 100))
                expected[(d, y, m)] = expected.get((d, y, m), 0) + cents
    case.expected = expected
    db = write_db(folder, ("create table visits (jianchadoc VARCHAR(20), year VARCHAR(8), "
                           "month VARCHAR(8), money FLOAT)", records))

    page_w = page_layout(case)[0]
    title = memo("TitleMemo", 0, 4, page_w, 30, shape.face, 16, True, "超声检查费用月度统计",
                 "haCenter")
    bands = [] if shape.fit else [
        f'<TpgwReportTitle Name="ReportTitle1" Left="0" Top="18.9" Width="{page_w:.2f}" '
        f'Height="40">{title}</TpgwReportTitle>']
    bands += [
        f'<TpgwMasterData Name="MasterData1" Left="0" Top="80" Width="{page_w:.2f}" Height="30" '
        'RowCount="1">'
        '<TpgwDBCrossView Name="DBCross1" Left="0" Top="0" Width="200" Height="30" '
        'CellLevels="1" ColumnLevels="2" RowLevels="1" DataSetName="Exams" ' +
        ('AutoSize="False" ' if shape.fit else "") +
        'RowFields.Text="jianchadoc" ColumnFields.Text="year&#13;&#10;month" '
        f'CellFields.Text="money" PropData="{cross_prop(case)}"/></TpgwMasterData>',
    ]
    data_prop = re.search(r'<TpgwReport [^>]*PropData="([0-9A-F]+)"',
                          open(EXAM_LIST, encoding="utf-8").read()).group(1)
    template = write_template(folder, case, bands, data_prop)
    return template, f"Provider=SQLite;Data Source={db}", "select * from visits"


def cross_expected(case):
    """Every number the cross-tab prints, in cents, from the database: the cells that have exams,
    each doctor's year 小计 and 总计, and the 总计 row's months, years and grand total. A total
    over no exams is 0.00; a cell without exams prints nothing."""
    months = cross_months(case.cross)
    years = sorted({y for y, _ in months})
    doctors = sorted({d for d, _, _ in case.expected})
    cell = lambda d, y, m: case.expected.get((d, y, m))
    values = list(case.expected.values())
    for d in doctors:
        for y in years:
            values.append(sum(cell(d, y, m) or 0 for yy, m in months if yy == y))
        values.append(sum(cell(d, y, m) or 0 for y, m in months))
    for y, m in months:
        values.append(sum(cell(d, y, m) or 0 for d in doctors))
    for y in years:
        values.append(sum(cell(d, yy, m) or 0 for d in doctors for yy, m in months if yy == y))
    values.append(sum(case.expected.values()))
    return sorted(values)


def cents_of(text):
    return sorted(round(money(t) * 100) for t in MONEY.findall(text))


def cross_difference(want, got):
    """What one sorted list of cents lacks and has over the other, a few of each as money."""
    a, b = Counter(want), Counter(got)
    show = lambda c: " ".join(f"{v / 100:.2f}" + (f"x{n}" if n > 1 else "")
                              for v, n in sorted(c.items())[:6]) + (" ..." if len(c) > 6 else "")
    return f"missing [{show(a - b)}] extra [{show(b - a)}]"


# The papers the spreadsheet XML names by code (width, height in mm, upright).
XML_PAPERS = {1: (215.9, 279.4), 9: (210, 297), 13: (182, 257), 34: (176, 250)}


def xml_sheet_pages(path):
    """The pages the spreadsheet XML makes on the paper, orientation and margins it states, its
    columns and rows as wide and high as it states, a page starting at every row break (the
    number of the break's row counted from 0) and wherever the rows or columns outgrow the page;
    None when it names no paper. Calc's readers of the format drop its page setup and breaks, so
    their printout shows no more than its default page."""
    doc = open(path, encoding="utf-8").read()
    code = re.search(r"<PaperSizeIndex>(\d+)<", doc)
    if not code or int(code.group(1)) not in XML_PAPERS:
        return None
    width, height = XML_PAPERS[int(code.group(1))]
    if 'x:Orientation="Landscape"' in doc:
        width, height = height, width
    margins = {k: float(v) for k, v in re.findall(r'x:(Bottom|Left|Right|Top)="([0-9.]+)"',
                                                    re.search(r"<PageMargins[^>]*>", doc).group(0))}
    across = round(width * 72 / 25.4 - (margins["Left"] + margins["Right"]) * 72, 2)
    down = round(height * 72 / 25.4 - (margins["Top"] + margins["Bottom"]) * 72, 2)

    def pages(lengths, room, starts=()):
        count, used = 0, None
        for i, length in enumerate(lengths):
            if used is None or i in starts or round(used + length, 2) > room:
                count, used = count + 1, 0
            used = round(used + length, 2)
        return count

    columns = [float(w) for w in re.findall(r'<Column [^>]*ss:Width="([0-9.]+)"', doc)]
    rows = [float(h) for h in re.findall(r'<Row ss:Height="([0-9.]+)"', doc)]
    breaks = {int(n) for n in re.findall(r"<RowBreak>\s*<Row>(\d+)</Row>", doc)}
    return pages(columns, across) * pages(rows, down, breaks)


def check_cross_case(case, folder, result):
    """Our PDF against the database; then every reader against our PDF: the same numbers (each
    value and total, no 0.00 where ours leaves a cell blank) and, for the office formats, as many
    pages as ours."""
    ours = os.path.join(folder, "list-pdf.pdf")
    ours_cents, ours_pages = cents_of(pdf_text(ours)), pdf_pages(ours)
    want = cross_expected(case)
    result.check("pdf", "every value and total", ours_cents == want,
                 f"{len(want)} numbers of the database", cross_difference(want, ours_cents))
    if case.cross.fit:
        # The fixed sizes fill the first page to within the fit: every year's 小计 column and
        # one doctor more than half of them stand on it.
        first = pdf_text(ours).split("\f")[0]
        years = len({y for y, _ in cross_months(case.cross)})
        rows = sum(1 for line in first.splitlines() if MONEY.search(line))
        want_rows = case.cross.doctors // 2 + 1
        result.check("pdf", "fills the first page", first.count("小计") == years and
                     rows == want_rows, f"{years} 小计 columns and {want_rows} rows on page 1",
                     f"{first.count('小计')} and {rows}")
    zeros = ours_cents.count(0)
    ours_bare = sum(1 for token in pdf_text(ours).split() if token in ("0", "0.0"))
    texts = {"html": html_text(os.path.join(folder, "list-html.html")),
             "csv": csv_rows(os.path.join(folder, "list-csv.csv"))}
    for fmt in OFFICE + ["html", "csv"]:
        if fmt in OFFICE:
            pdf = os.path.join(folder, f"list-{fmt}.pdf")
            if not os.path.exists(pdf):
                result.check(fmt, "converts", False, "a PDF from LibreOffice", "none")
                continue
            texts[fmt] = pdf_text(pdf)
            if fmt != "xml":
                result.check(fmt, "pages", pdf_pages(pdf) == ours_pages, ours_pages,
                             pdf_pages(pdf))
            elif (sheet := xml_sheet_pages(os.path.join(folder, "list-xml.xml"))) is not None:
                result.check(fmt, "pages on its page setup", sheet == ours_pages, ours_pages,
                             sheet)
        got = cents_of(texts[fmt])
        result.check(fmt, "every value and total", got == ours_cents,
                     f"{len(ours_cents)} numbers as our pdf", cross_difference(ours_cents, got))
        # A zero in the reader's general format too ("0" where a cell holds no number).
        bare = sum(1 for token in texts[fmt].split() if token in ("0", "0.0"))
        result.check(fmt, "empty cells blank", got.count(0) <= zeros and bare <= ours_bare,
                     f"{zeros} zero totals, as our pdf",
                     f"{got.count(0)} zeros and {bare} bare 0s")


# ---- dashed frames and shapes --------------------------------------------------------------------

# The frame styles drawn dashed, with the dash arrays our PDF gives their lines (the screen's
# one-pixel dashes in points).
FRAME_DASHES = {"fsDash": "13.5 4.5", "fsDot": "2.25 2.25", "fsDashDot": "6.75 4.5 2.25 4.5",
                "fsDashDotDot": "6.75 2.25 2.25 2.25 2.25 2.25"}


def frames_family():
    """A form of dashed, dotted and double frames on A4 and on the wide paper."""
    cases = []
    for i, paper in enumerate(("a4", "wide")):
        c = Case(f"frames-{paper}", paper, "宋体", 10, False, 1, 1, False, 100 + i)
        c.frames = True
        cases.append(c)
    return cases


def make_frames_case(case, folder):
    """One page: framed memos in each dashed style and the double one, shapes of every kind
    and line objects, each kind in several styles. Returns the template, no data and the
    memos' captions."""
    page_w = PAPERS[case.paper][0] * 3.78 - 80
    styles = list(FRAME_DASHES) + ["fsDouble"]
    objects, captions = [], []
    for i, style in enumerate(styles):
        caption = f"框线{i + 1}"
        captions.append(caption)
        objects.append(memo(f"FrameMemo{i}", 10 + 130 * i, 10, 110, 40, case.face, case.size,
                            False, caption, "haCenter",
                            f' Frame.Typ="15" Frame.Style="{style}" Frame.Width="1"'))
    shapes = [("skRectangle", "fsDash", None), ("skRectangle", "fsDot", 65535),
              ("skEllipse", "fsDashDot", None), ("skRoundRectangle", "fsDashDotDot", None),
              ("skTriangle", "fsDash", None), ("skDiamond", "fsDot", None),
              ("skDiagonal2", "fsDashDot", None), ("skRectangle", "fsDouble", None)]
    for i, (kind, style, fill) in enumerate(shapes):
        left, top = 10 + 130 * (i % 4), 80 + 110 * (i // 4)
        objects.append(f'<TpgwShapeView Name="Shape{i}" Left="{left}" Top="{top}" Width="110" '
                       f'Height="80" Shape="{kind}" Frame.Style="{style}"' +
                       (f' Color="{fill}"' if fill is not None else "") + "/>")
    lines = [(10, 330, 300, 0, "fsDash", False), (10, 350, 300, 0, "fsDashDotDot", False),
             (340, 300, 0, 100, "fsDot", False), (380, 300, 120, 100, "fsDashDot", True)]
    for i, (left, top, width, height, style, diagonal) in enumerate(lines):
        objects.append(f'<TpgwLineView Name="Line{i}" Left="{left}" Top="{top}" '
                       f'Width="{width}" Height="{height}" Frame.Style="{style}"' +
                       (' Diagonal="True"' if diagonal else "") + "/>")
    bands = [f'<TpgwReportTitle Name="ReportTitle1" Left="0" Top="18.9" Width="{page_w:.2f}" '
             f'Height="420">' + "".join(objects) + "</TpgwReportTitle>"]
    template = write_template(folder, case, bands, datasets_prop())
    return template, None, None, captions


def pdf_dashes(pdf):
    """The dash arrays a PDF's pages set, in their order (empty ones, that end dashing, left
    out), read from its operators uncompressed."""
    plain = pdf + ".qdf"
    run(["qpdf", "--qdf", "--object-streams=disable", pdf, plain])
    try:
        data = open(plain, "rb").read().decode("latin-1")
    except OSError:
        return []
    return [" ".join(m.group(1).split()) for m in
            re.finditer(r"\[\s*([0-9.][0-9.\s]*?)\s*\]\s+[0-9.]+\s+d\b", data)]


def check_frames_case(case, folder, result):
    """Our PDF strokes each vector-drawn frame, shape and line in its dashes; the readers'
    PDFs of the RTF, ODT and ODS draw the dashed cell borders dashed, in kinds of dashes as
    many as the form's styles, and the XML spreadsheet names each style; the HTML styles them
    dashed, dotted and double."""
    ours = pdf_dashes(os.path.join(folder, "list-pdf.pdf"))
    missing = [s for s, d in FRAME_DASHES.items() if d not in ours]
    result.check("pdf", "each style's dashes", not missing, "all four dash arrays",
                 f"missing {' '.join(missing)}" if missing else "all")
    # Stroked as vectors: the memos' frames (4), the rectangles and the diagonal (3) and the
    # lines (4); the other shapes are pictures.
    result.check("pdf", "dashed objects", len(ours) >= 11, "11 dashed strokes or more",
                 len(ours))
    for fmt in OFFICE:
        if fmt == "xml":
            # Calc's reader of this format draws every border but a double one solid (its
            # filter says the dashed styles are not supported yet): the file must say them.
            sheet = open(os.path.join(folder, "list-xml.xml"), encoding="utf-8",
                         errors="replace").read()
            styles = set(re.findall(r'ss:LineStyle="([A-Za-z]+)"', sheet))
            want = {"Dash", "Dot", "DashDot", "DashDotDot", "Double"}
            result.check(fmt, "border line styles", want <= styles, " ".join(sorted(want)),
                         " ".join(sorted(styles)))
            continue
        pdf = os.path.join(folder, f"list-{fmt}.pdf")
        if not os.path.exists(pdf):
            result.check(fmt, "converts", False, "a PDF from LibreOffice", "none")
            continue
        kinds = set(pdf_dashes(pdf))
        result.check(fmt, "dashed borders", len(kinds) >= 3,
                     "3 kinds of dashes or more (dash, dot, dash-dot, dash-dot-dot)",
                     f"{len(kinds)}: {' | '.join(sorted(kinds))}")
    page = open(os.path.join(folder, "list-html.html"), encoding="utf-8",
                errors="replace").read()
    borders = set(re.findall(r"border-style:\s*([a-z-]+)", page))
    want = {"dashed", "dotted", "double"}
    result.check("html", "border styles", want <= borders, " ".join(sorted(want)),
                 " ".join(sorted(borders)))


# ---- bold and mapped faces ---------------------------------------------------------------------

# The face our layout draws each template face with, as the readers should name it.
# (Readers spell them without blanks, some without the foundry: "UMingCN".)
MAPPED_FACES = {"黑体": "ZenHei", "SimHei": "ZenHei", "微软雅黑": "ZenHei", "宋体": "UMing",
                "新宋体": "UMing", "Arial": "LiberationSans", "Times New Roman": "LiberationSerif"}
# Marks that keep each text a word of its own without a digit, which a reader may draw in
# another face.
MARKS = "甲乙丙丁戊己"


def fonts_family():
    """Pages of bold faces: a regular and a bold heading in each CJK face, memos turned by 90,
    180 and 270 degrees in bold beside their regular twins, and a rich-text block with runs in
    黑体, 宋体 and a Latin face. The faces, sizes and turns vary between the cases."""
    shapes = [  # name, heading faces, turned faces, rich faces, size
        ("fonts-hei-song", ["黑体", "宋体"], ["黑体", "宋体", "Arial"], ["黑体", "宋体", "Arial"], 16),
        ("fonts-simhei-yahei", ["SimHei", "微软雅黑", "新宋体"], ["宋体", "黑体", "Times New Roman"],
         ["宋体", "微软雅黑", "Times New Roman"], 20),
    ]
    cases = []
    for i, (name, headings, turned, rich, size) in enumerate(shapes):
        c = Case(name, "a4", headings[0], size, True, 1, 1, False, 100 + i)
        c.fonts = {"headings": headings, "turned": turned, "rich": rich}
        cases.append(c)
    return cases


def rich_view(name, left, top, width, height, runs):
    """A rich-text view whose runs are (face, bold, text), in the GBK code page as the rich
    edit control of the Windows program writes them."""
    def spelled(text):
        return "".join(f"\\'{b:02x}" if b >= 0x80 else chr(b) for b in text.encode("gbk"))
    faces = list(dict.fromkeys(face for face, _, _ in runs))
    table = "".join(f"{{\\f{i}\\fcharset{0 if face.isascii() else 134} {spelled(face)};}}"
                    for i, face in enumerate(faces))
    weight = {True: "\\b", False: "\\b0"}
    body = "".join(f"\\pard\\f{faces.index(face)}\\fs28{weight[bold]} {spelled(text)}\\par\r\n"
                   for face, bold, text in runs)
    rtf = (f"{{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang2052{{\\fonttbl{table}}}\r\n"
           f"\\viewkind4\\uc1{body}}}\r\n").encode("ascii")
    data = bytes([8]) + b"RichEdit" + bytes([10]) + len(rtf).to_bytes(4, "little") + rtf
    return (f'<TpgwRichView Name="{name}" Left="{left}" Top="{top}" Width="{width}" '
            f'Height="{height}" PropData="{data.hex().upper()}"/>')


def fonts_words(case):
    """The texts of the case, each a word no other text holds: (kind, face, bold, text)."""
    words = []
    for i, face in enumerate(case.fonts["headings"]):
        words.append(("heading", face, False, f"常规标题{MARKS[i]}超声检查报告单"))
        words.append(("heading", face, True, f"粗体标题{MARKS[i]}超声检查报告单"))
    for i, face in enumerate(case.fonts["rich"]):
        text = f"富文本{MARKS[i]}检查所见肝胆脾" if not face.isascii() else f"RichText{face}Liver"
        words.append(("rich", face, i % 2 == 0, text.replace(" ", "")))
    return words


def make_fonts_case(case, folder):
    """Writes the case's template (no data); returns it, no data arguments and no captions."""
    size = case.size
    page_w = (210 - 20) * 96 / 25.4
    items, top = [], 0
    for kind, face, bold, text in fonts_words(case):
        if kind != "heading":
            continue
        left = page_w / 2 if bold else 0
        items.append(memo(f"Heading{len(items)}", left, top, page_w / 2 - 4, px(size) + 10, face,
                          size, bold, text))
        if bold:
            top += px(size) + 14
    # The turned memos: each bold one beside its regular twin, in a row of their own.
    case.turned_boxes = []
    long_side = 14 * px(size) // 2 + 20
    left = 0
    for i, face in enumerate(case.fonts["turned"]):
        turn = (90, 270, 180)[i % 3]
        for bold in (False, True):
            w, h = (long_side, px(size) + 10) if turn == 180 else (px(size) + 10, long_side)
            items.append(memo(f"Turned{i}{'b' if bold else 'r'}", left, top, w, h, face, size, bold,
                              f"竖排{'粗体' if bold else '常规'}检查", None, f' Rotation="{turn}"'))
            case.turned_boxes.append((f"{face} {turn}°", bold, (left, top, w, h)))
            left += w + 12
    top += long_side + 14
    runs = [(face, bold, text) for kind, face, bold, text in fonts_words(case) if kind == "rich"]
    items.append(rich_view("RichBlock", 0, top, page_w, 40 * len(runs) + 20, runs))
    top += 40 * len(runs) + 24
    bands = [f'<TpgwReportTitle Name="ReportTitle1" Left="0" Top="18.9" Width="{page_w:.2f}" '
             f'Height="{top}">' + "".join(items) + "</TpgwReportTitle>"]
    return write_template(folder, case, bands, datasets_prop()), None, None, []


def pgm(path):
    """A PGM file's width, height and darkness rows (0 white to 1 black)."""
    data = open(path, "rb").read()
    m = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    w, h = int(m.group(1)), int(m.group(2))
    pixels = data[m.end():]
    return w, h, [[1 - pixels[y * w + x] / 255 for x in range(w)] for y in range(h)]


def bmp_darkness(path):
    """A 24-bit BMP's width, height and darkness rows."""
    data = open(path, "rb").read()
    offset = int.from_bytes(data[10:14], "little")
    w = int.from_bytes(data[18:22], "little", signed=True)
    h = int.from_bytes(data[22:26], "little", signed=True)
    stride = (w * 3 + 3) // 4 * 4
    rows = []
    for y in range(abs(h)):
        row = data[offset + (abs(h) - 1 - y if h > 0 else y) * stride:][:w * 3]
        rows.append([1 - (0.114 * row[3 * x] + 0.587 * row[3 * x + 1] +
                          0.299 * row[3 * x + 2]) / 255 for x in range(w)])
    return w, abs(h), rows


def ink(rows, box, floor=0.12):
    """The darkness of the glyphs in box (left, top, right, bottom), a picture's background
    left out."""
    left, top, right, bottom = (int(round(v)) for v in box)
    return sum(d for row in rows[max(0, top):bottom] for d in row[max(0, left):right] if d > floor)


def rendered(pdf, dpi):
    """Page 1 of a PDF drawn by poppler: its darkness rows."""
    stem = pdf[:-4] + f"-{dpi}"
    run(["pdftoppm", "-r", str(dpi), "-f", "1", "-l", "1", "-gray", pdf, stem])
    found = [f for f in os.listdir(os.path.dirname(pdf))
             if f.startswith(os.path.basename(stem)) and f.endswith(".pgm")]
    return pgm(os.path.join(os.path.dirname(pdf), found[0]))[2] if found else []


def word_boxes(pdf):
    """Every text poppler reads on page 1, with its box (points) and its font's family."""
    xml = run(["pdftohtml", "-xml", "-i", "-stdout", "-zoom", "1", "-f", "1", "-l", "1",
               pdf]).stdout
    families = {m.group(1): m.group(2) for m in re.finditer(
        r'<fontspec id="(\d+)" size="[\d.]+" family="([^"]*)"', xml)}
    boxes = []
    for m in re.finditer(r'<text top="([\d.-]+)" left="([\d.-]+)" width="([\d.]+)" '
                         r'height="([\d.]+)" font="(\d+)"[^>]*>(.*?)</text>', xml):
        t, l, w, h = (float(m.group(k)) for k in range(1, 5))
        text = html.unescape(re.sub(r"<[^>]+>", "", m.group(6))).replace(" ", "")
        # A reader may cut a text into pieces (a character in another face): the pieces of
        # one line that touch are one text, in the face of its first piece.
        if boxes and abs(boxes[-1][1][1] - t) < 5 and abs(boxes[-1][1][2] - l) < 3:
            last, (bl, bt, br, bb), family = boxes[-1]
            boxes[-1] = (last + text, (bl, min(bt, t), l + w, max(bb, t + h)), family)
        else:
            boxes.append((text, (l, t, l + w, t + h), families.get(m.group(5), "")))
    return boxes


def reader_words(pdf, words):
    """Each word's (ink, family) as the reader's PDF draws it: the ink of its text box, the
    family of the font poppler reads it in; None for a word not found whole."""
    boxes = word_boxes(pdf)
    rows = rendered(pdf, 72)
    found = {}
    for _, _, _, text in words:
        hit = next(((box, family) for t, box, family in boxes if text in t), None)
        if hit:
            box, family = hit
            # The box of a longer text holds this word's share of its width.
            whole = next(t for t, b, f in boxes if b == box)
            share = len(text) / max(1, len(whole))
            l, t, r, b = box
            found[text] = (ink(rows, (l, t, l + (r - l) * share, b)), family)
    return found


def check_fonts_case(case, folder, result):
    """Bold draws bold and the faces are the mapped ones, in our PDF and in every reader:
    the turned memos in our PDF against our bitmap, the headings' bold against their regular
    twins in LibreOffice's PDFs of the RTF and the ODT and Chromium's print of the HTML, the
    rich text's runs in the mapped faces in the RTF's font table and LibreOffice's PDF of it."""
    words = fonts_words(case)
    # Our PDF's turned memos weigh as our bitmap's: bold against its regular twin.
    ours = rendered(os.path.join(folder, "list-pdf.pdf"), 96)
    bmp = os.path.join(folder, "list-bmp.1.bmp")
    screen = bmp_darkness(bmp)[2] if os.path.exists(bmp) else []
    margin = 10 * 96 / 25.4
    thin = []
    for (what, _, regular), (_, _, bold) in zip(case.turned_boxes[0::2], case.turned_boxes[1::2]):
        def weight(rows):
            def box(b):
                return (margin + b[0] - 3, margin + b[1] - 3, margin + b[0] + b[2] + 3,
                        margin + b[1] + b[3] + 3)
            return ink(rows, box(bold)) / max(1, ink(rows, box(regular)))
        paper, glass = weight(ours), weight(screen)
        if paper < 0.9 * glass:
            thin.append(f"{what} {paper:.2f} vs bitmap {glass:.2f}")
    result.check("pdf", "turned bold", ours and screen and not thin,
                 "bold/regular ink of each turned memo as our bitmap's", "; ".join(thin) or "none")

    # The headings: bold against the regular twin in each reader; the faces the mapped ones.
    pdfs = {"pdf": os.path.join(folder, "list-pdf.pdf"),
            "rtf": os.path.join(folder, "list-rtf.pdf"),
            "odt": os.path.join(folder, "list-odt.pdf"),
            "html": os.path.join(folder, "list-html.pdf")}
    unprinted = "none"
    if browser_print.available():
        try:
            browser_print.print_pdf(os.path.join(folder, "list-html.html"), pdfs["html"])
        except browser_print.PrintFailed as e:
            unprinted = str(e)
    for fmt, pdf in pdfs.items():
        if not os.path.exists(pdf):
            result.check(fmt, "converts", False, "a PDF of the reader",
                         unprinted if fmt == "html" else "none")
            continue
        seen = reader_words(pdf, words)
        headings = [w for w in words if w[0] == "heading"]
        regular = {w[1]: w[3] for w in headings if not w[2]}
        light, faces, missing = [], [], []
        for kind, face, bold, text in words:
            # The rich text is a picture in our PDF and plain text in the ODT and the HTML.
            if kind == "rich" and fmt != "rtf":
                continue
            if text not in seen:
                missing.append(text)
                continue
            family = seen[text][1].replace(" ", "")
            # Our PDF names its fonts by the template's faces, with the mapped face embedded.
            want = [MAPPED_FACES.get(face, face)] + ([face] if fmt == "pdf" else [])
            # Chromium prints the glyphs it emboldens as a face of its own, named otherwise.
            if fmt == "html" and bold:
                pass
            elif not any(w.replace(" ", "") in family for w in want):
                faces.append(f"{face}->{family or '?'}")
            if kind == "heading" and bold and regular.get(face) in seen:
                ratio = seen[text][0] / max(1, seen[regular[face]][0])
                if ratio < 1.15:
                    light.append(f"{face} {ratio:.2f}")
        result.check(fmt, "bold headings", not light and not missing,
                     "bold/regular ink above 1.15",
                     f"{'; '.join(light)} missing {' '.join(missing)}")
        result.check(fmt, "mapped faces", not faces, "each text in its mapped face",
                     "; ".join(sorted(set(faces))) or "all")

    # The RTF's font table names installed faces; the Windows names only as alternatives.
    rtf = open(os.path.join(folder, "list-rtf.rtf"), "rb").read().decode("latin-1")
    table, depth = rtf[rtf.find("{\\fonttbl"):], 0
    for end, ch in enumerate(table):
        depth += {"{": 1, "}": -1}.get(ch, 0)
        if depth == 0:
            table = table[:end + 1]
            break

    def spelled(face):
        return "".join(f"\\'{b:02x}" for b in face.encode("gbk"))
    raw = [face for face in ("黑体", "宋体", "新宋体", "微软雅黑")
           if re.search(r"\\fcharset\d+ " + re.escape(spelled(face)) + ";?[{}]", table)]
    result.check("rtf", "font table", not raw, "installed faces only", " ".join(raw) or "none")


# ---- the letter and the side-by-side report ------------------------------------------------------

# Shapes the users exported and the hand-made lists did not reach: a letter on 9.5 x 11 inch
# paper in a fixed-pitch face, its long memo split from page 1 to page 2 over a ledger of
# double-framed headings, dotted rules, a check box per row and red negatives; and a master
# band with two subreports side by side under an overlay watermark turned 30 degrees, on a
# page background picture. Held to the reader invariants (reader_invariants.py) beside their
# own checks.
PAPERS["sheet95"] = (241.3, 279.4, False, 256)


def trial_shapes_family():
    shapes = [  # kind, paper, face, size, pages, margins
        ("letter", "sheet95", "Courier New", 10, 4, (20, 20, 15, 15)),
        ("letter", "sheet95", "Courier", 12, 4, (25, 25, 20, 20)),
        ("letter", "letter", "Courier New", 11, 4, (15, 15, 12, 12)),
        ("sidebyside", "a4", "宋体", 10, 2, (10, 10, 10, 10)),
        ("sidebyside", "a4", "黑体", 12, 2, (15, 15, 12, 12)),
        ("sidebyside", "a4", "Arial", 9, 2, (20, 10, 15, 10)),
    ]
    cases = []
    for i, (kind, paper, face, size, pages, margins) in enumerate(shapes):
        short = {"宋体": "song", "黑体": "hei", "Arial": "arial"}.get(face, face.split()[0].lower())
        c = Case(f"{kind}-{paper}-{short}{size}", paper, face, size, False, pages, 5, False,
                 120 + i, margins=margins)
        c.shape = kind
        c.describe = (lambda c=c: f"{c.paper} {c.face} {c.size}pt " +
                      ("letter: 24-paragraph memo over a ledger of double-framed headings, "
                       "dotted rules, check boxes, red negatives" if c.shape == "letter" else
                       "two subreports side by side, watermark turned 30°, page background") +
                      f", {c.pages} pages")
        cases.append(c)
    return cases


def pale_bmp(width, height):
    """A 24-bit BMP of a pale grid: a page background that leaves the text readable."""
    stride = (width * 3 + 3) // 4 * 4
    rows = b""
    for y in range(height):
        row = b"".join(bytes((200, 200, 200)) if x % 16 == 0 or y % 16 == 0 else
                       bytes((250, 244, 238)) for x in range(width))
        rows += row + b"\0" * (stride - width * 3)
    header = (b"BM" + (54 + len(rows)).to_bytes(4, "little") + b"\0\0\0\0" +
              (54).to_bytes(4, "little") + (40).to_bytes(4, "little") +
              width.to_bytes(4, "little") + height.to_bytes(4, "little") + b"\1\0\x18\0" +
              b"\0" * 4 + len(rows).to_bytes(4, "little") + b"\0" * 16)
    return header + rows


def back_picture_prop(bmp):
    return (b"\x0bBackPicture\x0a" + len(bmp).to_bytes(4, "little") + bmp).hex().upper()


LETTER_CLAUSES = ["the maintenance contract of the ultrasound probes is due",
                  "voucher {v} of {d} November settles {y}.00 yuan",
                  "the quarterly invoice of the Doppler console follows",
                  "the department asks the finance office to confirm receipt",
                  "the training fees of the echocardiography course are attached",
                  "two linear array transducers were replaced under warranty",
                  "the annual licence of the reporting workstation is renewed"]


def letter_paragraphs(rnd, chars):
    """24 numbered paragraphs of about CHARS characters each (several lines at the fixed
    pitch), clauses joined into sentences."""
    out = []
    for n in range(1, 25):
        text, want = f"{n:02d}. Concerning", chars * rnd.uniform(0.7, 1.3)
        while len(text) < want:
            clause = rnd.choice(LETTER_CLAUSES).format(v=rnd.randint(1000, 9999),
                                                       d=rnd.randint(2, 28),
                                                       y=rnd.randint(100, 99999))
            text += (" " if text.endswith("Concerning") else "; ") + clause
        out.append(text + ".")
    return out


def make_letter_case(case, folder):
    rnd = random.Random(case.draw)
    width_mm, height_mm, _, _ = PAPERS[case.paper]
    ml, mr, mt, mb = case.margins
    page_w = (width_mm - ml - mr) * 96 / 25.4
    page_h = (height_mm - mt - mb) * 96 / 25.4
    face, pt = case.face, case.size
    line_h = px(pt) * 1.15
    row_h = round(px(pt) + 10)

    # The memo takes about 1.4 pages' lines, so that it runs from page 1 well into page 2.
    per_line = int((page_w - 8) / (0.6 * px(pt)))
    paragraphs = letter_paragraphs(rnd, 1.4 * (page_h / line_h) / 24 * per_line)
    memo_lines = sum(-(-len(p) // per_line) for p in paragraphs)
    title_h = 6 * px(pt) + 60
    foot_h = px(9) + 10
    # The memo runs from page 1 onto page 2; the ledger fills the rest of page 2, page 3 and
    # part of page 4.
    room = page_h - foot_h
    used = title_h + memo_lines * line_h + 12 - room
    rows = max(10, int((room - used - 2 * row_h) / row_h) + int((room - 2 * row_h) / row_h) +
               int((room / 2) / row_h))
    balance, records = 0, []
    for i in range(rows):
        amount = rnd.randint(-600000, 2000000) / 100 if i % 5 else -rnd.randint(100, 90000) / 100
        balance = round(balance + amount, 2)
        records.append((i + 1, f"2026-{10 + i * 3 // rows:02d}-{1 + i % 28:02d}",
                        f"记-{1000 + i:04d}", rnd.choice(PARTS) + rnd.choice(
                            ["探头维修", "耗材", "培训费", "差旅费", "软件许可"]), amount, balance))
    case.expected = records
    db = write_db(folder, ("create table ledger (id INTEGER, day VARCHAR(10), voucher VARCHAR(10), "
                           "what VARCHAR(40), amount FLOAT, balance FLOAT)", records))

    charset = ' Font.Charset="134"'
    bands = [
        f'<TpgwReportTitle Name="ReportTitle1" Left="0" Top="18.9" Width="{page_w:.2f}" '
        f'Height="{title_h}">' +
        memo("AddressMemo", 0, 0, page_w / 2, 2 * px(pt) + 12, face, pt, False,
             "财务处\r\nAttn: 张会计（报销组）", None,
             ' StretchMode="smActualHeight"').replace("\r\n", "&#13;&#10;") +
        memo("DateMemo", page_w - 200, 0, 200, px(pt) + 8, face, pt, False, "2026-12-01",
             "haRight") +
        memo("SubjectMemo", 0, 3 * px(pt) + 12, page_w, px(pt) + 8, face, pt, True,
             "Re: 超声科 2026 年第四季度设备款项") +
        "</TpgwReportTitle>",
        f'<TpgwMasterData Name="LetterBand" Left="0" Top="120" Width="{page_w:.2f}" '
        f'Height="{px(pt) + 12}" RowCount="1" Stretched="True" AllowSplit="True">' +
        memo("LetterMemo", 0, 0, page_w, px(pt) + 8, face, pt, False, "\r\n".join(paragraphs),
             None, ' StretchMode="smActualHeight"').replace("\r\n", "&#13;&#10;") +
        "</TpgwMasterData>"]
    captions = ["日期", "凭证号", "摘要", "金额", "余额", "核"]
    widths = [0.6 * px(pt) * 10 + GAP, 0.6 * px(pt) * 7 + GAP, 0,
              0.6 * px(pt) * 13 + GAP, 0.6 * px(pt) * 13 + GAP, 24]
    widths[2] = page_w - sum(widths)
    lefts = [sum(widths[:i]) for i in range(6)]
    # Half the cases frame each heading double on every side, the others double below only.
    double = (' Frame.Typ="15" Frame.Style="fsDouble" Frame.Width="2"' if case.draw % 2 else
              ' Frame.Typ="8" Frame.Style="fsDouble" Frame.Width="2"')
    bands.append(
        f'<TpgwHeader Name="LedgerHead" Left="0" Top="200" Width="{page_w:.2f}" '
        f'Height="{row_h + 4}" ReprintOnNewPage="True">' +
        "".join(memo(f"Head{i}", lefts[i], 0, widths[i], row_h + 2, face, pt, True, c,
                     "haRight" if i in (3, 4) else "haCenter", double + ' VAlign="vaCenter"')
                for i, c in enumerate(captions)) + "</TpgwHeader>")
    red = (f' Highlight.Condition="Value &lt; 0" Highlight.Font.Color="255"'
           f' Highlight.Font.Name="{q(face)}" Highlight.Font.Height="-{px(pt)}"' + charset)
    box = 13 if case.draw % 3 else 15  # 3.4 and 4 mm
    check = (f'<TpgwShapeView Name="CheckBox" Left="{lefts[5] + (24 - box) / 2:.2f}" '
             f'Top="{(row_h - box) / 2:.2f}" Width="{box}" Height="{box}" Shape="skRectangle"/>'
             if case.draw % 2 == 0 else
             memo("CheckBox", lefts[5] + (24 - box) / 2, (row_h - box) // 2, box, box, face, pt,
                  False, "", None, ' Frame.Typ="15"'))
    fields = ["day", "voucher", "what", "amount", "balance"]
    bands.append(
        f'<TpgwMasterData Name="LedgerData" Left="0" Top="240" Width="{page_w:.2f}" '
        f'Height="{row_h}" DataSetName="Ledger">' +
        "".join(memo(f"Cell{i}", lefts[i], 0, widths[i], row_h - 1, face, pt, False,
                     f'[Ledger."{f}"]', "haRight" if i in (3, 4) else None,
                     ' VAlign="vaCenter"' + (GROUPED_FORMAT if i in (3, 4) else "") +
                     (red if i == 3 else ""))
                for i, f in enumerate(fields)) + check +
        f'<TpgwLineView Name="DotRule" Left="0" Top="{row_h - 1}" Width="{page_w:.2f}" '
        f'Height="0" Frame.Style="fsDot"/></TpgwMasterData>')
    bands.append(
        f'<TpgwFooter Name="LedgerFoot" Left="0" Top="280" Width="{page_w:.2f}" '
        f'Height="{row_h + 6}">' +
        memo("SumCaption", lefts[2], 4, widths[2], row_h, face, pt, True, "合计", "haRight") +
        memo("SumMemo", lefts[3], 4, widths[3], row_h, face, pt, True,
             '[SUM(<Ledger."amount">,LedgerData)]', "haRight", GROUPED_FORMAT + red) +
        "</TpgwFooter>")
    bands.append(
        f'<TpgwPageFooter Name="PageFooter1" Left="0" Top="500" Width="{page_w:.2f}" '
        f'Height="{foot_h}">' +
        memo("FooterPageMemo", page_w - 300, 2, 300, px(9) + 6, face, 9, False,
             "第 [Page#] 页 共 [TotalPages#] 页", "haRight") + "</TpgwPageFooter>")
    data_page = (
        f'<TpgwADODatabase Name="LedgerDb" DatabaseName="{q("Provider=SQLite;Data Source=" + db)}" '
        'LoginPrompt="False"/>'
        '<TpgwADOQuery Name="LedgerQuery" UserName="Ledger" Database="LedgerDb" '
        'SQL.Text="select * from ledger order by id"/>')
    template = write_template(folder, case, bands, datasets_prop(("LedgerQuery", "Ledger")),
                              data_page)
    return template, None, None, captions


WATERMARK = "超声科内部资料"


def make_side_by_side_case(case, folder):
    rnd = random.Random(case.draw)
    width_mm, height_mm, _, _ = PAPERS[case.paper]
    ml, mr, mt, mb = case.margins
    page_w = (width_mm - ml - mr) * 96 / 25.4
    page_h = (height_mm - mt - mb) * 96 / 25.4
    face, pt = case.face, case.size
    row_h = px(pt) + 6
    head_h = px(14) + px(9) + 16
    # The left list runs over one and a half pages, the right one over most of a page.
    per_page = int((page_h - head_h - 30 - 2 * row_h) / row_h)
    left_rows, right_rows = per_page * 3 // 2, per_page * 4 // 5
    exams = [(100001 + i, "患者" + str(i + 1), rnd.choice(PARTS)) for i in range(left_rows)]
    fees = [(i + 1, f"2026-11-{1 + i % 28:02d}", rnd.choice(DOCTORS), rnd.randint(3000, 250000) / 100)
            for i in range(right_rows)]
    case.expected = {"exams": exams, "fees": fees}
    db = write_db(folder, ("create table exams (csid INTEGER, name VARCHAR(20), part VARCHAR(20))",
                           exams),
                  ("create table fees (id INTEGER, day VARCHAR(10), doctor VARCHAR(10), "
                   "money FLOAT)", fees))
    half = page_w / 2 - 8

    def sub_page(name, band, data_set, captions, fields, money_col):
        w = [half * f for f in (0.34, 0.33, 0.33)]
        lefts = [0, w[0], w[0] + w[1]]
        cells = "".join(memo(f"{band}Cell{i}", lefts[i], 0, w[i], row_h, face, pt, False,
                             f'[{data_set}."{f}"]', "haRight" if i == money_col else None,
                             GROUPED_FORMAT if i == money_col else "")
                        for i, f in enumerate(fields))
        heads = "".join(memo(f"{band}Head{i}", lefts[i], 0, w[i], row_h + 2, face, pt, True, c,
                             "haRight" if i == money_col else None,
                             ' Frame.Typ="8" Color="15790320"')
                        for i, c in enumerate(captions))
        return (f'<TpgwReportPage Name="{name}" PaperWidth="{width_mm}" PaperHeight="{height_mm}" '
                f'PaperSize="9" LeftMargin="{ml}" RightMargin="{mr}" TopMargin="{mt}" '
                f'BottomMargin="{mb}">\n'
                f'<TpgwHeader Name="{band}Header" Left="0" Top="10" Width="{half:.2f}" '
                f'Height="{row_h + 4}" ReprintOnNewPage="True">{heads}</TpgwHeader>\n'
                f'<TpgwMasterData Name="{band}" Left="0" Top="50" Width="{half:.2f}" '
                f'Height="{row_h}" DataSetName="{data_set}">{cells}</TpgwMasterData>\n'
                "</TpgwReportPage>\n")

    more = (sub_page("LeftPage", "LeftData", "Exams", ["超声号", "姓名", "检查部位"],
                     ["csid", "name", "part"], None) +
            sub_page("RightPage", "RightData", "Fees", ["日期", "检查医生", "费用"],
                     ["day", "doctor", "money"], 2))
    mark_pt = 40
    mark_w = text_width(WATERMARK, mark_pt) + 20
    bands = [
        f'<TpgwPageHeader Name="PageHeader1" Left="0" Top="18.9" Width="{page_w:.2f}" '
        f'Height="{head_h}">' +
        memo("TitleMemo", 0, 0, page_w, px(14) + 8, face, 14, True, "超声检查与收费对照表",
             "haCenter") +
        memo("PageOfMemo", page_w - 240, px(14) + 10, 240, px(9) + 6, face, 9, False,
             "第 [Page#] 页 共 [TotalPages#] 页", "haRight") + "</TpgwPageHeader>",
        f'<TpgwMasterData Name="Main" Left="0" Top="100" Width="{page_w:.2f}" Height="{row_h + 8}" '
        'RowCount="1">'
        f'<TpgwSubreport Name="LeftSub" Left="0" Top="0" Width="{half:.2f}" Height="{row_h + 8}" '
        'Page="LeftPage"/>'
        f'<TpgwSubreport Name="RightSub" Left="{half + 16:.2f}" Top="0" Width="{half:.2f}" '
        f'Height="{row_h + 8}" Page="RightPage"/></TpgwMasterData>',
        f'<TpgwOverlay Name="Overlay1" Left="0" Top="300" Width="{page_w:.2f}" '
        f'Height="{page_h - 40:.0f}">' +
        memo("Watermark", (page_w - mark_w) / 2, page_h / 3, mark_w, mark_w * 0.6, face,
             mark_pt, True, WATERMARK, "haCenter",
             ' Rotation="30" VAlign="vaCenter" Font.Color="12632256"') + "</TpgwOverlay>",
        f'<TpgwPageFooter Name="PageFooter1" Left="0" Top="900" Width="{page_w:.2f}" '
        f'Height="{px(9) + 10}">' +
        memo("FooterMemo", 0, 2, page_w / 2, px(9) + 6, face, 9, False, "本表由超声科信息系统生成") +
        "</TpgwPageFooter>"]
    data_page = (
        f'<TpgwADODatabase Name="SideDb" DatabaseName="{q("Provider=SQLite;Data Source=" + db)}" '
        'LoginPrompt="False"/>'
        '<TpgwADOQuery Name="ExamsQuery" UserName="Exams" Database="SideDb" '
        'SQL.Text="select * from exams order by csid"/>'
        '<TpgwADOQuery Name="FeesQuery" UserName="Fees" Database="SideDb" '
        'SQL.Text="select * from fees order by id"/>')
    template = write_template(folder, case, bands,
                              datasets_prop(("ExamsQuery", "Exams"), ("FeesQuery", "Fees")),
                              data_page, back_picture_prop(pale_bmp(96, 64)), more)
    return template, None, None, []


def check_trial_shape(case, folder, result):
    """Our PDF as laid out (its pages, every record once, the memo's paragraphs and their split,
    the ledger's total); then every reader held to it, and the readers' dotted rules."""
    import reader_invariants
    ours = os.path.join(folder, "list-pdf.pdf")
    pages = [p for p in pdf_text(ours).split("\f")]
    text = "\n".join(pages)
    result.check("pdf", "pages as laid out", pdf_pages(ours) == case.pages, case.pages,
                 pdf_pages(ours))
    if case.shape == "letter":
        first = [n for n in range(1, 25) if re.search(rf"(?m)^\s*{n:02d}\. Concerning", pages[0])]
        second = [n for n in range(1, 25) if len(pages) > 1 and
                  re.search(rf"(?m)^\s*{n:02d}\. Concerning", pages[1])]
        result.check("pdf", "memo split 1→2", first and second and first[0] == 1 and
                     second[-1] == 24 and len(first) + len(second) == 24,
                     "01.. on page 1, ..24 on page 2, each once", f"{first} / {second}")
        vouchers = Counter(re.findall(r"记-\d{4}", text))
        result.check("pdf", "every row once",
                     sorted(vouchers) == sorted(r[2] for r in case.expected) and
                     set(vouchers.values()) == {1}, f"{len(case.expected)} vouchers once",
                     f"{len(vouchers)}, most {max(vouchers.values(), default=0)}x")
        want = f"{sum(round(r[4] * 100) for r in case.expected) / 100:,.2f}"
        result.check("pdf", "合计", re.search(r"合计\s+" + re.escape(want), text) is not None,
                     want, " ".join(re.findall(r"合计\s+\S+", text)))
        # The address memo's two lines stay apart in the CSV (CJK against Latin, where the
        # readers' word check sees no seam).
        path = os.path.join(folder, "list-csv.csv")
        csv_text = reader_invariants.decoded(path) if os.path.exists(path) else ""
        result.check("csv", "memo lines apart", "财务处" in csv_text and
                     re.search(r"财务处\s+Attn", csv_text) is not None,
                     "财务处 / Attn: on lines of their own",
                     (re.findall(r"财务处\S*", csv_text) or ["none"])[0])
        for fmt in ("rtf", "odt", "ods"):
            pdf = os.path.join(folder, f"list-{fmt}.pdf")
            result.check(fmt, "dotted rules", os.path.exists(pdf) and bool(pdf_dashes(pdf)),
                         "dashed strokes", len(pdf_dashes(pdf)) if os.path.exists(pdf) else "none")
    else:
        ids = Counter(re.findall(r"(?<!\d)1\d{5}(?!\d)", text))
        want = [str(r[0]) for r in case.expected["exams"]]
        result.check("pdf", "every row once", sorted(ids) == sorted(want) and
                     set(ids.values()) <= {1}, f"{len(want)} exams once",
                     f"{len(ids)}, most {max(ids.values(), default=0)}x")
        cents = Counter(round(money(m) * 100) for m in MONEY.findall(text))
        want = Counter(round(r[3] * 100) for r in case.expected["fees"])
        result.check("pdf", "every fee once", cents == want, f"{sum(want.values())} fees",
                     cross_difference(sorted(want.elements()), sorted(cents.elements())))
    reader_invariants.print_html(folder)
    reader_invariants.check_readers(folder, result)


# ---- reading what the readers show ---------------------------------------------------------------

def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, errors="replace", **kw)


def pdf_text(pdf):
    return run(["pdftotext", "-layout", pdf, "-"]).stdout


def pdf_pages(pdf):
    m = re.search(r"^Pages:\s+(\d+)", run(["pdfinfo", pdf]).stdout, re.M)
    return int(m.group(1)) if m else None


def pdf_sizes(pdf, words):
    """The font size in points of the first text on page 1 holding each word as a whole token,
    from pdftohtml's font table (word boxes from pdftotext follow each font's ascent and descent,
    not its size)."""
    xml = run(["pdftohtml", "-xml", "-i", "-stdout", "-zoom", "1", "-f", "1", "-l", "1", pdf]).stdout
    fonts = {m.group(1): float(m.group(2))
             for m in re.finditer(r'<fontspec id="(\d+)" size="([\d.]+)"', xml)}
    found = {}
    for m in re.finditer(r'<text [^>]*font="(\d+)"[^>]*>(.*?)</text>', xml):
        tokens = re.sub(r"<[^>]+>", "", m.group(2)).split()
        for w in words:
            if w in tokens and w not in found:
                found[w] = fonts.get(m.group(1))
    return found


def xml_sizes(path, words):
    """The ss:Size of the style of the first cell holding each word."""
    doc = open(path, encoding="utf-8").read()
    styles = {m.group(1): float(m.group(2)) for m in re.finditer(
        r'<Style ss:ID="([^"]+)"[^>]*>.*?<Font [^>]*ss:Size="([0-9.]+)"', doc, re.S)}
    found = {}
    for word in words:
        m = re.search(r'ss:StyleID="([^"]+)"[^>]*>\s*<Data[^>]*>' + re.escape(word) + '<', doc)
        if m and m.group(1) in styles:
            found[word] = styles[m.group(1)]
    return found


def html_text(path):
    raw = open(path, "rb").read()
    m = re.search(rb'charset=["\']?([\w-]+)', raw[:2000])
    doc = raw.decode(m.group(1).decode() if m else "utf-8", errors="replace")
    doc = re.sub(r"(?is)<(script|style)\b.*?</\1>", " ", doc)
    doc = re.sub(r"(?i)<br\s*/?>", "\n", doc)
    doc = re.sub(r"(?i)</(p|div|tr|td|th)>", "\n", doc)
    return html.unescape(re.sub(r"<[^>]+>", " ", doc)).replace("\xa0", " ")


def html_rows(path):
    """The HTML's text a table row a line, as the browser lines its cells up."""
    raw = open(path, "rb").read()
    m = re.search(rb'charset=["\']?([\w-]+)', raw[:2000])
    doc = raw.decode(m.group(1).decode() if m else "utf-8", errors="replace")
    doc = re.sub(r"(?is)<(script|style)\b.*?</\1>", " ", doc)
    doc = re.sub(r"(?i)</tr>", "\n", doc.replace("\n", " "))
    return html.unescape(re.sub(r"<[^>]+>", " ", doc)).replace("\xa0", " ")


def csv_rows(path):
    """A CSV's rows a line, the cells apart by blanks; empty when the reader made none."""
    if not os.path.exists(path):
        return ""
    with open(path, encoding="utf-8", errors="replace", newline="") as f:
        return "\n".join(" ".join(cell.replace("\n", " ") for cell in row)
                         for row in csv.reader(f))


def whole_numbers(text):
    return set(MONEY.findall(text)) | set(re.findall(r"(?<![\d.,])\d{6}(?![\d.,])", text))


def whole_captions(text, captions):
    return {c for c in captions if any(c in line.split() for line in text.splitlines())}


# ---- one case ----------------------------------------------------------------------------------

class Result:
    def __init__(self, case):
        self.case = case
        self.failed = {}  # format: [check, ...]
        self.lines = []

    def check(self, fmt, name, ok, expected, got):
        if not ok:
            self.failed.setdefault(fmt, []).append(name)
        self.lines.append(("ok   " if ok else "FAIL ") +
                          f"{self.case.name} {fmt} {name}: expected {expected} vs got {got}")


def shared_list(case, folder):
    """The shared list's template with its pictures beside it, on the case's paper."""
    doc = open(os.path.join(SHARED_LIST, "list.pg3"), "rb").read()
    for picture in ("cross.bmp", "rpt1.jpg"):
        shutil.copy(os.path.join(SHARED_LIST, picture), folder)
    doc = doc.replace(b"@DIR@", folder.encode())
    if case.shared == "wide":
        doc = doc.replace(b'PaperWidth="210" PaperHeight="297" PaperSize="9"',
                          b'PaperWidth="257" PaperHeight="182" PaperSize="256"')
    template = os.path.join(folder, "list.pg3")
    with open(template, "wb") as f:
        f.write(doc)
    return template


def export_case(pgwprep, case, folder, jet, pages):
    """Runs pgwprep; returns the captions, or an error text."""
    os.makedirs(folder, exist_ok=True)
    if case.shared:
        template = shared_list(case, folder)
        connection = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + jet
        sql = "select * from patient order by jianchadoc, id"
        captions = ["超声号", "姓名", "性别", "年龄", "检查部位", "报告日期", "检查结论"]
    elif case.jet:
        template, connection = EXAM_LIST, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + jet
        sql = "select * from patient where id <= 280 order by jianchadoc, id"
        captions = ["超声号", "姓名", "检查部位", "检查医生", "检查所见", "费用"]
    elif case.two_level:
        template, connection, sql, captions = make_two_level_case(case, folder)
    elif case.fonts:
        template, connection, sql, captions = make_fonts_case(case, folder)
    elif case.frames:
        template, connection, sql, captions = make_frames_case(case, folder)
    elif case.cross:
        template, connection, sql = make_cross_case(case, folder)
        captions = []
    elif getattr(case, "two_column", False):
        template, connection, sql, captions = make_two_column_case(case, folder)
    elif getattr(case, "shape", None) == "letter":
        template, connection, sql, captions = make_letter_case(case, folder)
    elif getattr(case, "shape", None):
        template, connection, sql, captions = make_side_by_side_case(case, folder)
    elif case.wizard:
        template, connection, sql, captions = make_wizard_case(case, folder, pgwprep)
        if template is None:
            return None, connection
    else:
        template, connection, sql, captions = make_case(case, folder)
        if case.rows:
            connection = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + jet
            sql = f"select * from patient where id <= {case.rows} order by jianchadoc, id"
    args = [pgwprep, template] + (["--data", "Exams", connection, sql] if connection else [])
    for fmt in ["pdf"] + FORMATS:
        args += ["--export", "xml" if fmt == "xml" else fmt, os.path.join(folder, f"list-{fmt}.{fmt}")]
        # The page background as the user exported it (these two filters leave it out unless
        # asked).
        if getattr(case, "shape", None) == "sidebyside" and fmt in ("pdf", "html"):
            args += ["--set", "Background=True"]
    if case.fonts:
        args += ["--export", "bmp", os.path.join(folder, "list-bmp.bmp")]
    if pages:
        args += ["--pages", pages]
    p = run(args, timeout=300)
    if p.returncode != 0:
        return None, f"pgwprep failed ({p.returncode}): {p.stderr.strip()[:500]}"
    return captions, None


class Office:
    """One LibreOffice kept running for the run, started while pgwprep exports: soffice started
    on its profile hands its command line to it and waits until the work is done, rather than
    starting an office of its own. Should it not come up, each soffice does the work itself."""

    def __init__(self, folder):
        os.makedirs(folder)
        self.profile = os.path.join(folder, "profile")
        Office.seed_profile(self.profile)
        name = f"lumetra_readers_{os.getpid()}"
        self.socket = f"/tmp/OSL_PIPE_{os.getuid()}_{name}"
        keep = os.path.join(folder, "keep.txt")
        with open(keep, "w") as f:
            f.write("keep")
        if os.path.exists(self.socket):
            os.unlink(self.socket)
        # It ends after a handed conversion unless it listens for clients and holds a document
        # open (read-only: no lock file). The shell ends it should this script die.
        me = os.getpid()
        script = (f"soffice '-env:UserInstallation=file://{self.profile}' --headless --invisible "
                  f"--norestore --nologo '--accept=pipe,name={name};urp;' --view '{keep}' "
                  f"</dev/null >'{os.path.join(folder, 'office.log')}' 2>&1 & office=$!\n"
                  # A starter stopped while it starts the office may hang: ten seconds.
                  f"stop() {{\n"
                  f"  kill $office 2>/dev/null\n"
                  f"  for i in 1 2 3 4 5 6 7 8 9 10; do\n"
                  f"    case $(cut -d' ' -f3 /proc/$office/stat 2>/dev/null) in Z|'') break;; esac\n"
                  f"    sleep 1\n"
                  f"  done\n"
                  f"  kill -9 $office 2>/dev/null; wait $office; rm -f {self.socket}\n"
                  f"}}\n"
                  f"trap 'stop; exit 0' TERM\n"
                  f"while kill -0 {me} 2>/dev/null && kill -0 $office 2>/dev/null; do\n"
                  f"  sleep 1 & wait $!\n"
                  f"done\n"
                  f"stop\n")
        self.shell = subprocess.Popen(["/bin/sh", "-c", script], stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    @staticmethod
    def seed_profile(profile):
        """An office takes each start on a new profile for the first after an upgrade and spends
        some ten CPU seconds of it setting the profile up; it records the version it ran only
        when a whole session ends, which a conversion's never does. A profile naming the
        installed version as its last starts in a fifth of the time and converts alike. Without
        the version at hand the profile stays new: slower only."""
        for folder in os.environ.get("PATH", "").split(os.pathsep):
            soffice = os.path.realpath(os.path.join(folder, "soffice"))
            xcd = os.path.join(os.path.dirname(os.path.dirname(soffice)), "share", "registry",
                               "main.xcd")
            try:
                with open(xcd, encoding="utf-8", errors="replace") as f:
                    found = re.search(r'oor:name="ooSetupVersion">\s*<value>([0-9.]+)</value>',
                                      f.read())
            except OSError:
                continue
            if found:
                os.makedirs(os.path.join(profile, "user"), exist_ok=True)
                with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w") as f:
                    f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                            '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
                            'xmlns:xs="http://www.w3.org/2001/XMLSchema" '
                            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
                            '<item oor:path="/org.openoffice.Setup/Product"><prop '
                            'oor:name="ooSetupLastVersion" oor:op="fuse"><value>'
                            f'{found.group(1)}</value></prop></item>\n</oor:items>\n')
                return

    def ready(self):
        """Waits until it listens, the last step of its start: a conversion handed over
        before that can bring it down."""
        until = time.monotonic() + 120
        while (not os.path.exists(self.socket) and self.shell.poll() is None
               and time.monotonic() < until):
            time.sleep(0.1)

    def close(self):
        # The office itself first (the starter's child): it writes its profile on the way out.
        office = child_of(child_of(self.shell.pid))
        if office:
            try:
                os.kill(office, 15)
                until = time.monotonic() + 30
                while running(office) and time.monotonic() < until:
                    time.sleep(0.05)
            except ProcessLookupError:
                pass
        if self.shell.poll() is None:
            self.shell.terminate()
        self.shell.wait()

    def convert(self, files, outdir, infilter=None, target="pdf", timeout=None):
        """FILES converted to TARGET in OUTDIR."""
        if not files:
            return
        run(["timeout", str(timeout or 60 + 20 * len(files)), "soffice", "--headless", "--norestore",
             f"-env:UserInstallation=file://{self.profile}"] +
            ([f"--infilter={infilter}"] if infilter else []) +
            ["--convert-to", target, "--outdir", outdir] + files)


def stat_of(pid):
    """A process's state letter and parent; None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            fields = f.read().rsplit(b")", 1)[1].split()
        return fields[0].decode(), int(fields[1])
    except (OSError, IndexError, ValueError):
        return None


def running(pid):
    s = stat_of(pid)
    return s is not None and s[0] not in ("Z", "X")


def child_of(pid):
    if not pid:
        return None
    for name in os.listdir("/proc"):
        if name.isdigit():
            s = stat_of(int(name))
            if s and s[1] == pid:
                return int(name)
    return None


def master_detail(text, doctors):
    """The doctors in the order the text shows them, each with the rows read under it as
    (csid, cents), its 小计 in cents (None when absent); and the 总计 in cents."""
    groups, total = [], None
    for line in text.splitlines():
        nums = MONEY.findall(line)
        head = re.search(r"检查医生[:：]\s*(\S+)", line)
        row = re.match(r"\s*(\d{6})\s", line)
        if head:
            name = next((d for d in doctors if head.group(1).startswith(d)), head.group(1))
            groups.append([name, [], None])
        elif "总计" in line and nums:
            total = round(money(nums[-1]) * 100)
        elif not groups:
            continue
        elif "小计" in line and nums:
            groups[-1][2] = round(money(nums[-1]) * 100)
        elif row:
            groups[-1][1].append((int(row.group(1)), round(money(nums[-1]) * 100) if nums else None))
    return groups, total


def check_master_detail(result, fmt, text, case):
    """Each doctor once, with exactly its own rows and fees under it, a 小计 that is the sum of
    the fees read under it, and the 总计 of all: a row under the wrong master fails here."""
    groups, total = master_detail(text, list(case.expected))
    shown = {name: sorted(rows) for name, rows, _ in groups}
    wrong = [name for name in case.expected if shown.get(name) != sorted(case.expected[name])]
    wrong += [name for name in shown if name not in case.expected]
    if len(groups) != len(shown):
        wrong.append("a doctor twice")
    detail = []
    for name in wrong[:3]:
        got, want = set(shown.get(name, [])), set(case.expected.get(name, []))
        detail.append(f"{name}: extra {sorted(got - want)[:4]} missing {sorted(want - got)[:4]}")
    result.check(fmt, "rows under their master", not wrong, "each doctor's rows as the database's",
                 "; ".join(detail) or "as expected")
    bad = [f"{name} {sub} vs {sum(f or 0 for _, f in rows)}" for name, rows, sub in groups
           if sub is None or sub != sum(f or 0 for _, f in rows)]
    want_total = sum(f for rows in case.expected.values() for _, f in rows)
    result.check(fmt, "小计 and 总计", not bad and total == want_total,
                 f"each 小计 its rows' sum, 总计 {want_total}", f"{'; '.join(bad[:3])} 总计 {total}")


def check_case(case, folder, captions, result):
    if getattr(case, "shape", None):
        return check_trial_shape(case, folder, result)
    if case.fonts:
        check_fonts_case(case, folder, result)
        return
    if case.frames:
        return check_frames_case(case, folder, result)
    if case.cross:
        return check_cross_case(case, folder, result)
    if getattr(case, "two_column", False):
        return check_two_column_case(case, folder, captions, result)
    ours = os.path.join(folder, "list-pdf.pdf")
    ours_text = pdf_text(ours)
    ours_pages = pdf_pages(ours)

    # Our PDF's rows, subtotals and total, checked against each other before they serve as truth.
    groups, current, subtotals, total = [], [], [], None
    for line in ours_text.splitlines():
        nums = MONEY.findall(line)
        if "小计" in line and nums:
            subtotals.append(nums[-1])
            groups.append(current)
            current = []
        elif "总计" in line and nums:
            total = nums[-1]
        elif nums and re.match(r"\s*\d{6}\s", line):
            current.append(money(nums[-1]))
    # A page range leaves groups out: their sums cannot be checked.
    if not case.page_range:
        sums = [round(sum(g), 2) for g in groups]
        result.check("pdf", "each 小计 the sum of its group's fees",
                     subtotals and all(abs(s - money(t)) < 0.005 for s, t in zip(sums, subtotals)),
                     "groups summing up", f"{sums} vs {subtotals}")
        result.check("pdf", "总计 the sum of the 小计s",
                     total is not None and abs(sum(map(money, subtotals)) - money(total)) < 0.005,
                     f"{sum(map(money, subtotals)):.2f}", total)
    if case.two_level:
        check_master_detail(result, "pdf", ours_text, case)
    ours_captions = whole_captions(ours_text, captions)
    result.check("pdf", "captions whole", ours_captions == set(captions), " ".join(captions),
                 " ".join(sorted(ours_captions)))
    numbers = whole_numbers(ours_text)
    ours_sizes = pdf_sizes(ours, captions)

    for fmt in OFFICE + ["html"]:
        if fmt == "html":
            got_text = html_text(os.path.join(folder, "list-html.html"))
        else:
            pdf = os.path.join(folder, f"list-{fmt}.pdf")
            if not os.path.exists(pdf):
                result.check(fmt, "converts", False, "a PDF from LibreOffice", "none")
                continue
            got_text = pdf_text(pdf)
            if fmt in ("rtf", "odt"):
                result.check(fmt, "pages", pdf_pages(pdf) == ours_pages, ours_pages, pdf_pages(pdf))
        if case.two_level:
            # Rows as the reader lines them up: the browser's table rows, and Calc's sheet
            # grid for the XML, whose reader drops the page setup so that its printout splits
            # the columns over pages.
            rows_text = (html_rows(os.path.join(folder, "list-html.html")) if fmt == "html"
                         else csv_rows(os.path.join(folder, "list-xml.csv")) if fmt == "xml"
                         else got_text)
            check_master_detail(result, fmt, rows_text, case)
        missing = sorted(numbers - whole_numbers(got_text))
        cut = sorted(ours_captions - whole_captions(got_text, captions))
        if fmt == "xml" and cut:
            # The format's column widths are its units / 1.376, a little narrower than ours, and
            # every cell wraps: a caption at the narrowest width that holds it in our PDF may
            # wrap there. That is the format's own rule, kept; it is noted, not failed.
            print(f"note: {case.name} xml: captions wrapped at their narrowest width: {' '.join(cut)}")
            cut = []
        hashes = got_text.count("###")
        result.check(fmt, "whole", not missing and not cut and not hashes,
                     "every number and caption whole",
                     f"missing {' '.join(missing[:8])}{' ...' if len(missing) > 8 else ''} "
                     f"cut {' '.join(cut)} ### x{hashes}")
        if fmt == "html":
            continue
        got_sizes = (xml_sizes(os.path.join(folder, "list-xml.xml"), captions) if fmt == "xml"
                     else pdf_sizes(pdf, captions))
        wrong = []
        for c in captions:
            want, got = ours_sizes.get(c), got_sizes.get(c)
            if want is None:
                continue
            if got is None or abs(got - want) > 0.15 * want:
                wrong.append(f"{c} {want:g}pt->{'none' if got is None else f'{got:g}pt'}")
        result.check(fmt, "sizes", not wrong, "sizes as our pdf (±15%)",
                     ", ".join(wrong) if wrong else "all")

    # The CSV, as UTF-8 or else the Chinese ANSI code page. The fees need not share one column:
    # each page is laid out on its own grid.
    raw = open(os.path.join(folder, "list-csv.csv"), "rb").read()
    try:
        data = raw.decode("utf-8-sig")
    except UnicodeDecodeError:
        data = raw.decode("gb18030", errors="replace")
    head = data[:4000]
    delimiter = ";" if head.count(";") >= head.count(",") else ","
    count = sum(1 for row in csv.reader(io.StringIO(data), delimiter=delimiter) for cell in row
                if MONEY.fullmatch(cell.strip()))
    fees = len(MONEY.findall(ours_text))
    result.check("csv", "every fee", count == fees, f"{fees} fee cells (as our pdf)", count)


def by_name_of(staged, ready):
    """The case of a file staged for LibreOffice as NAME__FORMAT.EXT."""
    name = os.path.basename(staged).rsplit("__", 1)[0]
    return next(c for c, _, _ in ready if c.name == name)


# ---- the run -----------------------------------------------------------------------------------

def main():
    global SHARED_LIST
    ap = argparse.ArgumentParser()
    ap.add_argument("pgwprep")
    ap.add_argument("out")
    ap.add_argument("--jet", default=os.path.join(ROOT, "..", "shared", "fixtures", "jet", "exams.mdb"))
    ap.add_argument("--shared", default=SHARED_LIST,
                    help="the folder of the shared list (list.pg3 and its pictures)")
    ap.add_argument("--cases", default="sample", help="sample, shared, all or NAME,...")
    ap.add_argument("--pages", default="", help="the page range every export writes")
    ap.add_argument("--readers-invariant", action="store_true",
                    help="also hold every case to the reader invariants (reader_invariants.py)")
    a = ap.parse_args()

    for tool in ["soffice", "pdftotext", "pdftohtml", "pdfinfo", "qpdf"]:
        if not shutil.which(tool):
            # scripts/test installs them: there a missing reader is a broken set-up.
            if os.environ.get("LUMETRA_TOOLS_REQUIRED"):
                print(f"{tool} is not installed")
                return 1
            print(f"SKIP: {tool} is not installed")
            return 77
    every = family()
    if a.cases == "all":
        cases = every
    else:
        names = (SAMPLE if a.cases == "sample" else SHARED if a.cases == "shared"
                 else a.cases.split(","))
        by_name = {c.name: c for c in every}
        unknown = [n for n in names if n not in by_name]
        if unknown:
            print("unknown cases: " + " ".join(unknown) + "\nknown: " + " ".join(by_name))
            return 2
        cases = [by_name[n] for n in names]
    if not os.path.isfile(a.jet):
        print(f"note: the Jet fixture {a.jet} is absent; its case is skipped")
        cases = [c for c in cases if not c.jet and not c.shared and not c.rows]
    SHARED_LIST = a.shared
    if not os.path.isfile(os.path.join(SHARED_LIST, "list.pg3")):
        print(f"SKIP: the shared list {SHARED_LIST}/list.pg3 is absent; its cases are skipped")
        cases = [c for c in cases if not c.shared]
    if not cases:
        print("SKIP: no case left to run")
        return 77
    for c in cases:
        c.page_range = a.pages

    os.environ["QT_QPA_PLATFORM"] = "offscreen"
    os.environ["LSAN_OPTIONS"] = (f"suppressions={ROOT}/scripts/lsan.supp:print_suppressions=0")
    shutil.rmtree(a.out, ignore_errors=True)
    os.makedirs(a.out)

    office = Office(os.path.abspath(os.path.join(a.out, "office")))
    try:
        return run_cases(a, cases, office)
    finally:
        office.close()


def run_cases(a, cases, office):
    results, ready = [], []
    with ThreadPoolExecutor(2) as pool:
        jobs = [(c, pool.submit(export_case, os.path.abspath(a.pgwprep), c,
                                os.path.abspath(os.path.join(a.out, c.name)),
                                os.path.abspath(a.jet), a.pages))
                for c in cases]
        for c, job in jobs:
            r = Result(c)
            results.append(r)
            captions, error = job.result()
            if error:
                r.check("pdf", "pgwprep", False, "exit 0", error)
            else:
                ready.append((c, captions, r))

    # The files go in under names of their own, since the PDFs land side by side.
    staging = os.path.join(a.out, "lo")
    os.makedirs(staging)
    files = []
    for c, _, _ in ready:
        for f in OFFICE:
            files.append(os.path.join(staging, f"{c.name}__{f}.{f}"))
            shutil.copy(os.path.join(a.out, c.name, f"list-{f}.{f}"), files[-1])
    # The spreadsheet XML through Calc's reader that honours its fonts, sizes and number
    # formats (the other one draws every cell in one default face and size, where any number
    # fits): a number too wide for its column shows ### there.
    xml = [f for f in files if f.endswith(".xml")]
    files = [f for f in files if not f.endswith(".xml")]
    # The master-detail, two-column and trial-shaped lists' XML also as Calc's sheet grid,
    # UTF-8 CSV.
    grids = [f for f in xml if by_name_of(f, ready).two_level or
             getattr(by_name_of(f, ready), "two_column", False) or
             getattr(by_name_of(f, ready), "shape", None)]
    office.ready()
    office.convert(files, staging)
    office.convert(xml, staging, "MS Excel 2003 XML")
    office.convert(grids, staging, "MS Excel 2003 XML", "csv:Text - txt - csv (StarCalc):44,34,76")
    for c, _, _ in ready:
        for f in OFFICE:
            for ext in ("pdf", "csv"):
                made = os.path.join(staging, f"{c.name}__{f}.{ext}")
                if os.path.exists(made):
                    shutil.move(made, os.path.join(a.out, c.name, f"list-{f}.{ext}"))
    for c, captions, r in ready:
        if c.wizard:
            check_wizard_case(c, os.path.join(a.out, c.name), captions, r)
        else:
            check_case(c, os.path.join(a.out, c.name), captions, r)
    if a.readers_invariant:
        import reader_invariants
        reader_invariants.read_all(office, [os.path.join(a.out, c.name) for c, _, _ in ready])
        for c, _, r in ready:
            if not getattr(c, "shape", None):  # their own check holds them to it already
                reader_invariants.check_readers(os.path.join(a.out, c.name), r)

    failed = 0
    for r in results:
        for line in r.lines:
            if line.startswith("FAIL"):
                print(line)
    print()
    formats = ["pdf"] + FORMATS
    width = max(len(r.case.name) for r in results)
    print(f"{'case':<{width}}  " + "  ".join(f"{f:<5}" for f in formats) + "  what")
    for r in results:
        cells = []
        for f in formats:
            if f in r.failed:
                cells.append("FAIL ")
                failed += 1
            else:
                cells.append("ok   ")
        print(f"{r.case.name:<{width}}  " + "  ".join(cells) + "  " + r.case.describe())
    print(f"\nexport readers: {len(results)} cases, {failed} format failures")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
