#!/usr/bin/env bash
# One session of the designer as a user works it, under a virtual X display with a real pointer
# and real keys, on the demo archive:
#   the first window (menus, toolbars and palette with pictures) -> a demo template -> preview
#   and close it -> a new report from the standard wizard over a connection the wizard makes to
#   the archive, its query built in the visual query builder (a join of two tables), grouped by
#   sex -> a band inserted from the palette -> a field dropped from the data tree -> a memo with
#   an expression -> copied and pasted into the data band, a band of one line, with the pointer
#   on its first, middle and last row -> a total drawn with the memo tool under the caption of
#   the wizard's group footer (a band of no height) -> moved with the keyboard and the move
#   undone -> a property set through the inspector's drop-down -> the font dialog from the text
#   toolbar and the inspector, confirmed unchanged -> preview -> save -> open the
#   saved file again -> a connection from the connection wizard, then the standard wizard over
#   it (its query's columns ticked by mouse clicks), preview, save -> exit; pgwprep prepares the
#   first saved file, whose pages hold one total per group, and the second over its connection.
# Every step checks what the user would see: windows that open and close, objects where they
# were put (pgwdesign's --places), pictures where a picture must show, and the saved file.
#
#   e2e_session_xvfb.sh PGWDESIGN MAKE_DEMO PGWPREP OUT_DIR
#
# OUT_DIR keeps the grabs, the places and the logs. Exit 77 (skipped) without Xvfb, xauth,
# xdotool, ImageMagick or iconv.
set -u
pgwdesign="$1"
make_demo="$2"
pgwprep="$3"
out="$4"
program=pgwdesign
tools="xdotool import compare convert iconv"
. "$(dirname "$0")/../../e2e_xvfb_session.sh"
"$make_demo" "$work/demo" "$work/bin" >/dev/null || fail "make-demo failed"
archive="$work/demo/exams.db"
template="$work/demo-report.pg3"
cp "$work/demo/reportformat/a4p2.pg3" "$template"
saved="$work/session-report.pg3"

# prepare NAME SAVED PGWPREP [DATA OPTIONS...]: pgwprep prepares SAVED in the background while
# the session goes on, its text pages in $out/NAME-pages.txt; prepared_pages NAME waits for it.
declare -A preparing
prepare() {
  local name="$1" saved="$2" pgwprep="$3"
  shift 3
  "$pgwprep" "$saved" "$@" --export txt "$out/$name-pages.txt" >"$out/$name-pgwprep.log" 2>&1 &
  preparing[$name]=$!
}

