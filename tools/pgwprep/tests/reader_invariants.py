#!/usr/bin/env python3
"""What every reader of every format must keep of a report, with our own PDF as the truth: no
expected output is written by hand, so that any report, made by hand or drawn at random, can be
held to it.

  read_all(office, folders)
      converts each folder's exports the way a user opens them: list-rtf.rtf, list-odt.odt and
      list-ods.ods through LibreOffice, list-xml.xml through Calc's "MS Excel 2003 XML" reader,
      list-html.html printed by Chromium; each lands beside its export as list-<fmt>.pdf. A PDF
      already newer than its export is kept.
  check_readers(folder, result, formats)
      every text line of our list-pdf.pdf in each reader's PDF, on the same page; the same page
      count; the same numbers on each page. The XML spreadsheet's reader drops its page setup:
      there the text anywhere and the page count its own page setup makes (xml_sheet_pages).
      The CSV: every word of every line, and every line whole. Failures go to result.check
      as "readers ...".
  check_ink(folder, result, shapes)
      each reader's pages drawn against ours at low resolution, each object placed by the
      unique words around it or at its own left: the shapes, pictures, charts and check boxes
      of ours keep their ink (a small one that seems lost is drawn again finely), each word its ink and red.
  check_twice(folder, result)
      no line of ours printed more often by a reader, near its page.
  check_faces(folder, result)
      each word in the face (kind of family, bold, italic) and colour of ours.

Run by hand over folders of exports already read:
  reader_invariants.py FOLDER...
"""

import csv
import functools
import html
import io
import itertools
import os
import re
import shutil
import sqlite3
import statistics
import sys
import tempfile
import unicodedata
from collections import Counter
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_print  # noqa: E402
import export_readers as er  # noqa: E402

READERS = ("rtf", "odt", "ods", "xml", "html", "csv")
XML_READER = "MS Excel 2003 XML"  # Calc's reader that keeps the format's fonts and sizes
GRID = "csv:Text - txt - csv (StarCalc):44,34,76"  # a sheet's cells, UTF-8


# ---- reading ------------------------------------------------------------------------------------

def fresh(made, source):
    return os.path.exists(made) and os.path.getmtime(made) >= os.path.getmtime(source)


def print_html(folder):
    """Chromium's print of the folder's HTML, as a user prints it (no header or footer)."""
    page, pdf = os.path.join(folder, "list-html.html"), os.path.join(folder, "list-html.pdf")
    if not os.path.exists(page) or fresh(pdf, page) or not browser_print.available():
        return
    try:
        browser_print.print_pdf(page, pdf, timeout=900)
    except browser_print.PrintFailed as e:
        # The PDF's absence fails the checks of the HTML; this says why.
        print(e, file=sys.stderr)


def read_all(office, folders):
    """Every folder's RTF, ODT, ODS and XML spreadsheet through LibreOffice (one batch per
    reader, through one staging folder, since the PDFs would land on one name) and its HTML
    through Chromium, while LibreOffice works."""
    folders = [os.path.abspath(f) for f in folders]
    if not folders:
        return
    staging = tempfile.mkdtemp(prefix="readers-lo-", dir=os.path.dirname(folders[0]))
    # (reader, target) -> staged files; the XML spreadsheet also as Calc's sheet grid.
    staged = {(None, "pdf"): [], (XML_READER, "pdf"): [], (XML_READER, GRID): []}
    back = {}
    for i, folder in enumerate(folders):
        for fmt, target in (("rtf", "pdf"), ("odt", "pdf"), ("ods", "pdf"), ("xml", "pdf"),
                            ("xml", "csv")):
            source = os.path.join(folder, f"list-{fmt}.{fmt}")
            made = os.path.join(folder, f"list-{fmt}.{target}")
            if not os.path.exists(source) or fresh(made, source):
                continue
            copy = os.path.join(staging, f"{i}__{fmt}.{fmt}")
            if not os.path.exists(copy):
                shutil.copy(source, copy)
            staged[(XML_READER if fmt == "xml" else None,
                    GRID if target == "csv" else "pdf")].append(copy)
            back[copy[:-len(fmt)] + target] = made
    with ThreadPoolExecutor(2) as pool:
        browser = [pool.submit(print_html, f) for f in folders]
        if back:
            office.ready()
            for (infilter, target), files in staged.items():
                office.convert(files, staging, infilter, target)
                # A batch ends at its time limit, taking the files not yet read with it: a
                # long report on a loaded machine must not fail the ones after it.
                for f in files:
                    if not os.path.exists(os.path.splitext(f)[0] + "." + target.split(":")[0]):
                        office.convert([f], staging, infilter, target, timeout=900)
        for job in browser:
            job.result()
    for made, target in back.items():
        if os.path.exists(made):
            shutil.move(made, target)
    shutil.rmtree(staging, ignore_errors=True)


# ---- comparing ----------------------------------------------------------------------------------

# What readers legitimately differ in: white space of every width, a hyphen or soft hyphen at a
# wrap, full-width against half-width forms (NFKC folds them).
SPACE = re.compile(r"[\s\u00ad\u2010\u2011-]+")
NUMBER = re.compile(r"\d+(?:[.,]\d+)*")


def norm(text):
    return SPACE.sub("", unicodedata.normalize("NFKC", text))


