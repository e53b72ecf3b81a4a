#!/usr/bin/env bash
# The exam list over the Jet fixture exported through every document format, each file opened
# the way a Linux user opens it: LibreOffice converts the RTF, ODT, ODS and XML spreadsheet to
# PDF and its text is compared with our own PDF's. Checks:
#   pages     RTF and ODT paginate like our PDF;
#   totals    every 小计 and the 总计 stand whole on one line (RTF, ODT, ODS, XML);
#   captions  the Chinese column captions keep their font size (as in our PDF; for the XML
#             spreadsheet as its styles give it, since Calc's reader drops the size);
#   csv       every fee is in the CSV (each page is laid out on its own grid, so the fees
#             need not share one column).
# The totals are taken from our PDF after checking them against its own rows (each 小计 the sum
# of its group's fees, the 总计 the sum of the 小计s).
#
#   export_readers.sh PGWPREP TEMPLATE JET_FILE OUT_DIR
#
# Each failing check prints "FAIL check: expected ... vs got ...". Exit 77 (skipped) without
# the fixture, soffice, pdftotext, pdftohtml, pdfinfo or python3.
set -u
pgwprep="$1"
template="$2"
jet="$3"
out="$4"

skip() { echo "SKIP: $*"; exit 77; }
[ -f "$jet" ] || skip "the Jet fixture $jet is absent"
for tool in soffice pdftotext pdftohtml pdfinfo python3; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

rm -rf "$out"
mkdir -p "$out/lo"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/../../.." && pwd)/scripts/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

connection="Provider=Microsoft.Jet.OLEDB.4.0;Data Source=$jet"
sql="select * from patient where id <= 280 order by jianchadoc, id"
if ! "$pgwprep" "$template" --data Exams "$connection" "$sql" \
        --export pdf "$out/list.pdf" --export rtf "$out/list.rtf" --export odt "$out/list.odt" \
        --export ods "$out/list.ods" --export xml "$out/list.xml" --export csv "$out/list.csv" \
        >"$out/pgwprep.log" 2>&1; then
    echo "FAIL pgwprep: expected exit 0 vs got a failure:"
    cat "$out/pgwprep.log"
    exit 1
fi

# Each conversion with its own profile, all at once; a hung one is stopped by its own timeout.
pids=()
for ext in rtf odt ods xml; do
    mkdir -p "$out/lo/$ext"
    cp "$out/list.$ext" "$out/lo/$ext/"
    timeout 90 soffice --headless --norestore "-env:UserInstallation=file://$out/lo/profile-$ext" \
        --convert-to pdf --outdir "$out/lo/$ext" "$out/lo/$ext/list.$ext" \
        >"$out/lo/$ext/soffice.log" 2>&1 &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

python3 - "$out" <<'PY'
import csv, io, os, re, subprocess, sys

out = sys.argv[1]
failed, passed = [], []

def check(name, ok, expected, got):
    (passed if ok else failed).append(name)
    print(("ok   " if ok else "FAIL ") + f"{name}: expected {expected} vs got {got}")

def text(pdf):
    return subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True,
                          text=True, errors="replace").stdout

def pages(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, errors="replace").stdout
    m = re.search(r"^Pages:\s+(\d+)", info, re.M)
    return int(m.group(1)) if m else None

# The font size in points of the first text on page 1 holding each word as a whole token, from pdftohtml's
# font table (word boxes from pdftotext follow each font's ascent and descent, not its size).
def sizes(pdf, words):
    xml = subprocess.run(["pdftohtml", "-xml", "-i", "-stdout", "-zoom", "1", "-f", "1", "-l", "1",
                          pdf], capture_output=True, text=True, errors="replace").stdout
    fonts = {m.group(1): float(m.group(2))
             for m in re.finditer(r'<fontspec id="(\d+)" size="([\d.]+)"', xml)}
    found = {}
    for m in re.finditer(r'<text [^>]*font="(\d+)"[^>]*>(.*?)</text>', xml):
        tokens = re.sub(r"<[^>]+>", "", m.group(2)).split()
        for w in words:
            if w in tokens and w not in found:
                found[w] = fonts.get(m.group(1))
    return found