# ---- what the places say
# The rest of a places line after the four numbers.
path_of='{ p = $6; for (i = 7; i <= NF; i++) p = p " " $i }'
# center KIND REGEX: the middle of the first place of that kind whose path matches.
center() {
  awk -v k="$1" -v re="$2" "\$1 == k $path_of \$1 == k && p ~ re { print int(\$2 + \$4 / 2), int(\$3 + \$5 / 2); exit }" "$places"
}
# box KIND REGEX: "X Y W H" of that place.
box() {
  awk -v k="$1" -v re="$2" "\$1 == k $path_of \$1 == k && p ~ re { print \$2, \$3, \$4, \$5; exit }" "$places"
}
# wait_place KIND REGEX STEP: until the place shows (20 s: a loaded machine runs the sanitized
# program slowly), else the step fails.
wait_place() {
  for _ in $(seq 200); do
    [ -n "$(center "$1" "$2")" ] && return 0
    sleep 0.1
  done
  cp "$places" "$out/places-$3.txt"
  grab "failed-$3"
  fail "$3: no $1 matching '$2' on the screen"
}
# wait_gone KIND REGEX STEP
wait_gone() {
  for _ in $(seq 200); do
    [ -z "$(center "$1" "$2")" ] && return 0
    sleep 0.1
  done
  grab "failed-$3"
  fail "$3: the $1 '$2' did not go"
}
# handled STEP: until pgwdesign has written its places twice more than now, which it does from
# its event loop every 100 ms: the keys and clicks sent before are handled and the places show
# what they did (30 s: a loaded machine runs the sanitized program slowly).
handled() {
  local from now i
  read -r _ from <"$places"
  [[ $from =~ ^[0-9]+$ ]] || fail "$1: the places begin with no pass: $from"
  for ((i = 0; i < 600; i++)); do
    read -r _ now <"$places"
    [[ $now =~ ^[0-9]+$ ]] && [ "$now" -ge $((from + 2)) ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "$1: pgwdesign ended (crashed?)"
    sleep 0.05
  done
  grab "failed-$1"
  fail "$1: pgwdesign did not answer (its places stayed at pass $now)"
}
# click KIND REGEX STEP [double]: the pointer to the place's middle and a click.
click() {
  wait_place "$1" "$2" "$3"
  local xy
  xy=$(center "$1" "$2")
  # shellcheck disable=SC2086
  if [ "${4:-}" = double ]; then
    xdotool mousemove $xy click --repeat 2 --delay 80 1
  else
    xdotool mousemove $xy click 1
  fi
  handled "$3"
}
keys() {
  xdotool key --delay 60 "$@"
  handled "keys $*"
}
# new_window_after COUNT STEP: until the program shows more windows than COUNT (a dialog that
# opens; on a loaded machine it can take seconds), and has handled what showed it.
windows_shown() { xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | wc -l; }
new_window_after() {
  for _ in $(seq 150); do
    [ "$(windows_shown)" -gt "$1" ] && break
    sleep 0.1
  done
  handled "$2"
}
# enter_path PATH BEFORE STEP: types PATH into the file dialog shown over BEFORE windows and
# confirms it. The name box's completion list can show only after the typing (late on a loaded
# machine) and then takes the Return, as it would a user's, who presses Return again.
enter_path() {
  local i
  xdotool type --delay 10 "$1"
  handled "$3"
  for ((i = 0; i < 3; i++)); do
    keys Return
    [ "$(windows_shown)" -gt "$2" ] || return 0
  done
  grab "failed-$3"
  fail "$3: the file dialog stayed open after Return"
}
# save_new PATH: Ctrl+S on a report never saved; the file dialog that asks where takes PATH.
# Typing waits for the dialog's window: on a loaded machine it can take seconds to show.
save_new() {
  local before
  before=$(windows_shown)
  keys ctrl+s
  new_window_after "$before" save
  enter_path "$1" "$before" save
  for _ in $(seq 150); do
    [ -s "$1" ] && break
    sleep 0.1
  done
  [ -s "$1" ] || { grab save-failed; fail "save: $1 was not written"; }
}
grab() {
  import -window root "$out/$1.png" 2>/dev/null
}
# colours NAME X Y W H: how many colours the box of the grab NAME holds.
colours() {
  convert "$out/$1.png" -crop "$4x$5+$2+$3" +repage -format %k info:
}
# boxes_of NAME: for each "X Y W H" line of stdin, "COLOURS SIGNATURE" of that box of the grab
# NAME (equal signatures: equal pixels), all in one run of convert.
boxes_of() {
  local args=() x y w h
  while read -r x y w h; do
    [ -n "$h" ] || continue
    args+=('(' +clone -crop "${w}x$h+$x+$y" +repage -format '%k %#\n' -write info:- +delete ')')
  done
  convert "$out/$1.png" "${args[@]}" null:
}
alive() {
  kill -0 "$pid" 2>/dev/null || fail "$1: pgwdesign ended (crashed?)"
}
# settle CONDITION...: until the shell condition holds (20 s at most); the places follow the
# window a moment later.
settle() {
  for _ in $(seq 200); do
    eval "$*" && return 0
    sleep 0.1
  done
  return 1
}
# The preview's page number shows once it holds pages (0 before).
preview_page_shows() {
  [ -n "$(center control '^TpgwPreviewForm\.ToolBar\.TpgwTBPanel\.[1-9][0-9]*$')" ]
}

start_display

# ---- 1. the first window, on the demo template with the exam's record as "db"
data=(--data db "Provider=SQLite;Data Source=$archive" "select * from patient where name = '张伟'")
start_program "$pgwdesign" "$template" "${data[@]}"
wait_place button 'StandardTB/NewB$' first-window
handled first-window
grab first-window
# Menus: the bar's captions are ink at the window's top. Every toolbar and palette button shows
# a picture, and no two palette pictures (16 pixels square inside the frame) are alike.
read -r fx fy fw _ <<<"$(box form '^pgwDesignerForm')"
names=()
crops="$fx $fy 300 18"$'\n'
while read -r kind x y w h name; do
  [ "$kind" = button ] || continue
  case "$name" in *StandardTB/*|*TextTB/*|*FrameTB/*|*ObjectsTB1/*) ;; *) continue ;; esac
  names+=("$name")
  crops+="$((x + 3)) $((y + 3)) $((w - 6)) $((h - 6))"$'\n'
done <"$places"
crops+=$(awk '$1 == "button" && $6 ~ /ObjectsTB1\// { print $2 + 3, $3 + 3, 16, 16 }' "$places")
mapfile -t seen < <(boxes_of first-window <<<"$crops")
[ "${seen[0]%% *}" -ge 8 ] || bad "first window: the menu bar shows no captions"
checked=${#names[@]}
for ((b = 0; b < checked; b++)); do
  n=${seen[b + 1]%% *}
  [ "$n" -ge 2 ] || bad "first window: the button ${names[b]} shows no picture ($n colours)"
done
[ "$checked" -ge 40 ] || bad "first window: only $checked toolbar and palette buttons in view"
tiles=("${seen[@]:checked + 1}")
i=${#tiles[@]}
[ "$i" -ge 10 ] || bad "first window: only $i palette pictures in view"
for ((a = 0; a < i; a++)); do
  for ((b = a + 1; b < i; b++)); do
    [ "${tiles[a]#* }" = "${tiles[b]#* }" ] &&
      bad "first window: palette buttons $a and $b show the same picture"
  done
done

# ---- 2. preview and close it
preview() {
  wait_place object 'MasterData|Data' "$1"
  keys ctrl+p
  wait_place form '^TpgwPreviewForm' "$1"
  settle preview_page_shows || bad "$1: the preview shows no page"
  handled "$1"
  grab "$1"
  keys Escape
  wait_gone form '^TpgwPreviewForm' "$1"
  alive "$1"
}
preview preview-demo

# ---- 3. a new report from the standard wizard, over a connection the wizard makes
. "$(dirname "$0")/e2e_session_wizard.sh"
new_report_from_wizard
alive "new report"

# ---- 4. a band from the palette's band button, put on the page under the data
click button 'ObjectsTB1/ObjectBandB$' band-insert
# The band menu: the first entry.
keys Down Return
read -r bx by bw bh <<<"$(box control 'pgwDesignerForm\..*ScrollBox\.Workspace$|\.ScrollBox\.[^.]*Workspace[^.]*$')"
[ -n "${bh:-}" ] || fail "band insert: the surface is not in view"
xdotool mousemove $((bx + bw / 2)) $((by + bh - 40)) click 1
settle '[ "$(grep -c "^band " "$places")" -ge 3 ]' ||
  bad "band insert: $(grep -c '^band ' "$places") bands on the page"

# ---- 5. a field from the data tree onto the data band
data_band=$(awk '$1 == "band" && $6 ~ /Data/ { print $6; exit }' "$places")
[ -n "$data_band" ] || fail "fields: the report has no data band"
read -r dx dy dw dh <<<"$(box band "^$data_band\$")"
field_item=$(awk '$1 == "item" && $6 ~ /\./ && $6 !~ /^pgw/ { print int($2 + $4 / 2), int($3 + $5 / 2), $6; exit }' "$places")
read -r ix iy field <<<"$field_item"
[ -n "${field:-}" ] || fail "fields: the data tree shows no field"
objects_before=$(grep -c '^object ' "$places")
moves=()
for step in 1 2 3 4 5 6 7 8; do
  moves+=(mousemove $((ix + (dx + dw * 2 / 3 - ix) * step / 8)) $((iy + (dy + dh / 2 - iy) * step / 8)) sleep 0.05)
done
xdotool mousemove "$ix" "$iy" mousedown 1 "${moves[@]}" mouseup 1
settle '[ "$(grep -c "^object " "$places")" -gt "$objects_before" ]' ||
  bad "fields: dropping $field added no object"

# ---- 5b. the field dropped at two thirds of the data band's height, a band of one line, lies
# on that line like the wizard's fields: top at the band's top, bottom within it (a pixel of
# rounding either way)
read -r dx dy dw dh <<<"$(box band "^$data_band\$")"
while read -r _ _ oy _ oh oname; do
  [ "$oy" -le $((dy + 1)) ] && [ "$oy" -ge $((dy - 1)) ] && [ $((oy + oh)) -le $((dy + dh + 1)) ] ||
    bad "fields: $oname ($oy..$((oy + oh))) does not lie on the line of $data_band ($dy..$((dy + dh)))"
done < <(awk -v b="$data_band." '$1 == "object" && index($6, b) == 1' "$places")

# ---- 6. a memo with an expression, on the new band
click button 'ObjectsTB1/文本对象$' memo-tool
new_band=$(awk '$1 == "band" { last = $6 } END { print last }' "$places")
read -r nx ny nw nh <<<"$(box band "^$new_band\$")"
xdotool mousemove $((nx + 40)) $((ny + nh / 2)) click 1
# The memo editor opens on the new memo.
wait_place form '^TpgwMemoEditorForm' memo-editor
handled memo-editor
xdotool type --delay 40 '[1+2]'
keys ctrl+Return
wait_gone form '^TpgwMemoEditorForm' memo-editor
memo=$(awk -v b="$new_band." '$1 == "object" && index($6, b) == 1 { print substr($6, length(b) + 1) }' "$places" | tail -n 1)
[ -n "$memo" ] || fail "memo: no object on $new_band"

# ---- 7. copy it, paste it over the data band, place it with a click
click object "^$new_band\\.$memo\$" memo-select
keys ctrl+c
# in_band BAND: how many objects the band holds.
in_band() { awk -v b="$1." '$1 == "object" && index($6, b) == 1' "$places" | wc -l; }
in_data_band() { in_band "$data_band"; }
# The data band holds one line; the copy floats with its corner 20 pixels above and left of the
# pointer, over the band's caption for most of its height: the band under the pointer gets it,
# wherever the pointer is in the band.
read -r dx dy dw dh <<<"$(box band "^$data_band\$")"
[ "${dh:-99}" -le 30 ] || bad "paste: $data_band is $dh pixels high, not one line"
for row in 1 $((dh / 2)) $((dh - 2)); do
  before_paste=$(in_data_band)
  xdotool mousemove $((dx + dw * 3 / 4)) $((dy + row))
  keys ctrl+v
  xdotool click 1
  settle '[ "$(in_data_band)" -eq $((before_paste + 1)) ]' ||
    bad "paste: with the pointer $row pixels into $data_band the copy did not land in it"
done
grab pasted

# ---- 7b. a total under the caption of the wizard's group footer, a band of no height
footer=$(awk '$1 == "caption" && $6 ~ /^GroupFooter/ { print $6; exit }' "$places")
[ -n "$footer" ] || fail "total: the wizard's group footer shows no caption"
read -r fx fy fw fh <<<"$(box caption "^$footer\$")"
[ -z "$(box band "^$footer\$")" ] || bad "total: $footer is not a band of no height"
click button 'ObjectsTB1/文本对象$' total-tool
# From 6 pixels under its caption: the empty room a total goes in.
xdotool mousemove $((fx + 60)) $((fy + fh + 6)) sleep 0.2 mousedown 1 \
  mousemove $((fx + 150)) $((fy + fh + 14)) sleep 0.1 \
  mousemove $((fx + 260)) $((fy + fh + 25)) sleep 0.2 mouseup 1
wait_place form '^TpgwMemoEditorForm' total-editor
handled total-editor
xdotool type --delay 40 "n=[COUNT($data_band)]"
keys ctrl+Return
wait_gone form '^TpgwMemoEditorForm' total-editor
settle '[ "$(in_band "$footer")" -ge 1 ]' ||
  bad "total: the memo drawn under $footer's caption is not in $footer"
settle '[ -n "$(box band "^$footer\$")" ]' || bad "total: $footer did not grow to hold the total"
grab total

# ---- 8. move the memo with the keyboard, then undo the move
click object "^$new_band\\.$memo\$" memo-reselect
read -r mx _ <<<"$(box object "^$new_band\\.$memo\$")"
keys ctrl+Right ctrl+Right ctrl+Right
memo_x() { box object "^$new_band\\.$memo\$" | cut -d' ' -f1; }
settle '[ "$(memo_x)" -gt "$mx" ]' || bad "keyboard: Ctrl+Right did not move the memo from $mx"
moved=$(memo_x)
keys ctrl+z
settle '[ "$(memo_x)" -lt "$moved" ]' || bad "undo: the memo stayed where the keys moved it"
alive undo

# ---- 9. a property through the inspector's drop-down: HAlign := haCenter
click object "^$new_band\\.$memo\$" inspector-select
click prop '^HAlign$' inspector-row
read -r px py pw ph <<<"$(box prop '^HAlign$')"
# The drop-down button at the value cell's right end.
xdotool mousemove $((px + pw - 6)) $((py + ph / 2)) click 1
handled inspector-list
click item 'haCenter$' inspector-list
grab inspector-set

# ---- 9b. the font dialog from the text toolbar and from the inspector's Font "...", each
# confirmed (Return) as it opened: the memo keeps its font, which the saved file shows (10b)
font_title='选择字体'
# font_dialog_unchanged STEP: the dialog opens, Return confirms it and it closes.
font_dialog_unchanged() {
  settle 'xdotool search --onlyvisible --name "$font_title" >/dev/null 2>&1' ||
    { grab "failed-$1"; fail "$1: the font dialog did not open"; }
  handled "$1"
  grab "$1"
  keys Return
  settle '! xdotool search --onlyvisible --name "$font_title" >/dev/null 2>&1' ||
    bad "$1: the font dialog did not close on Return"
  alive "$1"
}
click object "^$new_band\\.$memo\$" font-select
click button 'TextTB/FontB$' font-toolbar
font_dialog_unchanged font-toolbar
click prop '^Font$' font-row
read -r px py pw ph <<<"$(box prop '^Font$')"
# The "..." button at the value cell's right end.
xdotool mousemove $((px + pw - 7)) $((py + ph / 2)) click 1
handled font-inspector
font_dialog_unchanged font-inspector

# ---- 10. preview, save, open again, exit
preview preview-session
save_new "$saved"
grep -q 'HAlign="haCenter"' "$saved" || bad "save: the inspector's HAlign is not in the file"
grep -q '\[1+2\]' "$saved" || bad "save: the memo's expression is not in the file"
grep -q 'JOIN' "$saved" || bad "save: the query built in the query builder has no join"
grep -q "${field%%.*}.&#34;${field#*.}&#34;\|${field%%.*}.\"${field#*.}\"\|DataField=\"${field#*.}\"" "$saved" ||
  bad "save: the dropped field $field is not in the file"
# The report still names the program's data set "db" beside the query the wizard made.
prepare session "$saved" "$pgwprep" "${data[@]}"

before=$(windows_shown)
keys ctrl+o
new_window_after "$before" reopen
enter_path "$saved" "$before" reopen
alive reopen
wait_place object "^$new_band\\.$memo\$" reopen
grab reopened

# ---- 10b. the memo's font after the font dialogs of 9b: as the memo tool made it, not bold
memo_tag=$(grep -o "<TpgwMemoView Name=\"$memo\"[^>]*>" "$saved")
[ -n "$memo_tag" ] || bad "font: the memo $memo is not in the saved file"
case "$memo_tag" in
*Font.Style=*) bad "font: the font dialogs confirmed unchanged gave the memo a style: $memo_tag" ;;
esac

# ---- 11. a connection first, then the standard wizard over it
. "$(dirname "$0")/e2e_session_connection.sh"
connection_saved="$work/connection-report.pg3"
new_report_over_a_connection "$connection_saved"
alive "connection report"
prepare connection "$connection_saved" "$pgwprep" "${data[@]}"

# ---- 11b. a self-join through the query builder and the standard wizard: the columns the two
# sides share keep apart in the wizard, the data tree and the printed rows
. "$(dirname "$0")/e2e_session_self_join.sh"
join_saved="$work/join-report.pg3"
self_join_report "$join_saved"
alive "self-join report"
prepare join "$join_saved" "$pgwprep" "${data[@]}"

xdotool key alt+x
await_exit "Alt+X"

# ---- 12. the saved report's pages: one total per group, the totals adding up to the rows
if prepared_pages session "$saved" "$pgwprep"; then
  totals=$(grep -o 'n=[0-9]*' "$out/session-pages.txt" | cut -d= -f2)
  groups=$(echo "$totals" | grep -c .)
  [ "$groups" -ge 2 ] || bad "pages: $groups group totals (n=...) in the saved report's pages"
  echo "$totals" | grep -qx '0*' && bad "pages: a group total is empty or 0"
  if command -v python3 >/dev/null 2>&1; then
    rows=$(python3 -c 'import sqlite3, sys
print(sqlite3.connect(sys.argv[1]).execute(
    "select count(*) from patient p join patient p1 on p.name = p1.name").fetchone()[0])' "$archive")
    sum=$(echo "$totals" | awk '{ s += $1 } END { print s + 0 }')
    [ "$sum" -eq "$rows" ] || bad "pages: the group totals add up to $sum, the query has $rows rows"
  fi
fi
check_connection_report "$connection_saved" "$pgwprep" "${data[@]}"
check_self_join_report "$join_saved" "$pgwprep" "${data[@]}"
[ "$failed" -eq 0 ] && echo "the session went through every step ($out)"
exit "$failed"