def pages_of(pdf, mode="-layout"):
    """The PDF's text a page each, as pdftotext reads it (layout or content order)."""
    return list(read_once(pdf, text_pages, mode))


def text_pages(pdf, mode):
    out = er.run(["pdftotext", mode, pdf, "-"]).stdout.split("\f")
    return out[:-1] if len(out) > 1 and not out[-1].strip() else out


def read_once(pdf, reader, *args):
    """reader(pdf, *args), read again only when the file changed: several checks read a PDF
    alike, and each reading runs poppler over the whole of it. The caller gets what the
    reader made; it copies it before changing it."""
    try:
        st = os.stat(pdf)
        key = (reader, os.path.abspath(pdf), args, st.st_mtime_ns, st.st_size, st.st_ino)
    except OSError:
        return reader(pdf, *args)
    return _read_once(key, pdf)


@functools.lru_cache(maxsize=24)
def _read_once(key, pdf):
    reader, _, args = key[:3]
    return reader(pdf, *args)


def segments(line):
    """A line of our layout text cut where pdftotext set a run of blanks: texts side by side."""
    return [s for s in re.split(r"\s{2,}", line.strip()) if norm(s)]


def numbers(text):
    return Counter(n.replace(",", "") for n in NUMBER.findall(unicodedata.normalize("NFKC", text)))


class Page:
    """A reader's page as both readings, each flat; its words; its numbers."""

    def __init__(self, layout, raw):
        self.flat = (norm(layout), norm(raw))
        self.cells = cells(layout)
        lines = [[w for w in map(norm, unicodedata.normalize("NFKC", line).split()) if w]
                 for line in layout.splitlines()]
        # Each line's words as one text, a word's end or start marked, so that a head ending a
        # word or a tail starting one is a single search.
        self.pairs = [("\0".join(above) + "\0", "\0" + "\0".join(below))
                      for above, below in zip(lines, lines[1:]) if above and below]
        # The layout reading glues texts that merely touch ("0030" beside "01" reads "003001"),
        # the content order may cut what the layout joins: a number is there in either reading,
        # one too many only in both.
        self.numbers = numbers(raw if raw.strip() else layout)
        self.numbers_either = self.numbers | numbers(layout)
        self.known = {}

    def holds(self, segment):
        """The segment whole in either reading, or else each of its words whole: a reader may
        set a line's cells in another order or the blanks between them otherwise, or wrap a
        word of ours elsewhere."""
        words = [w for w in map(norm, unicodedata.normalize("NFKC", segment).split()) if w]
        return self.flat_holds("".join(words)) or (
            len(words) > 1 and all(self.flat_holds(w) for w in words))

    def flat_holds(self, word):
        if word not in self.known:
            self.known[word] = any(word in f for f in self.flat) or self.wrapped(word)
        return self.known[word]

    def wrapped(self, word):
        """Its head ends a word of one line, its tail starts a word of the next."""
        cuts = [(word[:cut] + "\0", "\0" + word[cut:]) for cut in range(1, len(word))]
        return any(head in above and tail in below
                   for above, below in self.pairs for head, tail in cuts)


def read_pages(pdf):
    layout, raw = pages_of(pdf), pages_of(pdf, "-raw")
    raw += [""] * (len(layout) - len(raw))
    return [Page(a, b) for a, b in zip(layout, raw)]


def unglued(segment, words):
    """The segment with each word our layout reading glued from texts that merely touch (words
    of the content-order reading, side by side) cut back into them."""
    out = []
    for word in segment.split():
        pieces, rest = [], word
        while rest and word not in words:
            head = next((rest[:n] for n in range(len(rest), 0, -1) if rest[:n] in words), None)
            if head is None:
                break
            pieces.append(head)
            rest = rest[len(head):]
        out += pieces if pieces and not rest else [word]
    return " ".join(out)


def lost(ours, theirs, anywhere, ours_raw=None):
    """Our lines a reader lacks: (our page, line, reader pages holding it); with anywhere, a
    line counts as kept on any page. Our pages' content-order reading, if given, undoes what
    the layout reading glued."""
    missing = []
    for number, text in enumerate(ours, 1):
        words = set(ours_raw[number - 1].split()) if ours_raw and number <= len(ours_raw) else ()
        for line in text.splitlines():
            for seg in segments(line):
                here = theirs[number - 1] if number <= len(theirs) else None
                if here and here.holds(seg) and not anywhere:
                    continue
                if words and (cut := unglued(seg, words)) != seg:
                    if here and here.holds(cut) and not anywhere:
                        continue
                    seg = cut
                if anywhere:
                    if any(p.holds(seg) for p in theirs):
                        continue
                    missing.append((number, seg, []))
                    continue
                # Where the reader printed it instead, for the first few said only: a reader
                # a page out of step misses most lines, and searching each on every page of
                # a long report takes minutes.
                found = ([i for i, p in enumerate(theirs, 1) if p.holds(seg)]
                         if len(missing) < SHOWN else [])
                missing.append((number, seg, found))
    return missing


SHOWN = 6


def shown(missing, limit=SHOWN):
    parts = [f"page {n}: '{seg}'" + (f" (on page {' '.join(map(str, found[:3]))})" if found else "")
             for n, seg, found in missing[:limit]]
    return "; ".join(parts) + (f"; ... {len(missing) - limit} more" if len(missing) > limit else "")