MONEY = re.compile(r"(?<![\d.,])\d+\.\d\d(?![\d])")

ours = os.path.join(out, "list.pdf")
ours_text = text(ours)
ours_pages = pages(ours)

# Our PDF's rows, subtotals and total, checked against each other before they serve as truth.
groups, current, subtotals, total = [], [], [], None
for line in ours_text.splitlines():
    nums = MONEY.findall(line)
    if "小计" in line and nums:
        subtotals.append(nums[-1]); groups.append(current); current = []
    elif "总计" in line and nums:
        total = nums[-1]
    elif nums and re.match(r"\s*\d{6}\s", line):
        current.append(float(nums[-1]))
sums_ok = len(subtotals) == 5 and all(abs(sum(g) - float(s)) < 0.005 for g, s in zip(groups, subtotals))
check("our pdf: each 小计 the sum of its group's fees", sums_ok,
      "5 groups summing up", f"{[round(sum(g), 2) for g in groups]} vs {subtotals}")
check("our pdf: 总计 the sum of the 小计s",
      total is not None and abs(sum(map(float, subtotals)) - float(total)) < 0.005,
      f"{sum(map(float, subtotals)):.2f}", total)
totals = subtotals + ([total] if total else [])
fees_in_pdf = len(MONEY.findall(ours_text))

def xml_caption_sizes(path, words):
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

captions = ["超声号", "姓名", "检查部位", "检查医生", "检查所见", "费用"]
ours_sizes = sizes(ours, captions)
check("our pdf: captions found", len(ours_sizes) == len(captions), " ".join(captions),
      " ".join(ours_sizes))

for ext in ["rtf", "odt", "ods", "xml"]:
    pdf = os.path.join(out, "lo", ext, "list.pdf")
    if not os.path.exists(pdf):
        check(f"{ext}: LibreOffice converts it", False, "a PDF", "none (see lo/%s/soffice.log)" % ext)
        continue
    got_text = text(pdf)
    if ext in ("rtf", "odt"):
        check(f"{ext}: pages", pages(pdf) == ours_pages, ours_pages, pages(pdf))
    lines = got_text.splitlines()
    missing = [t for t in totals if not any(t in MONEY.findall(l) for l in lines)]
    check(f"{ext}: totals whole on one line", not missing, " ".join(totals),
          "missing " + " ".join(missing) if missing else "all")
    if ext == "xml":
        # Calc's reader of this format drops the fonts' face and size (only the weight comes
        # through), so what it prints says nothing of the file: the file's own styles are read.
        got_sizes = xml_caption_sizes(os.path.join(out, "list.xml"), captions)
    else:
        got_sizes = sizes(pdf, captions)
    wrong = []
    for c in captions:
        want, got = ours_sizes.get(c), got_sizes.get(c)
        if want is None: continue
        if got is None or abs(got - want) > 0.15 * want:
            wrong.append(f"{c} {want:g}pt->{'none' if got is None else f'{got:g}pt'}")
    check(f"{ext}: caption sizes", not wrong, "sizes as our pdf (±15%)",
          ", ".join(wrong) if wrong else "all")

# The CSV: decoded as UTF-8 or else the Chinese ANSI code page.
raw = open(os.path.join(out, "list.csv"), "rb").read()
try:
    data = raw.decode("utf-8-sig")
except UnicodeDecodeError:
    data = raw.decode("gb18030", errors="replace")
head = data[:4000]
delimiter = ";" if head.count(";") >= head.count(",") else ","
columns, count = {}, 0
for row in csv.reader(io.StringIO(data), delimiter=delimiter):
    for i, cell in enumerate(row):
        if re.fullmatch(r"\s*\d+\.\d\d\s*", cell):
            columns.setdefault(i, 0); columns[i] += 1; count += 1
# The fees need not share one column: the CSV export lays every page out on its own grid and
# leaves no fields for empty cells, so fields of different rows need not line up.
check("csv: every fee", count == fees_in_pdf, f"{fees_in_pdf} fee cells (as our pdf)", count)

print(f"export readers: {len(passed)} checks pass, {len(failed)} fail")
sys.exit(1 if failed else 0)
PY
