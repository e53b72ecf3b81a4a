"""How our own PDF's text looks, held to the template and the data: each memo's characters in
the colour, weight, slant and size its font, its highlight and its script give them (look);
no text line cut by the clip of the memo drawing it unless the template asks for the memo's
text to run past its box (cut); a line through a text's middle where its font strikes it out,
and there alone (strike).

Read with PyMuPDF under the system's python3: the characters and their spans' fonts from the
text trace (a bold face without a bold one, the CJK ones, is filled and stroked: a span of
type 1 beside the filled one), the clips from the page's content stream, which our PDF writes
as a rectangle clip per memo, and the lines from the page's drawings."""

import re
from collections import Counter
import xml.etree.ElementTree as ET

BOLD, ITALIC, UNDERLINE, STRIKE_OUT = 1, 2, 4, 8
# The highlight's own font where the template leaves it as it is.
HIGHLIGHT_FONT = ("Arial", -13, 255, 0)
SLACK = 1.0  # points: a rounding of the layout
# A long report's pages read: its first and its last ones (a memo's look is the same on every
# page; the summary and its captions close the report), and of the pages where a memo's value
# gives it a look of its own (a highlight, a script) as many again, spread over the report.
# Keeps the check near a tenth of a second a draw.
FIRST_PAGES, LAST_PAGES, BY_VALUE_PAGES = 10, 5, 15


def rgb(color):
    """A template colour (0xBBGGRR) as the PDF's fractions."""
    color = int(color)
    return (color & 0xFF) / 255, (color >> 8 & 0xFF) / 255, (color >> 16 & 0xFF) / 255


DOT_MATRIX = "TpgwDMPMemoView"


def sources(template):
    """The template's memos by name: their attributes (with the class of a dot-matrix memo,
    whose cells' face the page sets: held to its clip and lines alone)."""
    return {el.get("Name"): dict(el.attrib, **({"class": el.tag} if el.tag == DOT_MATRIX
                                               else {}))
            for el in ET.parse(template).getroot().iter()
            if el.tag in ("TpgwMemoView", DOT_MATRIX) and el.get("Name")}


def font_of(attrs):
    """A memo's (face, height in pixels, colour, style bits) as its template sets them."""
    return (attrs.get("Font.Name", "Arial"), int(attrs.get("Font.Height", -13)),
            int(attrs.get("Font.Color", 0)), int(attrs.get("Font.Style", 0)))


def number(text):
    """The value a memo of one number prints, or None."""
    m = re.fullmatch(r"\s*(-?[\d,]*\.?\d+)\s*", text or "")
    return float(m.group(1).replace(",", "")) if m else None


CONDITION = re.compile(r"\s*Value\s*(<=|>=|<>|<|>|=)\s*(-?[\d.]+)\s*")
COMPARE = {"<": float.__lt__, ">": float.__gt__, "<=": float.__le__, ">=": float.__ge__,
           "=": float.__eq__, "<>": float.__ne__}


def expected_font(attrs, text, scripted):
    """The font a printed memo draws with: the highlight's whole font where its condition holds
    for the value printed, else the template's as the memo's script leaves it. Scripted: a
    (threshold, colour, style) rule, the look above the threshold."""
    face, height, color, style = font_of(attrs)
    value = number(text)
    if scripted and value is not None and value > scripted[0]:
        color, style = scripted[1], scripted[2]
    m = CONDITION.fullmatch(attrs.get("Highlight.Condition", ""))
    if m and value is not None and COMPARE[m.group(1)](value, float(m.group(2))):
        d = HIGHLIGHT_FONT
        return (attrs.get("Highlight.Font.Name", d[0]),
                int(attrs.get("Highlight.Font.Height", d[1])),
                int(attrs.get("Highlight.Font.Color", d[2])),
                int(attrs.get("Highlight.Font.Style", d[3])))
    return face, height, color, style