def decoded(path):
    with open(path, "rb") as f:
        raw = f.read()
    try:
        return raw.decode("utf-8-sig")
    except UnicodeDecodeError:
        return raw.decode("gb18030", errors="replace")


def cut_numbers(folder):
    """The heads of the numbers our memos hold, each with the numbers it heads: a clipped box
    too narrow for its number prints a head of it (1813.2 of 1813.23), and a sheet's cell, the
    CSV and the spreadsheet's grid hold the value whole."""
    path = os.path.join(folder, "list.pp3")
    if not os.path.exists(path):
        return {}
    wholes = set()
    for value in re.findall(r'\su="([^"]*)"', decoded(path)):
        text = unicodedata.normalize("NFKC", html.unescape(value)).strip().lstrip("-")
        if NUMBER.fullmatch(text):
            wholes.add(text.replace(",", ""))
    heads = {}
    for whole in wholes:
        for cut in range(1, len(whole)):
            if whole[:cut] not in wholes:
                heads.setdefault(whole[:cut], set()).add(whole)
    return heads


def cut_kept(less, more, heads):
    """LESS (ours a reader lacks) and MORE (the reader's beyond ours) without each number of
    ours that is a head of one of the reader's, printed whole there."""
    less, more = Counter(less), Counter(more)
    for number in list(less.elements()):
        whole = next((w for w in sorted(heads.get(number, ())) if more[w] > 0), None)
        if whole is not None:
            less[number] -= 1
            more[whole] -= 1
    return +less, +more


def check_readers(folder, result, formats=READERS):
    """Each reader's PDF against ours: every line on its page, the page count, the numbers on
    each page (see the module's text)."""
    ours_pdf = os.path.join(folder, "list-pdf.pdf")
    ours, ours_raw = pages_of(ours_pdf), pages_of(ours_pdf, "-raw")
    ours_count = read_once(ours_pdf, er.pdf_pages)
    heads = cut_numbers(folder)
    rejoined_pages = {}

    def joined(pages=ours_raw):
        # Our pages with the words a line wraps inside whole again, as a reader laying the
        # text out anew, or a cell, holds them: read only where numbers differ.
        key = id(pages)
        if key not in rejoined_pages:
            if "source" not in rejoined_pages:
                rejoined_pages["source"] = source_text(folder)
            rejoined_pages[key] = [rejoined(p, rejoined_pages["source"]) for p in pages]
        return rejoined_pages[key]
    for fmt in formats:
        if fmt == "csv":
            check_csv(folder, result, ours_raw, ours, heads)
            continue
        pdf = os.path.join(folder, f"list-{fmt}.pdf")
        if not os.path.exists(pdf):
            result.check(fmt, "readers converts", False, "a PDF of the reader", "none")
            continue
        theirs = read_pages(pdf)
        xml = fmt == "xml"
        if xml:
            # Without the page setup Calc prints the sheet's columns over pages of their own,
            # cutting a wide cell's lines at a page's edge: a line is kept when it is whole on
            # a page or in the sheet's cells.
            grid = os.path.join(folder, "list-xml.csv")
            if os.path.exists(grid):
                cells = "\n".join(" ".join(row) for row in csv.reader(io.StringIO(decoded(grid))))
                theirs.append(Page(cells, ""))
        if xml:
            # Calc's reader drops the format's page setup: the count its own page setup makes.
            want = er.xml_sheet_pages(os.path.join(folder, "list-xml.xml"))
            got = ours_count
            result.check(fmt, "readers pages", want is None or want == got,
                         f"{got} pages (as ours)", f"{want} on the file's page setup")
        else:
            got = read_once(pdf, er.pdf_pages)
            result.check(fmt, "readers pages", got == ours_count, ours_count, got)
        missing = lost(ours, theirs, xml, ours_raw)
        result.check(fmt, "readers lines", not missing,
                     "every line of our PDF" + ("" if xml else " on its page"),
                     shown(missing) or "all")
        if xml:
            # The numbers of the cells: Calc's printout cuts them at its pages' edges and adds
            # its own page header and footer.
            have = (theirs[-1].numbers_either if os.path.exists(grid) else
                    sum((p.numbers_either for p in theirs), Counter()))

            def xml_wrong(raws):
                want = numbers("".join(raws))
                return [("", cut_kept(want - have, have - want, heads)[0], Counter())]
            wrong = xml_wrong(ours_raw)
            if wrong[0][1]:
                wrong = xml_wrong(joined())
        else:
            none = Page("", "")

            def page_wrong(i, raw, layout):
                page = theirs[i] if i < len(theirs) else none
                either, mine = numbers(raw) | numbers(layout), numbers(raw)
                return (f"page {i + 1}: ",
                        *cut_kept(mine - page.numbers_either, page.numbers - either, heads))
            wrong = [page_wrong(i, raw, layout)
                     for i, (raw, layout) in enumerate(zip(ours_raw, ours))]
            wrong = [page_wrong(i, joined()[i], joined(ours)[i]) if less or more else found
                     for i, found in enumerate(wrong) for _, less, more in [found]]
        wrong = [f"{where}missing {' '.join(sorted(less.elements())[:6])} "
                 f"extra {' '.join(sorted(more.elements())[:6])}"
                 for where, less, more in wrong if less or more]
        result.check(fmt, "readers numbers", not wrong, "the numbers of our PDF on each page",
                     "; ".join(wrong[:4]) or "the same")


