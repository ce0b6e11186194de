#!/usr/bin/env bash
# Installs the build into a scratch prefix and starts the program the way the
# desktop entry does: the tables must be copied into the user's folder, the
# program must come up there and keep running, and a second start must leave
# the user's (edited) tables alone.
set -euo pipefail
build_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build_dir" --prefix "$scratch/prefix" >/dev/null

export XDG_DATA_HOME="$scratch/xdg" QT_QPA_PLATFORM=offscreen
tables="$XDG_DATA_HOME/velmaris"
status=0
timeout 3 "$scratch/prefix/bin/velmaris-launch" >/dev/null 2>&1 || status=$?
[ "$status" -eq 124 ] || { echo "the program did not keep running (exit $status)"; exit 1; }
for f in data.xls data2.xls; do
  cmp "$tables/$f" "$scratch/prefix/share/velmaris/$f" || { echo "$f not copied"; exit 1; }
done

echo "edited by the user" > "$tables/data.xls"
timeout 2 "$scratch/prefix/bin/velmaris-launch" >/dev/null 2>&1 || true
grep -q "edited by the user" "$tables/data.xls" || { echo "the user's table was overwritten"; exit 1; }
echo "installed and started from $scratch/prefix"
