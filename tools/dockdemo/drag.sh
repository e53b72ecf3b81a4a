#!/usr/bin/env bash
# Drags the demo's toolbars on a virtual X display with xdotool: the first out of the dock to
# float, the second down into a new row under the third; the demo saves its layout when it
# closes. Then starts the demo again with that layout and checks that it shows the same
# arrangement, every toolbar at the same place on the screen. Exit 77 (skipped) without
# xvfb-run or xdotool.
set -u
demo="$1"
out="$2"
for tool in xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: drag run skipped"
    exit 77
  fi
done
mkdir -p "$out"
rm -f "$out/places.txt" "$out/arrangement.txt" "$out/layout.ini" "$out/restored.txt"
cat > "$out/run.sh" <<'INNER'
set -u
demo="$1"; out="$2"
# Run 1: drag, then close; the layout is saved.
"$demo" --places "$out/places.txt" --arrangement "$out/arrangement.txt" \
  --layout "$out/layout.ini" --quit-after 9000 &
pid=$!
for _ in $(seq 50); do [ -s "$out/places.txt" ] && break; sleep 0.1; done
[ -s "$out/places.txt" ] || { echo "no places written"; kill $pid; exit 1; }
# drag X Y DX DY: press at X Y, move there in steps, release.
drag() {
  xdotool mousemove "$1" "$2"; sleep 0.2
  xdotool mousedown 1; sleep 0.2
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove "$(($1 + $3 * i / 10))" "$(($2 + $4 * i / 10))"; sleep 0.05
  done
  sleep 0.2; xdotool mouseup 1; sleep 0.5
}
read -r _ x1 y1 < <(grep WdToolbar1 "$out/places.txt")
read -r _ x2 y2 < <(grep WdToolbar2 "$out/places.txt")
drag "$x1" "$y1" 40 150   # out of the dock: floats
drag "$x2" "$y2" 0 24     # a row down: a new row after the third's
wait $pid || exit $?
[ -s "$out/layout.ini" ] || { echo "no layout saved"; exit 1; }
# Run 2: the saved layout restored; what shows is written, then the demo closes.
xdotool mousemove 5 5
"$demo" --layout "$out/layout.ini" --shown "$out/restored.txt" --quit-after 2000
INNER
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY timeout 60 \
  xvfb-run -a -s "-screen 0 1024x768x24" bash "$out/run.sh" "$demo" "$out"
status=$?
if [ "$status" -ne 0 ]; then
  echo "demo run exited with status $status"
  exit 1
fi
echo "run 1, at closing:"; cat "$out/arrangement.txt"
echo "run 2, restored:"; cat "$out/restored.txt"
fail=0
grep -q "^WdToolbar1 floating " "$out/arrangement.txt" || { echo "WdToolbar1 is not floating"; fail=1; }
grep -q "^WdToolbar2 docked 1 " "$out/arrangement.txt" || { echo "WdToolbar2 is not in a new row"; fail=1; }
grep -q "^WdToolbar3 docked 0 " "$out/arrangement.txt" || { echo "WdToolbar3 left its row"; fail=1; }
if ! diff -u "$out/arrangement.txt" "$out/restored.txt"; then
  echo "the restarted demo does not show the saved arrangement"
  fail=1
fi
exit $fail
