#!/usr/bin/env bash
# make demo: the program of the build directory $1 on DEMO.QWK, on the
# screen. N at "-more-" ends the program with status 1 and nothing on
# standard error: the user stopped the demo, so the demo ends well. Any
# other failure has its message (or its question) on standard error and
# fails the demo with the program's status.
set -u
build=$1
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

# Standard error reaches the terminal as it comes (a question must show
# before its key is read) and is kept; tee -i outlives a Ctrl-C, so the
# break's message is not lost.
{ PATH="$build:$PATH" "$build/quiplets" DEMO.QWK 2>&1 1>&3 3>&- | tee -i "$errors" >&2 3>&-; } 3>&1
status=${PIPESTATUS[0]}

if [ "$status" -eq 1 ] && [ ! -s "$errors" ]; then
  echo  # the cursor stands after "-more-"
  exit 0
fi
exit "$status"
