#!/usr/bin/env bash
# Inside an X server: starts the viewer in the current directory (with the arguments after
# OUTPUT.png), waits for its window, saves a screenshot of it and closes the viewer.
# Usage: screenshot.sh VIEWER OUTPUT.png [VIEWER ARGUMENTS...]
set -euo pipefail
viewer=$1
shot=$2
shift 2
# The title ends in the stored caption, after the file's name when a file was named.
caption="Gozintograph visualisiert mit TLvlGraphControl"

"$viewer" "$@" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 1 100); do
  window=$(xdotool search --onlyvisible --name "${caption}\$" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  if ! kill -0 "$pid" 2>/dev/null; then echo "The viewer ended before its window appeared." >&2; exit 1; fi
  sleep 0.1
done
if [ -z "$window" ]; then echo "The viewer's window did not appear." >&2; exit 1; fi
sleep 1  # the first paint lays the graph out
import -window "$window" "$shot"
