#!/bin/sh
# Exports the application icon as the PNG sizes desktop environments look
# for (packaging/icons/hicolor/<n>x<n>/apps/velmaris.png). Needs rsvg-convert
# (Debian: librsvg2-bin). Run again after changing velmaris.svg.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../packaging/icons/hicolor"
for n in 16 32 48 64 128 256; do
  mkdir -p "$out/${n}x${n}/apps"
  rsvg-convert -w "$n" -h "$n" -o "$out/${n}x${n}/apps/velmaris.png" "$here/velmaris.svg"
done
mkdir -p "$out/scalable/apps"
cp "$here/velmaris.svg" "$out/scalable/apps/velmaris.svg"
