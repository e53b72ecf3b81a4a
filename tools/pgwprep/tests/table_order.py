"""Checks of the random reports that see structure and order (see random_reports.py):
  crosstab  each cross-tab read as a table, in the prepared pages, our PDF and (with --readers)
            each reader's PDF: a cell is the value of the row label at its height and of the
            column label above it, each (row, column) printed once with the data's value (the
            totals' too), no row label missing or doubled on a strip, no label without cells;
  order     the bands in the order of the data and the template, by page, page column and
            height: the title first, the master rows in the data's order, each row's details
            and subdetails after it and before the next, each group's rows under its own header
            with its footer after them, a child band after each row, the summary after every
            row and every strip of a cross-tab before it, a column footer below everything of
            its column and the page footer below everything of its page.
"""

import bisect
import re
import unicodedata

TOL = 1.0  # report units
YEAR = re.compile(r"\d{4}年")
MONTH = re.compile(r"\d\d月")
MONEY = re.compile(r"(?<![\d.,])(-?)(\d{1,3}(?:,\d{3})+|\d+)\.(\d\d)(?!\d)")
COLUMN_WORDS = ("检查月份", "小计", "总计")
MARK = re.compile(r"(?:[RTLK]\d{4}|D\d{5}|S\d{6})")


def flat(text):
    return re.sub(r"\s+", "", unicodedata.normalize("NFKC", text or ""))


def cents(text):
    """The one amount a cell shows, in cents; None for an empty cell; a text of anything else
    stays itself (and matches no amount)."""
    text = (text or "").strip()
    if not text:
        return None
    m = MONEY.fullmatch(text)
    if not m:
        return text
    return (-1 if m.group(1) else 1) * int(m.group(2).replace(",", "") + m.group(3))


def listed(items, limit=4):
    return "; ".join(items[:limit]) + (f" and {len(items) - limit} more" if len(items) > limit
                                        else "")


# ---- what a cross-tab must show -----------------------------------------------------------------

def cross_table(visits):
    """(row label, column key) -> cents or None (an empty cell) for a cross-tab of doctors by
    year and month: a column key is (year, month), (year, "小计") or ("总计",)."""
    cell = {}
    for d, y, m, money in visits:
        cell[(d, y, m)] = cell.get((d, y, m), 0) + round(money * 100)
    if not cell:
        return {}  # a cross-tab over no data prints nothing
    doctors = sorted({d for d, _, _ in cell})
    months = sorted({(y, m) for _, y, m in cell})
    years = sorted({y for y, _ in months})
    out = {}
    for d in doctors + ["总计"]:
        row = lambda y, m: (cell.get((d, y, m)) if d != "总计" else
                            sum(cell.get((x, y, m), 0) for x in doctors))
        for y, m in months:
            out[(d, (y, m))] = row(y, m)
        for y in years:
            out[(d, (y, "小计"))] = sum(row(yy, m) or 0 for yy, m in months if yy == y)
        out[(d, ("总计",))] = sum(row(y, m) or 0 for y, m in months)
    return out


# ---- reading the prepared pages -----------------------------------------------------------------

class Piece:
    """A cross-tab's strip, row band or corner memo on a page."""

    def __init__(self, page, band, objects, kind):
        self.page, self.band, self.objects, self.kind = page, band, objects, kind
        self.cross = None
        boxes = objects or [band]
        self.left = min(o.left for o in boxes)
        self.top = min(o.top for o in boxes)
        self.right = max(o.right for o in boxes)
        self.bottom = max(o.bottom for o in boxes)


def cross_pieces(pages):
    """Per page, the cross-tabs' pieces in the page's order: "columns" (a strip of column
    labels), "rows" (a strip of row labels), "cells" (a row of cells) and "corner"."""
    out = []
    for i, page in enumerate(pages):
        pieces = []
        for band, objects, _ in page:
            if band.kind == "TpgwNullBand":
                shown = [o for o in objects if o.width > 0 and o.height > 0]
                if not shown:
                    kind = "rows"  # a strip of no rows: the table's headers at a page's foot
                elif band.height > 0:
                    kind = "cells"
                elif any(YEAR.fullmatch(t) or MONTH.fullmatch(t) or t in ("检查月份", "小计")
                         for t in (flat(o.text) for o in shown)):
                    kind = "columns"
                else:
                    kind = "rows"
                pieces.append(Piece(i, band, shown, kind))
            elif band.kind.endswith("View") and re.fullmatch(r"Memo\d+", band.name):
                pieces.append(Piece(i, band, [], "corner"))
        out.append(pieces)
    return out


