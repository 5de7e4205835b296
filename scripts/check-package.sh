#!/usr/bin/env bash
# Makes the Debian package from a built tree and checks it, without installing it on this
# machine: the files it must hold, unpacked into a scratch root (dpkg -x); its control
# fields; the desktop entry, the AppStream entry and the manual pages; the program's
# --version from the unpacked tree; lintian with no error.
#     scripts/check-package.sh [build folder]       (default: build)
# Run by CTest (test package_check) after the build; by hand after ./test.sh or
# cmake --build build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
work=$(mktemp -d "${TMPDIR:-/tmp}/velmar-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The package, made into the scratch folder from what the build laid out.
(cd "$build" && cpack -G DEB -B "$work/out" > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
deb="$work/out/velmar_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work/out" >&2; echo "FAIL: no velmar_${version}_amd64.deb" >&2; exit 1; }
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KB"

dpkg-deb -x "$deb" "$work/root"
r="$work/root"

# The files it must hold.
must=(
    usr/bin/velmar
    usr/bin/velmar-dbtool
    usr/share/velmar/frReports/Card.frf
    usr/share/velmar/frReports/Cenniki.frf
    usr/share/velmar/frReports/CennikiEmpty.frf
    usr/share/velmar/frReports/OtchetKomissionera.frf
    usr/share/velmar/frReports/RKO.frf
    "usr/share/velmar/xlReports/Акт об уценке.xlsx"
    "usr/share/velmar/xlReports/Товарный отчет.xlsx"
    usr/share/velmar/refIni/Card_id_Fiz.ini
    usr/share/velmar/fVyplataList_FrameM1.ini
    usr/share/velmar/fVyplataList_FrameM2.ini
    usr/share/velmar/help.chm
    usr/share/velmar/help/index.htm
    usr/share/velmar/help/toc.hhc
    usr/share/applications/ru.velmar.velmar.desktop
    usr/share/metainfo/ru.velmar.velmar.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/velmar.svg
    usr/share/man/man1/velmar.1.gz
    usr/share/man/man1/velmar-dbtool.1.gz
    usr/share/doc/velmar/copyright
    usr/share/doc/velmar/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
    must+=("usr/share/icons/hicolor/${size}x${size}/apps/velmar.png")
done
for file in "${must[@]}"; do
    [ -f "$r/$file" ] || fail "missing /$file"
done
# Every file of dist/ that the program reads, and nothing of a user's.
for file in "$root"/dist/frReports/* "$root"/dist/xlReports/* "$root"/dist/refIni/*; do
    rel=${file#"$root"/dist/}
    [ -f "$r/usr/share/velmar/$rel" ] || fail "missing /usr/share/velmar/$rel"
done
for page in "$root"/dist/help/*; do
    [ -f "$r/usr/share/velmar/help/$(basename "$page")" ] || fail "missing help page $(basename "$page")"
done
unwanted=$(cd "$r" && find . \( -name 'Velmar.db' -o -name 'Velmar.ini' -o -name 'Архив' -o -name '*.a' \))
[ -z "$unwanted" ] || fail "files of a user or of the build in the package: $unwanted"
outside=$(cd "$r" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "files outside /usr: $outside"
grep -q "Velmar $version" "$r/usr/share/velmar/help/index.htm" || fail "help footer without the version $version"
for size in 16 48 256; do
    got=$(file -b "$r/usr/share/icons/hicolor/${size}x${size}/apps/velmar.png")
    [[ $got == *"$size x $size"* ]] || fail "icon ${size}x${size} is $got"
done

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velmar ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), the project's is $version"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
for library in libqt6widgets6 libqt6printsupport6 libsqlite3-0 libpq5 libzip4 libpugixml1v5 libzint qt6-translations-l10n; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[[ $(field Recommends) == *postgresql-client* ]] || fail "Recommends: $(field Recommends)"

# The desktop entry, the AppStream entry, the manual pages.
desktop-file-validate "$r/usr/share/applications/ru.velmar.velmar.desktop" || fail "desktop-file-validate"
grep -qx 'Name=Велмар' "$r/usr/share/applications/ru.velmar.velmar.desktop" || fail "desktop entry's name"
grep -qx 'Exec=velmar' "$r/usr/share/applications/ru.velmar.velmar.desktop" || fail "desktop entry's command"
appstreamcli validate --no-net "$r/usr/share/metainfo/ru.velmar.velmar.metainfo.xml" > "$work/appstream.log" 2>&1 \
    || { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
for page in velmar velmar-dbtool; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$r/usr/share/man/man1/$page.1.gz" 2>&1 > "$work/$page.txt")
    [ -z "$warnings" ] || fail "man $page: $warnings"
    grep -q "$version" "$work/$page.txt" || fail "man $page without the version"
done

# The unpacked program answers without a display, and says its version.
got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$r/usr/bin/velmar" --version)
[ "$got" = "velmar (Велмар) $version" ] || fail "velmar --version: $got"
got=$("$r/usr/bin/velmar-dbtool" --version)
[ "$got" = "velmar-dbtool $version" ] || fail "velmar-dbtool --version: $got"

# lintian: no error (warnings and notes are printed for the reader).
lintian --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
if grep -q '^E: ' "$work/lintian.log"; then
    fail "lintian found errors"
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "package checked: $(basename "$deb")"
