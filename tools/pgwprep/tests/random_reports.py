#!/usr/bin/env python3
"""Reports nobody wrote by hand: each draw composes a template of what a template can hold
(every band kind, page columns, subreports in a title and side by side under a master band,
kept and split groups, memos short and very long in CJK and Latin, titles whose text runs on
for tens of pages, captions around formatted values, fixed-pitch and proportional faces, turned
memos, every frame style and width, small and large shapes, pictures and a page background, rich text, charts, cross-tabs,
papers and orientations, none, few or many rows) over a SQLite file it writes, prepares it with
pgwprep and exports it to every document format.

Every record holds a marker of its own (R0001 for the master rows, D00001 for their details,
S000001 for the subdetails, L/K0001 for the rows of the two subreports side by side under a
master row, T0001 for the rows of a subreport in the title, T5001 for the paragraphs of a
title's long text), so that what our pages must keep is checked without an expected output:
  once     every marker printed exactly once, in the prepared pages and in our PDF;
  single   at most one overlay, page header and page footer on each page;
  area     no band and no object past the printable area (paper less margins);
  overlap  no two bands overlapping, but for the overlay (a cross-tab's cells lie in the band
           holding it, and nothing else does);
  inside   every object within its band;
  objects  no object over another band's objects (a subreport's rows over the memo of the band
           holding them, a closing line across rows, a summary's objects over its cross-tab),
           nor over one of its own band the template keeps apart from it;
  text     every word our PDF draws in the box of an object holding it (a memo's text run past
           its box, over the next row, fails);
  header   every page with its page header and overlay where the template asks for them, a
           group header or a page header's data field naming a record of its own page;
  totals   the group, detail and report sums and every cross-tab value as the data gives them;
  count    the page footer's "第 N 页 共 M 页" shows each page's number and the pages made
           (numbered from 1 again in each group that asks for it);
  fields   memos bound by DataField to text fields of every type print the data's text;
  dmp      a dot-matrix report's .prn and .txt hold each row once with its character, in
           the cells the page gives it;
  crosstab each cross-tab read as a table, each cell the value of the row label beside it and
           the column label above it (table_order; in each reader's PDF too with --readers);
  order    the bands in the data's and the template's order by page, page column and height
           (table_order);
  pictures, shapes, frames (pdf_ink)  our PDF draws each picture where its view's modes put
           it, each shape to its box's extent in its pen and fill, each memo's frame sides and
           no others.
The data's text is unique, a line of ours printed in one place only (Words), so that a line a
reader drops, cuts or prints on another page is missed. With --readers each export is also
read as a user reads it (reader_invariants, when present): its lines on their pages, its
numbers, and its ink against ours (shapes, pictures, charts and check boxes kept, words whole
and in their colour), no line printed twice, the words' faces and colours as ours; and
(reader_frames) each memo's sides with the ink of ours, each word as tall as ours, struck only
where ours is and over no other word that ours sets apart, each run of blanks beside a CJK
character as wide.

  random_reports.py PGWPREP OUT_DIR [--draw N] [--count K] [--readers] [--only N,M,...]
                    [--kept] [--reader-sample] [--exports pdf|all] [--jobs J]

Without --readers only our PDF is exported (--exports all writes every format all the same).
Report i of a run is draw N + i, made by random.Random(draw): the same draw makes the same
template and data, byte for byte. --only runs the named draws; --kept adds the draws of KEPT.
Draws from COVERED on may lay a small shape under or over a memo's X, a picture or a line at a
row's end, its sides checked one by one in the readers' ink.
Prints each failing check as "FAIL draw-<n> <format> <check>: expected ... vs got ...", a pass
table and a summary line, the same for any J: --jobs runs J pgwprep at once and the checks of
the draws and of each reader's PDF in J processes (the readers print while our own pages are
checked). Exit 0 when all pass, 1 on a failure, 77 (skipped) without pdftotext or pdfinfo.
"""

import argparse
import functools
import html
import json
import os
import random
import re
import shutil
import sys
import tempfile
import unicodedata
from collections import Counter
import xml.etree.ElementTree as ET
from concurrent.futures import ProcessPoolExecutor, ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import export_readers as er  # noqa: E402
import pdf_ink  # noqa: E402
import table_order  # noqa: E402
import pdf_look  # noqa: E402

# Draws that once failed, each run by CI beside the sample: subreports side by side under a
# master row whose memo grew over them, or over a line of the band below them (overlap; the
# side-by-side rows hidden under the memo read as missing in draw 4); a row that found no room
# on a fresh page, below a kept block moved along, the page header or a new column's headers,
# ran over the page footer (94, 147, 114); a split row placed an empty piece below the page
# where nothing of it fitted (151); on a page of two columns, side-by-side subreports running
# on into the next column printed its column and group headers once for each (120, 128, 177,
# 195), and the report summary printed in the last column at the page's width (27, 97, 130,
# 174); a memo in a column too narrow for one character ended the run with an error (127);
# the overlap check took the band holding a cross-tab, which ends where the table ends and
# prints nothing of its own, for a band over the table's last rows (158, 196); side-by-side
# subreports under a kept group's row that the first moved on to the next column or page: the
# second ran on from where the row was, over the column footer (26, 79); a cross-tab whose
# band came in the second page column printed in the first, over its rows (36); a kept block
# cut from the last column left that column's footer at the first column's foot, over the page
# footer (76); a summary that moved on to a later column kept the page's width there, past the
# paper (424, 462). In the readers: the check boxes' double frames stretched the HTML's rows,
# and Chromium printed each page's footer on a page of its own (11); a closing line under
# side-by-side subreports, cut by their rows, gave its text to the gap between a row's label
# and its text, where Writer showed nothing of it (72, 105, 111). Column footers beside
# side-by-side subreports: the first to leave a column printed its footer there, over the rows
# the second ran on below it (367); subreports under a row split over pages started as far
# below its last piece as the whole row was tall, their column footer far below the page
# (278, run by hand). On pages of two columns: a title's subreport whose rows ran on into the
# second column left the column header and records to the first, over its rows (588, 981); the
# second of two subreports side by side, back on a page the first had left for the next, began
# that page's second column where the next page's columns begin, over its headers (878, 647).
# A marker our PDF printed once read as missing where pdftotext set a row's "01" ahead of it
# (851). Checked on objects: a closing line under side-by-side subreports printed across their
# rows (4, 23, 72, 79, 105, 111, 120, 195, 367); on pages of two columns, a page header after a
# title's subreport running on lay across its rows in the second column (7010, 7025, 7101).
# Checked on text: the lines of a fixed memo's note past its box, hidden by our PDF's clip, were
# still in the file's text, over the next row (8023 to 8096; the longer draws in KEPT_LONG). The
# header check took a page header naming a master record skipped for want of details (the first
# page's, and the summary cross-tab's pages after the last row) for a wrong one (8065). A summary
# whose cross-tab ran on over pages printed its part below the table from above the page (8042).
# A summary cross-tab begun in the second page column: the summary's part above it took the
# page's width there, past the paper, and the pages the table ran on to after the summary's
# last piece showed no total of pages in groups numbered apart (7008). A summary's cross-tab
# whose first row found no room below its headers at its place in the band, on the page and on
# a fresh one alike, left an empty page and printed the row over the page footer (9106). A kept
# record moved on to the second page column for the line closing its side-by-side subreports
# went on below the shorter one's rows, under the longer one's (9263). In the readers: the ink
# check took the dotted frame line our PDF draws just under a memo's last line, inside the
# word's box, for ink of the word, which Calc printed whole without it (7027; its readers take
# over two minutes, so CI runs our own checks on it). A title running past its room in the
# first page column went on at the next column's top, under the page header printed after it,
# and its boxes ran past the paper (10617); in one column it filled page 1 without the page
# header, and its subreport's rows were lost (10641). In the readers: under a double-framed
# caption, with no row down to the page's end free, the ODT took the double line's room from the
# memo right under it, and Writer cut its last line (9497; its readers take two minutes, so CI
# runs our own checks on it and the text document's rows have a test of their own). Writer
# left two memos merged down the rows of page 12 only as tall as their first row, where the RTF
# merged the white room beside them down the rows as well (10809; its RTF has a test of its own).
# The browser set a CJK face's Latin glyphs at 8 points from its bitmaps, wider than ours, and a
# line's last word ran under the picture of the turned memo beside it (9499; its HTML has a
# test of its own). Titles whose text runs on for tens of pages, each paragraph with a marker,
# in two page columns and on B5 (11000, 11015): a text cut where its measured length ran out,
# or printed over by what follows it, fails their checks. The OpenDocument files made a number
# cell of a memo holding one amount among captions, and the readers printed the number alone ("转下页 Carried forward：￥926.59",
# "阳性率 Rate：62.5%": 11054, 11038). A cross-tab in a band of its own, wider than a page,
# went on after its strips on the page of its last row strip's first column strip: the summary
# printed between the strips, and the column footer printed there already lay over it (13131,
# 13189). A summary's cross-tab of many rows on pages of two columns, in a box taller than its
# last strip: the box's room below the strip ran past the column's foot, and the column footer
# printed there when the summary's rest moved on, over the page footer (37044).
KEPT = [38, 50, 94, 147, 151, 128, 177, 27, 97, 130, 174, 114, 127, 158, 196, 26, 424, 462, 11,
        588, 878, 1066, 1191, 4, 23, 72, 79, 105, 111, 120, 195, 367, 7010, 7025, 7101, 8023,
        8027, 8031, 8036, 8063, 8069, 8072, 8096, 8065, 8042, 7008, 9106, 9263, 7027, 10617,
        10641, 9475, 9497, 10809, 9499, 11000, 11015, 11038, 11054, 13131, 13189, 37044]
# Kept draws too long for CI's time (17 to 780 pages): their faults have tests of their own.
# Beside the faults of 367 and 278 they showed: a subreport's box that did not fit below a
# split row's last piece started its rows below the page's foot (410); the second subreport
# left a column above where the first had ended in it, and a kept block cut from the column by
# the subreports' rows left its master row's foot as the column's end (423). A summary split
# from a piece printed across the page in its first column went on in the second, over that
# piece (9139). A row split beside a turned memo cut at the page's foot left its fields below
# the text memo and its fixed memo below the turned one, over the fields (9082). A page-sized
# watermark drawn again on each of 83 and 109 pages took the sanitized run past its time limit
# (9446, 9431). In the readers: Writer laid out anew a table of many columns whose widths,
# rounded to whole twips, came to more than the table's, and the memos' cell lost lines (7001).
KEPT_LONG = [36, 76, 278, 270, 276, 289, 403, 410, 423, 437, 647, 851, 981, 8012, 8040, 8046,
             8062, 8066, 8077, 8080, 8090, 9139, 9082, 9446, 9431,
             7001]
# Draws that fail still in the readers, left out of CI's reader sample until their faults are
# mended (our own pages pass). A dot-matrix page whose rows run 2 mm into the paper's bottom
# margin as ours (34026: its page footer, which Chromium cut at the printed area's end, prints
# whole since the HTML's margin gives way to it) had its rows scaled to the body in Writer, and
# a memo over two rows set its last line under the next row's words: the ODT's bottom margin
# gives way too, and 34026 passes in every reader.
# A row's dotted ledger rule (the bottom of an empty memo over the row) stopped at a memo framed
# double on its left and right, empty or not, whose cells kept their own frame alone (34021 in
# every reader; mended: each side of a cell keeps its own line, and the rule passes in every
# reader). Chromium printed a row-wide memo's double top frame with a
# tenth of our ink while it was merged into the line of the framed turned memo over a corner of
# it, then the outer line of each side a pixel of our one and a half (34020, mended; the outer
# line of its left side lies left of the page's box, where Chromium prints nothing, a side too
# short to be read; 34020 passes in every reader since the RTF keeps its check box too). A round
# or oval check box under a memo's X, once lost in the RTF reader (34021, 34020, 34008, 34002;
# mended: the X in a text box over the picture's cell), prints with a side short where its
# frame is too thick to go to the X's cell. Calc printed such a box under the X a pen short of
# ours, its right side half empty (34021: the ODF's picture holds the half of the pen past the
# box and the frame about its edges), and the box at the foot of page 3 two points high, the
# sheet's rows, each rounded and the page scaled for that rounding, short of ours (mended: the
# rows' edges in the reader's twips are ours; 34021 passes in every reader). Chromium printed
# every page of 34008 scaled to 0.96: lines of the page-wide fixed memo (宋体 11 points, Latin
# words among CJK) ran past the printed area, as Chromium set that face's Latin glyphs from its
# bitmaps half a pixel wider each than our layout, and the browser shrank the whole document to
# fit (mended: the HTML draws those runs closer by as much; 34008 passes in every reader).
# A framed memo's dotted hairline bottom side, where ours lays a row's heavier rule over it, read
# as lost in Writer and Calc, who draw the memo's own side alone, its dots below the ink floor at
# a point a pixel (34001, the check mended: it passes in every reader).
OPEN = []
# The sample CI runs: a spread of shapes within a couple of minutes on two cores (0 to 15 rows,
# page columns, a subreport in the title, details and subdetails, cross-tabs, a chart, rich
# text, overlays turned, page backgrounds, papers and orientations).
SAMPLE = [7, 13, 19, 28, 29, 31, 58]
# The draws CI reads in the readers, a few minutes on two cores: short reports that pass in
# every reader today (a child band and a page background; page columns, a turned overlay,
# details and a chart; check boxes of 3 mm in a dashed frame 3 wide, which the readers' taller
# word boxes once made read as lost: 28; memos of captions around formatted values, one page:
# 11054; frames of six styles, a run of blanks beside CJK text, a rectangle under a row, a
# cross-tab and captioned summary lines, two pages: 34551). The draws that show the readers'
# open faults are named in OPEN.
READER_SAMPLE = [13, 8011, 28, 11054, 34551]

UNIT = 96 / 25.4  # report units per millimetre
OWN_CHECKS = ["once", "single", "area", "overlap", "inside", "objects", "text", "header",
              "totals", "count", "fields", "dmp", "crosstab", "order", "pictures", "shapes",
              "frames", "look", "cut", "strike"]
EXPORTS = ["pdf", "rtf", "odt", "ods", "xml", "html", "csv"]

PAPERS = [  # name, width, height (mm), paper code
    ("a4", 210, 297, 9), ("letter", 215.9, 279.4, 1), ("b5", 176, 250, 256),
    ("fanfold", 241.3, 279.4, 256), ("custom", None, None, 256)]
MARGINS = [(10, 10, 10, 10), (15, 10, 20, 15), (5, 5, 5, 5), (20, 20, 12, 8), (25, 15, 25, 25),
           (6.35, 6.35, 12.7, 12.7)]
