#!/usr/bin/env bash
# Makes the Debian package from the build folder, as `cpack -G DEB` does, in a
# scratch folder, and checks it as a Debian packager would: lintian reports
# no error and no warning, and `man velmaris-cli` reads the installed manual
# page. Exits 77 (skipped) where lintian is not installed.
set -euo pipefail
build_dir=$1
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed (scripts/setup installs it): the package is not checked"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/velmaris_*.deb)

status=0
lintian --fail-on error,warning "$deb" 2>/dev/null || status=$?
lintian --fail-on none --no-tag-display-limit "$deb" 2>/dev/null | grep -E '^[EW]: ' && status=1
[ "$status" -eq 0 ] || { echo "lintian reports errors or warnings on $(basename "$deb")"; exit 1; }

dpkg-deb -x "$deb" "$scratch/root"
page=$(MANWIDTH=80 man -M "$scratch/root/usr/share/man" -P cat velmaris-cli 2>&1) ||
  { echo "man velmaris-cli: $page"; exit 1; }
for heading in COMMANDS "BATCH MODE" "TABLE OUTPUT" "EXIT STATUS" EXAMPLES; do
  grep -q "^$heading" <<<"$page" || { echo "man velmaris-cli has no $heading"; exit 1; }
done
for page in velmaris velmaris-launch; do
  [ -f "$scratch/root/usr/share/man/man1/$page.1.gz" ] || { echo "no manual page $page(1)"; exit 1; }
done
echo "lintian: no error or warning on $(basename "$deb"); man velmaris-cli reads"
