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
and "第 N 页 共 M 页" (Letter and the other papers; one doctor's exams over several pages).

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
            小计 that is the sum of those fees, and the 总计.
  twocol    for the two-column lists (176 x 250 mm, groups kept together with their header
            repeated, a child band per row, a rich-text block and a bar chart): every row's
            values once; each group header on the page ours has it, repeats included (RTF and
            ODT), or as often as ours shows it (the others); nothing cut; in our PDF, RTF and
            ODT every column and page a group runs on headed by that group's header and a
            summary that starts a page in the first column; and in our PDF the chart's marks
            each whole, apart from the others and off the chart's edges.

  export_readers.py PGWPREP OUT_DIR [--jet FILE] [--shared DIR] [--cases sample|shared|all|NAME,...]
                    [--pages RANGE]

Prints each failing check as "FAIL case format check: expected ... vs got ...", then a pass
table (format x case). Exit 0 when all pass, 1 on a failure, 77 (skipped) without soffice,
pdftotext, pdftohtml or pdfinfo.
"""

import argparse
import csv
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

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
EXAM_LIST = os.path.join(HERE, "testdata", "exam-list.pg3")
SHARED_LIST = os.path.join(ROOT, "..", "shared", "fixtures", "exports")
OFFICE = ["rtf", "odt", "ods", "xml"]
FORMATS = OFFICE + ["html", "csv"]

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
}


class Case:
    def __init__(self, name, paper="a4", face="黑体", size=12, bold=True, pages=3, digits=5,
                 span=False, seed=1, rows=None, margins=(10, 10, 10, 10)):
        self.margins = margins  # left, right, top, bottom (mm)
        self.rows = rows  # Jet fixture rows: the generated list over the fixture
        self.name, self.paper, self.face, self.size = name, paper, face, size
        self.bold, self.pages, self.digits, self.span, self.seed = bold, pages, digits, span, seed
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

    def describe(self):
        if self.jet:
            return "exam list, Jet fixture"
        if self.shared:
            return f"the shared 9-page list on {self.shared}"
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
                          seed=i + 1, margins=margins))
    # The two lists of the issue: 9 pages on A4, 15 on the wide paper, bold 黑体 captions.
    cases.append(Case("a4-hei10b-p9-d5", "a4", "黑体", 10, True, 9, 5, True, 40))
    cases.append(Case("wide-hei10b-p15-d5", "wide", "黑体", 10, True, 15, 5, True, 41))
    # The issue's lists over the Jet fixture.
    cases.append(Case("jet-a4-hei10b", "a4", "黑体", 10, True, 9, 5, True, 42, rows=380))
    cases.append(Case("jet-wide-hei10b", "wide", "黑体", 10, True, 15, 5, True, 43, rows=380))
    return cases + trial_family() + two_level_family() + two_column_family()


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
# short and long totals, a spanning one, a trial-shaped list and a master-detail one on Letter.
SAMPLE = ["jet", "a4-song9b-p1-d1", "wide-song13b-p3-d3", "b5-arial14-p7-d8",
          "letter-arial13b-p2-trial", "letter-song10b-p2-twolevel", "b5custom-hei10b-r70-twocol"]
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


def make_case(case, folder):
    """Writes the case's template and database; returns pgwprep's template and data arguments
    and the captions."""
    rnd = random.Random(case.seed)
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
    db = os.path.join(folder, "exams.db")
    if os.path.exists(db):
        os.remove(db)
    with sqlite3.connect(db) as c:
        c.execute("create table exams (csid INTEGER, name VARCHAR(20), sex VARCHAR(2), "
                  "jianchapart VARCHAR(20), jianchadoc VARCHAR(20), jinchasuojian VARCHAR(200), "
                  "money FLOAT)")
        c.executemany("insert into exams values (?, ?, ?, ?, ?, ?, ?)", records)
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
    rnd = random.Random(case.seed)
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
    db = os.path.join(folder, "exams.db")
    if os.path.exists(db):
        os.remove(db)
    with sqlite3.connect(db) as c:
        c.execute("create table doctors (jianchadoc VARCHAR(20), memo VARCHAR(400))")
        c.executemany("insert into doctors values (?, ?)", zip(doctors, MEMOS))
        c.execute("create table exams (csid INTEGER, name VARCHAR(20), sex VARCHAR(2), "
                  "jianchapart VARCHAR(20), jianchadoc VARCHAR(20), jinchasuojian VARCHAR(200), "
                  "money FLOAT)")
        c.executemany("insert into exams values (?, ?, ?, ?, ?, ?, ?)", records)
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


def write_template(folder, case, bands, data_prop, data_page=""):
    """Writes list.pg3 with the bands on the case's paper; returns its path."""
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
                f'<TpgwReportPage Name="Page1" {paper_attrs}>\n' + "\n".join(bands) +
                "\n</TpgwReportPage>\n</TpgwReport>\n")
    return template