FACES = ["宋体", "黑体", "Arial", "Courier New", "Times New Roman"]
LATIN_FACES = {"Arial", "Courier New", "Times New Roman"}
FRAME_STYLES = ["fsSolid", "fsDash", "fsDot", "fsDashDot", "fsDashDotDot", "fsDouble", "fsAltDot",
                "fsSquare"]
SHAPES = ["skRectangle", "skRoundRectangle", "skEllipse", "skTriangle", "skDiamond",
          "skDiagonal1", "skDiagonal2"]
GROUPS = ["甲组", "乙组", "丙组", "丁组", "戊组", "Alpha", "Beta"]
CJK_SENTENCES = er.FINDINGS + er.MEMOS + [
    "双侧颈动脉内中膜不厚，管腔内未见明显斑块", "胆囊大小形态正常，壁光滑，腔内未见异常回声",
    "子宫前位，大小正常，肌层回声均匀", "左心室舒张功能减低，射血分数正常"]
LATIN_WORDS = ("liver spleen kidney thyroid nodule echo Doppler follow review margin lesion "
               "vessel flow lumen wall normal size shape contour calibre pattern report ledger "
               "amount invoice memo attn finance office balance quarter").split()


NEWER = 2000
# The first draw whose title may hold a long text (drawn from a stream of its own).
TITLE_TEXT = 10600
# The first draw whose title may hold a text far longer than a page: tens of pages, each of its
# paragraphs with a marker, so that a text cut where its measured length ran out, or printed
# over by what follows it, is missed (drawn from a stream of its own).
LONG_TEXT = 11000
# The first draw whose group footer and summary may hold memos mixing captions and formatted
# values: currency, units, percent, dates, several values on one line.
CAPTIONS = 11000
# The first draw whose rows may hold a small shape under or over another object (a check box
# with a memo's X over it, a mark on a picture, a rule across a box), in ledger rows of dotted
# rules and hairlines down (drawn from a stream of its own).
COVERED = 11000
# The first draw whose summary may hold a strip of pictures in boxes of other aspects (each
# way of fitting one), shapes in coloured pens, filled, double, and memos framed in colour on
# some sides (drawn from a stream of its own).
INK_STRIP = 13000
# The first draw whose rows' amounts may take their colour and style from a script by their
# value, and whose summary may hold captions of CJK and Latin faces, sizes, styles and colours
# (drawn from a stream of its own).
LOOK = 13000
# What a script sets an amount to above its threshold: a colour (0xBBGGRR) and style bits.
LOOK_COLORS = [16711680, 32768, 8388736, 128, 8421376, 255]
LOOK_SCRIPTS = {  # language: the handler, of name, threshold, colour and style
    "PascalScript": "procedure {n}OnBeforePrint(Sender: TpgwComponent);\r\nbegin\r\n"
                    "  if <Main.\"amt\"> > {t} then\r\n  begin\r\n    {n}.Font.Color := {c};"
                    "\r\n    {n}.Font.Style := {s};\r\n  end\r\n  else\r\n  begin\r\n"
                    "    {n}.Font.Color := 0;\r\n    {n}.Font.Style := 0;\r\n  end;\r\nend;"
                    "\r\n\r\nbegin\r\n\r\nend.",
    "C++Script": "void {n}OnBeforePrint(TpgwComponent Sender)\r\n{{\r\n"
                 "  if (<Main.\"amt\"> > {t})\r\n  {{\r\n    {n}.Font.Color = {c};\r\n"
                 "    {n}.Font.Style = {s};\r\n  }}\r\n  else\r\n  {{\r\n"
                 "    {n}.Font.Color = 0;\r\n    {n}.Font.Style = 0;\r\n  }}\r\n}}\r\n\r\n"
                 "{{\r\n}}",
    "BasicScript": "Sub {n}OnBeforePrint(Sender)\r\n  If <Main.\"amt\"> > {t} Then\r\n"
                   "    {n}.Font.Color = {c}\r\n    {n}.Font.Style = {s}\r\n  Else\r\n"
                   "    {n}.Font.Color = 0\r\n    {n}.Font.Style = 0\r\n  End If\r\nEnd Sub",
    "JScript": "function {n}OnBeforePrint(Sender)\r\n{{\r\n  if (<Main.\"amt\"> > {t})\r\n"
               "  {{\r\n    {n}.Font.Color = {c};\r\n    {n}.Font.Style = {s};\r\n  }}\r\n"
               "  else\r\n  {{\r\n    {n}.Font.Color = 0;\r\n    {n}.Font.Style = 0;\r\n"
               "  }}\r\n}}",
}
STYLE_WORDS = {1: "fsBold", 2: "fsItalic", 3: "fsBold + fsItalic"}
# The first draw whose data may hold a run of blanks beside a CJK character (drawn from a stream
# of its own): a reader that collapses it sets the characters around it together.
CJK_BLANKS = 13000
# The first draw whose cross-tab in a band of its own may print down then across, may have
# months enough to need strips across the page, and may be followed by a summary and a column
# footer (drawn from a stream of its own).
CROSS_ORDER = 13000



# Memos mixing captions and formatted values, in the memo's display format of grouped amounts
# (er.GROUPED_FORMAT) or a value's own: a count, a mean in millimetres, a percentage, a date;
# several values with words between them on one line. The currency sign is the full-width one
# the legacy code page of the CSV holds (it has no "¥").
GROUP_LINE = ('[Main."grp"] 小计 Subtotal：[COUNT(MasterData1) #N%2.0f] 例 | '
              '费用 ￥[SUM(<Main."amt">,MasterData1)] | 自付 ￥[SUM(<Main."amt">,MasterData1)*0.3]')
SUMMARY_LINES = [
    '合计 Total：￥[SUM(<Main."amt">,MasterData1)] 元整',
    '转下页 Carried forward：￥[SUM(<Main."amt">,MasterData1)]',
    '平均厚度 Mean：[COUNT(MasterData1)*2.7+3.1 #N%2.1f] mm',
    '阳性率 Rate：[COUNT(MasterData1)*100/(COUNT(MasterData1)+3) #N%2.1f]%',
    '[COUNT(MasterData1)*100/(COUNT(MasterData1)+7) #N%2.1f]%',
    '报告日期 Date：[Date #Dyyyy-mm-dd] 止',
    '￥[SUM(<Main."amt">,MasterData1)]',
]


def shown_wide(text, amounts):
    """A captioned line's text with each value as wide as it can print: a sum as wide as the
    amounts' positive or negative total, counts and rates of three digits, today's date."""
    most = max(f"{sum(a for a in amounts if a > 0):,.2f}",
               f"{sum(a for a in amounts if a < 0):,.2f}", key=len)

    def value(m):
        expr = m.group(1)
        if expr == 'Main."grp"':
            return max(GROUPS, key=lambda g: er.text_width(g, 10))
        if expr.startswith("Date"):
            return "2026-12-17"
        if expr.startswith("SUM("):
            return most
        return "999.9"
    return re.sub(r"\[([^\]]*)\]", value, text)


def wrapped_lines(text, width, pt):
    """The lines a memo `width` units wide wraps `text` into, counted generously: words break
    at blanks and between CJK characters; a word mixing Latin and CJK punctuation holds
    together, and one wider than the memo is cut where it runs out."""
    lines, used = 1, 0.0
    for blank, word in re.findall(r"( *)([^ ]+)", text):
        parts = list(word) if all(ord(ch) > 0x2e80 for ch in word) else [word]
        for k, part in enumerate(parts):
            gap = er.text_width(blank, pt) if k == 0 and used else 0.0
            wide = er.text_width(part, pt)
            if used and used + gap + wide > width:
                lines, used, gap = lines + 1, 0.0, 0.0
            if wide <= width - used:
                used += gap + wide
                continue
            for ch in part:
                step = er.text_width(ch, pt)
                if used and used + step > width:
                    lines, used = lines + 1, 0.0
                used += step
    return lines


class Never:
    """The stream of the later features for the earlier draws: none is drawn."""

    def random(self):
        return 1.0


# ---- composing a report ------------------------------------------------------------------------

def latin_sentence(rnd):
    words = [rnd.choice(LATIN_WORDS) for _ in range(rnd.randint(5, 14))]
    return " ".join(words).capitalize() + "."


# The common characters every CJK face has (GB2312's first level), less those of the page
# footer's "第 N 页 共 M 页".
FIELD_TYPES = ["VARCHAR(40)", "NVARCHAR(40)", "CHAR(24)", "TEXT", "LONGTEXT", "MEMO", "CLOB",
               "NTEXT", "LONGVARCHAR", "STRING"]
CJK_POOL = [c for c in (bytes([hi, lo]).decode("gb2312") for hi in range(0xB0, 0xD8)
                        for lo in range(0xA1, 0xFF) if (hi, lo) < (0xD7, 0xFA))
            if c not in "第页共"]
SYLLABLES = [c + v for c in "bdfgklmnprstvz" for v in "aeiou"] + ["th", "ch", "sh", "rn"]


class Words:
    """Makes the data's text unique: each CJK character and Latin word of a drawn sentence is
    replaced by one of its own (the punctuation, blanks and digits kept), so that every line
    of ours is on one place of one page and a line a reader drops or cuts is missed. Its own
    random stream leaves the draws of the report's shape as they were."""

    def __init__(self, draw, blanks=False):
        self.rnd = random.Random(f"words-{draw}")
        self.used = set()
        # With blanks, some sentences hold a run of blanks between two words: (word, word,
        # blanks); from CJK_BLANKS on, some a run beside a CJK character: (the characters
        # before it, after it, blanks).
        self.blanks, self.runs, self.cjk_runs = blanks, [], []
        self.cjk = random.Random(f"cjkblanks-{draw}") if blanks and draw >= CJK_BLANKS else None

    def word(self, length):
        for tries in range(1000):
            w = ""
            # A length whose words are used up grows.
            while len(w) < max(2, length) + tries // 20:
                w += self.rnd.choice(SYLLABLES)
            if w not in self.used:
                self.used.add(w)
                return w
        raise RuntimeError("no unique word left")

    def __call__(self, text):
        def latin(m):
            w = self.word(len(m.group(0)))
            return w.capitalize() if m.group(0)[0].isupper() else w
        text = re.sub(r"[A-Za-z]+", latin, text)
        text = "".join(self.rnd.choice(CJK_POOL) if "\u4e00" <= c <= "\u9fff" else c
                       for c in text)
        pairs = list(re.finditer(r"([A-Za-z]+) ([A-Za-z]+)", text))
        if self.blanks and pairs and self.rnd.random() < 0.2:
            m = self.rnd.choice(pairs)
            n = self.rnd.randint(4, 9)
            self.runs.append((m.group(1), m.group(2), n))
            text = text[:m.start()] + m.group(1) + " " * n + m.group(2) + text[m.end():]
        return self.cjk_run(text) if self.cjk else text

    def cjk_run(self, text):
        """Text with a run of blanks after a CJK character followed by a CJK or Latin one, or
        before a CJK one after a Latin one, three characters on each side of it recorded."""
        at = [m.start() + 1 for m in re.finditer(
            r"(?<=\S\S)(?:[\u4e00-\u9fff](?=[\u4e00-\u9fffA-Za-z])|[A-Za-z](?=[\u4e00-\u9fff]))"
            r"(?=\S\S\S)", text)]
        if not at or self.cjk.random() >= 0.25:
            return text
        k = self.cjk.choice(at)
        n = self.cjk.randint(3, 8)
        self.cjk_runs.append((text[k - 3:k], text[k:k + 3], n))
        return text[:k] + " " * n + text[k:]


def prose(rnd, kind, paragraphs, words=None):
    """Numbered paragraphs of CJK, Latin or mixed sentences (made unique by words)."""
    out = []
    for p in range(paragraphs):
        sentences = []
        for _ in range(rnd.randint(1, 4)):
            lang = kind if kind != "mixed" else rnd.choice(["cjk", "latin"])
            sentences.append(rnd.choice(CJK_SENTENCES) + "。" if lang == "cjk"
                             else latin_sentence(rnd))
        out.append(f"{p + 1:02d} " + " ".join(map(words or str, sentences)))
    return "\r\n".join(out)


def frame(rnd, typ=None):
    style = rnd.choice(FRAME_STYLES)
    width = rnd.choice([0.5, 1, 1, 2, 3])
    return (f' Frame.Typ="{typ if typ is not None else rnd.choice([15, 15, 8, 4, 3, 12])}"'
            f' Frame.Style="{style}" Frame.Width="{width}"')


def text_memo(name, left, top, width, height, face, pt, text, extra="", bold=False, align=None,
              color=0):
    out = er.memo(name, left, top, width, height, face, pt, bold, text, align, extra)
    out = out.replace('Font.Color="0"', f'Font.Color="{color}"', 1)
    return out.replace('Font.Charset="134"', 'Font.Charset="1"') if face in LATIN_FACES else out