def spans_of(page):
    """The page's filled horizontal text: [(span, [(char, centre x, centre y, origin)])], and
    the stroked characters by their origins."""
    spans, stroked = [], set()
    for span in page.get_texttrace():
        if abs(span["dir"][0] - 1) > 1e-3 or abs(span["dir"][1]) > 1e-3:
            continue  # turned texts are held to their boxes alone
        if span["type"] == 1:
            stroked.update((round(c[2][0], 1), round(c[2][1], 1)) for c in span["chars"])
        elif span["type"] == 0:
            lift = span["size"] * 0.3
            spans.append((span, [(chr(c[0]), (c[3][0] + c[3][2]) / 2, c[2][1] - lift, c[2])
                                 for c in span["chars"] if not chr(c[0]).isspace()]))
    return spans, stroked


def memo_boxes(report, page, attrs_by_name, x0, y0, pt):
    """The texts of one prepared page: (object, box in points, its characters). Those of
    objects the template has no memo of (a cross-tab's cells) only keep their characters
    from being taken for a memo's."""
    out = []
    for band, objects, _ in page:
        for o in ([band] if band.kind.endswith("View") else objects):
            if o.turned or not o.text or o.width <= 0 or o.height <= 0:
                continue
            out.append((o, (x0 + o.left * pt, y0 + o.top * pt, x0 + o.right * pt,
                            y0 + o.bottom * pt), set(o.text)))
    return out


def near(boxes, area):
    """The boxes that meet an area (x0, y0, x1, y1)."""
    return [ob for ob in boxes if ob[1][0] - SLACK <= area[2] and area[0] <= ob[1][2] + SLACK
            and ob[1][1] - SLACK <= area[3] and area[1] <= ob[1][3] + SLACK]


def owner(boxes, ch, x, y):
    """The one memo holding a character at (x, y): inside its box and in its text."""
    found = [(o, b) for o, b, chars in boxes
             if b[0] - SLACK <= x <= b[2] + SLACK and b[1] - SLACK <= y <= b[3] + SLACK
             and ch in chars]
    return found[0] if len(found) == 1 else (None, None)


def line_owner(owners):
    """The memo a text run stands for, of its characters' owners: the one most of them stand
    in. Our PDF writes each memo's line as runs of its own, and a line drawn a little wider
    than it was measured reaches past its box, its last characters into a neighbour's."""
    counts = Counter(o for o in owners if o is not None).most_common(2)
    if not counts or len(counts) > 1 and counts[0][1] == counts[1][1]:
        return None  # each character by its own place
    return counts[0][0]


def check_look(report, pages, pdf_path, result, scripts=None):
    """look, cut and strike of our PDF's pages (the prepared pages give each memo's text and
    box; scripts: a memo's name, the rule its script sets its look by)."""
    import fitz  # the system's PyMuPDF: the readers' checks run without it
    attrs_by_name = sources(report.template)
    scripts = scripts or {}
    ml, _, mt, _ = report.paper[5]
    x0, y0 = ml * 72 / 25.4, mt * 72 / 25.4
    pt = 72 / 96
    wrong, seen, read, fonts = [], 0, set(), {}
    cuts, strikes, lines = [], [], 0
    programs, faces = {}, {}  # a font's xref, its name in the spans: (bold, italic)
    doc = fitz.open(pdf_path)
    try:
        count = min(len(pages), doc.page_count)
        by_value = [i for i in range(count) if any(
            o.name in attrs_by_name and font_of(attrs_by_name[o.name]) != expected_font(
                attrs_by_name[o.name], o.text, scripts.get(o.name))
            for _, objects, _ in pages[i] for o in objects)]
        step = max(1, len(by_value) / BY_VALUE_PAGES)
        for i in sorted(set(range(min(count, FIRST_PAGES))) |
                        set(range(max(0, count - LAST_PAGES), count)) |
                        {by_value[int(k * step)] for k in range(min(len(by_value),
                                                                    BY_VALUE_PAGES))}):
            page, pdf_page = pages[i], doc[i]
            boxes = memo_boxes(report, page, attrs_by_name, x0, y0, pt)
            spans, stroked = spans_of(pdf_page)
            for xref, _, _, base, *_ in pdf_page.get_fonts():
                if xref not in programs:
                    programs[xref] = font_program(doc, xref)
                faces[base.split("+", 1)[-1]] = programs[xref]
            for span, chars in spans:
                nearby = near(boxes, span["bbox"])
                owners = [owner(nearby, ch, cx, cy)[0] for ch, cx, cy, _ in chars]
                line = line_owner(owners)
                for (ch, cx, cy, origin), o in zip(chars, owners):
                    o = line if o is not None and line is not None else o
                    if (o is None or o.name not in attrs_by_name or
                            attrs_by_name[o.name].get("class") == DOT_MATRIX):
                        continue
                    seen += 1
                    stroke = (round(origin[0], 1), round(origin[1], 1)) in stroked
                    # A span's characters of one memo look alike: read once.
                    if (o, id(span), stroke) in read:
                        continue
                    read.add((o, id(span), stroke))
                    if o not in fonts:
                        fonts[o] = expected_font(attrs_by_name[o.name], o.text,
                                                 scripts.get(o.name))
                    wrong += wrong_look(span, fonts[o], stroke, faces,
                                        f"page {i + 1}: {o.name} '{ch}' of '{short(o.text)}'")
            lines += cut_lines(pdf_page, page, boxes, attrs_by_name, i, cuts)
            strikes += struck_lines(pdf_page, spans, boxes, attrs_by_name, i,
                                    frame_sides(page, attrs_by_name, x0, y0, pt))
    finally:
        doc.close()
    result.check("own", "look", not wrong,
                 f"{seen} characters of memos in their font's colour, weight and size",
                 listed(wrong))
    result.check("own", "cut", not cuts, f"{lines} memos' text lines whole within their clips",
                 listed(cuts))
    result.check("own", "strike", not strikes,
                 "lines through texts' middles where their fonts strike out alone",
                 listed(strikes))


