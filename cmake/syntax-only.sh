#!/bin/sh
# Compiler launcher for sources that are only checked to compile: runs the front end alone and
# leaves an empty object behind, so the build sees the step as done.
out=
prev=
for arg; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
"$@" -fsyntax-only || exit
: > "$out"