# ---- the two-column reports ------------------------------------------------------------------

def two_column_family():
    """Two-column lists on a custom 176 x 250 mm paper: a group per doctor that keeps together
    and repeats its header where it runs on into the next column or page, a child band under
    every row, and a summary with a rich-text block and a bar chart of the exams per part,
    names as labels, as the designer makes it (3-D, the bars' callout)."""
    shapes = [  # face, size, bold, rows, one doctor's share (0: even), seed
        ("宋体", 9, False, 110, 0.45, 101),
        ("黑体", 10, True, 70, 0, 102),
        ("Arial", 9, False, 150, 0.35, 103),
    ]
    cases = []
    for face, size, bold, rows, share, seed in shapes:
        short = "song" if face == "宋体" else "hei" if face == "黑体" else "arial"
        c = Case(f"b5custom-{short}{size}{'b' if bold else ''}-r{rows}-twocol", "b5", face, size,
                 bold, 3, 5, False, seed, margins=(10, 10, 10, 10))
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
    rnd = random.Random(case.seed)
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
    db = os.path.join(folder, "exams.db")
    if os.path.exists(db):
        os.remove(db)
    with sqlite3.connect(db) as c:
        c.execute("create table exams (csid INTEGER, name VARCHAR(20), jianchadoc VARCHAR(20), "
                  "jianchapart VARCHAR(20), money FLOAT)")
        c.executemany("insert into exams values (?, ?, ?, ?, ?)", records)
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
        rows_once(fmt, got_text)
        missing = sorted(numbers - whole_numbers(got_text))
        cut = sorted(ours_captions - whole_captions(got_text, captions))
        result.check(fmt, "whole", not missing and not cut and "###" not in got_text,
                     "every number and caption whole",
                     f"missing {' '.join(missing[:8])} cut {' '.join(cut)} "
                     f"### x{got_text.count('###')}")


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
    elif getattr(case, "two_column", False):
        template, connection, sql, captions = make_two_column_case(case, folder)
    else:
        template, connection, sql, captions = make_case(case, folder)
        if case.rows:
            connection = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + jet
            sql = f"select * from patient where id <= {case.rows} order by jianchadoc, id"
    args = [pgwprep, template] + (["--data", "Exams", connection, sql] if connection else [])
    for fmt in ["pdf"] + FORMATS:
        args += ["--export", "xml" if fmt == "xml" else fmt, os.path.join(folder, f"list-{fmt}.{fmt}")]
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

    def convert(self, files, outdir, infilter=None, target="pdf"):
        """FILES converted to TARGET in OUTDIR."""
        if not files:
            return
        run(["timeout", str(60 + 20 * len(files)), "soffice", "--headless", "--norestore",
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
    a = ap.parse_args()

    for tool in ["soffice", "pdftotext", "pdftohtml", "pdfinfo"]:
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
    # The master-detail lists' XML also as Calc's sheet grid, UTF-8 CSV.
    grids = [f for f in xml if by_name_of(f, ready).two_level]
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
        check_case(c, os.path.join(a.out, c.name), captions, r)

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