TWICE_MIN = 6  # characters: a shorter line (a sign, a number) may well be another one's piece


def cells(layout):
    """The layout reading flat, texts side by side on a line kept apart: glued, the end of one
    column's word and the start of the next column's read as a word of neither."""
    return "".join("\0".join(norm(s) for s in segments(line)) for line in layout.splitlines())


def twice(ours, theirs):
    """Our lines a reader prints more often than we do, on the same or a page beside it:
    (our page, line, times ours, times theirs). Our pages are layout text, a reader's Pages."""
    def near(flats, i):
        return "\0".join(flats[max(0, i - 1):i + 2])

    ours_flat = [cells(page) for page in ours]
    theirs_flat = [page.cells for page in theirs]
    seen = Counter(norm(seg) for page in ours for line in page.splitlines()
                   for seg in segments(line))
    out = []
    for i, page in enumerate(ours):
        done, mine_near = set(), None
        for line in page.splitlines():
            for seg in segments(line):
                flat = norm(seg)
                if len(flat) < TWICE_MIN or seen[flat] != 1 or flat in done:
                    continue
                done.add(flat)
                if mine_near is None:
                    mine_near, yours_near = near(ours_flat, i), near(theirs_flat, i)
                mine, yours = mine_near.count(flat), yours_near.count(flat)
                if yours > mine:
                    out.append((i + 1, seg, mine, yours))
    return out


def check_twice(folder, result, formats=("rtf", "odt", "ods", "html")):
    """readers twice: no line of ours printed again by a reader (a row repeated across a page
    break, a cell's text written twice). The data's lines are unique, so a line ours prints
    once is printed once near its page."""
    ours = pages_of(os.path.join(folder, "list-pdf.pdf"))
    for fmt in formats:
        pdf = os.path.join(folder, f"list-{fmt}.pdf")
        if not os.path.exists(pdf):
            continue
        found = twice(ours, read_pages(pdf))
        result.check(fmt, "readers twice", not found, "each line of ours as often as ours",
                     "; ".join(f"page {n}: '{seg}' x{yours}" for n, seg, _, yours
                               in found[:SHOWN]) +
                     (f"; ... {len(found) - SHOWN} more" if len(found) > SHOWN else "") or "so")


# ---- faces ------------------------------------------------------------------------------------

FONT_SPEC = re.compile(r'<fontspec id="(\d+)" size="[\d.]+" family="([^"]*)" '
                       r'color="(#[0-9a-fA-F]{6})"')
FONT_TEXT = re.compile(r'<text [^>]*font="(\d+)"[^>]*>(.*?)</text>', re.S)
# A reader's substitutes name what they stand for; a face of none of these (a CJK one, whose
# bold the readers draw without a bold font) is not compared.
FAMILIES = (("mono", ("mono", "courier", "cousine")),
            ("sans", ("sans", "arial", "arimo", "helvetica")),
            ("serif", ("serif", "times", "tinos", "roman")))
LATIN_WORD = re.compile(r"[A-Za-z][A-Za-z.,'-]{2,}")
TINT = 64  # of 255 in a channel: the same colour, anti-aliased or rounded


def family(name):
    name = name.lower()
    return next((kind for kind, keys in FAMILIES if any(k in name for k in keys)), None)


def text_faces(pdf):
    """Every word poppler reads, a page each: word -> [(family, bold, italic, colour)], the
    family its kind (mono, sans, serif) or None."""
    out = er.run(["pdftohtml", "-xml", "-i", "-q", "-stdout", pdf]).stdout
    fonts = {m.group(1): (m.group(2).split("+", 1)[-1], m.group(3).lower())
             for m in FONT_SPEC.finditer(out)}
    pages = []
    for page in re.findall(r"<page [^>]*>(.*?)</page>", out, re.S):
        words = {}
        for m in FONT_TEXT.finditer(page):
            name, colour = fonts.get(m.group(1), ("", "#000000"))
            body = m.group(2)
            face = (family(name), "<b>" in body or "bold" in name.lower(),
                    "<i>" in body or bool(re.search("italic|oblique", name, re.I)), colour)
            for w in html.unescape(re.sub(r"<[^>]+>", "", body)).split():
                words.setdefault(norm(w), []).append(face)
        pages.append(words)
    return pages


def faces_differ(ours, theirs):
    """Words once on a page of ours and of the reader's in another face or colour: (faces,
    tints), each [(page, word, ours, theirs)]. Faces are compared on Latin words in a Latin
    face of ours."""
    faces, tints = [], []
    for i, (mine, yours) in enumerate(zip(ours, theirs)):
        for w, a in mine.items():
            b = yours.get(w, ())
            if len(a) != 1 or len(b) != 1 or len(w) < 3:
                continue
            (fa, ba, ia, ca), (fb, bb, ib, cb) = a[0], b[0]
            if fa and LATIN_WORD.fullmatch(w) and (
                    (fb and fa != fb) or ba != bb or ia != ib):
                faces.append((i + 1, w, a[0], b[0]))
            if max(abs(int(ca[k:k + 2], 16) - int(cb[k:k + 2], 16)) for k in (1, 3, 5)) > TINT:
                tints.append((i + 1, w, ca, cb))
    return faces, tints