def wrong_look(span, font, stroke, faces, where):
    """What of a span's look differs from its memo's font: [] or a line saying it."""
    face, height, color, style = font
    got = []
    if any(abs(a - b) > 0.01 for a, b in zip(span["color"], rgb(color))):
        got.append("colour " + "".join(f"{round(c * 255):02x}" for c in span["color"]) +
                   f" for {rgb_hex(color)}")
    if abs(span["size"] - abs(height) * 0.75) > 0.51:
        got.append(f"{span['size']:g} pt for {abs(height) * 0.75:g}")
    # The trace cuts a font's name, with its subset tag, to 31 bytes.
    bold_face, italic_face = faces.get(span["font"]) or next(
        (v for k, v in faces.items() if k.startswith(span["font"])), (False, False))
    if (bold_face or stroke) != bool(style & BOLD):
        got.append(("bold" if bold_face or stroke else "regular") + f" ({span['font']})")
    if italic_face and not style & ITALIC:
        got.append(f"italic ({span['font']})")
    return [where + ": " + ", ".join(got)] if got else []


def font_program(doc, xref):
    """Whether the face embedded as a font is a bold and an italic one: a family without a
    bold face embeds its regular one and strokes it."""
    import fitz
    try:
        buf = doc.extract_font(xref)[3]
        face = fitz.Font(fontbuffer=buf) if buf else None
    except Exception:
        face = None
    return (bool(face.is_bold), bool(face.is_italic)) if face else (False, False)


def rgb_hex(color):
    return "".join(f"{round(c * 255):02x}" for c in rgb(color))


def short(text, n=24):
    text = (text or "").replace("\r\n", " ")
    return text if len(text) <= n else text[:n] + "..."


def listed(items, limit=4):
    return "; ".join(items[:limit]) + (f" and {len(items) - limit} more" if len(items) > limit
                                        else "")


TOKEN = re.compile(rb"\[[^\]]*\]|<[0-9A-Fa-f]*>|\((?:\\.|[^\\)])*\)|/[^\s/\[\]<>()]+|"
                   rb"[-+]?(?:\d+\.?\d*|\.\d+)|[A-Za-z'\"*]+")


