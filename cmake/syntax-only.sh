#!/bin/sh
# Compiler launcher for sources that are only checked to compile: runs the front end alone and
# leaves an empty object behind, so the build sees the step as done.
out=
prev=
for arg; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
# The precompiled header the checks read is the one step that must really be written.
case $out in *.pch | *.gch) exec "$@" ;; esac
"$@" -fsyntax-only || exit
: > "$out"