def check_faces(folder, result, formats=("rtf", "odt", "ods", "html")):
    """readers faces, readers tints: each word once on its page in the face (kind of family,
    bold, italic) and colour ours draws it in."""
    if not shutil.which("pdftohtml"):
        return
    ours = text_faces(os.path.join(folder, "list-pdf.pdf"))
    for fmt in formats:
        pdf = os.path.join(folder, f"list-{fmt}.pdf")
        if not os.path.exists(pdf):
            continue
        faces, tints = faces_differ(ours, text_faces(pdf))
        for name, bad in (("readers faces", faces), ("readers tints", tints)):
            result.check(fmt, name, not bad, "the faces and colours of ours",
                         "; ".join(f"page {n}: '{w}' {a} as {b}" for n, w, a, b in bad[:SHOWN])
                         + (f" and {len(bad) - SHOWN} more" if len(bad) > SHOWN else "")
                         or "the same")


# ---- ink --------------------------------------------------------------------------------------

DPI = 36  # a pixel is about 0.7 mm: enough for a check box, quick for a long report
# At 36 dpi a frame line of half a point, or a face's hinting, can read at a third of its ink in
# one PDF and not the other; what falls short there is measured again on its page at this one.
FINE_DPI = 150


def ppm_pages(pdf, dpi=DPI, page=None):
    """Each page of the PDF drawn by poppler (or page alone, from 1): per page (width, height,
    darkness rows, redness rows), 0 to 1."""
    stem = tempfile.mkdtemp(prefix="ink-", dir=os.path.dirname(pdf))
    try:
        pages = ["-f", str(page), "-l", str(page)] if page else []
        er.run(["pdftoppm", "-r", str(dpi)] + pages + [pdf, os.path.join(stem, "p")])
        out = []
        for name in sorted(os.listdir(stem), key=lambda n: int(re.sub(r"\D", "", n) or 0)):
            data = open(os.path.join(stem, name), "rb").read()
            m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
            w, h = int(m.group(1)), int(m.group(2))
            px = data[m.end():]
            out.append((w, h, Rows(px, w, h, DARKNESS), Rows(px, w, h, REDNESS)))
        return out
    finally:
        shutil.rmtree(stem, ignore_errors=True)


class Values(dict):
    """A pixel's (r, g, b) -> its value, worked out once for each colour a page holds."""

    def __init__(self, value):
        super().__init__()
        self.value = value

    def __missing__(self, rgb):
        v = self[rgb] = self.value(*rgb)
        return v


DARKNESS = Values(lambda r, g, b: 1 - (0.299 * r + 0.587 * g + 0.114 * b) / 255)
REDNESS = Values(lambda r, g, b: max(0, r - max(g, b)) / 255)


class Rows:
    """A page's pixel rows of values (Values), each row worked out when first read: the checks
    read the boxes of words and shapes, on a page drawn finely only a few."""

    def __init__(self, px, w, h, values):
        self.px, self.w, self.h, self.values = px, w, h, values
        self.done = {}

    def __len__(self):
        return self.h

    def row(self, y):
        if y not in self.done:
            line = self.px[y * self.w * 3:(y + 1) * self.w * 3]
            self.done[y] = list(map(self.values.__getitem__,
                                    zip(line[0::3], line[1::3], line[2::3])))
        return self.done[y]

    def __getitem__(self, k):
        if isinstance(k, slice):
            return [self.row(y) for y in range(*k.indices(self.h))]
        if k < 0:
            k += self.h
        if not 0 <= k < self.h:
            raise IndexError(k)
        return self.row(k)


def word_boxes(pdf):
    """Every word poppler reads, a page each: text -> [box in points] (x0, y0, x1, y1)."""
    return [{w: list(boxes) for w, boxes in page.items()}
            for page in read_once(pdf, poppler_boxes)]


def poppler_boxes(pdf):
    out = er.run(["pdftotext", "-bbox", pdf, "-"]).stdout
    word = re.compile(r'<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" '
                      r'yMax="([\d.-]+)">(.*?)</word>')
    pages = []
    for page in re.findall(r"<page [^>]*>(.*?)</page>", out, re.S):
        words = {}
        for m in word.finditer(page):
            words.setdefault(norm(html.unescape(m.group(5))), []).append(
                tuple(float(m.group(k)) for k in range(1, 5)))
        pages.append(words)
    return pages


def area_sum(rows, box, scale, floor=0.1):
    """The ink of rows within box (points), a pixel around it taken in."""
    l, t, r, b = (v * scale for v in box)
    l, t, r, b = int(l) - 1, int(t) - 1, int(r + 0.999) + 1, int(b + 0.999) + 1
    return sum(v for row in rows[max(0, t):max(0, b)] for v in row[max(0, l):max(0, r)]
               if v > floor)