def column_of(report, x):
    width = report.page_w / max(1, report.columns)
    return min(report.columns - 1, max(0, int((x + TOL) // width)))


def name_crosses(report, pieces):
    """Gives every piece the cross-tab it belongs to, by the year its column strip names: a
    strip of the 总计 column alone is its cross-tab's last, the one before it names it; the
    other pieces belong to the column strip above them in their page column."""
    last = None
    for page in pieces:
        strips = []
        for p in sorted(page, key=lambda p: (column_of(report, p.left), p.top)):
            if p.kind != "columns":
                continue
            years = {flat(o.text) for o in p.objects if YEAR.fullmatch(flat(o.text))}
            p.cross = next(iter(years)) if len(years) == 1 else last
            last = p.cross
            strips.append(p)
        for p in page:
            if p.kind == "columns":
                continue
            above = [s for s in strips if column_of(report, s.left) == column_of(report, p.left)
                     and s.top <= p.top + TOL]
            p.cross = max(above, key=lambda s: s.top).cross if above else last


def read_cross(report, pieces):
    """Every cell of the prepared pages: (page, cell Box, key, value) with key (cross, row
    label, column key) or None where no label or no column names it; and the faults of the
    labels themselves."""
    cells, faults = [], []
    for i, page in enumerate(pieces):
        leaves, rows = [], []
        for p in page:
            if p.kind == "columns":
                labels = [o for o in p.objects if flat(o.text) and flat(o.text) != "检查月份"]
                for o in labels:
                    if any(m is not o and m.top >= o.bottom - TOL and
                           min(m.right, o.right) - max(m.left, o.left) > TOL for m in labels):
                        continue
                    text = flat(o.text)
                    if text == "总计":
                        key = ("总计",)
                    else:
                        cx = (o.left + o.right) / 2
                        parent = [m for m in labels if YEAR.fullmatch(flat(m.text)) and
                                  m.bottom <= o.top + TOL and m.left - TOL <= cx <= m.right + TOL]
                        key = (flat(parent[-1].text) if parent else None, text)
                    leaves.append((o, key, p.cross, id(p)))
            elif p.kind == "rows":
                seen = {}
                for o in p.objects:
                    text = flat(o.text)
                    if text in seen:
                        faults.append(f"page {i + 1}: row label {text} twice on a strip")
                    seen[text] = o
                    rows.append((o, text))
        used_rows, used_leaves = set(), set()
        rows.sort(key=lambda rt: rt[0].top + rt[0].bottom)
        middles = [r.top + r.bottom for r, _ in rows]
        for p in page:
            if p.kind != "cells":
                continue
            for o in p.objects:
                cx, cy = (o.left + o.right) / 2, (o.top + o.bottom) / 2
                near = rows[bisect.bisect_left(middles, 2 * o.top):
                            bisect.bisect_right(middles, 2 * o.bottom)]
                beside = [(r, t) for r, t in near if r.right <= o.left + TOL and
                          abs((r.top + r.bottom) / 2 - cy) < min(r.height, o.height) / 2]
                above = [(c, k, x) for c, k, x, _ in leaves if c.bottom <= o.top + TOL and
                         c.left - TOL <= cx <= c.right + TOL]
                key = None
                if beside and above:
                    right = max(r.right for r, _ in beside)
                    nearest = [(r, t) for r, t in beside if r.right >= right - TOL]
                    bottom = max(c.bottom for c, _, _ in above)
                    leaf = [(c, k, x) for c, k, x in above if c.bottom >= bottom - TOL]
                    if len(nearest) > 1:
                        faults.append(f"page {i + 1}: {len(nearest)} row labels beside a cell "
                                      f"({', '.join(t for _, t in nearest)})")
                    else:
                        used_rows.add(id(nearest[0][0]))
                        used_leaves.add(id(leaf[-1][0]))
                        key = (leaf[-1][2], nearest[0][1], leaf[-1][1])
                cells.append((i, o, key, cents(o.text)))
        for r, t in rows:
            if id(r) not in used_rows:
                faults.append(f"page {i + 1}: row label {t} without cells")
        # Headers whose first row found no room below them at a page's foot go on with the
        # rows on the next page, where they print again.
        strips_used = {s for c, _, _, s in leaves if id(c) in used_leaves}
        for c, k, _, s in leaves:
            if id(c) not in used_leaves and s in strips_used:
                faults.append(f"page {i + 1}: column {'/'.join(str(x) for x in k)} without cells")
    return cells, faults


def compare_table(report, found, faults, empties=True):
    """found: [(where, key, value)] -> the faults against the data's tables; without empties,
    the empty cells (which a reader's words do not show) are not looked for."""
    wrong = list(faults)
    seen = {}
    for where, key, value in found:
        if key is None:
            wrong.append(f"{where}: cell {value} under no row or column label")
            continue
        cross, row, col = key
        want_table = report.cross_tables.get(cross)
        if want_table is None:
            wrong.append(f"{where}: cell of no cross-tab ({cross}) {row}/{'/'.join(col)}")
            continue
        if key in seen:
            wrong.append(f"{where}: {row}/{'/'.join(col)} again (first {seen[key]})")
            continue
        seen[key] = where
        if (row, col) not in want_table:
            wrong.append(f"{where}: {row}/{'/'.join(str(c) for c in col)} not in the data "
                         f"({show(value)})")
        elif want_table[(row, col)] != value:
            wrong.append(f"{where}: {row}/{'/'.join(col)} {show(value)} for "
                         f"{show(want_table[(row, col)])}")
    for cross, table in report.cross_tables.items():
        lost = [f"{r}/{'/'.join(c)}" for (r, c), v in table.items()
                if (cross, r, c) not in seen and (empties or v is not None)]
        if lost:
            wrong.append(f"{cross} lacks {len(lost)} cells: {', '.join(lost[:4])}")
    return wrong


def show(value):
    return "empty" if value is None else (f"{value / 100:.2f}" if isinstance(value, int)
                                           else repr(value))


def check_crosstab(report, pages, pdf_words, result):
    """crosstab: each cross-tab of the prepared pages read as a table against the data, and our
    PDF showing each of its labels and cells in its box."""
    if not report.cross_tables:
        return None
    pieces = cross_pieces(pages)
    name_crosses(report, pieces)
    cells, faults = read_cross(report, pieces)
    wrong = compare_table(report, [(f"page {i + 1}", k, v) for i, _, k, v in cells], faults)
    result.check("own", "crosstab", not wrong,
                 "each cross-tab's cells under their labels as the data has them (prepared)",
                 listed(wrong))
    # Our PDF: each label's and cell's box holds its text and nothing else.
    ml, _, mt, _ = report.paper[5]
    pt, mm_pt = 72 / 96, 72 / 25.4
    x0, y0 = ml * mm_pt, mt * mm_pt
    off = []
    for i, page in enumerate(pieces):
        words = sorted(pdf_words[i] if i < len(pdf_words) else [], key=lambda w: w[2] + w[4])
        middles = [w[2] + w[4] for w in words]
        for p in page:
            for o in p.objects if p.kind != "corner" else []:
                l, t = x0 + o.left * pt, y0 + o.top * pt
                r, b = x0 + o.right * pt, y0 + o.bottom * pt
                near = words[bisect.bisect_left(middles, 2 * t):
                             bisect.bisect_right(middles, 2 * b)]
                got = "".join(flat(w) for w, wl, wt, wr, wb in sorted(near, key=lambda w: w[1])
                              if l <= (wl + wr) / 2 <= r and t <= (wt + wb) / 2 <= b)
                if got != flat(o.text):
                    off.append(f"page {i + 1}: '{got}' where '{flat(o.text)}' prints")
    result.check("own", "crosstab", not off, "each cross-tab label and cell in its box (pdf)",
                 listed(off))
    return pieces


# ---- order --------------------------------------------------------------------------------------

def check_order(report, pages, pieces, result):
    """order: the bands on the pages in the data's and the template's order (see the module's
    text)."""
    wrong = []
    col = lambda x: column_of(report, x)
    at = lambda page, box, k=0: (page, col(box.left), round(box.top, 2), round(box.left, 2), k)
    bands = []  # (page, band Box, extent top, extent bottom, objects)
    marks = []  # (position, marker)
    for i, page in enumerate(pages):
        for band, objects, _ in page:
            shown = [o for o in objects if o.width > 0 or o.height > 0] or [band]
            top = min([band.top] + [o.top for o in shown]) if band.height > 0 else \
                min(o.top for o in shown)
            bottom = max([band.bottom] + [o.bottom for o in shown])
            bands.append((i, band, top, bottom, objects))
            for o in objects:
                if o.name == "HeaderMark":
                    continue
                for k, m in enumerate(MARK.findall(o.text or "")):
                    marks.append((at(i, o, k), m))
    marks.sort()
    seq = [m for _, m in marks]
    pos = {m: p for p, m in marks}

    # Markers: the master rows in the data's order, each followed by its details and theirs
    # (and by its side-by-side subreports' rows), the title's first.
    printed = [r for r in report.main_rows if r[1] in report.markers]
    details = {}
    for mark, did, mid in report.detail_rows or []:
        details.setdefault(mid, []).append((did, mark))
    subs = {}
    for mark, did in report.subdetail_rows or []:
        subs.setdefault(did, []).append(mark)
    want = []
    for mid, mark, *_ in printed:
        want.append(mark)
        for did, dmark in sorted(details.get(mid, [])):
            if dmark in report.markers:
                want.append(dmark)
                want += [s for s in subs.get(did, []) if s in report.markers]
    got = [m for m in seq if m[0] in "RDS"]
    if got != want:
        n = next((k for k, (a, b) in enumerate(zip(got, want)) if a != b),
                 min(len(got), len(want)))
        wrong.append(f"rows {' '.join(got[max(0, n - 2):n + 3])} where the data has "
                     f"{' '.join(want[max(0, n - 2):n + 3])}")
    for prefix in "LK":
        rows = {}
        for mark, mid in report.side_rows:
            if mark[0] == prefix and mark in report.markers:
                rows.setdefault(mid, []).append(mark)
        if not rows:
            continue
        want_side = [m for mid, mark, *_ in printed for m in [mark] + sorted(rows.get(mid, []))]
        got_side = [m for m in seq if m[0] in "R" + prefix]
        if got_side != want_side:
            n = next((k for k, (a, b) in enumerate(zip(got_side, want_side)) if a != b),
                     min(len(got_side), len(want_side)))
            wrong.append(f"side rows {' '.join(got_side[max(0, n - 2):n + 3])} where the data "
                         f"has {' '.join(want_side[max(0, n - 2):n + 3])}")
    titles = [m for m in seq if m[0] == "T"]
    for kind in ("T0", "T5"):
        t = [m for m in titles if m.startswith(kind)]
        if t != sorted(t):
            wrong.append(f"title rows {' '.join(t[:6])} out of order")
    first_row = next((pos[m] for m in seq if m[0] == "R"), None)
    if first_row and titles and max(pos[m] for m in titles) > first_row:
        wrong.append(f"title row {max(titles, key=pos.get)} after the first master row")

    # Groups: each row under its group's header, the footer after the group's last row.
    group_of = {mark: grp for _, mark, grp, _, _ in report.main_rows}
    events = [(p, "row", m) for p, m in marks if m[0] == "R"]
    for i, band, top, _, objects in bands:
        if band.kind == "TpgwGroupFooter":
            events.append(((i, col(band.left), round(top, 2), round(band.left, 2), 0),
                           "footer", None))
        for o in objects:
            if o.name == "GroupMemo":
                events.append((at(i, o), "header", (o.text or "").split("：", 1)[-1].strip()))
    if report.grouped:
        current, closed, done = None, True, set()
        before = None  # the event before: (position, what)
        left = {}
        for r in printed:
            left[r[2]] = left.get(r[2], 0) + 1
        for p, what, value in sorted(events, key=lambda e: e[0]):
            where = f"page {p[0] + 1}"
            if what == "header":
                if value != current:
                    if not closed:
                        wrong.append(f"{where}: header of {value} before {current}'s footer")
                    if value in done:
                        wrong.append(f"{where}: header of {value} again after its footer")
                    current, closed = value, False
                elif closed:
                    wrong.append(f"{where}: header of {value} after its footer")
            elif what == "row":
                if group_of.get(value) != current or closed:
                    wrong.append(f"{where}: {value} of {group_of.get(value)} under "
                                 f"{'the footer of ' if closed else 'the header of '}{current}")
                left[group_of.get(value)] = left.get(group_of.get(value), 0) - 1
            else:
                # A footer split by a page or column break goes on at the next one's top.
                split = (before is not None and before[1] == "footer" and
                         before[0][:2] < p[:2])
                if (current is None or closed) and not split:
                    wrong.append(f"{where}: a group footer with no group open")
                elif left.get(current, 0) > 0:
                    wrong.append(f"{where}: footer of {current} before {left[current]} of its "
                                 "rows")
                closed = True
                done.add(current)
            before = (p, what)
        if printed and not closed:
            wrong.append(f"no footer after the rows of {current}")

    # A child band after each master row, before the next.
    child = [((i, col(band.left), round(top, 2), round(band.left, 2), 0), "C")
             for i, band, top, _, _ in bands if band.kind == "TpgwChild"]
    if child:
        kinds = [k for _, k in sorted(child + [(p, "R") for p, m in marks if m[0] == "R"])]
        if kinds != ["R", "C"] * (len(kinds) // 2) or len(kinds) % 2:
            n = next((k for k, x in enumerate(kinds) if x != "RC"[k % 2]), len(kinds))
            wrong.append(f"child bands {''.join(kinds[max(0, n - 3):n + 3])} at {n}, not "
                         "after each row")

    # The title before everything but the page's own bands; the summary after everything but
    # them and its own cross-tab.
    own = {"TpgwPageHeader", "TpgwPageFooter", "TpgwOverlay", "TpgwColumnHeader",
           "TpgwColumnFooter"}
    cross_of = {}
    for page in pieces or []:
        for p in page:
            cross_of[id(p.band)] = p.cross
    summary_cross = report.summary_cross

    def holder(band):
        return next((h for h in ("ReportTitle1", "ReportSummary1") if h in band.within), None)

    content = [(i, band, top) for i, band, top, _, _ in bands if band.kind not in own and
               band.kind not in ("TpgwReportTitle", "TpgwReportSummary") and
               holder(band) is None and (cross_of.get(id(band)) != summary_cross or
                                         summary_cross is None or id(band) not in cross_of)]
    key = lambda i, band, top: (i, col(band.left), top)
    title = [key(i, b, t) for i, b, t, _, _ in bands
             if b.kind == "TpgwReportTitle" or holder(b) == "ReportTitle1"]
    if title and content:
        first = min(content, key=lambda c: key(*c))
        if key(*first) < max(title):
            wrong.append(f"page {first[0] + 1}: {first[1].name} before the title's end")
    summary = [key(i, b, t) for i, b, t, _, _ in bands if b.kind == "TpgwReportSummary"]
    if summary and content:
        last = max(content, key=lambda c: key(*c))
        if key(*last) > min(summary):
            wrong.append(f"page {last[0] + 1}: {last[1].name} after the summary's start "
                         f"(page {min(summary)[0] + 1})")
    if summary_cross and pieces:
        own_cross = [key(p.page, p.band, p.top) for page in pieces for p in page
                     if p.cross == summary_cross]
        note = [(i, col(o.left), o.top) for i, _, _, _, objects in bands for o in objects
                if o.name == "SummaryNote"]
        if own_cross and summary and min(own_cross) < min(summary):
            wrong.append("the summary's cross-tab before the summary")
        if own_cross and note and max(own_cross) > min(note):
            wrong.append(f"the summary's line below its cross-tab on page {min(note)[0] + 1}, "
                         f"before the table's last piece on page {max(own_cross)[0] + 1}")

    # A column footer below everything of its column but the summary, which begins below it
    # on the last page; the page footer below everything of its page.
    def summary_part(band):
        return (band.kind == "TpgwReportSummary" or holder(band) == "ReportSummary1" or
                (summary_cross is not None and cross_of.get(id(band)) == summary_cross))

    for i in range(len(pages)):
        on_page = [(band, top, bottom) for p, band, top, bottom, _ in bands if p == i]
        for foot in [b for b, _, _ in on_page if b.kind in ("TpgwColumnFooter",
                                                             "TpgwPageFooter")]:
            for band, top, bottom in on_page:
                if band is foot or band.kind in ("TpgwOverlay", "TpgwPageFooter"):
                    continue
                if foot.kind == "TpgwColumnFooter" and col(band.left) != col(foot.left):
                    continue
                if foot.kind == "TpgwColumnFooter" and summary_part(band) and \
                        top >= foot.bottom - TOL:
                    continue
                if bottom > foot.top + TOL:
                    wrong.append(f"page {i + 1}: {band.name} at {top:.1f}-{bottom:.1f} below "
                                 f"the top of {foot.name} at {foot.top:.1f}")
    result.check("own", "order", not wrong, "bands in the data's and the template's order",
                 listed(wrong))


# ---- the readers ---------------------------------------------------------------------------------

def joined(words):
    """A page's words (text, x0, y0, x1, y1), a year's or month's digits joined to the 年 or 月
    a reader set apart from them."""
    words = sorted(words, key=lambda w: (round((w[2] + w[4]) / 2), w[1]))
    out = []
    for w in words:
        if out and w[0] in ("年", "月") and re.fullmatch(r"\d+", out[-1][0]):
            p = out[-1]
            h = p[4] - p[2]
            if abs((p[2] + p[4]) / 2 - (w[2] + w[4]) / 2) < h / 3 and w[1] - p[3] < h:
                out[-1] = (p[0] + w[0], p[1], min(p[2], w[2]), w[3], max(p[4], w[4]))
                continue
        out.append(w)
    # A title wrapped in a narrow column (the 总计 strip alone on a page) is read as one word,
    # as ours prints it: its head on one line, the rest under it.
    title = "检查月份"
    for w in list(out):
        head = flat(w[0])
        if not head or head == title or not title.startswith(head) or w not in out:
            continue
        h = w[4] - w[2]
        rest = next((v for v in out if flat(v[0]) == title[len(head):] and
                     w[2] + h / 2 < v[2] < w[4] + h and v[1] < w[3] and v[3] > w[1]), None)
        if rest:
            out[out.index(w)] = (title, min(w[1], rest[1]), w[2], max(w[3], rest[3]), rest[4])
            out.remove(rest)
    return out


def our_strips(report, pieces):
    """Our column strips in the pages' order: (cross, the rows under it, how far its foot
    lies below its title's middle in points, the first and last page column its table covers,
    (page, x, y) of its title's middle in points on the paper)."""
    out = []
    ml, _, mt, _ = report.paper[5]
    pt, mm_pt = 72 / 96, 72 / 25.4
    for i, page in enumerate(pieces):
        ordered = sorted(page, key=lambda p: (column_of(report, p.left), p.top))
        for k, p in enumerate(ordered):
            if p.kind != "columns":
                continue
            rows, right = 0, p.right
            for q in ordered[k + 1:]:
                if q.kind == "columns" or column_of(report, q.left) != column_of(report, p.left):
                    break
                rows += q.kind == "cells"
                right = max(right, q.right)
            title = next((o for o in p.objects if flat(o.text) == "检查月份"), p.objects[0])
            # A table wider than a page column runs on over the next ones from its own.
            out.append((p.cross, rows, (p.bottom - (title.top + title.bottom) / 2) * pt,
                        (column_of(report, p.left), column_of(report, right - 2 * TOL)),
                        (i, ml * mm_pt + (title.left + title.right) / 2 * pt,
                         mt * mm_pt + (title.top + title.bottom) / 2 * pt)))
    return out


def read_reader(report, strips, pages):
    """A reader's cross-tab cells: [(where, key, value)] and the faults of its labels. Each of
    our column strips is found by its title (检查月份) on the reader's page nearest to where ours
    prints it: in the page columns ours covers, the leaves under it as far down as ours reach,
    then as many row labels below them as ours has, each with the amounts on its line (none
    for a row empty on this strip), an amount under the last leaf whose middle it passes."""
    found, faults = [], []
    anchors = [(i, w) for i, words in enumerate(pages) for w in words if flat(w[0]) == "检查月份"]
    if len(anchors) != len(strips):
        faults.append(f"{len(anchors)} cross-tab headers where ours has {len(strips)}")
    # By place, not by the order of the words: a summary's table beside the last strip of
    # another, in the next page column, has its title higher up.
    paired, used = [], set()
    for strip in strips:
        page, x, y = strip[4]
        near = [k for k, (i, _) in enumerate(anchors) if i == page and k not in used]
        if not near:
            faults.append(f"page {page + 1}: no cross-tab header where ours has one")
            continue
        k = min(near, key=lambda k: ((anchors[k][1][1] + anchors[k][1][3]) / 2 - x) ** 2 +
                ((anchors[k][1][2] + anchors[k][1][4]) / 2 - y) ** 2)
        used.add(k)
        paired.append((anchors[k], strip))
    labels = {r for t in report.cross_tables.values() for r, _ in t}
    last = None
    ml, mr = report.paper[5][0], report.paper[5][1]
    col_w = (report.paper[1] - ml - mr) * 72 / 25.4 / max(1, report.columns)
    x_col = lambda x: min(report.columns - 1, max(0, int((x - ml * 72 / 25.4) // col_w)))
    for (i, a), (cross, n, height, (col_from, col_to), _) in paired:
        words = pages[i]
        # The page columns ours covers, not the title's: the title of a table wider than a
        # column is centred over its leaves, in another column than its row labels.
        same = [w for w in words if col_from <= x_col((w[1] + w[3]) / 2) <= col_to]
        # From the title's middle: its text's top lies lower in a taller box, by the box's
        # gap and a larger face's leading, and the first row under a tight header was taken
        # for part of it.
        foot = (a[2] + a[4]) / 2 + height + 2
        head = [w for w in same if a[2] - 2 <= (w[2] + w[4]) / 2 <= foot]
        years = {flat(w[0]) for w in head if YEAR.fullmatch(flat(w[0]))}
        cross = next(iter(years)) if len(years) == 1 else last
        last = cross
        leaves = sorted(((w[1] + w[3]) / 2, ("总计",) if flat(w[0]) == "总计" else
                         (cross, flat(w[0]))) for w in head
                        if MONTH.fullmatch(flat(w[0])) or flat(w[0]) in ("小计", "总计"))
        money = [w for w in same if MONEY.fullmatch(w[0].strip()) and (w[2] + w[4]) / 2 > foot]
        rows = []
        for w in sorted(same, key=lambda w: w[2]):
            if flat(w[0]) not in labels or (w[2] + w[4]) / 2 <= foot or len(rows) == n:
                continue
            h = w[4] - w[2]
            line = [m for m in money if abs((m[2] + m[4]) / 2 - (w[2] + w[4]) / 2) < h / 2 and
                    m[1] >= w[3] - 1]
            # A row whose cells on this strip are all empty shows its label alone; it is still
            # one of ours, so losing it is a fault like losing any other.
            rows.append((w, line))
        if len(rows) != n:
            faults.append(f"page {i + 1}: {len(rows)} rows of cells under a header where ours "
                          f"has {n}")
        for w, line in rows:
            for m in line:
                under = [k for c, k in leaves if c < m[3] - 0.5]
                where = f"page {i + 1}"
                found.append((where, (cross, flat(w[0]), under[-1]) if under else None,
                              cents(m[0])))
    return found, faults


def check_reader_crosstab(report, folder, pieces, words_of, result, formats):
    """crosstab in each reader's PDF: its cross-tabs read as tables (the row label on a cell's
    line, the column label it stands under) against the data."""
    if not report.cross_tables or pieces is None:
        return
    import os
    strips = our_strips(report, pieces)
    for fmt in formats:
        pdf = os.path.join(folder, f"list-{fmt}.pdf")
        if not os.path.exists(pdf):
            continue
        pages = [joined(words) for words in words_of(pdf)]
        found, faults = read_reader(report, strips, pages)
        wrong = compare_table(report, found, faults, empties=False)
        result.check(fmt, "readers crosstab", not wrong,
                     "each cross-tab's cells under their labels as the data has them",
                     listed(wrong))
