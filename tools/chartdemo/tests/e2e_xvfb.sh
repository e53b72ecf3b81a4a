#!/usr/bin/env bash
# The sample charts under a virtual X display, driven by a real pointer: chartdemo shows its
# first page; a drag from the top left to the bottom right of the plot zooms (the grab changes),
# the drag back undoes it (the grab is the first one again, within a small tolerance), a wheel
# notch scrolls (the grab changes), and the Close button ends the program.
# chartdemo's --places tells where the plot and the buttons lie on the screen.
#
#   e2e_xvfb.sh CHARTDEMO OUT_DIR
#
# OUT_DIR keeps the grabs, the places and the logs. Exit 77 (skipped) without Xvfb, xauth,
# xdotool or ImageMagick.
set -u
chartdemo="$1"
out="$2"
program=chartdemo
tools="xdotool import compare"
. "$(dirname "$0")/../../e2e_xvfb_session.sh"

start_display

# ---- the window
start_program "$chartdemo" --page 0
# Lines "KIND X Y W H NAME".
plot=$(awk '$1 == "chart" && $6 == 0 { print $2, $3, $4, $5 }' "$places")
[ -n "$plot" ] || fail "open: the first page's chart is not in view"
close=$(awk '$1 == "button" && $6 == "Close" { print int($2 + $4 / 2), int($3 + $5 / 2) }' "$places")
[ -n "$close" ] || fail "open: no Close button"
read -r px py pw ph <<<"$plot"
read -r cx cy <<<"$close"
[ "$pw" -gt 100 ] && [ "$ph" -gt 100 ] || fail "open: the plot is only $pw x $ph pixels"

# grab NAME: the plot's part of the screen into NAME.png, once two grabs in a row agree (the
# chart has painted, an animated zoom has ended).
grab() {
  for _ in $(seq 30); do
    sleep 0.3
    import -window root -crop "${pw}x${ph}+${px}+${py}" +repage "$work/grab.png" 2>/dev/null ||
      continue
    if [ -s "$out/$1.png" ] &&
      [ "$(compare -metric AE "$out/$1.png" "$work/grab.png" null: 2>&1)" = 0 ]; then
      return 0
    fi
    mv "$work/grab.png" "$out/$1.png"
  done
  fail "grab $1: the chart did not settle"
}
# differing A B: the number of pixels in which two grabs differ (colours within 5 %: equal).
differing() {
  compare -metric AE -fuzz 5% "$out/$1.png" "$out/$2.png" null: 2>&1 | awk '{ print int($1) }'
}
# drag X1 Y1 X2 Y2: the left button pressed, moved in steps, released.
drag() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $(($1 + ($3 - $1) * step / 8)) $(($2 + ($4 - $2) * step / 8))
    sleep 0.05
  done
  sleep 0.2
  xdotool mouseup 1
}

# Inside the plot, clear of its edges.
x1=$((px + pw / 5))
y1=$((py + ph / 5))
x2=$((px + pw * 3 / 5))
y2=$((py + ph * 3 / 5))
# Away from the plot while grabbing, so no pointer-dependent look enters the pictures.
park() { xdotool mousemove 1 1; }

park
grab before
drag "$x1" "$y1" "$x2" "$y2"
park
grab zoomed
drag "$x2" "$y2" "$x1" "$y1"
park
grab undone
xdotool mousemove $((px + pw / 2)) $((py + ph / 2))
sleep 0.2
xdotool click 5
park
grab wheel

xdotool mousemove "$cx" "$cy"
sleep 0.2
xdotool click 1
await_exit "Close"

# ---- the checks
area=$((pw * ph))
zoom=$(differing before zoomed)
undo=$(differing before undone)
wheel=$(differing undone wheel)
echo "plot $pw x $ph: zoom changed $zoom pixels, undo left $undo, the wheel changed $wheel"
# A zoom redraws the lines, points and grid: well over 1 % of the plot.
[ "$zoom" -gt $((area / 100)) ] || bad "zoom: the drag changed only $zoom pixels"
# Undo restores the scales: at most a few pixels of rounding (0.2 %).
[ "$undo" -le $((area / 500)) ] || bad "undo: the picture differs from the first in $undo pixels"
[ "$wheel" -gt $((area / 200)) ] || bad "wheel: a notch changed only $wheel pixels"
[ "$failed" -eq 0 ] && echo "chartdemo zooms, undoes and scrolls with real drags and the wheel ($out)"
exit "$failed"
