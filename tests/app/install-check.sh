#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, as `cmake --install` does for a user, and
# checks what a desktop needs of it: the programs, the menu entry (accepted by
# desktop-file-validate), the icons, the file types (accepted by update-mime-database) and the
# help pages.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in tagdesk tagdesk-cli Regwarp; do
    [[ -x "$prefix/bin/$program" ]] || fail "bin/$program is not installed"
done
"$prefix/bin/tagdesk-cli" --help >/dev/null || fail "the installed tagdesk-cli does not run"

entry="$prefix/share/applications/tagdesk.desktop"
[[ -f "$entry" ]] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
grep -qx 'Exec=tagdesk %f' "$entry" || fail "the entry does not hand the file over"
grep -q '^MimeType=.*application/x-tagdesk-handed-over-label;' "$entry" ||
    fail "the entry does not take handed-over labels"

[[ -f "$prefix/share/icons/hicolor/scalable/apps/tagdesk.svg" ]] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/tagdesk.png"
    [[ -f "$png" ]] || fail "no ${size} px icon"
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [[ "$width" == "$size" && "$height" == "$size" ]] ||
        fail "the ${size} px icon is ${width}x${height}"
done

mime="$prefix/share/mime"
[[ -f "$mime/packages/tagdesk.xml" ]] || fail "no file types"
XDG_DATA_DIRS="$prefix/share" update-mime-database "$mime" 2>"$prefix/mime.log" || fail "update-mime-database: $(cat "$prefix/mime.log")"
[[ ! -s "$prefix/mime.log" ]] || fail "update-mime-database warns: $(cat "$prefix/mime.log")"
grep -q 'application/x-tagdesk-handed-over-label' "$mime/globs2" || fail "no glob for .ilb files"
grep -q '\*\.lbl' "$mime/globs2" || fail "no glob for .lbl files"

help="$prefix/share/tagdesk/Help"
if [[ -d "$build/src/app/Help" ]]; then
    [[ -d "$help" ]] || fail "the help pages are not installed"
    diff -r "$build/src/app/Help" "$help" >/dev/null || fail "the installed help differs from the build's"
fi
echo "install into a temporary prefix: all there"