def rules(rows, box, scale, strong=0.6, share=0.4, reach=2):
    """The pixel rows of box (points) that a frame line runs along: a row or two dark across the
    box, or a band of rows solid across it, thinner than it, that runs on past it (reach points,
    on a side). A word's box reaches down to the face's descent, where the frame under its line
    lies; the line is no ink of the word's. Where a memo's double frame meets the one of the box
    below, our PDF draws their lines over each other as one band across the word's foot, which
    a reader that sets the boxes apart takes off the word. (Where the line ends, at a cell's
    corner, is no sign: a reader's word a pixel further along takes in its end, ours not.)"""
    l, t, r, b = (v * scale for v in box)
    l, t, r, b = int(l) - 1, int(t) - 1, int(r + 0.999) + 1, int(b + 0.999) + 1
    past = max(1, round(reach * scale))
    lined, solid = [], set()
    for y in range(max(0, t), min(len(rows), b)):
        row = rows[y][max(0, l):max(0, r)]
        if row and sum(v >= strong for v in row) >= share * len(row):
            lined.append(y)
            # a word's stroke ends at its box, and the blank beside the word is no ink of it
            line = rows[y]
            sides = (line[l - past:l] if l >= past else [],
                     line[r:r + past] if r + past <= len(line) else [])
            if all(v >= strong for v in row) and any(
                    side and all(v >= strong for v in side) for side in sides):
                solid.add(y)
    # A band is thinner than the word: a fill behind it is dark down all its rows.
    band = set()
    for y in sorted(solid):
        if y - 1 not in solid:
            run = list(itertools.takewhile(solid.__contains__, itertools.count(y)))
            if 2 * len(run) <= b - t:
                band.update(run)
    # A stroke of a large bold word can be as dark, but not as thin as a line.
    return band | {y for y in lined if sum(1 for z in range(y - 2, y + 3) if z in lined) <= 2}


def word_ink(rows, box, scale, floor=0.1):
    """The ink of a word at box (points), without the frame lines along it (rules)."""
    l, t, r, b = (v * scale for v in box)
    l, t, r, b = int(l) - 1, int(t) - 1, int(r + 0.999) + 1, int(b + 0.999) + 1
    skip = rules(rows, box, scale)
    return sum(v for y in range(max(0, t), min(len(rows), max(0, b))) if y not in skip
               for v in rows[y][max(0, l):max(0, r)] if v > floor)


# A reader's ink against ours, learnt on passing draws: fonts of other metrics draw a word
# with 0.5 to 2 times our ink; a shape, picture or chart the reader draws at all holds at least
# half of ours; a cut line keeps well under half its ink. (A light Latin face against our bold
# one comes near the word's bound at this resolution.)
MIN_SHAPE_INK = 0.5
MIN_WORD_INK = 0.35
MIN_RED = 0.3


def squeeze_of(fmt, page, pages, top):
    """(the body's top in points, the factor) of page of pages whose rows fmt's reader lays
    shorter than ours, or None; top None where the paper's margin is not known."""
    if fmt == "rtf" and page == pages - 1 and top is not None:
        return top, er.RTF_LAST_PAGE
    return None


def placed(box, anchors, nearest=3, page=(1.0, 1.0), squeeze=None, row=()):
    """Where a reader may have put an object of ours at box (points): moved as the unique word
    nearest it moved, and moved by the median move of the few nearest (anchors: (our box, the
    reader's box)). One word the reader cut or set otherwise can take the first off the object's
    ink; words of other rows, moved apart, can take the second off it. A reader's face gives a
    word a box taller or shorter than ours about the same line, so each move is taken by the
    words' tops and by their bottoms. A reader's face narrower or wider than ours moves the
    words along their lines, not the objects beside them: so the object is looked for at its own
    left too (scaled as the reader's page is to ours: page, width and height), moved down as the
    words were, and where it is on the page. On a page the reader lays shorter than ours
    (squeeze: squeeze_of), also where that puts it: words of a memo's lines beside it, spaced
    the reader's own way, can move further than the rows. And moved as the word of its own row
    nearest it moved (row: as anchors, words of 2 letters too): a row of short words has no
    anchor, and the nearest ones can lie rows away, each of which a reader may lay a few points
    shorter. An object that is there stands at one of them; a lost one at none."""
    sx, sy = page
    own = (box[0] * sx, box[1] * sy, box[2] * sx, box[3] * sy)
    extra = []
    if squeeze:
        top, k = squeeze[0] * sy, squeeze[1]
        extra.append((own[0], top + (own[1] - top) * k, own[2], top + (own[3] - top) * k))
    cy = (box[1] + box[3]) / 2
    takes = []  # the words whose median move is taken: the nearest anchor, the few nearest, and
    # the row's word nearest
    if anchors:
        near = sorted(anchors, key=lambda ab: abs((ab[0][1] + ab[0][3]) / 2 - cy) +
                      0.2 * abs(ab[0][0] - box[0]))[:nearest]
        takes += [near[:1], near]
    beside = [ab for ab in row if box[1] <= (ab[0][1] + ab[0][3]) / 2 <= box[3]]
    if beside:
        takes.append([min(beside, key=lambda ab: abs(ab[0][0] - box[0]))])
    if not takes:
        return ([own] if own == tuple(box) else [tuple(box), own]) + extra
    moves = []
    for edge in (1, 3):
        for few in takes:
            dx = statistics.median(b[0] - a[0] for a, b in few)
            dy = statistics.median(b[edge] - a[edge] for a, b in few)
            for move in ((dx, dy), (own[0] - box[0], dy)):
                if move not in moves:
                    moves.append(move)
    out = [(box[0] + dx, box[1] + dy, box[2] + dx, box[3] + dy) for dx, dy in moves]
    return out + ([own] if own not in out else []) + extra