def text_lines(page):
    """Each text line our PDF draws: (x, baseline y, size, clip) in the page's top-down points,
    the clip being the rectangle the line is drawn in (None with none, or under a transform,
    whose lines are not looked at)."""
    height = page.rect.height
    lines = []
    stack, clip, pending, moved = [], None, None, False
    args, size, pos, new = [], 0.0, (0.0, 0.0), False
    data = page.read_contents()
    at = 0
    while True:
        m = TOKEN.search(data, at)
        if not m:
            break
        tok, at = m.group(0), m.end()
        c = tok[:1]
        if c.isdigit() or c in b"-+.":
            args.append(float(tok))
            continue
        if c in b"[</(":
            args.append(tok)
            continue
        op = tok
        if op == b"ID":  # an inline picture's bytes, up to its end
            end = re.compile(rb"\sEI(?=\s|$)").search(data, at + 1)
            at = end.end() if end else len(data)
        elif op == b"q":
            stack.append((clip, moved))
        elif op == b"Q":
            clip, moved = stack.pop() if stack else (None, False)
        elif op == b"cm":
            moved = True
        elif op == b"re" and len(args) >= 4:
            x, y, w, h = args[-4:]
            pending = (x, height - y - h, x + w, height - y)
        elif op == b"W":
            if pending and not moved:
                clip = pending if clip is None else (
                    max(clip[0], pending[0]), max(clip[1], pending[1]),
                    min(clip[2], pending[2]), min(clip[3], pending[3]))
        elif op == b"Tf" and args:
            size = args[-1]
        elif op == b"BT":
            pos, new = (0.0, 0.0), True
        elif op == b"Td" and len(args) >= 2:
            pos, new = (pos[0] + args[-2], pos[1] + args[-1]), True
        elif op == b"Tm" and len(args) >= 6:
            pos, new = (args[-2], args[-1]), True
        elif op == b"Tj":
            if new and not moved:
                lines.append((pos[0], height - pos[1], size, clip))
            new = False
        args = []
    return lines


def clip_owner(boxes, x, y, size):
    """The memo a line starting at (x, baseline y) stands in."""
    mid = y - size * 0.35
    for o, b, _ in boxes:
        if b[0] - SLACK <= x <= b[2] + SLACK and b[1] - SLACK <= mid <= b[3] + SLACK:
            return o, b
    return None, None


def cut_lines(pdf_page, page, boxes, attrs_by_name, index, out):
    """Adds to out the lines whose glyphs' height (their tops to the baseline: a descent may
    touch the frame) is not within their clip; returns how many memos' lines were read. A memo the
    template leaves at its height, whose text runs past it, is cut by its own box by design."""
    read = 0
    for x, y, size, clip in text_lines(pdf_page):
        if clip is None or size <= 0:
            continue
        o, b = clip_owner(boxes, x, y, size)
        if o is None or o.name not in attrs_by_name:
            continue
        read += 1
        # CJK glyphs reach 0.8 em above the baseline; our memos' clips leave over 0.9.
        top, foot = y - size * 0.8, y
        if clip[1] <= top + 0.3 and foot <= clip[3] + 0.3:
            continue
        attrs = attrs_by_name[o.name]
        fixed = attrs.get("StretchMode", "smDontStretch") == "smDontStretch"
        if fixed and clip[1] <= b[1] + SLACK and b[3] - SLACK <= clip[3]:
            continue
        out.append(f"page {index + 1}: a line of {o.name} '{short(o.text)}' at {y:.1f} "
                   f"({size:g} pt) clipped to {clip[1]:.1f}..{clip[3]:.1f}")
    return read


TOP_SIDE, BOTTOM_SIDE = 4, 8  # Frame.Typ's bits


def frame_sides(page, attrs_by_name, x0, y0, pt):
    """The top and bottom frame sides of a prepared page's memos: (memo, left, right, edge y,
    outward), in points. A double line's outer stroke stands its width outside the box (a
    text right above or below may reach under it), the other styles' on the edge."""
    out = []
    for band, objects, _ in page:
        for o in ([band] if band.kind.endswith("View") else objects):
            attrs = attrs_by_name.get(o.name)
            if attrs is None or o.turned:
                continue
            typ = int(attrs.get("Frame.Typ", 0) or 0)
            width = float(attrs.get("Frame.Width", 1) or 1) * pt
            for bit, line, edge, sign in ((TOP_SIDE, "TopLine", o.top, -1),
                                          (BOTTOM_SIDE, "BottomLine", o.bottom, 1)):
                if typ & bit:
                    style = attrs.get(f"Frame.{line}.Style", attrs.get("Frame.Style", "fsSolid"))
                    reach = width if style == "fsDouble" else 0.0
                    out.append((o, x0 + o.left * pt - reach, x0 + o.right * pt + reach,
                                y0 + edge * pt, sign * reach))
    return out


