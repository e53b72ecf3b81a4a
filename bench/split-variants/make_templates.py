#!/usr/bin/env python3
# Memo templates that split over pages in many ways (fonts, widths, line spacings, word wrap
# off, word break, tags, Chinese and Latin, rotation, first-line indent, papers, frames, empty
# lines), written to DIR as NAME.pg3 for comparing what two builds of pgwprep prepare and
# export from them:
#   bench/split-variants/make_templates.py DIR
import os
import random
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
draw = random.Random(7)
latin = " the liver is of normal size with an even echo texture and smooth margins,"
cjk = "肝脏大小正常，包膜光滑，实质回声均匀，门静脉内径正常，"
def text(lines, kind, tags):
    rows = []
    for i in range(1, lines + 1):
        if i % 13 == 0: rows.append(""); continue
        n = draw.randint(0, 4)
        s = "Line %d:" % i
        for k in range(n):
            piece = cjk if (kind == "cjk" or (kind == "mixed" and i % 3 == 0)) else latin
            if tags and k == 1: piece = "<b>" + piece + "</b>"
            if tags and k == 2: piece = '<font color="#FF0000">' + piece
            if tags and k == 3: piece = "<i>" + piece + "</font></i> H<sub>2</sub>O"
            s += piece
        if kind == "long" and i % 50 == 0: s += "Supercalifragilisticexpialidocious" * 8
        rows.append(s)
    return rows
def esc(s):
    return s.replace("&","&amp;").replace("<","&lt;").replace(">","&gt;").replace('"',"&quot;")
papers = {"A4": (9, 210, 297), "B5": (13, 182, 257), "Letter": (1, 215.9, 279.4), "A5L": (11, 210, 148)}
variants = [
 dict(name="base"),
 dict(name="simsun", font="SimSun", kind="cjk"),
 dict(name="mixed-b5", kind="mixed", paper="B5"),
 dict(name="courier-narrow", font="Courier New", width=200),
 dict(name="big-spacing", size=-16, spacing=6),
 dict(name="neg-spacing", spacing=-2),
 dict(name="zero-spacing", spacing=0, gapy=0),
 dict(name="nowrap", wrap=False),
 dict(name="wordbreak", wordbreak=True, kind="long", width=250),
 dict(name="tags", tags=True, kind="mixed"),
 dict(name="tags-letter", tags=True, paper="Letter", font="Times New Roman"),
 dict(name="rot90", rotation=90, lines=120),
 dict(name="rot180", rotation=180),
 dict(name="paragap", paragap=20, charsp=0.5),
 dict(name="a5l-framed", paper="A5L", frame=True),
 dict(name="small-font", size=-8, width=300),
 dict(name="huge-font", size=-40, width=600, lines=80),
 dict(name="crlf-empty", empties=True),
]
for v in variants:
    lines = v.get("lines", 300)
    rows = text(lines, v.get("kind", "latin"), v.get("tags", False))
    if v.get("empties"):
        rows = [r if i % 4 else "" for i, r in enumerate(rows)] + ["", "", "last"]
    body = "&#13;&#10;".join(esc(r) for r in rows)
    pcode, pw, ph = papers[v.get("paper", "A4")]
    font = v.get("font", "Arial")
    attrs = 'StretchMode="smActualHeight" Font.Name="%s" Font.Height="%d" ParentFont="False"' % (font, v.get("size", -13))
    if "spacing" in v: attrs += ' LineSpacing="%s"' % v["spacing"]
    if "gapy" in v: attrs += ' GapY="%s"' % v["gapy"]
    if v.get("wrap") is False: attrs += ' WordWrap="False"'
    if v.get("wordbreak"): attrs += ' WordBreak="True"'
    if v.get("tags"): attrs += ' AllowHTMLTags="True"'
    if "rotation" in v: attrs += ' Rotation="%d"' % v["rotation"]
    if "paragap" in v: attrs += ' ParagraphGap="%s"' % v["paragap"]
    if "charsp" in v: attrs += ' CharSpacing="%s"' % v["charsp"]
    if v.get("frame"): attrs += ' Frame.Typ="15"'
    width = v.get("width", 700 if pw > 200 else 600)
    doc = f'''<?xml version="1.0" encoding="utf-8"?>
<TpgwReport ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;end.">
  <TpgwReportPage Name="Page1" PaperWidth="{pw}" PaperHeight="{ph}" PaperSize="{pcode}" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TpgwReportTitle Name="Title" Left="0" Top="0" Width="700" Height="40">
      <TpgwMemoView Name="Heading" Left="0" Top="0" Width="400" Height="20" Text="Findings"/>
    </TpgwReportTitle>
    <TpgwMasterData Name="Body" Left="0" Top="60" Width="700" Height="100" RowCount="1" AllowSplit="True" Stretched="True">
      <TpgwMemoView Name="Findings" Left="10" Top="0" Width="{width}" Height="20" {attrs} Text="{body}"/>
      <TpgwMemoView Name="Below" Left="0" Top="30" Width="300" Height="20" Text="Reported after review"/>
    </TpgwMasterData>
    <TpgwPageFooter Name="Footer" Left="0" Top="1000" Width="700" Height="30">
      <TpgwMemoView Name="PageNumber" Left="0" Top="5" Width="300" Height="20" Text="Page [Page#] of [TotalPages#]"/>
    </TpgwPageFooter>
  </TpgwReportPage>
</TpgwReport>
'''
    open(os.path.join(out, v["name"] + ".pg3"), "w", encoding="utf-8").write(doc)
print(len(variants))