def check_ink(folder, result, shapes, formats=("rtf", "odt", "ods", "html"), top=None):
    """Each reader's page drawn against ours, each object placed by the unique words around
    it: every shape, picture, chart and check box of ours (shapes: per page, [(name, box in
    points)]) with its ink, every word whole and as red as ours. top: the body's top in points
    (the paper's top margin), where a reader's page laid shorter than ours starts."""
    ours_pdf = os.path.join(folder, "list-pdf.pdf")
    ours_ink, ours_words = ppm_pages(ours_pdf), word_boxes(ours_pdf)
    for fmt in formats:
        pdf = os.path.join(folder, f"list-{fmt}.pdf")
        if not os.path.exists(pdf):
            continue
        theirs_ink, theirs_words = ppm_pages(pdf), word_boxes(pdf)
        lost_shapes, cut, pale = [], [], []
        for i in range(min(len(ours_ink), len(theirs_ink), len(ours_words),
                           len(theirs_words))):
            mine, yours = ours_words[i], theirs_words[i]
            anchors = [(boxes[0], yours[w][0]) for w, boxes in mine.items()
                       if len(boxes) == 1 and len(yours.get(w, ())) == 1 and len(w) >= 3]
            page_shapes = shapes[i] if i < len(shapes) else []
            words = [(w, boxes[0], yours[w][0]) for w, boxes in mine.items()
                     if len(boxes) == 1 and len(yours.get(w, ())) == 1 and len(w) >= 2]
            squeeze = squeeze_of(fmt, i, len(ours_ink), top)
            short = ink_short(ours_ink[i], theirs_ink[i], DPI, page_shapes, words, anchors,
                              squeeze=squeeze)
            if any(short):
                # the coarse figures are reported; the fine page only confirms them
                fine = ink_short(ppm_pages(ours_pdf, FINE_DPI, i + 1)[0],
                                 ppm_pages(pdf, FINE_DPI, i + 1)[0], FINE_DPI, page_shapes,
                                 words, anchors, only=short, squeeze=squeeze)
                short = [{k: v for k, v in coarse.items() if k in kept}
                         for coarse, kept in zip(short, fine)]
            lost_shapes += [f"page {i + 1}: {page_shapes[k][0]} {v}" for k, v in short[0].items()]
            cut += [f"page {i + 1}: '{words[k][0]}' {v}" for k, v in short[1].items()]
            pale += [f"page {i + 1}: '{words[k][0]}'" for k in short[2]]
        for name, bad in (("readers shapes", lost_shapes), ("readers ink", cut),
                          ("readers colours", pale)):
            result.check(fmt, name, not bad, "as much ink as ours",
                         "; ".join(bad[:SHOWN]) + (f" and {len(bad) - SHOWN} more"
                                                   if len(bad) > SHOWN else "") or "the same")


def ink_short(ours, theirs, dpi, shapes, words, anchors, only=None, squeeze=None):
    """The shapes and words of a page whose ink the reader's page falls short of at dpi (ours,
    theirs: ppm_pages' pages; words: (word, our box, the reader's box)): the shapes lost, the
    words cut and the words pale, each {index: "got of want"}. With only (an earlier call's
    result), those alone are measured, whatever their ink. squeeze: placed's."""
    scale = dpi / 72
    w, h, dark, red = ours
    tw, th, tdark, tred = theirs
    page = (tw / w, th / h)
    lost, cut, pale = {}, {}, {}
    for k, (_, box) in enumerate(shapes):
        if only is not None and k not in only[0]:
            continue
        want = area_sum(dark, box, scale)
        if want < 2 and only is None:
            continue
        got = max(area_sum(tdark, b, scale)
                  for b in placed(box, anchors, page=page, squeeze=squeeze,
                                  row=[(mine, yours) for _, mine, yours in words]))
        if got < MIN_SHAPE_INK * want:
            lost[k] = f"{got:.0f} of {want:.0f}"
    for k, (_, mine, yours) in enumerate(words):
        if only is None or k in only[1]:
            want, got = word_ink(dark, mine, scale), word_ink(tdark, yours, scale)
            if (want >= 3 or only is not None) and got < MIN_WORD_INK * want:
                cut[k] = f"{got:.0f} of {want:.0f}"
        if only is None or k in only[2]:
            want = area_sum(red, mine, scale)
            if (want >= 2 or only is not None) and area_sum(tred, yours, scale) < MIN_RED * want:
                pale[k] = ""
    return lost, cut, pale


def latin(ch):
    return ch.isascii() and ch.isalnum()


def holds_word(text, word):
    """WORD in TEXT (or, blanks aside, in its flat form: "第 1 页" is our "第1页"), not glued to
    a Latin word or number beside it: lines a CSV joins with nothing between them make words
    no line of ours has."""
    for where in (text, SPACE.sub("", text)):
        for m in re.finditer(re.escape(word), where):
            before = where[m.start() - 1] if m.start() else " "
            after = where[m.end()] if m.end() < len(where) else " "
            if not (latin(word[0]) and latin(before)) and not (latin(word[-1]) and latin(after)):
                return True
    return False


