#!/usr/bin/env bash
# The real program under a virtual X display: makes the demo archive beside a copy of the
# program, starts it with the test hook (which presses the query button, writes the exam list
# and a screenshot, opens 张伟's exam, prints its report on a printer that writes a PDF file and
# exports it through the six items of the export menu, opens 李娜's exam with its video and then
# exams without images of their own, then closes the window) and checks the listed exams, the
# report, the printout, each exported file with independent readers, and that the exams opened in
# turn show nothing of each other.
# A run without the image folder and with two damaged templates checks what shows while the
# program asks for the folder and while it tells what is wrong with a template.
# Then a second run with the real pointer: the hook presses nothing and writes where the controls
# are on the screen; xdotool chooses "报告", presses 查询(&S), double-clicks 张伟's row and
# chooses 导出 → PDF, the hook answering the export's dialogs. Its screenshot of the list
# (pointer/main-window.png) is the README's picture of the main window.
# Exit 77 (skipped) without xvfb-run or xdotool.
set -u
lumetra="$1"
make_demo="$2"
out="$3"
for tool in xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: end-to-end run skipped"
    exit 77
  fi
done
work="$(mktemp -d /tmp/lumetra-e2e-XXXXXX)"
rtf_reader=
trap '[ -n "$rtf_reader" ] && kill "$rtf_reader" 2>/dev/null; wait; rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$out"
# install_program DIR: the program in DIR, where it looks for its settings beside itself; a
# link where the file system allows (the sanitized program is some hundred megabytes).
install_program() {
  ln -f "$lumetra" "$1/lumetra" 2>/dev/null || cp "$lumetra" "$1/lumetra"
}
install_program "$work/bin"
# A desktop with a video player: 播放 asks the desktop whether a program plays the video before
# it hands it over (the hook logs what would be played).
mkdir -p "$work/desktop/applications"
printf '[Desktop Entry]\nType=Application\nName=Player\nExec=player %%f\nMimeType=video/x-msvideo;\n' \
  > "$work/desktop/applications/player.desktop"
"$make_demo" "$work/demo" "$work/bin" >/dev/null || { echo "make-demo failed"; exit 1; }
# 张伟's findings run to 120 lines: his report takes several pages, none of them empty.
long_findings=$(for i in $(seq 120); do printf '第%d行所见：肝脏形态大小正常，包膜光滑，实质回声均匀。\n' "$i"; done)
sqlite3 "$work/demo/exams.db" \
  "update patient set jinchasuojian = '肝脏形态大小正常' || char(10) || '$long_findings' where name = '张伟'" ||
  { echo "could not lengthen the findings"; exit 1; }
# Exams without images of their own: 王芳's record names no folder, 赵强's folder is gone.
sqlite3 "$work/demo/exams.db" "update patient set imagepath = null where name = '王芳'" ||
  { echo "could not clear an image path"; exit 1; }
mv "$work/demo/病人图像/00260004" "$work/moved-away" || { echo "could not move a folder away"; exit 1; }

rm -rf "$out/grid.txt" "$out/main-window.png" "$out/e2e.log" "$out/report.txt" "$out/report.png" \
  "$out/print.pdf" "$out/exports" "$out/sequence.log"
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/desktop" \
  LUMETRA_TEST_GRID_DUMP="$out/grid.txt" LUMETRA_TEST_SCREENSHOT="$out/main-window.png" \
  LUMETRA_TEST_EXAM="张伟" LUMETRA_TEST_OUT="$out" LUMETRA_PRINTERS="file:$out/print.pdf" \
  LUMETRA_TEST_SEQUENCE="李娜,王芳,李娜,赵强" \
  timeout 420 xvfb-run -a -s "-screen 0 1280x800x24" "$work/bin/lumetra"
status=$?
if [ "$status" -ne 0 ]; then
  echo "lumetra exited with status $status"
  exit 1
