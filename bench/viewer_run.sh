# Sourced by the scripts that time the real viewer. `time_viewer BUILD FILE WORK` starts
# BUILD/gozintograph on FILE (offscreen, with settings of its own under WORK), waits until it
# reports its finished drawing or ends, closes it, and sets `viewer_first_ms` and
# `viewer_drawn_ms` to the milliseconds from the start to its first painted window and to
# the finished drawing (empty when it never got there).
time_viewer() {
  local build=$1 file=$2 work=$3
  local start pid
  start=$(date +%s%3N)
  # The run's own settings, so that a stored View menu choice does not apply.
  XDG_CONFIG_HOME="$work/config" GOZINTO_PRINT_TIMES=1 QT_QPA_PLATFORM=offscreen \
    "$build/gozintograph" "$file" 2>"$work/viewer.err" &
  pid=$!
  until grep -q "drawing finished" "$work/viewer.err" 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  local first drawn
  first=$(sed -n 's/.*first paint .*(epoch \([0-9]*\) ms).*/\1/p' "$work/viewer.err")
  drawn=$(sed -n 's/.*drawing finished .*(epoch \([0-9]*\) ms).*/\1/p' "$work/viewer.err")
  viewer_first_ms=${first:+$((first - start))}
  viewer_drawn_ms=${drawn:+$((drawn - start))}
}