def source_text(folder):
    """The report's texts as its data and template hold them, and its objects' texts as the
    prepared report holds them before they are laid out (values made as it printed: a
    date, a sum)."""
    parts = []
    db = os.path.join(folder, "exams.db")
    if os.path.exists(db):
        con = sqlite3.connect(db)
        try:
            for (table,) in con.execute("select name from sqlite_master where type='table'"):
                for row in con.execute(f'select * from "{table}"'):
                    parts += [v for v in row if isinstance(v, str)]
        finally:
            con.close()
    for name in os.listdir(folder):
        if name.endswith(".pg3"):
            parts.append(html.unescape(decoded(os.path.join(folder, name))))
        elif name.endswith(".pp3"):
            # Its texts are UTF-8, some other attributes in the stored format's code page.
            with open(os.path.join(folder, name), "rb") as f:
                prepared = f.read().decode("utf-8", errors="replace")
            parts += [html.unescape(value) for value in re.findall(r'\su="([^"]*)"', prepared)]
    return unicodedata.normalize("NFKC", "\n".join(parts))


def wraps_inside(end, start):
    """Whether a line ending in END and the next starting with START may be one word wrapped:
    a Latin word or number, also cut right after its thousands or decimal mark (259, / 277.29)."""
    return latin(start) and (latin(end) or (end in ",." and start.isdigit()))


def wrapped_words(raw, source):
    """Our lines' pieces of a word wrapped inside it, as the source holds the word whole (a hard
    line end between the two is no wrap): piece -> the words joined again. A line that is one
    piece of a word may take its middle, wrapped at both ends ("bokosaz" / "o远lulo" / "kino")."""
    whole = {}
    lines = [unicodedata.normalize("NFKC", line).split()
             for line in raw.splitlines()]
    for i, line in enumerate(lines):
        if not line:
            continue
        pieces = [line[-1]]
        for below in lines[i + 1:]:
            if not below or not wraps_inside(pieces[-1][-1], below[0][0]):
                break
            if "".join(pieces) + below[0] not in source:
                break
            pieces.append(below[0])
            if len(below) > 1:
                break
        if len(pieces) > 1:
            joined = "".join(pieces)
            for piece in pieces:
                whole.setdefault(piece, set()).add(joined)
    return whole


def rejoined(text, source):
    """TEXT with each word a line wraps inside (see wrapped_words) on one line again."""
    whole = wrapped_words(text, source)
    out, last = [], None
    for line in text.splitlines():
        words = unicodedata.normalize("NFKC", line).split()
        if out and words and last and whole.get(last, set()) & whole.get(words[0], set()):
            out[-1] += line.strip()
        else:
            out.append(line)
        last = words[-1] if words else None
    return "\n".join(out)


def wrapped_apart(text, word, raw, source):
    """Whether TEXT holds WORD as a piece of a Latin word the source holds whole, whose other
    piece starts or ends a line of RAW (ours): a word wrapped where a page or a column breaks,
    its pieces apart in our text with the page's furniture between them."""
    lines = [unicodedata.normalize("NFKC", line).split() for line in raw.splitlines()]
    starts = {line[0] for line in lines if line}
    ends = {line[-1] for line in lines if line}
    for m in re.finditer(re.escape(word), text):
        after = re.match(r"[^\s]*", text[m.end():]).group()
        before = re.search(r"[^\s]*$", text[:m.start()]).group()
        if (latin(word[-1]) and after and latin(after[0]) and after in starts and
                word + after in source):
            return True
        if (latin(word[0]) and before and latin(before[-1]) and before in ends and
                before + word in source):
            return True
    return False


def check_csv(folder, result, ours, ours_layout, heads=None):
    """The CSV keeps every word of our lines, each apart from its neighbours; a number a box
    cut, whole (HEADS, see cut_numbers)."""
    path = os.path.join(folder, "list-csv.csv")
    if not os.path.exists(path):
        result.check("csv", "readers converts", False, "list-csv.csv", "none")
        return
    data = decoded(path)
    head = data[:4000]
    delimiter = ";" if head.count(";") >= head.count(",") else ","
    text = unicodedata.normalize("NFKC", "\n".join(
        " ".join(row) for row in csv.reader(io.StringIO(data), delimiter=delimiter)))
    words = {w for page in ours for w in unicodedata.normalize("NFKC", page).split()}
    missing = sorted(w for w in words if not holds_word(text, w))
    if missing:
        # A line of ours that wraps inside a Latin word (as CJK text wraps anywhere) leaves its
        # pieces as words; the cell holds the word whole.
        raw = er.run(["pdftotext", "-raw", os.path.join(folder, "list-pdf.pdf"), "-"]).stdout
        source = source_text(folder)
        whole = wrapped_words(raw, source)
        missing = [w for w in missing if not any(holds_word(text, j) for j in whole.get(w, ()))
                   and not any(holds_word(text, j) for j in (heads or {}).get(w, ()))
                   and not wrapped_apart(text, w, raw, source)]
    result.check("csv", "readers words", not missing, "every word of our PDF",
                 " ".join(missing[:10]) + (" ..." if len(missing) > 10 else "") or "all")
    # Every line of ours whole in the cells, as a line of another report's text that happens
    # to share its words is not it (a report's data lines are its own).
    cut = lost(ours_layout, [Page(text, "")], True, ours)
    result.check("csv", "readers lines", not cut, "every line of our PDF", shown(cut) or "all")


def main():
    failed = 0
    for folder in sys.argv[1:]:
        r = er.Result(type("Case", (), {"name": os.path.basename(os.path.normpath(folder))}))
        check_readers(folder, r)
        for line in r.lines:
            print(line)
        failed += bool(r.failed)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