fi
fail=0
expect() {
  if ! grep -qF -- "$1" "$out/grid.txt"; then
    echo "missing in the exam list: $1"
    fail=1
  fi
}
[ -s "$out/grid.txt" ] || { echo "no exam list written"; exit 1; }
expect "$(printf '超声号\t姓名\t性别\t年龄\t单位\t送检科室\t病人来源\t床号\t住院号\t门诊号\t申请医师\t检查医生\t收费')"
expect "$(printf '260001\t张伟\t男\t45\t岁')"
expect "$(printf '260011\t徐勇')"
# Exams of the last 30 days only: eleven rows under the titles; the exam of 45 days ago is not.
rows=$(($(wc -l < "$out/grid.txt") - 1))
if [ "$rows" -ne 11 ]; then
  echo "expected 11 exams, the list holds $rows"
  fail=1
fi
if grep -qF "孙娟" "$out/grid.txt"; then
  echo "an exam outside the date range is listed"
  fail=1
fi
if [ "$(head -c 8 "$out/main-window.png" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
  echo "no PNG screenshot"
  fail=1
fi

# ---- the opened exam
bad() {
  echo "$1"
  fail=1
}
log="$out/e2e.log"
[ -s "$log" ] || { echo "the hook wrote no log"; exit 1; }
# Before any exam the export offers no name (its save dialog is the log's first line).
[ "$(head -n 1 "$log")" = "$(printf 'dialog\t')" ] || bad "an export before any exam offered a name: $(head -n 1 "$log")"
if grep -q "^box" "$log"; then bad "message boxes: $(grep '^box' "$log")"; fi
pages=$(awk -F'\t' '$1 == "pages" { print $2 }' "$log")
[ "${pages:-0}" -ge 1 ] || bad "the report has no pages"
for text in 示范医院超声科 张伟 超声检查报告单 "肝脏形态大小正常"; do
  grep -qF "$text" "$out/report.txt" || bad "the report lacks $text"
done
# The pictures: the report's window is darker than the list's alone (the scans are dark).
dark() { convert "$1" -colorspace Gray -threshold 30% -format "%[fx:1-mean]" info:; }
if ! awk -v a="$(dark "$out/report.png")" -v b="$(dark "$out/main-window.png")" 'BEGIN { exit !(a > b + 0.02) }'; then
  bad "the report's pictures do not show on the screen"
fi

[ "${pages:-0}" -ge 2 ] || bad "120 lines of findings fit on $pages page"

# The printout: a PDF with the preview's page count and the report's texts.
if [ -s "$out/print.pdf" ]; then
  printed=$(pdfinfo "$out/print.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
  [ "$printed" = "$pages" ] || bad "the printout has ${printed:-no} pages, the preview $pages"
  pdftotext "$out/print.pdf" "$out/print.txt"
  grep -qF 张伟 "$out/print.txt" || bad "the printout lacks the name"
  grep -qF 肝脏形态大小正常 "$out/print.txt" || bad "the printout lacks the findings"
else
  bad "nothing was printed"
fi

# The exports, under the exam's name with "/" and "\" made "_".
base=$(awk -F'\t' '$1 == "done" { print $2 }' "$log")
name="$out/exports/$(printf '%s' "$base" | tr '/\\' '__')"
[ -n "$base" ] || bad "no export name"
# The picture formats write a file per page, numbered.
for ext in pdf 1.tif rtf 1.bmp 1.jpg html; do
  [ -s "$name.$ext" ] || bad "no $ext export: $name.$ext"
done
[ "$(ls "$out/exports"/*.pdf 2>/dev/null | wc -l)" -eq 1 ] || bad "a cancelled export wrote a file"
if [ -s "$name.pdf" ]; then
  qpdf --check "$name.pdf" >/dev/null 2>&1 || bad "qpdf rejects the PDF export"
  [ "$(pdffonts "$name.pdf" 2>/dev/null | tail -n +3 | wc -l)" -ge 1 ] || bad "the PDF export lists no fonts"
  # Every page holds more than what stands on every page (the footer, "第 N 页 共 M 页").
  exported=$(pdfinfo "$name.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')
  for p in $(seq "${exported:-0}"); do
    pdftotext -f "$p" -l "$p" "$name.pdf" - 2>/dev/null | grep -v '^[[:space:]]*$' |
      sed 's/第 *[0-9]* *页 *共 *[0-9]* *页/PAGE-NUMBER/' | sort -u > "$work/page-$p.txt"
  done
  cat "$work"/page-*.txt | sort | uniq -c | awk -v n="${exported:-0}" '$1 == n { $1 = ""; print substr($0, 2) }' \
    > "$work/every-page.txt"
  for p in $(seq "${exported:-0}"); do
    body=$(grep -cvxF -f "$work/every-page.txt" "$work/page-$p.txt")
    [ "$body" -ge 1 ] || bad "page $p of $exported of the long report holds nothing but its footer"
  done
fi
if [ -s "$name.1.tif" ]; then
  tiffinfo "$name.1.tif" >/dev/null 2>&1 || bad "tiffinfo rejects the TIFF export"
fi
# LibreOffice reads the RTF export while the runs below go on; its text is checked at the end.
if [ -s "$name.rtf" ]; then
  conv="$work/rtf"
  mkdir -p "$conv"
  cp "$name.rtf" "$conv/report.rtf"
  # A new profile costs the office some ten CPU seconds of setting up as after an upgrade at
  # every start, unless it names the installed version as its last one.
  version=
  for soffice in $(type -ap soffice); do
    [ -n "$version" ] || version=$(grep -A1 -m1 'oor:name="ooSetupVersion">' \
      "$(dirname "$(dirname "$(readlink -f "$soffice")")")/share/registry/main.xcd" 2>/dev/null |
      sed -n 's:.*<value>\([0-9.]*\)</value>.*:\1:p')
  done
  if [ -n "$version" ]; then
    mkdir -p "$conv/profile/user"
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' \
      '<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">' \
      "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>$version</value></prop></item>" \
      '</oor:items>' > "$conv/profile/user/registrymodifications.xcu"
  fi
  timeout 120 soffice -env:UserInstallation="file://$conv/profile" --headless --convert-to txt:Text \
    --outdir "$conv" "$conv/report.rtf" >/dev/null 2>&1 &
  rtf_reader=$!
fi
# One A4 page at 96 dots per inch.
for ext in 1.bmp 1.jpg; do
  if [ -s "$name.$ext" ]; then
    size=$(identify -format '%w %h' "$name.$ext" 2>/dev/null)
    [ "$size" = "794 1123" ] || bad "the $ext export is $size, not 794 1123"
  fi
done
if [ -s "$name.html" ]; then
  xmllint --html --noout "$name.html" 2>/dev/null || bad "xmllint rejects the HTML export"
  # Links are percent-encoded: a browser decodes them before it looks for the file.
  while IFS=$'\t' read -r src file; do
    [ -s "$out/exports/$file" ] || bad "the HTML export's picture $src is missing"
  done < <(grep -o 'src="[^"]*"' "$name.html" | sed 's/^src="//; s/"$//' |
    python3 -c 'import sys, urllib.parse
for src in sys.stdin.read().splitlines(): print(src + "\t" + urllib.parse.unquote(src))')
fi


# ---- exams opened one after another: 李娜 with her video, then exams without images of their own
# show no thumbnails, no videos and no report pictures, and nothing of 李娜; play offers nothing.
seq="$out/sequence.log"
expect_seq() {
  local want
  want=$(printf 'seq\t%s' "$1")
  grep -qxF -- "$want" "$seq" 2>/dev/null || bad "the exams opened in turn show $(grep -F "$(printf 'seq\t%s\t' "${1%%$'\t'*}")" "$seq" 2>/dev/null | head -n 1), not $want"
}
if [ -s "$seq" ]; then
  expect_seq "$(printf '李娜\t5\t00260003.avi\t3\t1\t1\t')"
  expect_seq "$(printf '王芳\t0\t\t0\t1\t1\t')"
  expect_seq "$(printf '赵强\t0\t\t0\t1\t1\t')"
  [ "$(grep -c '^seq' "$seq")" -eq 4 ] || bad "not every exam of the sequence opened: $(cat "$seq")"
  played=$(grep '^played' "$seq" | cut -f2 | sed 's|.*/||' | tr '\n' ' ')
  [ "$played" = "00260003.avi 00260003.avi " ] || bad "play opened: ${played:-nothing}, not 李娜's video twice"
else
  bad "the exams opened in turn wrote no log"
fi

# ---- the image folder gone, two templates damaged: every exam asks for the image folder (the
# hook answers with the folder moved away). While the program asks, and while it tells that a
# template is damaged, the right pane and the zoom window show nothing of the exam opened before:
# no other exam's details, videos or pictures, no report yet. The box names the file, what is
# wrong with it and the exam.
gone="$out/gone"
rm -rf "$gone"
mkdir -p "$gone" "$work/bin4"
install_program "$work/bin4"
if "$make_demo" "$work/demo4" "$work/bin4" >/dev/null; then
  mv "$work/demo4/病人图像" "$work/images4"
  # 李娜's template cut in half, 徐勇's garbage.
  a4p3="$work/demo4/reportformat/a4p3.pg3"
  head -c $(($(stat -c %s "$a4p3") / 2)) "$a4p3" > "$work/half.pg3" && mv "$work/half.pg3" "$a4p3"
  printf '\023\067\376\001 garbage \200\201 bytes' > "$work/demo4/reportformat/custom.pg3"
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY XDG_DATA_HOME="$work/desktop" \
    LUMETRA_TEST_GRID_DUMP="$gone/grid.txt" LUMETRA_TEST_OUT="$gone" \
    LUMETRA_TEST_SEQUENCE="陈静,李娜,徐勇,张伟" LUMETRA_TEST_IMAGE_FOLDER="$work/images4" \
    timeout 420 xvfb-run -a -s "-screen 0 1280x800x24" "$work/bin4/lumetra"
  status=$?
  [ "$status" -eq 0 ] || bad "the run without the image folder exited with status $status"
  gseq="$gone/sequence.log"
  if [ -s "$gseq" ]; then
    # pane: the exams shown, thumbnails, videos, report pages, the zoom window; at each wait only
    # the exam being opened, its own video or none, no report yet, no enlarged picture.
    awk -F'\t' '
      $1 == "open" { exam = $2 }
      $1 == "pane" {
        n++
        own = (exam == "陈静") ? "00260006.avi" : (exam == "李娜") ? "00260003.avi" : ""
        if (($2 != "" && $2 != exam) || ($4 != "" && $4 != own) || $5 != 0 || $6 != 0)
          printf "while %s was opened the pane showed: %s\n", exam, $0
      }
      END { if (n != 6) printf "%d waits, not 4 folder dialogs and 2 template boxes\n", n }
    ' "$gseq" > "$work/gone-faults.txt"
    [ -s "$work/gone-faults.txt" ] && bad "$(cat "$work/gone-faults.txt")"
    expect_gone() {
      grep -qxF -- "$(printf 'seq\t%s' "$1")" "$gseq" ||
        bad "without the image folder the exams show $(grep -F "$(printf 'seq\t%s\t' "${1%%$'\t'*}")" "$gseq" | head -n 1), not $1"
    }
    expect_gone "$(printf '陈静\t6\t00260006.avi\t4\t1\t1\t')"
    expect_gone "$(printf '李娜\t5\t00260003.avi\t0\t1\t0\t')"
    expect_gone "$(printf '徐勇\t3\t\t0\t1\t0\t')"
    expect_gone "$(printf '张伟\t4\t00260001.avi\t2\t1\t1\t')"
    # The boxes' texts run over several lines of the log.
    boxes=$(awk '/^box\t/ { b = 1; print "----"; print; next } /^(seq|pane|open|dialog|played)\t/ { b = 0 } b' "$gseq")
    for said in "无法载入文件" "$a4p3" "模板不完整" "超声号 260003, 姓名 李娜" \
      "$work/demo4/reportformat/custom.pg3" "文件不是报表模板" "超声号 260011, 姓名 徐勇"; do
      grep -qF -- "$said" <<< "$boxes" || bad "the damaged templates' boxes do not say $said: $boxes"
    done
    grep -qF "Invalid file format" <<< "$boxes" && bad "a template's box says only the reader's words: $boxes"
  else
    bad "the run without the image folder wrote no log"
  fi
else
  bad "make-demo failed for the run without the image folder"
fi

# ---- the pointer run
ptr="$out/pointer"
rm -rf "$ptr"
mkdir -p "$ptr"
# What the pointer runs share: the program started on its places file, and the pointer's moves.
cat > "$work/pointer-lib.sh" <<'INNER'
set -u
lumetra="$1"; places="$2"
"$lumetra" &
pid=$!
# wait_until TENTHS COMMAND...: runs COMMAND every tenth of a second until it succeeds; fails
# after TENTHS tries, or at once when the program has ended.
wait_until() {
  local tries="$1"
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# The place NAME's line of the places file ("X Y"), once the hook has written it.
place() {
  if wait_until 300 grep -q "^$1 " "$places" 2>/dev/null; then
    local line
    line=$(grep -m1 "^$1 " "$places")
    echo "${line#"$1" }"
    return 0
  fi
  echo "the hook wrote no place for $1" >&2
  return 1
}
# press NAME [CLICKS]: moves the pointer there, lets it rest (hover), then clicks.
press() {
  local at
  at=$(place "$1") || return 1
  # shellcheck disable=SC2086 # "X Y"
  xdotool mousemove $at
  sleep 0.3
  xdotool click --repeat "${2:-1}" --delay 80 1
  sleep 0.3
}
INNER
cat > "$work/pointer.sh" <<'INNER'
. "$(dirname "$0")/pointer-lib.sh"
if ! { press report && press query && press exam 2 && press export && press pdf; }; then
  kill "$pid" 2>/dev/null
  wait "$pid"
  exit 1
fi
wait "$pid"
INNER
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY \
  LUMETRA_TEST_GRID_DUMP="$ptr/grid.txt" LUMETRA_TEST_SCREENSHOT="$ptr/main-window.png" \
  LUMETRA_TEST_EXAM="张伟" LUMETRA_TEST_OUT="$ptr" LUMETRA_TEST_POINTER="$ptr/places.txt" \
  timeout 420 xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/pointer.sh" "$work/bin/lumetra" \
  "$ptr/places.txt"
status=$?
plog="$ptr/e2e.log"
if [ "$status" -ne 0 ]; then
  bad "the pointer run exited with status $status"
  [ -s "$plog" ] && cat "$plog"
fi
if [ -s "$plog" ]; then
  if grep -q "^failed" "$plog"; then bad "the pointer run failed: $(grep '^failed' "$plog")"; fi
  if grep -q "^box" "$plog"; then bad "message boxes in the pointer run: $(grep '^box' "$plog")"; fi
  grep -qxF "$(printf 'opened\t张伟')" "$plog" || bad "the double-click did not open 张伟's exam"
  grep -qxF "$(printf 'view\t0')" "$plog" || bad "the report page did not show"
  [ "$(grep -c '^exported' "$plog")" -eq 1 ] || bad "the pointer's export did not run once"
else
  bad "the pointer run wrote no log"
fi
grep -qF "$(printf '260001\t张伟')" "$ptr/grid.txt" 2>/dev/null || bad "the pointer's query listed no exams"
if [ "$(head -c 8 "$ptr/main-window.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
  bad "no PNG screenshot of the pointer run"
fi
pdfs=("$ptr"/exports/*.pdf)
if [ "${#pdfs[@]}" -ne 1 ] || [ ! -s "${pdfs[0]}" ]; then
  bad "the pointer's export wrote $(ls "$ptr"/exports/*.pdf 2>/dev/null | wc -l) PDF files, not one"
else
  qpdf --check "${pdfs[0]}" >/dev/null 2>&1 || bad "qpdf rejects the pointer's PDF"
  pdftotext "${pdfs[0]}" "$ptr/export.txt" 2>/dev/null
  grep -qF 张伟 "$ptr/export.txt" 2>/dev/null || bad "the pointer's PDF lacks the name"
fi


# ---- the settings run: a new user presses 查询 on the missing database named at start, points the
# program at the department's Jet archive with "...", types the report dates over the fields,
# queries again, types an image folder that does not exist yet and leaves with 退出(&Q).
jet="$(cd "$(dirname "$0")/../.." && pwd)/../shared/fixtures/jet/exams.mdb"
set_run="$out/settings"
rm -rf "$set_run"
mkdir -p "$set_run" "$work/bin3"
if [ ! -f "$jet" ]; then
  echo "the Jet fixture is absent ($jet): settings run skipped"
else
  install_program "$work/bin3"
  # The database named at start is missing, as on a machine the program was just copied to.
  printf '[db]\r\ndbfile=%s\r\n' "$work/no-such-archive.mdb" > "$work/bin3/lumetra.ini"
  typed="$work/new-images/2010"
  cat > "$work/settings.sh" <<'INNER'
. "$(dirname "$0")/pointer-lib.sh"
typed="$3"; listed="$4"
# typeinto NAME TEXT: clicks into a field, replaces its text by typing, one key at a time.
typeinto() {
  press "$1" || return 1
  xdotool key ctrl+a
  xdotool type --delay 60 "$2"
  xdotool key Tab
  sleep 0.3
}
# typedate NAME DATE [KEY]: a click selects the date's year (KEY, e.g. ctrl+a or Home, selects
# otherwise), and the date is typed over it.
typedate() {
  press "$1" || return 1
  [ -n "${3:-}" ] && xdotool key "$3"
  xdotool type --delay 60 "$2"
  xdotool key Tab
  sleep 0.3
}
drag_splitter() {
  local at x y
  at=$(place splitter) || return 1
  read -r x y <<< "$at"
  xdotool mousemove "$x" "$y" mousedown 1
  for dx in 100 200 300 400; do
    xdotool mousemove $((x + dx)) "$y"
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.3
}
# listed_after N: waits for the list the N-th query wrote, as a user waits for it: on a loaded
# machine the archive's query takes seconds, and what was clicked and typed meanwhile was lost.
listed_after() {
  wait_until 1200 grep -q "^listed	$1	" "$log" 2>/dev/null && return 0
  echo "query $1 listed nothing" >&2
  return 1
}
# typed_in TEXT: waits until the settings file holds the typed image folder. Each key written
# there is synced to disk, which on a busy disk takes a while.
ini_holds() { tr -d '\r' < "$(dirname "$lumetra")/lumetra.ini" | grep -qxF "$1"; }
typed_in() {
  wait_until 1200 ini_holds "ImagePath=$1" 2>/dev/null && return 0
  echo "the settings file never held the typed image folder" >&2
  return 1
}
log="$(dirname "$listed")/e2e.log"
ok=0
# A new user presses 查询 first, on the missing database, and is told to choose it with "...".
press query && listed_after 1 && drag_splitter && press chooser &&
  typedate datemin "2010-08-01" Home && typedate datemax "2010-09-30" ctrl+a &&
  press query && listed_after 2 && typeinto imagepath "$typed" && typed_in "$typed" && press exit ||
  ok=1
# A button that shows no sign of the click is pressed once more, as a user would, and the log
# says so.
if [ "$ok" -eq 0 ]; then
  wait_until 300 grep -q "^exit	" "$log" 2>/dev/null
  if ! grep -q "^exit	" "$log" 2>/dev/null && kill -0 "$pid" 2>/dev/null; then
    echo "退出 showed no sign of the click in 30 s: pressed again" >&2
    press exit || ok=1
  fi
fi
[ "$ok" -eq 0 ] || kill "$pid" 2>/dev/null
wait "$pid"
exit "$ok"
INNER
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY \
    LUMETRA_TEST_GRID_DUMP="$set_run/grid.txt" LUMETRA_TEST_SCREENSHOT="$set_run/main-window.png" \
    LUMETRA_TEST_OUT="$set_run" LUMETRA_TEST_POINTER="$set_run/places.txt" \
    LUMETRA_TEST_SCENARIO=settings LUMETRA_TEST_DATABASE="$jet" \
    timeout 420 xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/settings.sh" "$work/bin3/lumetra" \
    "$set_run/places.txt" "$typed" "$set_run/grid.txt"
  status=$?
  slog="$set_run/e2e.log"
  [ "$status" -eq 0 ] || bad "the settings run exited with status $status"
  if [ -s "$slog" ]; then
    if grep -q "^failed" "$slog"; then bad "the settings run failed: $(grep '^failed' "$slog")"; fi
    # The query on the missing database lists nothing and says so, naming the file and "...".
    boxes=$(grep -c "^box" "$slog")
    [ "$boxes" -eq 1 ] || bad "the settings run showed $boxes message boxes: $(grep '^box' "$slog")"
    # The box's text runs over several lines of the log.
    said=$(sed -n '/^box/,/^listed/p' "$slog")
    grep -qF "找不到检查数据库文件:" <<< "$said" && grep -qF "$work/no-such-archive.mdb" <<< "$said" ||
      bad "the query on the missing database did not name it: $said"
    grep -qF '"..." 按钮' <<< "$said" || bad "the query on the missing database did not point at \"...\""
    before=$(awk -F'\t' '$1 == "listed" && $2 == 1 { print $3 }' "$slog")
    [ "${before:-x}" = 0 ] || bad "the query on the missing database listed ${before:-nothing}"
    # One press of 查询 after choosing lists the archive's exams of the typed range (the first
    # date typed after Home, the last after select all), under the designed columns.
    first=$(awk -F'\t' '$1 == "listed" && $2 == 2 { print $3 }' "$slog")
    [ "${first:-0}" -ge 100 ] || bad "the first query after choosing the Jet archive listed ${first:-no} exams"
    range=$(awk -F'\t' '$1 == "listed" && $2 == 2 { print $5 " " $6 }' "$slog")
    [ "$range" = "2010-08-01 2010-09-30" ] || bad "the typed dates reached the query as $range"
    [ "$(head -n 1 "$set_run/grid.txt")" = "$(printf '超声号\t姓名\t性别\t年龄\t单位\t送检科室\t病人来源\t床号\t住院号\t门诊号\t申请医师\t检查医生\t收费')" ] ||
      bad "after a query on the missing database the list shows the columns $(head -n 1 "$set_run/grid.txt")"
    grep -qx "$(printf 'exit\t2')" "$slog" || bad "the settings run did not query twice and leave: $(grep '^exit' "$slog")"
  else
    bad "the settings run wrote no log"
  fi
  ini=$(iconv -f GBK -t UTF-8 "$work/bin3/lumetra.ini" 2>/dev/null)
  grep -qxF "dbfile=$jet" <<< "${ini//$'\r'/}" || bad "the chosen archive is not in lumetra.ini"
  grep -qxF "ImagePath=$typed" <<< "${ini//$'\r'/}" ||
    bad "lumetra.ini holds $(grep ImagePath <<< "$ini") for the typed $typed"
fi

if [ -n "$rtf_reader" ]; then
  wait "$rtf_reader"
  rtf_reader=
  grep -qF 张伟 "$conv/report.txt" 2>/dev/null || bad "LibreOffice finds no name in the RTF export"
fi

[ "$fail" -eq 0 ] && echo "exam list, report, printout, exports, the pointer's PDF and the settings in $out"
exit "$fail"
