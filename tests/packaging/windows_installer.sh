#!/usr/bin/env bash
# The Windows installer under Wine, in the Wine prefix of the environment:
#   windows_installer.sh SETUP.EXE SOURCE_DIR CLI_COMMAND
# A silent install for the current user puts the programs into the user's
# programs folder, the tables into %APPDATA%\Velmaris and the Start-menu
# shortcut that starts there; the installed CLI reads the installed tables
# with the same bytes as CLI_COMMAND reads the bundled ones; a second install
# keeps the tables the user has changed; the uninstaller removes the program
# and its shortcut and leaves the user's tables. The installed programs are
# stripped.
set -euo pipefail
setup=$1
source_dir=$2
cli=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

winvar() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r\n'; }
appdata=$(winepath -u "$(winvar APPDATA)" 2>/dev/null)
localappdata=$(winepath -u "$(winvar LOCALAPPDATA)" 2>/dev/null)
appdata=${appdata%/}
localappdata=${localappdata%/}
instdir=$localappdata/Programs/Velmaris
tables=$appdata/Velmaris
shortcut="$appdata/Microsoft/Windows/Start Menu/Programs/Велмарис+.lnk"
[ -d "$appdata" ] || fail "no %APPDATA% folder ($appdata)"

rm -rf "$instdir" "$tables"
wine "$setup" /S
for f in velmaris.exe velmaris-cli.exe uninstall.exe LICENSE-fonts.txt data/data.xls data/data2.xls; do
  [ -f "$instdir/$f" ] || fail "not installed: $f"
done
# The programs come without symbol tables or debug sections.
python3 - "$instdir/velmaris.exe" "$instdir/velmaris-cli.exe" <<'PY' || fail "an installed program is not stripped"
import struct, sys
for name in sys.argv[1:]:
    image = open(name, "rb").read()
    header = struct.unpack_from("<I", image, 0x3C)[0] + 4
    sections, symbols_at, symbols = struct.unpack_from("<2xH4xII", image, header)
    table = header + 20 + struct.unpack_from("<H", image, header + 16)[0]
    names = []
    for i in range(sections):
        short = image[table + 40 * i:table + 40 * i + 8].rstrip(b"\0").decode()
        if short.startswith("/"):  # a longer name, in the strings after the symbols
            at = symbols_at + 18 * symbols + int(short[1:])
            short = image[at:image.index(b"\0", at)].decode()
        names.append(short)
    if symbols or any(n.startswith(".debug") for n in names):
        sys.exit(f"{name}: {symbols} symbols, sections {names}")
PY
cmp "$tables/data.xls" "$source_dir/data/data.xls" || fail "the user's data.xls is not the bundled one"
cmp "$tables/data2.xls" "$source_dir/data/data2.xls" || fail "the user's data2.xls is not the bundled one"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
# The shortcut's working folder (stored as UTF-16 text in the link) is the
# user's tables folder.
python3 - "$shortcut" "$(winvar APPDATA)\\Velmaris" <<'PY' || fail "the shortcut does not start in the tables folder"
import sys
link = open(sys.argv[1], "rb").read()
sys.exit(0 if sys.argv[2].encode("utf-16-le") in link else 1)
PY

# The installed CLI, started from the tables folder as the shortcut starts
# the program, reads the user's tables as the built one reads the sources.
for table in data.xls data2.xls; do
  installed=$(cd "$tables" && wine "$instdir/velmaris-cli.exe" table "$table" --decimal ,)
  built=$(cd "$source_dir/data" && $cli table "$table" --decimal ,)
  [ "$installed" = "$built" ] || fail "installed CLI reads $table differently"
  case $installed in *'"error"'*) fail "installed CLI cannot read $table: $installed" ;; esac
done
request='{"calc":"single","fields":["46","75","66","74.573","25"]}'
answer=$(echo "$request" | wine "$instdir/velmaris-cli.exe" --batch)
[ -n "$answer" ] && [ "$answer" = "$(echo "$request" | $cli --batch)" ] || fail "installed CLI answers differently: $answer"

# The user changes a table; an upgrade keeps the change.
cp "$source_dir/data/data2.xls" "$tables/data.xls"
wine "$setup" /S
cmp "$tables/data.xls" "$source_dir/data/data2.xls" || fail "a second install overwrote the user's data.xls"

# The uninstaller runs from a copy of itself in the temporary folder and
# returns at once; wait until it is done.
wine "$instdir/uninstall.exe" /S
for _ in $(seq 1 120); do
  [ ! -e "$instdir/velmaris.exe" ] && [ ! -e "$shortcut" ] && break
  sleep 0.5
done
[ ! -e "$instdir/velmaris.exe" ] || fail "the uninstaller left velmaris.exe"
[ ! -e "$instdir/velmaris-cli.exe" ] || fail "the uninstaller left velmaris-cli.exe"
[ ! -e "$shortcut" ] || fail "the uninstaller left the shortcut"
cmp "$tables/data.xls" "$source_dir/data/data2.xls" || fail "the uninstaller removed the user's data.xls"
[ -f "$tables/data2.xls" ] || fail "the uninstaller removed the user's data2.xls"
echo "installer: installed, read the tables, kept the user's tables over an upgrade and an uninstall"