class Report:
    """One drawn report: its template, data and what the checks need to know of it."""

    def __init__(self, draw):
        self.draw = draw
        self.rnd = random.Random(draw)
        # The features added since the draws of KEPT were made draw from a stream of their own,
        # and only from draw NEWER on: the draws below keep the shape their faults were found
        # in.
        self.words = Words(draw, blanks=draw >= NEWER)
        self.more = random.Random(f"more-{draw}") if draw >= NEWER else Never()
        self.title_text = (random.Random(f"title-{draw}") if draw >= TITLE_TEXT else Never())
        self.long_text = random.Random(f"long-{draw}") if draw >= LONG_TEXT else Never()
        self.captions = random.Random(f"captions-{draw}") if draw >= CAPTIONS else Never()
        self.covered = random.Random(f"covered-{draw}") if draw >= COVERED else Never()
        self.ink = random.Random(f"ink-{draw}") if draw >= INK_STRIP else Never()
        self.look = random.Random(f"look-{draw}") if draw >= LOOK else Never()
        # Apart from the look's stream, so that its draws keep every other choice they made.
        self.struck = random.Random(f"strike-{draw}") if draw >= LOOK else Never()
        self.script = None  # (language, text) of the report's script
        self.cross_order = random.Random(f"crossorder-{draw}") if draw >= CROSS_ORDER else None
        self.cross_summary = self.column_footer = False
        self.name = f"draw-{draw}"
        self.features = []
        self.markers = {}  # marker: times it must print
        self.footer_count = False
        self.subreport_widths = {}  # page name: the width of the subreport printing it
        # The rows of the linked data sets, which print as far as their masters do: the
        # subdetails' (marker, detail), the details' (marker, id, master), the side-by-side
        # subreports' (marker, master); whether a master or detail prints without details.
        self.subdetail_rows, self.detail_rows, self.side_rows = None, None, []
        self.empty_ok = {"MasterData1": False, "DetailData1": False}
        # What the header and totals checks hold the pages to.
        self.page_header = None  # "all", "not first" or None
        self.overlay = self.grouped = self.has_summary = self.detail_footer = False
        self.detail_amounts = []  # (marker, detail id, master id, amount)
        self.cross_values = None  # every value a cross-tab prints, in cents
        # Each cross-tab's table by the year it names: (row, column) -> cents or None.
        self.cross_tables, self.summary_cross = {}, None
        self.dmp = self.reset_pages = self.fixed_memo = False
        self.fields, self.one_chars = [], {}
        self.look_scripts = {}  # memo name: (threshold, colour, style) its script sets above

    def describe(self):
        return ", ".join(self.features)

    # -- the template

    def compose(self, folder):
        rnd = self.rnd
        paper, w_mm, h_mm, code = rnd.choice(PAPERS)
        if paper == "custom":
            w_mm, h_mm = rnd.randint(120, 320), rnd.randint(110, 330)
        landscape = rnd.random() < 0.3
        if landscape:
            w_mm, h_mm = h_mm, w_mm
        margins = rnd.choice(MARGINS)
        self.paper = (paper, w_mm, h_mm, landscape, code, margins)
        self.page_w = (w_mm - margins[0] - margins[1]) * UNIT
        self.page_h = (h_mm - margins[2] - margins[3]) * UNIT
        self.features.append(f"{paper}{' landscape' if landscape else ''} "
                             f"{w_mm:g}x{h_mm:g}")
        self.dmp = self.more.random() < 0.1
        if self.dmp:
            return self.compose_dmp(folder)
        self.face = rnd.choice(FACES)
        self.pt = rnd.choice([8, 9, 10, 11, 12])
        self.columns = 2 if rnd.random() < 0.15 and self.page_w > 500 else 1
        self.band_w = self.page_w / self.columns - (8 if self.columns > 1 else 0)
        if self.columns > 1:
            self.features.append("2 page columns")

        rows = rnd.choice([0, rnd.randint(1, 5), rnd.randint(6, 30), rnd.randint(40, 160)])
        self.features.append(f"{rows} rows")
        self.tables = []
        self.queries = []  # (component, user name, master component or None, sql)
        self.pages = []  # the subreports' pages: (name, bands)
        bands = []
        top = [0]

        def band(xml_open, height, body, close):
            t = top[0]
            top[0] += height + 20
            return f"{xml_open} Top=\"{t}\" Height=\"{height:.2f}\">" + body + close

        groups = rnd.sample(GROUPS, rnd.randint(1, 4))
        main_rows = []
        memo_kind = rnd.choice(["short", "short", "long", "very long"])
        lang = rnd.choice(["cjk", "latin", "mixed"])
        for i in range(rows):
            mark = f"R{i + 1:04d}"
            paragraphs = {"short": rnd.randint(1, 2), "long": rnd.randint(3, 8),
                          "very long": rnd.randint(12, 40)}[memo_kind]
            text = prose(rnd, lang, paragraphs, self.words) if rnd.random() < 0.8 else ""
            main_rows.append((i + 1, mark, rnd.choice(groups), text,
                              round(rnd.uniform(-500, 5000), 2)))
        main_rows.sort(key=lambda r: (r[2], r[0]))
        self.main_rows = main_rows
        # Memos bound to fields of the text types by DataField, and a fixed memo whose text
        # wraps past its height.
        more = self.more
        self.fields = (more.sample(FIELD_TYPES, more.randint(2, 4))
                       if rows and more.random() < 0.3 else [])
        self.fixed_memo = rows > 0 and more.random() < 0.25
        self.field_values = {}  # marker: [value of each field]
        extra = {}
        for mid, mark, *_ in main_rows:
            values = [self.words("字" * more.randint(2, 5)) for _ in self.fields]
            self.field_values[mark] = values
            extra[mid] = tuple(values) + ((prose(more, "cjk", 3, self.words),)
                                          if self.fixed_memo else ())
        columns = "".join(f", f{k} {t}" for k, t in enumerate(self.fields))
        columns += ", note TEXT" if self.fixed_memo else ""
        if self.fields:
            self.features.append("fields " + " ".join(self.fields))
        if self.fixed_memo:
            self.features.append("fixed memo")
        self.tables.append(("create table main (mid INTEGER, mark VARCHAR(8), grp VARCHAR(8), "
                            f"memo TEXT, amt FLOAT{columns})",
                            [r + extra[r[0]] for r in main_rows]))
        self.queries.append(("MainQuery", "Main", None, "select * from main order by grp, mid"))
        self.features.append(f"{memo_kind} {lang} memos")

        # Page header and footer, title, overlay, column header and footer.
        if rnd.random() < 0.8:
            h = er.px(self.pt) + 10
            body = text_memo("HeaderMemo", 0, 2, min(300, self.page_w), h - 4, self.face, self.pt,
                             "随机报表 页眉", frame(rnd, 8))
            if rnd.random() < 0.3:
                body += self.picture("HeaderPicture", self.page_w - h, 0, h - 2, h - 2)
                h = max(h, h)
            if rows and self.page_w > 400 and self.more.random() < 0.35:
                # The record a page begins with, a data field in a header of two passes.
                body += text_memo("HeaderMark", 310, 2, 60, h - 4, "Arial", self.pt,
                                  '[Main."mark"]')
                self.features.append("record in page header")
            not_first = rnd.random() < 0.15
            self.page_header = "not first" if not_first else "all"
            bands.append(band(f'<TpgwPageHeader Name="PageHeader1" Left="0" Width="{self.page_w:.2f}"'
                              + (' PrintOnFirstPage="False"' if not_first else ""),
                              h, body, "</TpgwPageHeader>"))
            self.features.append("page header")
        if rnd.random() < 0.8:
            self.footer_count = True
            fw = min(260, self.page_w)
            body = text_memo("PageOfMemo", self.page_w - fw, 2, fw, 18, "宋体", 9,
                             "第 [Page#] 页 共 [TotalPages#] 页", "", align="haRight")
            bands.append(band(f'<TpgwPageFooter Name="PageFooter1" Left="0" Width="{self.page_w:.2f}"',
                              22, body, "</TpgwPageFooter>"))
            self.features.append("page footer")
        if rnd.random() < 0.7:
            bands.append(self.title(band))
        if rnd.random() < 0.4:
            angle = rnd.choice([30, 45, 90, 180, 270, 330, 15])
            size = rnd.choice([28, 36, 48])
            ow = min(self.page_w, 500)
            oh = min(self.page_h, 300)
            body = text_memo("Watermark", (self.page_w - ow) / 2, 0, ow, oh, "黑体", size,
                             "样本 DRAFT", f' Rotation="{angle}" HAlign="haCenter" VAlign="vaCenter"',
                             color=12632256)
            bands.append(band(f'<TpgwOverlay Name="Overlay1" Left="0" Width="{self.page_w:.2f}"' +
                              (' PrintOnTop="True"' if rnd.random() < 0.5 else ""),
                              oh, body, "</TpgwOverlay>"))
            self.overlay = True
            self.features.append(f"overlay turned {angle}°")
        if rnd.random() < 0.3 or self.columns > 1:
            body = text_memo("ColumnCaption", 0, 0, self.band_w, er.px(self.pt) + 6, self.face,
                             self.pt, "栏头 记录号 内容", frame(rnd, 8), bold=True)
            bands.append(band(f'<TpgwColumnHeader Name="ColumnHeader1" Left="0" Width="{self.band_w:.2f}"',
                              er.px(self.pt) + 8, body, "</TpgwColumnHeader>"))
            if rnd.random() < 0.5:
                body = text_memo("ColumnFootMemo", 0, 0, self.band_w, 16, self.face, 8, "栏尾")
                bands.append(band(f'<TpgwColumnFooter Name="ColumnFooter1" Left="0" Width="{self.band_w:.2f}"',
                                  18, body, "</TpgwColumnFooter>"))
                self.column_footer = True
            self.features.append("column header")

        # Groups over the master rows.
        grouped = self.grouped = rnd.random() < 0.5
        # Each group on pages of its own, numbered from 1.
        self.reset_pages = grouped and self.more.random() < 0.3
        if grouped:
            kept = rnd.random() < 0.5
            h = er.px(self.pt + 1) + 8
            body = text_memo("GroupMemo", 0, 0, self.band_w, h, self.face, self.pt + 1,
                             '分组：[Main."grp"]', ' Color="14737632" VAlign="vaCenter"' +
                             frame(rnd), bold=True)
            bands.append(band(f'<TpgwGroupHeader Name="GroupHeader1" Left="0" Width="{self.band_w:.2f}" '
                              'Condition="Main.&#34;grp&#34;"' +
                              (' KeepTogether="True"' if kept else "") +
                              (' ReprintOnNewPage="True"' if rnd.random() < 0.5 else "") +
                              (' StartNewPage="True" ResetPageNumbers="True"'
                               if self.reset_pages else ""),
                              h, body, "</TpgwGroupHeader>"))
            self.features.append("kept groups" if kept else "split groups")
            if self.reset_pages:
                self.features.append("groups numbered apart")

        look_captions = self.look.random() < 0.5
        bands.append(self.master(band, rows))

        if grouped:
            h = er.px(self.pt) + 8
            body = (text_memo("GroupSumCaption", 0, 2, 80, h - 4, self.face, self.pt, "小计") +
                    text_memo("GroupSum", self.band_w - 120, 2, 120, h - 4, self.face, self.pt,
                              '[SUM(<Main."amt">,MasterData1)]', er.MONEY_FORMAT,
                              align="haRight"))
            if self.captions.random() < 0.6:
                lines = self.captioned_lines([GROUP_LINE], self.band_w)
                body += text_memo("GroupCaptioned", 0, h, self.band_w, lines, self.face, self.pt,
                                  GROUP_LINE, er.GROUPED_FORMAT + (
                                      frame(self.captions) if self.captions.random() < 0.3
                                      else ""))
                h += lines + 4
                self.features.append("captioned group line")
            bands.append(band(f'<TpgwGroupFooter Name="GroupFooter1" Left="0" Width="{self.band_w:.2f}"',
                              h, body, "</TpgwGroupFooter>"))
        if rnd.random() < 0.2:
            bands += self.cross(band)
        if rnd.random() < 0.6 or look_captions or self.cross_summary:
            self.has_summary = True
            bands.append(self.summary(band, look_captions))

        if self.reset_pages:
            # The numbers a group's run of pages restarts are the logical ones.
            bands = [b.replace("第 [Page#] 页 共 [TotalPages#] 页", "第 [Page] 页 共 [TotalPages] 页")
                     for b in bands]
        self.expect_rows()
        self.template = self.write(folder, bands)
        self.db = er.write_db(folder, *self.tables)
        return self.template

    def compose_dmp(self, folder):
        """A dot-matrix report: character cells of Courier, a one-character memo in each row
        (a character of its own), exported to .prn and .txt beside the rest."""
        more = self.more
        cx, cy = 9.6, 17
        self.features.append("dot-matrix")
        self.face, self.pt, self.columns, self.band_w = "Courier New", 12, 1, self.page_w
        cells = int(self.page_w // cx)
        rows = more.choice([0, more.randint(1, 5), more.randint(6, 30), more.randint(40, 120)])
        self.features.append(f"{rows} rows")
        groups = more.sample(GROUPS, more.randint(1, 3))
        # A character of its own, and a half-width sign no text of the data holds, each in a
        # memo of its own.
        ones = [(c, "#@%&*+=~$"[i % 9]) for i, c in enumerate(more.sample(CJK_POOL, rows))]
        self.main_rows, table = [], []
        for i in range(rows):
            text = prose(more, more.choice(["cjk", "latin", "mixed"]), more.randint(1, 2),
                         self.words) if more.random() < 0.85 else ""
            row = (i + 1, f"R{i + 1:04d}", more.choice(groups), text,
                   round(more.uniform(-500, 5000), 2))
            self.main_rows.append(row)
            table.append(row + ones[i])
        self.main_rows.sort(key=lambda r: (r[2], r[0]))
        self.one_chars = {row[1]: row[5] + row[6] for row in table}
        self.tables = [("create table main (mid INTEGER, mark VARCHAR(8), grp VARCHAR(8), "
                        "memo TEXT, amt FLOAT, one VARCHAR(2), sign VARCHAR(1))", table)]
        self.queries = [("MainQuery", "Main", None, "select * from main order by grp, mid")]
        self.pages = []
        self.page_header = "all"
        self.footer_count = self.has_summary = True

        def dm(name, col, row, width, height, text, extra=""):
            return (f'<TpgwDMPMemoView Name="{name}" Left="{col * cx:.2f}" Top="{row * cy}" '
                    f'Width="{width * cx:.2f}" Height="{height * cy}"{extra} '
                    f'Text="{er.q(text)}"/>')

        w = f"{cells * cx:.2f}"
        amt = min(12, cells // 4)
        text_w = max(4, cells - 10 - amt - 1)
        bands = [
            f'<TpgwPageHeader Name="PageHeader1" Left="0" Top="0" Width="{w}" Height="{cy}">' +
            dm("HeaderMemo", 0, 0, min(cells, 16), 1, "点阵报表 页眉") + "</TpgwPageHeader>",
            f'<TpgwReportTitle Name="ReportTitle1" Left="0" Top="40" Width="{w}" '
            f'Height="{2 * cy}">' + dm("TitleMemo", 0, 0, min(cells, 20), 2, "随机点阵报表") +
            "</TpgwReportTitle>",
            f'<TpgwMasterData Name="MasterData1" Left="0" Top="100" Width="{w}" Height="{cy}" '
            'DataSetName="Main" Stretched="True">' +
            dm("MarkMemo", 0, 0, 6, 1, '[Main."mark"]') +
            dm("OneMemo", 6, 0, 2, 1, '[Main."one"]') +
            dm("SignMemo", 8, 0, 1, 1, '[Main."sign"]') +
            dm("TextMemo", 10, 0, text_w, 1, '[Main."memo"]', ' StretchMode="smActualHeight"') +
            dm("AmtMemo", cells - amt, 0, amt, 1, '[Main."amt"]',
               er.MONEY_FORMAT + ' HAlign="haRight"') + "</TpgwMasterData>",
            f'<TpgwReportSummary Name="ReportSummary1" Left="0" Top="160" Width="{w}" '
            f'Height="{cy}">' + dm("TotalCaption", 0, 0, 6, 1, "总计") +
            dm("TotalMemo", cells - 16, 0, 16, 1, '[SUM(<Main."amt">,MasterData1)]',
               er.MONEY_FORMAT + ' HAlign="haRight"') + "</TpgwReportSummary>",
            f'<TpgwPageFooter Name="PageFooter1" Left="0" Top="220" Width="{w}" Height="{cy}">' +
            dm("PageOfMemo", max(0, cells - 24), 0, min(cells, 24), 1,
               "第 [Page#] 页 共 [TotalPages#] 页", ' HAlign="haRight"') + "</TpgwPageFooter>"]
        self.expect_rows()
        template = self.write(folder, bands)
        doc = open(template, encoding="utf-8").read()
        doc = doc.replace('DotMatrixReport="False"', 'DotMatrixReport="True"', 1)
        doc = doc.replace('<TpgwReportPage Name="Page1" ', '<TpgwDMPPage Name="Page1" ', 1)
        doc = doc.replace("</TpgwReportPage>\n</TpgwReport>", "</TpgwDMPPage>\n</TpgwReport>")
        with open(template, "w", encoding="utf-8") as f:
            f.write(doc)
        self.template = template
        self.db = er.write_db(folder, *self.tables)
        return template

    def expect_rows(self):
        """The markers that print: a record whose data band has a detail band prints when one
        of its details prints, or when the band prints without them."""
        detail = None
        if self.detail_rows is not None:
            detail = {}
            with_subs = {d for _, d in self.subdetail_rows or []}
            for mark, did, mid in self.detail_rows:
                if (self.subdetail_rows is None or did in with_subs or
                        self.empty_ok["DetailData1"]):
                    detail[did] = (mark, mid)
            for mark, did in self.subdetail_rows or []:
                if did in detail:
                    self.markers[mark] = 1
        shown = set()
        for mid, mark, *_ in self.main_rows:
            if (detail is None or self.empty_ok["MasterData1"] or
                    any(m == mid for _, m in detail.values())):
                shown.add(mid)
                self.markers[mark] = 1
        for mark, mid in (detail or {}).values():
            if mid in shown:
                self.markers[mark] = 1
        for mark, mid in self.side_rows:
            if mid in shown:
                self.markers[mark] = 1

    def picture(self, name, left, top, width, height):
        return (f'<TpgwPictureView Name="{name}" Left="{left:.2f}" Top="{top:.2f}" '
                f'Width="{width:.2f}" Height="{height:.2f}" Center="True" HightQuality="False" '
                f'PropData="{er.pictures()["Logo"]}"/>')

    def title(self, band):
        rnd = self.rnd
        h = 40
        body = text_memo("TitleMemo", 0, 4, self.band_w, 30, self.face, 16, "随机组合报表",
                         frame(rnd), bold=True, align="haCenter")
        if rnd.random() < 0.3:
            body += (f'<TpgwShapeView Name="TitleShape" Left="0" Top="{h}" '
                     f'Width="{self.band_w:.2f}" Height="60" Shape="{rnd.choice(SHAPES)}"' +
                     frame(rnd) + "/>")
            h += 64
            self.features.append("large shape")
        # A text that runs the title past its first page column, or past its page, above the
        # page header printed after it on the first page; most often in page columns.
        g = self.title_text
        far = self.long_text.random() < 0.3
        stretched = far or g.random() < (0.6 if self.columns > 1 else 0.15)
        if stretched:
            paragraphs = (self.long_text.randint(300, 700) if far else
                          g.choice([g.randint(2, 4), g.randint(15, 40), g.randint(40, 90)]))
            lang = g.choice(["cjk", "latin", "mixed"])
            lines = []
            for i in range(paragraphs):
                mark = f"T{5001 + i}"
                self.markers[mark] = 1
                lines.append(mark + prose(g, lang, 1, self.words)[2:])
            body += text_memo("TitleText", 0, h, self.band_w, er.px(self.pt) + 4, self.face,
                              self.pt, "\r\n".join(lines),
                              ' StretchMode="smActualHeight"' +
                              (frame(g) if g.random() < 0.5 else "")
                              ).replace("\r\n", "&#13;&#10;")
            h += er.px(self.pt) + 8
            self.features.append(f"title of {paragraphs} paragraphs")
        # Page columns with a title's subreport are drawn more often than the old draws did.
        old = rnd.random() < 0.25
        if old or (self.columns > 1 and self.more.random() < 0.6):
            g = rnd if old else self.more
            notes = [(i + 1, f"T{i + 1:04d}", prose(g, "cjk", 1, self.words)) for i in
                     range(g.choice([1, 3, 12]))]
            for _, mark, _ in notes:
                self.markers[mark] = 1
            self.tables.append(("create table notes (nid INTEGER, mark VARCHAR(8), txt TEXT)",
                                notes))
            self.queries.append(("NotesQuery", "Notes", None, "select * from notes order by nid"))
            sub_w = self.band_w * 0.6
            body += (f'<TpgwSubreport Name="TitleSub" Left="0" Top="{h}" Width="{sub_w:.2f}" '
                     'Height="30" Page="NotesPage"/>')
            self.subreport_widths["NotesPage"] = sub_w
            self.pages.append(("NotesPage", self.list_page("NotesBand", "Notes", sub_w, g)))
            h += 34
            self.features.append("subreport in title")
        return band(f'<TpgwReportTitle Name="ReportTitle1" Left="0" Width="{self.band_w:.2f}"' +
                    (' Stretched="True" AllowSplit="True"' if stretched else ""), h,
                    body, "</TpgwReportTitle>")

    def list_page(self, band_name, alias, width, rnd=None):
        """A subreport page's master band over ALIAS: a marker and a wrapped text."""
        rnd = rnd or self.rnd
        h = er.px(9) + 6
        mark_w = 60
        return (f'<TpgwMasterData Name="{band_name}" Left="0" Top="0" Width="{width:.2f}" '
                f'Height="{h}" DataSetName="{alias}" Stretched="True">' +
                text_memo(f"{band_name}Mark", 0, 0, mark_w, h, "Arial", 9, f'[{alias}."mark"]') +
                text_memo(f"{band_name}Text", mark_w + 2, 0, width - mark_w - 2, h, self.face, 9,
                          f'[{alias}."txt"]', ' StretchMode="smActualHeight"' +
                          (frame(rnd) if rnd.random() < 0.5 else "")) +
                "</TpgwMasterData>")

    def master(self, band, rows):
        rnd = self.rnd
        bw = self.band_w
        row_h = er.px(self.pt) + 6
        mark_w = min(70, bw / 4)
        amt_w = min(90, bw / 4)
        face = self.face
        body = text_memo("MarkMemo", 0, 0, mark_w, row_h, "Arial", self.pt, '[Main."mark"]')
        body += text_memo("AmtMemo", bw - amt_w, 0, amt_w, row_h, face, self.pt, '[Main."amt"]',
                          er.MONEY_FORMAT + ' Highlight.Active="True" Highlight.Font.Color="255" '
                          'Highlight.Condition="Value &#60; 0"' + self.look_script("AmtMemo"),
                          align="haRight")
        left = mark_w + 2
        right = bw - amt_w - 2
        if rnd.random() < 0.4:  # a check box: a small shape or a framed memo
            box = rnd.choice([10, 12, 14])
            if rnd.random() < 0.5:
                body += (f'<TpgwShapeView Name="CheckBox" Left="{right - box:.2f}" Top="2" '
                         f'Width="{box}" Height="{box}" Shape="skRectangle"' + frame(rnd) + "/>")
            else:
                body += text_memo("CheckMemo", right - box, 2, box, box, "Arial", 6, "",
                                  frame(rnd, 15))
            right -= box + 4
            self.features.append("check boxes")
        cov = self.covered
        if cov.random() < 0.6 and right - left > 80:
            body += self.covered_shape(right, row_h, bw)
            right -= 22
        turned = rnd.random() < 0.25
        tall = row_h
        if turned and right - left > 80:
            angle = rnd.choice([90, 180, 270, 30, 60])
            tw, th = (row_h + 4, 60) if angle in (90, 270) else (60, row_h + 4)
            if angle not in (90, 180, 270):
                tw = th = 40
            body += text_memo("TurnedMemo", right - tw, 0, tw, th, face, 8, '[Main."grp"]',
                              f' Rotation="{angle}"' + frame(rnd))
            right -= tw + 4
            tall = max(tall, th)
            self.features.append(f"memo turned {angle}°")
        stretch = " StretchMode=\"smActualHeight\""
        body += text_memo("TextMemo", left, 0, max(20, right - left), row_h, face, self.pt,
                          '[Main."memo"]', stretch + (frame(rnd) if rnd.random() < 0.5 else ""),
                          color=255 if rnd.random() < 0.1 else 0)
        height = tall
        side = rnd.random() < 0.25 and rows > 0
        if side:
            sub_w = (bw - 10) / 2
            for k, (page, alias, prefix) in enumerate((("LeftPage", "Lefts", "L"),
                                                       ("RightPage", "Rights", "K"))):
                table = alias.lower()
                items = []
                for mid in range(1, rows + 1):
                    for _ in range(rnd.choice([0, 1, 2, 3, 8])):
                        items.append((len(items) + 1, mid, f"{prefix}{len(items) + 1:04d}",
                                      prose(rnd, "mixed", 1, self.words)))
                self.side_rows += [(it[2], it[1]) for it in items]
                self.tables.append((f"create table {table} (id INTEGER, mid INTEGER, "
                                    "mark VARCHAR(8), txt TEXT)", items))
                self.queries.append((f"{alias}Query", alias, "MainQuery",
                                     f"select * from {table} where mid = :mid order by id"))
                body += (f'<TpgwSubreport Name="{alias}Sub" Left="{k * (sub_w + 10):.2f}" '
                         f'Top="{height + 2}" Width="{sub_w:.2f}" Height="20" Page="{page}"/>')
                self.subreport_widths[page] = sub_w
                self.pages.append((page, self.list_page(f"{alias}Band", alias, sub_w)))
            height += 24
            self.features.append("subreports side by side")
            if rnd.random() < 0.5:  # a line of the band under its subreports
                body += text_memo("UnderMemo", 0, height, bw, 16, face, 8, "—— 附表止 ——",
                                  frame(rnd, 4), align="haCenter")
                height += 18
        if self.fields:
            fw = bw / len(self.fields)
            for k in range(len(self.fields)):
                body += er.memo(f"Field{k}", k * fw, height, fw - 2, er.px(8) + 4, self.face, 8,
                                False, "", extra=f' DataSetName="Main" DataField="f{k}"')
            height += er.px(8) + 6
        if self.fixed_memo:
            body += text_memo("FixedMemo", 0, height, bw, er.px(self.pt) * 2 + 4, face,
                              self.pt, '[Main."note"]', frame(self.more, 15))
            height += er.px(self.pt) * 2 + 6
        split = rnd.random() < 0.6 or "very long" in self.describe()
        attrs = (f'<TpgwMasterData Name="MasterData1" Left="0" Width="{bw:.2f}" '
                 'DataSetName="Main" Stretched="True"' + (' AllowSplit="True"' if split else ""))
        if split:
            self.features.append("split rows")
        out = [band(attrs, height, body, "</TpgwMasterData>")]
        if rnd.random() < 0.3:
            out[0] = out[0].replace(' DataSetName="Main"', ' DataSetName="Main" Child="Child1"', 1)
            out.append(band(f'<TpgwChild Name="Child1" Left="0" Width="{bw:.2f}"', 16,
                            text_memo("ChildMemo", mark_w + 2, 0, bw - mark_w - 2, 16, face, 8,
                                      '附注：[Main."grp"]'), "</TpgwChild>"))
            self.features.append("child band")
        if rnd.random() < 0.4 and rows:
            out += self.detail(band, rows)
            if rnd.random() < 0.5:
                self.empty_ok["MasterData1"] = True
                out[0] = out[0].replace(' DataSetName="Main"',
                                        ' DataSetName="Main" PrintIfDetailEmpty="True"', 1)
        return "\n".join(out)

    def look_script(self, name):
        """The event a memo's script sets its look by its value with, or nothing."""
        g = self.look
        if g.random() >= 0.5:
            return ""
        language = g.choice(sorted(LOOK_SCRIPTS))
        threshold, color = g.choice([0, 500, 1000, 2500, 4000]), g.choice(LOOK_COLORS + [0])
        style = g.choice([1, 1, 2, 3, 0]) if color else g.choice([1, 3])
        self.script = (language, LOOK_SCRIPTS[language].format(
            n=name, t=threshold, c=color, s=STYLE_WORDS.get(style, "0")))
        self.look_scripts[name] = (threshold, color, style)
        self.features.append(f"{language} look of {name} above {threshold}")
        return f' OnBeforePrint="{name}OnBeforePrint"'

    def covered_shape(self, right, row_h, bw):
        """A small shape at the row's right end with a memo's X, a picture or a line over or
        under it; the row ruled below in dots, hairlines down at its ends."""
        cov = self.covered
        side = cov.choice([8, 10, 12, 12, 14])
        kind = cov.choice(["skRectangle", "skRectangle", "skEllipse", "skRoundRectangle"])
        fill = cov.choice(["", "", ' Color="255"', ' Color="65535"'])
        left, top = right - side - 4, max(0.0, (row_h - side) / 2)
        shape = (f'<TpgwShapeView Name="CoveredBox" Left="{left:.2f}" Top="{top:.2f}" '
                 f'Width="{side}" Height="{side}" Shape="{kind}"{fill} Frame.Typ="15" '
                 f'Frame.Width="{cov.choice([0.5, 1, 1, 2])}"/>')
        cover = cov.choice(["box", "box", "row", "larger", "picture", "line"])
        if cover == "picture":
            over = self.picture("CoveredPicture", left + side / 2 - 3, top + side / 2 - 3, 6, 6)
        elif cover == "line":
            over = (f'<TpgwLineView Name="CoveredLine" Left="{left - 3:.2f}" '
                    f'Top="{top + side / 2:.2f}" Width="{side + 6}" Height="0"/>')
        else:
            grow = 2 if cover == "larger" else 0
            mt, mh = (0, row_h) if cover == "row" else (top - grow, side + 2 * grow)
            over = text_memo("CoveredMark", left - grow, mt, side + 2 * grow, mh, "Arial",
                             6 if side < 12 else 8, "X", ' VAlign="vaCenter"',
                             align="haCenter")
        ruled = cov.random() < 0.6
        rules = ""
        if ruled:
            rules = text_memo("LedgerRule", 0, 0, bw, row_h, "Arial", 8, "",
                              ' Frame.Typ="8" Frame.Style="fsDot"')
            rules += "".join(f'<TpgwLineView Name="LedgerLine{k}" Left="{x:.2f}" Top="0" '
                             f'Width="0" Height="{row_h}" Frame.Width="0.5"/>'
                             for k, x in enumerate((0, bw)))
        under = cov.random() < 0.3
        self.features.append(f"{kind[2:].lower()} {side} under {cover}" if not under else
                             f"{cover} under {kind[2:].lower()} {side}")
        return rules + (over + shape if under else shape + over)

    def detail(self, band, rows):
        rnd = self.rnd
        bw = self.band_w
        row_h = er.px(9) + 6
        items, subs = [], []
        for mid in range(1, rows + 1):
            for _ in range(rnd.choice([0, 1, 2, 4, 10])):
                did = len(items) + 1
                items.append((did, mid, f"D{did:05d}", self.words(rnd.choice(CJK_SENTENCES)),
                              round(rnd.uniform(1, 900), 2)))
        self.detail_rows = [(m[2], m[0], m[1]) for m in items]
        self.detail_amounts = [(m[2], m[0], m[1], m[4]) for m in items]
        self.tables.append(("create table det (did INTEGER, mid INTEGER, mark VARCHAR(8), "
                            "txt TEXT, amt FLOAT)", items))
        self.queries.append(("DetQuery", "Det", "MainQuery",
                             "select * from det where mid = :mid order by did"))
        out = []
        if rnd.random() < 0.5:
            out.append(band(f'<TpgwHeader Name="DetailHeader" Left="20" Width="{bw - 20:.2f}"', 18,
                            text_memo("DetailCaption", 0, 0, bw - 20, 18, self.face, 9,
                                      "明细 记录 说明 金额", frame(rnd, 8), bold=True),
                            "</TpgwHeader>"))
        footer = self.detail_footer = rnd.random() < 0.5
        self.empty_ok["DetailData1"] = rnd.random() < 0.5
        out.append(band(f'<TpgwDetailData Name="DetailData1" Left="20" Width="{bw - 20:.2f}" '
                        'DataSetName="Det" Stretched="True"' +
                        (' PrintIfDetailEmpty="True"' if self.empty_ok["DetailData1"] else ""),
                        row_h,
                text_memo("DetMark", 0, 0, 70, row_h, "Arial", 9, '[Det."mark"]') +
                text_memo("DetText", 72, 0, bw - 20 - 72 - 92, row_h, self.face, 9, '[Det."txt"]',
                          ' StretchMode="smActualHeight"') +
                text_memo("DetAmt", bw - 20 - 90, 0, 90, row_h, self.face, 9, '[Det."amt"]',
                          er.MONEY_FORMAT, align="haRight"), "</TpgwDetailData>"))
        self.features.append("detail")
        if rnd.random() < 0.4 and items:
            for d in items:
                for _ in range(rnd.choice([0, 1, 3])):
                    subs.append((len(subs) + 1, d[0], f"S{len(subs) + 1:06d}"))
            self.subdetail_rows = [(s[2], s[1]) for s in subs]
            self.tables.append(("create table sub (sid INTEGER, did INTEGER, mark VARCHAR(8))",
                                subs))
            self.queries.append(("SubQuery", "Sub", "DetQuery",
                                 "select * from sub where did = :did order by sid"))
            out.append(band(f'<TpgwSubdetailData Name="SubdetailData1" Left="40" '
                            f'Width="{bw - 40:.2f}" DataSetName="Sub"', 16,
                            text_memo("SubMark", 0, 0, 80, 16, "Arial", 8, '[Sub."mark"]'),
                            "</TpgwSubdetailData>"))
            self.features.append("subdetail")
        if footer:
            out.append(band(f'<TpgwFooter Name="DetailFooter" Left="20" Width="{bw - 20:.2f}"', 18,
                            text_memo("DetailSum", bw - 20 - 120, 0, 120, 18, self.face, 9,
                                      '[SUM(<Det."amt">,DetailData1)]', er.MONEY_FORMAT,
                                      align="haRight"), "</TpgwFooter>"))
        return out

    def cross(self, band):
        rnd = self.rnd
        doctors = [er.CROSS_SURNAMES[i] + er.CROSS_GIVEN[i % len(er.CROSS_GIVEN)]
                   for i in range(rnd.randint(2, 12))]
        months = [f"{m:02d}月" for m in range(1, rnd.randint(2, 8))]
        visits = [(d, "2026年", m, round(rnd.uniform(10, 900), 2))
                  for d in doctors for m in months if rnd.random() < 0.7]
        self.tables.append(("create table visits (jianchadoc VARCHAR(20), year VARCHAR(8), "
                            "month VARCHAR(8), money FLOAT)", visits))
        order, attrs, more = self.cross_order, "", []
        if order:
            attrs, more = self.cross_strips(order, doctors, months, visits)
        self.cross_values = cross_values(visits)
        self.cross_tables["2026年"] = table_order.cross_table(visits)
        self.queries.append(("VisitsQuery", "Visits", None, "select * from visits"))
        shape = er.CrossShape(face=self.face if self.face not in LATIN_FACES else "宋体",
                              size=9)
        case = er.Case("cross", face=shape.face, size=9)
        case.cross = shape
        self.features.append(f"cross-tab {len(months)}x{len(doctors)}")
        return more + [band(f'<TpgwMasterData Name="CrossBand" Left="0" Width="{self.band_w:.2f}" '
                    'RowCount="1"', 30,
                    f'<TpgwDBCrossView Name="DBCross1" Left="0" Top="0" Width="200" Height="30"{attrs} '
                    'CellLevels="1" ColumnLevels="2" RowLevels="1" DataSetName="Visits" '
                    'RowFields.Text="jianchadoc" ColumnFields.Text="year&#13;&#10;month" '
                    f'CellFields.Text="money" PropData="{er.cross_prop(case)}"/>',
                    "</TpgwMasterData>")]

    def cross_strips(self, order, doctors, months, visits):
        """The order its strips print in, months enough to need strips across the page (their
        visits added to VISITS), a summary and a column footer to follow it: the template's
        attributes for the cross-tab and the bands to add."""
        attrs, bands = "", []
        if order.random() < 0.5:
            attrs = ' DownThenAcross="True"'
            self.features.append("down then across")
        last = int(months[-1][:2])
        for m in range(last + 1, last + 1 + order.choice([0, 0, 3, 5, 8])):
            months.append(f"{m:02d}月")
            visits += [(d, "2026年", months[-1], round(order.uniform(10, 900), 2))
                       for d in doctors if order.random() < 0.7]
        self.cross_summary = order.random() < 0.6
        if not self.column_footer and order.random() < 0.5:
            body = text_memo("ColumnFootMemo", 0, 0, self.band_w, 16, self.face, 8, "栏尾")
            bands.append(f'<TpgwColumnFooter Name="ColumnFooter1" Left="0" Top="9000" '
                         f'Width="{self.band_w:.2f}" Height="18">{body}</TpgwColumnFooter>')
            self.column_footer = True
            self.features.append("column footer")
        return attrs, bands

    def summary(self, band, look_captions=False):
        rnd = self.rnd
        bw = self.band_w
        h = er.px(self.pt + 2) + 8
        body = (text_memo("TotalCaption", 0, 2, 100, h - 4, self.face, self.pt + 2, "总计",
                          frame(rnd, 4), bold=True) +
                text_memo("TotalMemo", bw - 160, 2, 160, h - 4, self.face, self.pt + 2,
                          '[SUM(<Main."amt">,MasterData1)]', er.MONEY_FORMAT, bold=True,
                          align="haRight"))
        if rnd.random() < 0.3:
            runs = [("黑体", True, "富文本说明"), ("宋体", False, "本报表由随机组合生成"),
                    ("Arial", False, "Random report")]
            body += er.rich_view("Rich1", 0, h + 4, f"{bw:.2f}", 40 * len(runs) + 20, runs)
            h += 40 * len(runs) + 24
            self.features.append("rich text")
        if rnd.random() < 0.3:
            self.queries.append(("PartsQuery", "Parts", None,
                                 "select grp as jianchapart, count(*) as n from main group by grp "
                                 "order by grp"))
            ch = rnd.choice([120, 220])
            # A chart never splits: taller than what a page leaves between its headers and
            # footers (90 at most here), no page could hold it.
            if ch + 90 > self.page_h:
                ch = 120
            body += (f'<TpgwChartView Name="Chart1" Left="0" Top="{h + 4}" Width="{bw:.2f}" '
                     f'Height="{ch}" PropData="{er.twocol_chart_prop("Parts")}"/>')
            h += ch + 8
            self.features.append("chart")
        if rnd.random() < 0.3:
            pic = rnd.choice([16, 96])
            body += self.picture("SummaryPicture", bw - pic, h + 4, pic, pic)
            h += pic + 8
            self.features.append("picture")
        if self.ink.random() < 0.5:
            strip, strip_h = self.ink_strip(h + 4)
            body += strip
            h += strip_h + 8
        if self.captions.random() < 0.6:
            # Formatted values with captions around them, one memo each.
            g = self.captions
            for k, text in enumerate(g.sample(SUMMARY_LINES, g.randint(2, len(SUMMARY_LINES)))):
                w = bw if g.random() < 0.5 else max(120, bw / 2)
                lh = self.captioned_lines([text], w)
                body += text_memo(f"SummaryCaptioned{k + 1}", 0 if w == bw else g.choice(
                    [0, bw - w]), h + 2, w, lh, self.face, self.pt, text, er.GROUPED_FORMAT,
                    align=g.choice([None, "haRight", "haCenter"]))
                h += lh + 4
            self.features.append("captioned summary lines")
        if self.more.random() < 0.2:
            # A cross-tab taller than a page in the summary, a line of the summary below it.
            more = self.more
            doctors = [er.CROSS_SURNAMES[i % len(er.CROSS_SURNAMES)] +
                       er.CROSS_GIVEN[i // len(er.CROSS_SURNAMES)]
                       for i in range(more.randint(50, 120))]
            months = [f"{m:02d}月" for m in range(1, more.randint(2, 6))]
            visits = [(d, "2025年", m, round(more.uniform(10, 900), 2))
                      for d in doctors for m in months if more.random() < 0.7]
            self.tables.append(("create table visits2 (jianchadoc VARCHAR(20), year VARCHAR(8), "
                                "month VARCHAR(8), money FLOAT)", visits))
            self.queries.append(("Visits2Query", "Visits2", None, "select * from visits2"))
            self.cross_values = (self.cross_values or []) + cross_values(visits)
            self.cross_tables["2025年"] = table_order.cross_table(visits)
            self.summary_cross = "2025年"
            shape = er.CrossShape(face=self.face if self.face not in LATIN_FACES else "宋体",
                                  size=9)
            case = er.Case("cross", face=shape.face, size=9)
            case.cross = shape
            body += (f'<TpgwDBCrossView Name="SummaryCross" Left="0" Top="{h + 4}" Width="200" '
                     'Height="30" CellLevels="1" ColumnLevels="2" RowLevels="1" '
                     'DataSetName="Visits2" RowFields.Text="jianchadoc" '
                     'ColumnFields.Text="year&#13;&#10;month" CellFields.Text="money" '
                     f'PropData="{er.cross_prop(case)}"/>')
            h += 34
            body += text_memo("SummaryNote", 0, h + 2, min(bw, 200), 18, self.face, 9,
                              "汇总表止", frame(more, 4))
            h += 22
            self.features.append(f"cross-tab {len(months)}x{len(doctors)} in summary")
        if look_captions:
            captions, h = self.look_captions(h)
            body += captions
        return band(f'<TpgwReportSummary Name="ReportSummary1" Left="0" Width="{bw:.2f}"', h,
                    body, "</TpgwReportSummary>")

    def ink_strip(self, top):
        """Pictures, shapes and framed memos side by side across the band: a picture in a box
        of another aspect, stretched or not, keeping its aspect or not, centred or not, or
        sized to itself; shapes of every kind in a coloured pen, some filled or double; memos
        framed in colour on some of their sides, some double. Returns the body and height."""
        g = self.ink
        pens = [0, 255, 32768, 8388608, 8421376, 4210816]  # black, red, green, navy, teal...
        fills = [12648447, 16777088, 8454143, 16744576]
        pics = er.pictures()
        out, left, tallest, k = "", 0.0, 0, 0
        while k < 12:
            k += 1
            w, h = g.choice([24, 40, 64, 96, 150]), g.choice([24, 36, 60, 100])
            if left + w > self.band_w:
                break
            what = g.choice(["picture", "picture", "shape", "memo"])
            if what == "memo":
                w, h = max(w, 64), max(h, 36)
            if left + w > self.band_w:
                break
            if what == "picture":
                auto = g.random() < 0.15
                picture = g.choice(["Logo", "ProbePicture"])
                stored = (w, h)
                if auto:
                    # Stored at another size, which the picture's own replaces: its room is
                    # the larger.
                    own = (32, 32) if picture == "Logo" else (48, 36)
                    w, h = max(w, own[0]), max(h, own[1])
                    if left + w > self.band_w:
                        break
                out += (f'<TpgwPictureView Name="InkPicture{k}" Left="{left:.2f}" Top="{top}" '
                        f'Width="{stored[0]}" Height="{stored[1]}"'
                        f' Stretched="{g.choice(["True", "False"])}"'
                        f' KeepAspectRatio="{g.choice(["True", "False"])}"'
                        f' Center="{g.choice(["True", "False"])}"' +
                        (' AutoSize="True"' if auto else "") +
                        (frame(g) + f' Frame.Color="{g.choice(pens)}"' if g.random() < 0.3
                         else "") + f' PropData="{pics[picture]}"/>')
            elif what == "shape":
                style = g.choice(["fsSolid", "fsSolid", "fsDouble", "fsDash", "fsDot"])
                out += (f'<TpgwShapeView Name="InkShape{k}" Left="{left:.2f}" Top="{top}" '
                        f'Width="{w}" Height="{h}" Shape="{g.choice(SHAPES)}"' +
                        (f' Color="{g.choice(fills)}"' if g.random() < 0.4 else "") +
                        f' Frame.Color="{g.choice(pens)}" Frame.Style="{style}"'
                        f' Frame.Width="{g.choice([1, 1, 2, 3])}"/>')
            else:
                out += text_memo(f"InkMemo{k}", left, top, w, h, self.face, self.pt,
                                 self.words("框线"), frame(g, g.randint(1, 15)) +
                                 f' Frame.Color="{g.choice(pens)}"')
            left += w + g.choice([6, 12, 20])
            tallest = max(tallest, h)
        self.features.append("ink strip")
        return out, tallest

    def look_captions(self, h):
        """Captions in the faces, sizes, styles and colours a template sets them in, one a
        line from the summary's height h; returns them and the summary's new height."""
        g, bw, out, seen = self.look, self.band_w, "", []
        for k in range(g.randint(2, 6)):
            face = g.choice(FACES)
            pt = g.choice([8, 9, 10, 12, 14, 16, 20])
            style = ((1 if g.random() < 0.6 else 0) | (2 if g.random() < 0.2 else 0) |
                     (4 if g.random() < 0.25 else 0) | (8 if self.struck.random() < 0.3 else 0))
            color = g.choice([0, 0] + LOOK_COLORS)
            text = self.words(g.choice(["加粗标题", "检查结论 Summary", "Caption of report",
                                        "备注 Note", "签名"]))
            lh = er.px(pt) + 8
            w = min(bw, max(120, er.text_width(text, pt) + 24))
            memo = text_memo(f"LookCaption{k + 1}", g.choice([0, bw - w]), h + 2, w, lh, face, pt,
                             text, frame(g) if g.random() < 0.3 else "", color=color,
                             align=g.choice([None, "haCenter", "haRight"]))
            if style:
                memo = memo.replace(' ParentFont=', f' Font.Style="{style}" ParentFont=', 1)
            out += memo
            h += lh + 4
            seen.append(f"{face} {pt}{'b' if style & 1 else ''}{'i' if style & 2 else ''}"
                        f"{'u' if style & 4 else ''}{'s' if style & 8 else ''}")
        self.features.append("captions " + ", ".join(seen))
        return out, h

    def captioned_lines(self, texts, width):
        """The height of a memo holding a captioned line: two lines' room, as a narrow band
        wraps the longest, or as many as the widest values it may show need."""
        amounts = [row[4] for row in self.main_rows]
        lines = max(wrapped_lines(shown_wide(text, amounts), width - 4, self.pt)
                    for text in texts)
        return max(2, lines) * (er.px(self.pt) + 2) + 4

    def write(self, folder, bands):
        paper, w_mm, h_mm, landscape, code, margins = self.paper
        key = f"{self.name}-paper"
        er.PAPERS[key] = (w_mm, h_mm, landscape, code)
        case = er.Case(self.name, paper=key, margins=margins)
        db = os.path.join(folder, "exams.db")
        data_page = (f'<TpgwADODatabase Name="Db" DatabaseName="{er.q("Provider=SQLite;Data Source=" + db)}" '
                     'LoginPrompt="False"/>' +
                     "".join(f'<TpgwADOQuery Name="{c}" UserName="{u}" Database="Db"' +
                             (f' Master="{m}"' if m else "") + f' SQL.Text="{er.q(sql)}"/>'
                             for c, u, m, sql in self.queries))
        prop = er.datasets_prop(*[(c, u) for c, u, _, _ in self.queries])
        template = er.write_template(folder, case, bands, prop, data_page)
        doc = open(template, encoding="utf-8").read()
        if self.script:
            language, text = self.script
            doc = doc.replace('ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;'
                              '&#13;&#10;end."', f'ScriptLanguage="{language}" ScriptText.Text='
                              f'"{er.q(text)}"'.replace("\r", "&#13;").replace("\n", "&#10;"), 1)
        paper_attrs = re.search(r'<TpgwReportPage Name="Page1" ([^>]*)>', doc).group(1)
        page_attrs = ""
        if self.columns > 1:
            # After the paper and margins, as the designer stores them: the columns share
            # the printable width.
            width = (w_mm - margins[0] - margins[1]) / self.columns
            page_attrs += (f' Columns="{self.columns}" ColumnWidth="{width:.2f}" '
                           f'ColumnPositions.Text="0&#13;&#10;{width:.2f}"')
        if self.rnd.random() < 0.2:
            page_attrs += " " + self.back_picture()
            self.features.append("page background")
        doc = doc.replace(f'<TpgwReportPage Name="Page1" {paper_attrs}>',
                          f'<TpgwReportPage Name="Page1" {paper_attrs}{page_attrs}>', 1)
        sub_pages = "".join(f'<TpgwReportPage Name="{name}" {paper_attrs}>\n{body}\n'
                            "</TpgwReportPage>\n" for name, body in self.pages)
        doc = doc.replace("</TpgwReportPage>\n</TpgwReport>",
                          "</TpgwReportPage>\n" + sub_pages + "</TpgwReport>")
        with open(template, "w", encoding="utf-8") as f:
            f.write(doc)
        return template

    def back_picture(self):
        """The page's background picture: the logo's picture data as the page stores it."""
        raw = bytes.fromhex(er.pictures()["Logo"])
        length = int.from_bytes(raw[9:13], "little")
        return f'PropData="{(bytes([11]) + b"BackPicture" + raw[8:13 + length]).hex().upper()}"'


def cross_values(visits):
    """Every value a cross-tab of doctors by year and month prints, in cents: the cells with
    visits, each doctor's year 小计 and 总计, each month's, year's and the grand 总计."""
    cell = {}
    for d, y, m, money in visits:
        cell[(d, y, m)] = cell.get((d, y, m), 0) + round(money * 100)
    values = list(cell.values())
    for key in ({(d, y) for d, y, _ in cell}):
        values.append(sum(v for (d, y, _), v in cell.items() if (d, y) == key))
    for doctor in {d for d, _, _ in cell}:
        values.append(sum(v for (d, _, _), v in cell.items() if d == doctor))
    for key in {(y, m) for _, y, m in cell}:
        values.append(sum(v for (_, y, m), v in cell.items() if (y, m) == key))
    for year in {y for _, y, _ in cell}:
        values.append(sum(v for (_, y, _), v in cell.items() if y == year))
    if cell:
        values.append(sum(cell.values()))
    return values


# ---- our own pages ------------------------------------------------------------------------------

# A marker's digits are as many as its kind has: a reader may set the text after it close enough
# to run into it (K0066 and "01 ..." as K006601), or the text before it (pdftotext's layout read
# a row's "01", a little higher on the line, ahead of its marker as 01K0036). No text of the
# data holds a capital and digits of a marker's shape but the markers.
MARKER = re.compile(r"(?:[RTLK]\d{4}|D\d{5}|S\d{6})")
PAGE_OF = re.compile(r"第\s*(\d+)\s*页\s*共\s*(\d+)\s*页")
ONE_A_PAGE = {"TpgwOverlay": "overlay", "TpgwPageHeader": "page header",
              "TpgwPageFooter": "page footer"}
TOLERANCE = 1.0  # report units: a rounding of the layout, not a fault


class Box:
    def __init__(self, kind, name, left, top, width, height):
        self.kind, self.name = kind, name
        self.left, self.top, self.width, self.height = left, top, width, height

    @property
    def right(self):
        return self.left + self.width

    @property
    def bottom(self):
        return self.top + self.height

    def __repr__(self):
        return (f"{self.name} ({self.kind}) at {self.left:.1f},{self.top:.1f} "
                f"{self.width:.1f}x{self.height:.1f}")


def prepared_pages(pp3, template):
    """The prepared report's pages: per page, [(band Box, [object Box], [object text])], the
    bands' sizes as they printed. A band of a subreport's page is as wide as its subreport."""
    # Text is UTF-8; other attributes (a face's name, the report's) keep the ANSI code page of
    # the stored format: read leniently, they are not looked at.
    with open(pp3, "rb") as f:
        root = ET.fromstring(f.read().decode("utf-8", errors="replace"))
    sources = {}  # name: (class, attributes)
    for page in root.find("sourcepages"):
        for el in page.iter():
            if el is not page and el.get("Name"):
                sources[el.get("Name")] = (el.tag, el.attrib)
    names = {el.tag: el.get("name").split(".", 1)[1] for el in root.find("dictionary")}
    tree = ET.parse(template).getroot()
    pages = [p for p in tree.iter("TpgwReportPage")]
    sub_widths, holders = {}, {}
    for holder in tree.iter():
        for sub in holder.findall("TpgwSubreport"):
            page = next((p for p in pages if p.get("Name") == sub.get("Page")), None)
            if page is not None:
                for b in page:
                    sub_widths[b.get("Name")] = float(sub.get("Width"))
                    holders[b.get("Name")] = holder.get("Name")

    def num(attrs, key, source, default=0.0):
        return float(attrs.get(key, source.get({"l": "Left", "t": "Top", "w": "Width",
                                                  "h": "Height"}[key], default)))

    out = []
    for page in root.find("previewpages"):
        bands = []
        for b in page:
            name = names.get(b.tag, b.tag)
            kind, src = sources.get(name, ("?", {}))
            if b.tag == "TpgwNullBand":
                # A cross-tab's cells, placed from the corner it names in full.
                kind, src = b.tag, {k: b.get(k) for k in ("Left", "Top", "Width", "Height")}
            box = Box(kind, name, num(b.attrib, "l", src), num(b.attrib, "t", src),
                      num(b.attrib, "w", src), num(b.attrib, "h", src))
            if name in sub_widths and "w" not in b.attrib:
                box.width = min(box.width, sub_widths[name])
            # The bands a subreport prints stand within the band holding it.
            box.within = set()
            holder = holders.get(name)
            while holder and holder not in box.within:
                box.within.add(holder)
                holder = holders.get(holder)
            objects, texts = [], []
            for o in b:
                oname = names.get(o.tag, o.tag)
                okind, osrc = sources.get(oname, ("?", {}))
                obj = Box(okind, oname, box.left + num(o.attrib, "l", osrc),
                          box.top + num(o.attrib, "t", osrc), num(o.attrib, "w", osrc),
                          num(o.attrib, "h", osrc))
                # Where the template put it in its band, and what it draws.
                obj.source = tuple(float(osrc.get(k, 0)) for k in ("Left", "Top", "Width",
                                                                   "Height"))
                obj.turned = float(osrc.get("Rotation", 0) or 0) % 360 != 0
                obj.text = o.get("u")
                objects.append(obj)
                if "u" in o.attrib:
                    texts.append(o.get("u"))
            # An object printed on the page itself (a cross-tab's cells) is its own band.
            box.text = b.get("u")
            box.turned = float(src.get("Rotation", 0) or 0) % 360 != 0
            bands.append((box, objects, texts))
        out.append(bands)
    return out


def check_own(report, folder, result):
    """The checks of our own pages: the prepared report and our PDF."""
    pages = report.prepared = prepared_pages(os.path.join(folder, "list.pp3"), report.template)
    pdf = os.path.join(folder, "list-pdf.pdf")
    text = er.pdf_text(pdf)
    pdf_pages = text.split("\f")
    if pdf_pages and not pdf_pages[-1].strip():
        pdf_pages.pop()

    # once: each marker exactly as often as the data has it, in the pages and in the PDF; a
    # page header's data field names a record once more.
    named = [m for page in pages for _, objects, _ in page for o in objects
             if o.name == "HeaderMark" for m in MARKER.findall(o.text or "")]
    pdf_found = MARKER.findall(text)
    for m in named:
        if m in pdf_found:
            pdf_found.remove(m)
    for where, found in (("prepared", [m for page in pages for _, objects, _ in page
                                       for o in objects if o.name != "HeaderMark"
                                       for m in MARKER.findall(o.text or "")]),
                         ("pdf", pdf_found)):
        counts = {}
        for m in found:
            counts[m] = counts.get(m, 0) + 1
        wrong = sorted((m for m in set(counts) | set(report.markers)
                        if counts.get(m, 0) != report.markers.get(m, 0)))
        result.check("own", "once", not wrong, f"{len(report.markers)} markers once each "
                     f"({where})", ", ".join(f"{m} x{counts.get(m, 0)}" for m in wrong[:8]) +
                     (f" and {len(wrong) - 8} more" if len(wrong) > 8 else ""))

    # single: no second overlay, page header or page footer on a page.
    twice = []
    for i, page in enumerate(pages):
        for kind, what in ONE_A_PAGE.items():
            n = sum(1 for box, _, _ in page if box.kind == kind)
            if n > 1:
                twice.append(f"page {i + 1}: {n} x {what}")
    result.check("own", "single", not twice, "at most one overlay, page header and footer a page",
                 "; ".join(twice[:6]))

    # area: bands and objects within the paper less margins.
    # A dot-matrix page rounds its paper to whole character cells.
    slack = (9.6, 17) if report.dmp else (0, 0)
    w, h = report.page_w + TOLERANCE + slack[0], report.page_h + TOLERANCE + slack[1]
    past = []
    for i, page in enumerate(pages):
        for box, objects, _ in page:
            for b in [box] + [o for o in objects if o.kind != "TpgwLineView" or o.height >= 0]:
                if (b.left < -TOLERANCE or b.top < -TOLERANCE or b.right > w or b.bottom > h):
                    past.append(f"page {i + 1}: {b}")
    result.check("own", "area", not past,
                 f"all within {report.page_w:.1f}x{report.page_h:.1f}", "; ".join(past[:4]) +
                 (f" and {len(past) - 4} more" if len(past) > 4 else ""))

    # overlap: no two bands of a page over each other, the overlay aside. A cross-tab prints
    # its cells on the page itself, the band holding it ending with the table (and on a later
    # page below the column headers the table prints again): that band may lie under its
    # cells, and only under them; its own objects are held to the objects check below.
    tree = ET.parse(report.template).getroot()
    cross_holders = {band.get("Name") for band in tree.iter()
                     if band.find("TpgwDBCrossView") is not None
                     or band.find("TpgwCrossView") is not None}

    def cross_cell_in_holder(x, y):
        return x.name in cross_holders and y.kind.endswith("View")

    over = []
    for i, page in enumerate(pages):
        boxes = [b for b, _, _ in page if b.kind != "TpgwOverlay" and b.height > 0]
        for a in range(len(boxes)):
            for c in range(a + 1, len(boxes)):
                x, y = boxes[a], boxes[c]
                if x.name in y.within or y.name in x.within:
                    continue
                if cross_cell_in_holder(x, y) or cross_cell_in_holder(y, x):
                    continue
                if overlaps(x, y):
                    over.append(f"page {i + 1}: {x} over {y}")
    result.check("own", "overlap", not over, "no bands over each other",
                 "; ".join(over[:3]) + (f" and {len(over) - 3} more" if len(over) > 3 else ""))

    check_objects(report, pages, result)
    check_text_in_boxes(report, pages, pdf, result)
    pdf_look.check_look(report, pages, pdf, result, report.look_scripts)
    check_headers(report, pages, result)
    check_totals(report, pages, result)
    pieces = report.cross_pieces = table_order.check_crosstab(report, pages, pdf_words(pdf),
                                                              result)
    table_order.check_order(report, pages, pieces, result)

    # count: the pages made, as the PDF and each page's footer show them.
    made = len(pages)
    result.check("own", "count", er.pdf_pages(pdf) == made, f"{made} pages in our PDF",
                 er.pdf_pages(pdf))
    if report.footer_count:
        # Groups numbered apart begin a run of page numbers where each group but the first
        # first prints its header.
        starts, seen = [0], set()
        for i, page in enumerate(pages):
            for _, objects, _ in page:
                for o in objects:
                    if o.name == "GroupMemo" and report.reset_pages:
                        if seen and o.text not in seen and i not in starts:
                            starts.append(i)
                        seen.add(o.text)
        bounds = starts + [made]
        want = [(str(i - a + 1), str(b - a)) for a, b in zip(bounds, bounds[1:])
                for i in range(a, b)]
        wrong = []
        for i, page_text in enumerate(pdf_pages):
            shown = PAGE_OF.findall(page_text)
            if shown != [want[i] if i < len(want) else None]:
                wrong.append(f"page {i + 1}: {shown}")
        result.check("own", "count", not wrong, f"第 N 页 共 M 页 once a page ({made} pages"
                     + (f", runs from pages {[a + 1 for a in starts]})" if len(starts) > 1
                        else ")"), "; ".join(wrong[:4]))
    check_fields(report, pages, pdf_pages, result)
    if not report.dmp:
        pdf_ink.check_ink(report, folder, result)
    if report.dmp:
        check_dmp(report, folder, result)


INKED = ("TpgwShapeView", "TpgwPictureView", "TpgwChartView")


def ink_boxes(report):
    """Per page, the boxes (points on the paper) of what draws without text: shapes, pictures,
    charts and the empty framed memos of check boxes; for a small shape under or over another
    object, the middle of each side too, which a reader that keeps the other object alone
    loses (its X and one side have half the box's ink)."""
    ml, _, mt, _ = report.paper[5]
    x0, y0 = ml * MM_PT, mt * MM_PT

    def box(left, top, right, bottom):
        return (x0 + left * PT, y0 + top * PT, x0 + right * PT, y0 + bottom * PT)

    def parts(o):
        yield o.name, box(o.left, o.top, o.right, o.bottom)
        if o.name != "CoveredBox":
            return
        q, r = o.width / 4, 1.5
        yield f"{o.name} top side", box(o.left + q, o.top - r, o.right - q, o.top + r)
        yield f"{o.name} left side", box(o.left - r, o.top + q, o.left + r, o.bottom - q)
        yield f"{o.name} bottom side", box(o.left + q, o.bottom - r, o.right - q, o.bottom + r)
        yield f"{o.name} right side", box(o.right - r, o.top + q, o.right + r, o.bottom - q)

    return [[part for _, objects, _ in page for o in objects
             if o.kind in INKED or o.name == "CheckMemo" for part in parts(o)]
            for page in report.prepared]


def check_fields(report, pages, pdf_pages, result):
    """fields: the memos bound by DataField print each printed row's values as the data holds
    them (no other code page's reading), in the prepared pages and on the same page of our
    PDF."""
    if not report.fields:
        return
    want = Counter(flat(v) for mark, values in report.field_values.items()
                   if mark in report.markers for v in values)
    got, unseen = Counter(), []
    for i, page in enumerate(pages):
        text = flat(pdf_pages[i] if i < len(pdf_pages) else "")
        for _, objects, _ in page:
            for o in objects:
                if re.fullmatch(r"Field\d+", o.name):
                    got[flat(o.text)] += 1
                    if flat(o.text) not in text:
                        unseen.append(f"page {i + 1}: '{o.text}'")
    wrong = [f"missing {' '.join(list((want - got).elements())[:4])}",
             f"extra {' '.join(list((got - want).elements())[:4])}"] if want != got else []
    result.check("own", "fields", not wrong and not unseen,
                 f"{sum(want.values())} field values as the data holds them",
                 listed(wrong + unseen))


def overlaps(x, y):
    return (min(x.right, y.right) - max(x.left, y.left) > TOLERANCE and
            min(x.bottom, y.bottom) - max(x.top, y.top) > TOLERANCE)


def source_overlaps(a, b):
    (al, at, aw, ah), (bl, bt, bw, bh) = a, b
    return min(al + aw, bl + bw) - max(al, bl) > 0 and min(at + ah, bt + bh) - max(at, bt) > 0


def listed(items, limit=4):
    return "; ".join(items[:limit]) + (f" and {len(items) - limit} more" if len(items) > limit
                                        else "")


def check_objects(report, pages, result):
    """inside: every object within its band; objects: no object over another band's objects
    (a subreport's rows over the memo of the band holding them, a closing line across rows,
    a summary over its cross-tab), nor over one of its own band that the template keeps apart
    from it. The overlay lies under or over everything by design."""
    outside, over = [], []
    for i, page in enumerate(pages):
        items = []
        for n, (band, objects, _) in enumerate(page):
            if band.kind == "TpgwOverlay":
                continue
            if band.kind.endswith("View"):
                items.append((n, band))
                continue
            for o in objects:
                if o.kind == "TpgwLineView" and (o.width <= 0 or o.height <= 0):
                    continue
                # A cross-tab's cells stand out of the null band that only places them.
                if band.kind != "TpgwNullBand" and (o.left < band.left - TOLERANCE or o.right > band.right + TOLERANCE or
                        o.top < band.top - TOLERANCE or o.bottom > band.bottom + TOLERANCE):
                    outside.append(f"page {i + 1}: {o} outside {band}")
                if o.width > TOLERANCE and o.height > TOLERANCE:
                    items.append((n, o))
        for a in range(len(items)):
            for c in range(a + 1, len(items)):
                (na, x), (nc, y) = items[a], items[c]
                if na == nc and source_overlaps(x.source, y.source):
                    continue
                if overlaps(x, y):
                    over.append(f"page {i + 1}: {x} over {y}")
    result.check("own", "inside", not outside, "every object within its band", listed(outside))
    result.check("own", "objects", not over, "no object over another", listed(over))


PT = 72 / 96  # points per report unit
MM_PT = 72 / 25.4


@functools.lru_cache(maxsize=2)
def pdf_words(pdf):
    """Every word poppler reads in the PDF, a page each: (text, x0, y0, x1, y1) in points."""
    out = er.run(["pdftotext", "-bbox", pdf, "-"]).stdout
    word = re.compile(r'<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" '
                      r'yMax="([\d.-]+)">(.*?)</word>')
    return [[(html.unescape(m.group(5)), *(float(m.group(k)) for k in range(1, 5)))
             for m in word.finditer(page)]
            for page in re.findall(r"<page [^>]*>(.*?)</page>", out, re.S)]


def flat(text):
    return re.sub(r"\s+", "", unicodedata.normalize("NFKC", text or ""))


def check_text_in_boxes(report, pages, pdf, result):
    """Every word our PDF draws stands in the box of an object that holds it: a memo's text
    running past its box, over the next row or out of a clipped memo, fails. Turned texts,
    charts and rich text are held to their boxes only."""
    ml, _, mt, _ = report.paper[5]
    x0, y0 = ml * MM_PT, mt * MM_PT
    stray = []
    slack = 2.0  # points
    for i, (page, words) in enumerate(zip(pages, pdf_words(pdf))):
        boxes = []
        for band, objects, _ in page:
            for o in ([band] if band.kind.endswith("View") else objects):
                if o.width <= 0 or o.height <= 0:
                    continue
                # Page numbers are filled in as the page is drawn.
                free = (o.turned or o.kind in ("TpgwChartView", "TpgwRichView") or
                        "[Page" in (o.text or "") or "[TotalPages" in (o.text or ""))
                if o.text is None and not free:
                    continue
                boxes.append((x0 + o.left * PT - slack, y0 + o.top * PT - slack,
                              x0 + o.right * PT + slack, y0 + o.bottom * PT + slack,
                              None if free else flat(o.text)))
        for text, wl, wt, wr, wb in words:
            w = flat(text)
            if not w:
                continue
            cx, cy = (wl + wr) / 2, (wt + wb) / 2
            # Texts that merely touch read as one word: its head or tail is enough.
            probes = {w} if len(w) <= 3 else {w[:3], w[-3:]}
            if not any(l <= cx <= r and t <= cy <= b and
                       (own is None or any(p in own for p in probes))
                       for l, t, r, b, own in boxes):
                stray.append(f"page {i + 1}: '{text}' at {wl:.0f},{wt:.0f}")
    result.check("own", "text", not stray, "every word in the box of its object", listed(stray))


def page_marks(page):
    """The master rows' markers a page prints."""
    return [m for _, objects, _ in page for o in objects if o.name == "MarkMemo"
            for m in MARKER.findall(o.text or "")]


def masters_of(report):
    """Every marker's master row's marker: a row's details, subdetails and side-by-side rows
    run on below it onto pages of their own."""
    mark_of = {mid: mark for mid, mark, *_ in report.main_rows}
    out = {mark: mark for mark in mark_of.values()}
    detail = {}
    for mark, did, mid in report.detail_rows or []:
        detail[did] = mark_of.get(mid)
        out[mark] = mark_of.get(mid)
    for mark, did in report.subdetail_rows or []:
        out[mark] = detail.get(did)
    for mark, mid in report.side_rows:
        out[mark] = mark_of.get(mid)
    return out


def check_headers(report, pages, result):
    """header: every page with its page header and overlay where the template asks for them;
    a group header names a group one of whose rows is on its page, a page header's record
    is one of its page's (or the row running on from the page before)."""
    missing, wrong = [], []
    group_of = {mark: grp for _, mark, grp, _, _ in report.main_rows}
    master = masters_of(report)
    before = last = None
    # The group of each page's first row: a group header at a page's foot, below all its rows,
    # whose group's first row found no room there (a group not kept together) heads the next.
    page_held = [[master.get(m) for _, objects, _ in page for o in objects
                  if o.name != "HeaderMark" for m in MARKER.findall(o.text or "")]
                 for page in pages]
    next_group = [group_of.get(next((m for m in held if m), None))
                  for held in page_held[1:]] + [None]
    for i, page in enumerate(pages):
        foot = max((o.bottom for _, objects, _ in page for o in objects
                    if o.name == "MarkMemo"), default=0)
        kinds = [b.kind for b, _, _ in page]
        if report.page_header and (i > 0 or report.page_header == "all") and \
                "TpgwPageHeader" not in kinds:
            missing.append(f"page {i + 1}: no page header")
        if report.overlay and "TpgwOverlay" not in kinds:
            missing.append(f"page {i + 1}: no overlay")
        marks = page_marks(page)
        held = [master.get(m) for _, objects, _ in page for o in objects
                if o.name != "HeaderMark" for m in MARKER.findall(o.text or "")]
        # The row the page before ended with may run on at its top (a split row's memo).
        groups = {group_of.get(m) for m in held + [last]} - {None}
        last = next((m for m in reversed(held) if m), last)
        for _, objects, _ in page:
            for o in objects:
                if o.name == "GroupMemo":
                    named = (o.text or "").split("：", 1)[-1].strip()
                    at_foot = o.top >= foot - 0.01 and named == next_group[i]
                    if named not in groups and not at_foot:
                        wrong.append(f"page {i + 1}: group header of {named} over "
                                     f"{', '.join(sorted(groups)) or 'no rows'}")
                elif o.name == "HeaderMark":
                    shown = (o.text or "").strip()
                    allowed = set(marks) | ({before} if before else set())
                    if not marks and not before and report.main_rows:
                        allowed.add(report.main_rows[0][1])
                    # A record the loop passed over without printing it (a master row without
                    # details) is where the data set stands: the first page's header is made
                    # before the first row prints, pages after the last row (a summary's
                    # cross-tab) keep the record the loop ended on.
                    allowed |= {m for _, m, *_ in report.main_rows if m not in report.markers}
                    if shown not in allowed:
                        wrong.append(f"page {i + 1}: page header names {shown or 'nothing'} "
                                     f"over {', '.join(marks[:3]) or 'no rows'}")
        before = marks[-1] if marks else before
    result.check("own", "header", not missing and not wrong,
                 "each page's header and overlay, naming its own rows",
                 listed(missing + wrong))


SIGNED_MONEY = re.compile(r"(?<![\d.,])(-?)(\d{1,3}(?:,\d{3})+|\d+)\.(\d\d)(?!\d)")


def money_values(texts):
    """The amounts in texts, in cents, their signs kept."""
    return [(-1 if m.group(1) else 1) * int(m.group(2).replace(",", "") + m.group(3))
            for text in texts for m in SIGNED_MONEY.finditer(text or "")]


def check_totals(report, pages, result):
    """totals: the group, detail and report sums and the cross-tab's values as the data
    gives them."""
    shown = {name: [] for name in ("GroupSum", "DetailSum", "TotalMemo")}
    cells = []
    for page in pages:
        for band, objects, _ in page:
            if band.kind.endswith("View"):
                cells.append(band.text)
            for o in objects:
                if o.name in shown:
                    shown[o.name].append(o.text)
                elif band.kind == "TpgwNullBand":
                    cells.append(o.text)
    printed = [r for r in report.main_rows if r[1] in report.markers]
    cents = lambda v: round(v * 100)
    want = {"TotalMemo": [sum(cents(r[4]) for r in printed)] if report.has_summary else []}
    groups = {}
    for r in printed:
        groups[r[2]] = groups.get(r[2], 0) + cents(r[4])
    want["GroupSum"] = [groups[g] for g in sorted(groups)] if report.grouped else []
    dets = {}
    for mark, did, mid, amt in report.detail_amounts:
        if mark in report.markers:
            dets[mid] = dets.get(mid, 0) + cents(amt)
    want["DetailSum"] = ([dets[mid] for mid, mark, *_ in report.main_rows if mid in dets]
                         if report.detail_footer else [])
    # Below the subdetails the footer is theirs: it sums each detail over its subdetails.
    also = {"DetailSum": []}
    if report.subdetail_rows and report.detail_footer:
        with_subs = {d for _, d in report.subdetail_rows}
        printed_details = [(did, mid, amt) for mark, did, mid, amt in sorted(
            report.detail_amounts, key=lambda d: ([r[0] for r in report.main_rows].index(d[2]),
                                                  d[1])) if mark in report.markers]
        # It prints after the details with subdetails, summing the details printed since it
        # printed last (or since their master began).
        runs = {True: [], False: []}
        for anew in runs:
            acc, master = 0, None
            for did, mid, amt in printed_details:
                if anew and mid != master:
                    acc, master = 0, mid
                acc += cents(amt)
                if did in with_subs:
                    runs[anew].append(acc)
                    acc = 0
        want["DetailSum"], also["DetailSum"] = runs[True], runs[False]
    wrong = []
    for name, texts in shown.items():
        got = money_values(texts)
        if got != want[name] and got != also.get(name) and \
                [g for g in got if g] != [w for w in want[name] if w]:
            wrong.append(f"{name} {[g / 100 for g in got][:6]} for {[w / 100 for w in want[name]][:6]}")
    if report.cross_values is not None:
        got = sorted(money_values(cells))
        if got != sorted(report.cross_values):
            wrong.append("cross-tab " + er.cross_difference(sorted(report.cross_values), got))
    result.check("own", "totals", not wrong, "the sums of the data", listed(wrong))


def check_blanks(report, folder, result, readers, formats=("rtf", "odt", "ods", "html")):
    """readers blanks: a run of blanks in the data keeps its width in each reader, where our
    PDF sets the words around it on one line."""
    if not report.words.runs:
        return
    def find(pages, word):
        for i, page in enumerate(pages):
            for key, boxes in page.items():
                if len(boxes) == 1 and re.fullmatch(r"\W*" + re.escape(word) + r"\W*", key):
                    return i, boxes[0]
        return None

    ours = readers.word_boxes(os.path.join(folder, "list-pdf.pdf"))
    runs = []
    for a, b, n in report.words.runs:
        left, right = find(ours, a), find(ours, b)
        if left and right and left[0] == right[0] and abs(left[1][1] - right[1][1]) < 2:
            gap = right[1][0] - left[1][2]
            if gap > 2 * (left[1][3] - left[1][1]):  # wider than two letters' height
                runs.append((a, b, gap))
    for fmt in formats:
        pdf = os.path.join(folder, f"list-{fmt}.pdf")
        if not os.path.exists(pdf) or not runs:
            continue
        theirs = readers.word_boxes(pdf)
        narrow = []
        for a, b, gap in runs:
            left, right = find(theirs, a), find(theirs, b)
            if left and right and left[0] == right[0] and abs(left[1][1] - right[1][1]) < 2:
                got = right[1][0] - left[1][2]
                if got < gap / 2:
                    narrow.append(f"'{a}' {got:.0f}pt '{b}' (ours {gap:.0f}pt)")
        result.check(fmt, "readers blanks", not narrow, f"{len(runs)} runs of blanks as wide",
                     listed(narrow))


DMP_EXPORTS = ["prn", "txt"]
# The cells the row's one-character memo and its sign stand after its marker on the page.
DMP_ONE_CELLS = (6, 8)


def cells_to(line, at):
    """The character cells line takes before its index at: a wide character takes two."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line[:at])


def check_dmp(report, folder, result):
    """dmp: the dot-matrix exports hold every printed row once, its one-character memo on the
    row's line and in the cells the page gives it after the marker (a grid of its own, stretched
    or squeezed, moves it)."""
    for fmt in DMP_EXPORTS:
        text = reader_text(os.path.join(folder, f"list-{fmt}.{fmt}"))
        lines = text.splitlines()
        wrong = []
        for mark in sorted(m for m in report.markers if m in report.one_chars):
            found = [line for line in lines if mark in line]
            if len(found) != 1:
                wrong.append(f"{mark} x{len(found)}")
                continue
            line = found[0]
            lost = [c for c in report.one_chars[mark] if c not in line]
            if lost:
                wrong.append(f"{mark} without '{''.join(lost)}'")
                continue
            start = line.index(mark)
            for c, want in zip(report.one_chars[mark], DMP_ONE_CELLS):
                at = line.find(c, start)
                got = cells_to(line, at) - cells_to(line, start) if at >= 0 else None
                if got != want:
                    wrong.append(f"{mark} '{c}' {got} cells after it, not {want}")
        result.check("own", "dmp", not wrong,
                     f"each row once with its character, in its cells ({fmt})",
                     listed(wrong))


def reader_text(path):
    raw = open(path, "rb").read()
    try:
        return raw.decode("utf-8-sig")
    except UnicodeDecodeError:
        return raw.decode("gb18030", errors="replace")


# ---- the run -------------------------------------------------------------------------------------

def make_report(pgwprep, draw, out, formats, again=False):
    """Composes draw's report and exports it; returns the report, its folder and an error.
    Again, a folder holding the exports of an earlier run keeps them (and what its readers
    made of them)."""
    report = Report(draw)
    folder = os.path.join(out, report.name)
    if again and all(os.path.exists(os.path.join(folder, f"list-{fmt}.{fmt}"))
                     for fmt in formats) and os.path.exists(os.path.join(folder, "list.pp3")):
        fresh = tempfile.mkdtemp(prefix="again-", dir=folder)
        report.compose(fresh)  # the same draw composes the same template
        report.template = os.path.join(folder, os.path.basename(report.template))
        shutil.rmtree(fresh, ignore_errors=True)
        return report, folder, None
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    try:
        template = report.compose(folder)
    except Exception as e:  # a generator fault: said, never a pass
        return report, folder, f"composing failed: {e!r}"
    with open(os.path.join(folder, "report.json"), "w", encoding="utf-8") as f:
        json.dump({"draw": draw, "holds": report.features, "markers": report.markers}, f,
                  ensure_ascii=False, indent=1)
    args = [pgwprep, template, "--out", os.path.join(folder, "list.pp3")]
    for fmt in formats + (DMP_EXPORTS if report.dmp else []):
        args += ["--export", fmt, os.path.join(folder, f"list-{fmt}.{fmt}")]
    try:
        p = er.run(args, timeout=600)
    except Exception as e:
        return report, folder, f"pgwprep did not finish: {e!r}"
    if p.returncode != 0:
        return report, folder, f"pgwprep failed ({p.returncode}): {p.stderr.strip()[-600:]}"
    return report, folder, None


def formats_read(readers, readers_of):
    """With --readers, the formats whose readers are checked and those of them printed by an
    office or a browser; else None (also where reader_invariants is not there)."""
    if not readers:
        return None
    try:
        import reader_invariants
        import reader_frames  # noqa: F401
    except ImportError:
        print("note: reader_invariants is not there; the readers are not checked")
        return None
    formats = list(getattr(reader_invariants, "READERS", er.FORMATS))
    if readers_of:
        formats = [f for f in formats if f in readers_of.split(",")]
    return formats, tuple(f for f in ("rtf", "odt", "ods", "html") if f in formats)


def read_all(out, folders):
    """Every folder's exports printed by their readers (see reader_invariants.read_all)."""
    import reader_invariants
    office = er.Office(os.path.join(out, f"office-{os.getpid()}"))
    try:
        office.ready()
        reader_invariants.read_all(office, folders)
    finally:
        office.close()


def merge(r, lines, failed):
    r.lines += lines
    for fmt, names in failed.items():
        r.failed.setdefault(fmt, []).extend(names)


def own_checks(report, folder):
    """check_own in a worker: its lines and failures, and the report as the checks left it (its
    prepared pages and cross-tab pieces, which the readers' checks read)."""
    r = er.Result(report)
    try:
        check_own(report, folder, r)
    except Exception as e:  # an unreadable prepared report or PDF
        r.check("own", "readable", False, "a prepared report and PDF", repr(e))
    return r.lines, r.failed, report


def reader_stages(report, folder, formats, office_formats):
    """The checks of the readers' PDFs in their order, each with whether it reads the office's
    and browser's formats alone."""
    import reader_invariants as ri
    import reader_frames as rf
    ours = {}
    return [
        (False, lambda r: ri.check_readers(folder, r, tuple(formats))),
        (True, lambda r: ri.check_twice(folder, r, office_formats)),
        (True, lambda r: ri.check_faces(folder, r, office_formats)),
        (True, lambda r: ri.check_ink(folder, r, ink_boxes(report), office_formats,
                                      top=report.paper[5][2] * MM_PT)),
        (True, lambda r: check_blanks(report, folder, r, ri, office_formats)),
        (True, lambda r: table_order.check_reader_crosstab(report, folder, getattr(
            report, "cross_pieces", None), pdf_words, r, office_formats)),
        (True, lambda r: ours.update(ink=rf.check_sides(report, folder, r, ri, office_formats))),
        (True, lambda r: rf.check_halves(folder, r, ri, office_formats, ours.get("ink"))),
        (True, lambda r: rf.check_cjk_blanks(report.words.cjk_runs, folder, r, office_formats))]


def reader_checks(report, folder, fmt, formats, office_formats):
    """The readers' checks of one format of a report, in a worker: each check's lines and
    failures, up to the one that raised and what it raised (None if none did). A check of the
    office's formats is left out for the others (what it reads of ours before them, and may
    fail on, is read by the first of them), unless there are none."""
    office = (fmt,) if fmt in office_formats else ()
    alone = not office_formats and fmt == formats[0]
    stages = []
    for office_only, stage in reader_stages(report, folder, [fmt], office):
        r = er.Result(report)
        stages.append((r.lines, r.failed))
        if office_only and not office and not alone:
            continue
        try:
            stage(r)
        except Exception as e:
            return stages, repr(e)
    return stages, None


def merge_readers(r, outcomes):
    """The readers' checks of a report's formats (reader_checks' outcomes, in the order of the
    formats) into its result, as one run over every format makes them: each check over the
    formats in turn, ending at the first that raised."""
    for k in range(max(len(stages) for stages, _ in outcomes)):
        for stages, error in outcomes:
            if k < len(stages):
                merge(r, *stages[k])
                if error is not None and k == len(stages) - 1:
                    r.check("readers", "readable", False, "the readers' PDFs", error)
                    return


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("pgwprep")
    ap.add_argument("out")
    ap.add_argument("--draw", type=int, default=1, help="the first report's draw")
    ap.add_argument("--count", type=int, default=0, help="how many reports (0: the sample)")
    ap.add_argument("--only", default="", help="the draws to run, as N,M,...")
    ap.add_argument("--kept", action="store_true", help="run the kept draws too")
    ap.add_argument("--reader-sample", action="store_true",
                    help="the draws CI reads in the readers (READER_SAMPLE)")
    ap.add_argument("--long", action="store_true",
                    help="with --kept, the kept draws too long for CI as well")
    ap.add_argument("--readers", action="store_true", help="read the exports in their readers")
    ap.add_argument("--exports", choices=["pdf", "all"], default=None,
                    help="the formats exported: our PDF alone (the default without --readers) "
                         "or every document format (the default with it)")
    ap.add_argument("--jobs", type=int, default=2,
                    help="pgwprep runs and checking processes at once")
    ap.add_argument("--again", action="store_true",
                    help="check again the reports an earlier run left in OUT, not making anew "
                         "those whose exports are there")
    ap.add_argument("--readers-of", default="",
                    help="with --again after a change to some exports alone: check only these "
                         "readers, as rtf,odt")
    a = ap.parse_args()

    for tool in ["pdftotext", "pdfinfo"] + (["soffice"] if a.readers else []):
        if not shutil.which(tool):
            if os.environ.get("LUMETRA_TOOLS_REQUIRED"):
                print(f"{tool} is not installed")
                return 1
            print(f"SKIP: {tool} is not installed")
            return 77
    if a.only:
        draws = [int(d) for d in a.only.split(",") if d.strip()]
    elif a.count:
        draws = list(range(a.draw, a.draw + a.count))
    else:
        draws = list(READER_SAMPLE if a.reader_sample else SAMPLE)
    if a.kept:
        draws += [d for d in KEPT + (KEPT_LONG if a.long else []) if d not in draws]

    os.environ["QT_QPA_PLATFORM"] = "offscreen"
    os.environ["LSAN_OPTIONS"] = f"suppressions={er.ROOT}/scripts/lsan.supp:print_suppressions=0"
    out = os.path.abspath(a.out)
    os.makedirs(out, exist_ok=True)
    pgwprep = os.path.abspath(a.pgwprep)

    formats = EXPORTS if (a.exports or ("all" if a.readers else "pdf")) == "all" else ["pdf"]
    readers = formats_read(a.readers, a.readers_of)
    # The checks run in processes of their own, started before any thread is (a process forked
    # beside running threads may inherit a lock one of them held).
    with ProcessPoolExecutor(max(1, a.jobs)) as checks:
        checks.submit(int).result()
        results, made = [], []
        with ThreadPoolExecutor(max(1, a.jobs)) as pool:
            jobs = []
            for report, folder, error in pool.map(
                    lambda d: make_report(pgwprep, d, out, formats, a.again), draws):
                r = er.Result(report)
                results.append(r)
                if error:
                    r.check("own", "pgwprep", False, "exit 0", error)
                    continue
                made.append((report, folder, r))
                jobs.append(checks.submit(own_checks, report, folder))
        # The readers print the exports while our own pages are checked.
        with ThreadPoolExecutor(1) as office:
            printed = office.submit(read_all, out, [f for _, f, _ in made]) if readers else None
            for k, job in enumerate(jobs):
                report, folder, r = made[k]
                lines, failed, report = job.result()
                merge(r, lines, failed)
                r.case = report
                made[k] = (report, folder, r)
            if printed:
                printed.result()
        if readers:
            formats, office_formats = readers
            jobs = [[checks.submit(reader_checks, report, folder, fmt, formats, office_formats)
                     for fmt in formats] for report, folder, _ in made]
            for (_, _, r), draw_jobs in zip(made, jobs):
                merge_readers(r, [job.result() for job in draw_jobs])
        else:
            formats = []

    failed = 0
    for r in results:
        for line in r.lines:
            if line.startswith("FAIL"):
                print(line)
    print()
    own = ["pgwprep"] + OWN_CHECKS
    print("draw     " + " ".join(f"{c:<7}" for c in own + formats) + " holds")
    for r in results:
        own_failed = [line.split(":", 1)[0].split()[-1] for line in r.lines
                      if line.startswith("FAIL") and " own " in line]
        cells = []
        for c in own:
            if c == "pgwprep":
                cells.append("FAIL" if "pgwprep" in own_failed else "ok")
            elif "pgwprep" in own_failed or "readable" in own_failed:
                cells.append("-")
            else:
                cells.append("FAIL" if c in own_failed else "ok")
        cells += ["FAIL" if f in r.failed else "ok" for f in formats]
        if r.failed:
            failed += 1
        print(f"{r.case.draw:<8} " + " ".join(f"{c:<7}" for c in cells) + " " +
              r.case.describe())
    print(f"\nrandom reports: {len(results)} reports, {failed} failing "
          f"(draws {', '.join(str(r.case.draw) for r in results if r.failed) or 'none'})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
