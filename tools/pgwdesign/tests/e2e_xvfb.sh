#!/usr/bin/env bash
# The designer under a virtual X display, driven by a real pointer and real keys: pgwdesign
# opens the report template of 张伟's exam on a demo archive with the data set the exam browser
# gives it ("db", the exam's record). Ctrl+P shows the preview (grabbed), xdotool drags the
# field linchuanzhenduan from the data tree onto the master data band, Ctrl+P again (grabbed:
# new ink where the memo lies), Ctrl+S saves, Alt+X closes; pgwprep prepares the saved template
# over the same data and its text export holds the field's value.
# pgwdesign's --places tells where the tree's items and the bands lie on the screen.
#
#   e2e_xvfb.sh PGWDESIGN PGWPREP MAKE_DEMO OUT_DIR
#
# OUT_DIR keeps the grabs, the places and the logs. Exit 77 (skipped) without Xvfb, xauth,
# xdotool, ImageMagick or iconv.
set -u
pgwdesign="$1"
pgwprep="$2"
make_demo="$3"
out="$4"
program=pgwdesign
tools="xdotool import compare convert iconv"
. "$(dirname "$0")/../../e2e_xvfb_session.sh"
"$make_demo" "$work/demo" "$work/bin" >/dev/null || fail "make-demo failed"

# The browser opens the template the exam's record names (a4p2.pg3 for 张伟) with its record as
# the data set "db"; the template is edited in a copy.
template="$work/report.pg3"
cp "$work/demo/reportformat/a4p2.pg3" "$template"
connection="Provider=SQLite;Data Source=$work/demo/exams.db"
sql="select * from patient where name = '张伟'"
field=linchuanzhenduan
value=肝胆脾检查

start_display

# ---- the designer
start_program "$pgwdesign" "$template" --data db "$connection" "$sql"
# Lines "KIND X Y W H NAME".
item=$(awk -v name="db.$field" '$1 == "item" && $6 == name { print int($2 + $4 / 2), int($3 + $5 / 2) }' "$places")
[ -n "$item" ] || fail "open: the data tree shows no field db.$field"
band=$(awk '$1 == "band" && $6 == "MasterData1" { print $2, $3, $4, $5 }' "$places")
[ -n "$band" ] || fail "open: the master data band is not in view"
read -r ix iy <<<"$item"
read -r bx by bw bh <<<"$band"
# Low in the band's part in view, where the template has no text.
drop_x=$((bx + bw / 3))
drop_y=$((by + bh * 3 / 4))

# The visible windows of the program, one id a line.
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort; }
# preview NAME: Ctrl+P over the surface, waits for the new window, grabs it into NAME.png and
# closes it with Escape.
preview() {
  local before id
  before=$(windows)
  xdotool mousemove "$drop_x" "$drop_y"
  sleep 0.2
  xdotool key ctrl+p
  for _ in $(seq 100); do
    id=$(comm -13 <(echo "$before") <(windows) | head -n 1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || fail "Ctrl+P ($1): no preview window"
  # Grabbed until two grabs in a row agree: the preview has painted its page.
  local grabbed=
  for _ in $(seq 30); do
    sleep 0.3
    import -window "$id" "$work/grab.png" 2>/dev/null || continue
    if [ -s "$out/$1.png" ] &&
      [ "$(compare -metric AE "$out/$1.png" "$work/grab.png" null: 2>&1)" = 0 ]; then
      grabbed=1
      break
    fi
    mv "$work/grab.png" "$out/$1.png"
  done
  [ -n "$grabbed" ] || fail "Ctrl+P ($1): the preview's grabs did not settle"
  xdotool key Escape
  for _ in $(seq 50); do
    windows | grep -qx "$id" || return 0
    sleep 0.1
  done
  fail "Escape ($1): the preview stayed open"
}

preview before-drop
xdotool mousemove "$ix" "$iy"
sleep 0.2
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((ix + (drop_x - ix) * step / 8)) $((iy + (drop_y - iy) * step / 8))
  sleep 0.05
done
sleep 0.2
xdotool mouseup 1
sleep 0.5
preview after-drop

stamp=$(stat -c %Y.%s "$template")
xdotool key ctrl+s
for _ in $(seq 100); do
  [ "$(stat -c %Y.%s "$template")" != "$stamp" ] && break
  sleep 0.1
done
grep -q "$field" "$template" || fail "Ctrl+S: the template was not saved with the dropped field"
# Saved: the designer closes without asking.
xdotool key alt+x
await_exit "Alt+X"

# ---- the checks
# The drop adds ink to the preview in one place: a few hundred pixels, within a small box.
diff=$(compare -metric AE "$out/before-drop.png" "$out/after-drop.png" "$out/drop-diff.png" 2>&1)
box=$(convert "$out/before-drop.png" "$out/after-drop.png" -compose difference -composite \
  -threshold 10% -trim -format '%w %h' info: 2>/dev/null)
read -r dw dh <<<"${box:-0 0}"
if ! awk -v n="$diff" 'BEGIN { exit !(n + 0 >= 100) }'; then
  bad "preview: the dropped field drew nothing (differing pixels: $diff)"
elif [ "$dw" -gt 400 ] || [ "$dh" -gt 100 ]; then
  bad "preview: the grabs differ over $dw x $dh pixels, more than one memo's text"
fi

# The saved template prepared by pgwprep over the same data.
if ! "$pgwprep" "$template" --data db "$connection" "$sql" --export txt "$out/pages.txt" \
  >"$out/pgwprep.log" 2>&1; then
  bad "pgwprep failed on the saved template: $(cat "$out/pgwprep.log")"
# The text export writes the legacy (GB) code page.
elif ! iconv -f GB18030 -t UTF-8 "$out/pages.txt" | grep -qF "$value"; then
  bad "pgwprep: the saved template's pages lack the field's value $value"
fi
[ "$failed" -eq 0 ] && echo "the dropped field $field shows in the preview and in pgwprep's pages ($out)"
exit "$failed"