def framed_beside(frames, o, a, b, y):
    """Whether a line from a to b at y is another memo's frame side where the template puts it."""
    return any(f is not o and left - SLACK <= a and b <= right + SLACK and
               min(edge, edge + outward) - SLACK <= y <= max(edge, edge + outward) + SLACK
               for f, left, right, edge, outward in frames)


def struck_lines(pdf_page, spans, boxes, attrs_by_name, index, frames=()):
    """Horizontal lines through the middle of a memo's characters that the memo's font does
    not strike out, and characters of a memo whose font does that no line crosses. A memo's
    frame side beside the text (frames, frame_sides of the page) stands where its template puts
    it: a double frame's outer line over a text set right against the memo is the template's."""
    rules = []
    for d in pdf_page.get_drawings():
        for item in d["items"]:
            if item[0] == "l" and abs(item[1].y - item[2].y) < 0.3:
                rules.append((min(item[1].x, item[2].x), max(item[1].x, item[2].x), item[1].y))
            elif item[0] == "re" and item[1].height < 1.2 and d.get("fill") is not None:
                r = item[1]
                rules.append((r.x0, r.x1, (r.y0 + r.y1) / 2))
    out, told = [], set()
    struck = {name for name, attrs in attrs_by_name.items()
              if int(attrs.get("Font.Style", 0)) & STRIKE_OUT}
    for span, chars in spans:
        box, size = span["bbox"], span["size"]
        if struck:
            out += unstruck(span, chars, rules, near(boxes, box), struck, told, index)
        across = [r for r in rules if r[0] < box[2] and box[0] < r[1] and
                  box[1] <= r[2] <= box[3]]
        for (ch, cx, cy, origin), (a, b, y) in ((c, r) for c in chars for r in across):
            lo, hi = origin[1] - size * 0.55, origin[1] - size * 0.15
            w = size * 0.3
            if lo <= y <= hi and a <= cx - w / 2 and cx + w / 2 <= b:
                o, box = owner(boxes, ch, cx, cy)
                if o is None or o.name not in attrs_by_name:
                    continue
                attrs = attrs_by_name[o.name]
                if int(attrs.get("Font.Style", 0)) & STRIKE_OUT:
                    continue
                # A memo left at its height cuts a line its text runs on past it at its frame.
                edge = float(attrs.get("Frame.Width", 1)) * 0.75 + SLACK
                if (attrs.get("StretchMode", "smDontStretch") == "smDontStretch" and
                        min(abs(y - box[1]), abs(y - box[3])) <= edge):
                    continue
                if framed_beside(frames, o, a, b, y):
                    continue
                if (o.name, round(y)) not in told:
                    told.add((o.name, round(y)))
                    out.append(f"page {index + 1}: a line at {y:.1f} through {o.name} "
                               f"'{short(o.text)}'")
    return out


def unstruck(span, chars, rules, boxes, struck, told, index):
    """The lines of a span's characters of struck-out memos that no rule crosses."""
    out, size = [], span["size"]
    for ch, cx, cy, origin in chars:
        o, _ = owner(boxes, ch, cx, cy)
        if o is None or o.name not in struck or (o.name, round(origin[1]), "") in told:
            continue
        lo, hi = origin[1] - size * 0.55, origin[1] - size * 0.15
        if not any(a <= cx <= b and lo <= y <= hi for a, b, y in rules):
            told.add((o.name, round(origin[1]), ""))
            out.append(f"page {index + 1}: no strike-out line through {o.name} "
                       f"'{short(o.text)}' at {origin[1]:.1f} ('{ch}')")
    return out
