#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Mandoro's Debian package and checks it as a user's machine would meet
# it: lintian shows no errors, the desktop entry and the AppStream metainfo
# validate, the files land where a desktop looks for them, the package's
# dependencies can be met, and the installed program starts under a window
# manager and shows its main window.
#
# The package is unpacked into a scratch root; with --system (CI passes it, on
# a throwaway machine) it is installed for real with apt-get instead.
set -euo pipefail
cd "$(dirname "$0")/.."
system=0
[ "${1:-}" = "--system" ] && system=1

id=com.example.Mandoro

echo "== package build"
scripts/package.sh
deb=$(ls build/package/mandoro_*.deb)
dpkg-deb --field "$deb"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

echo "== lintian"
# Errors fail the check; warnings and notes are shown. None is expected but
# these notes, accepted: binary-has-unneeded-section (.comment, the compiler's
# version string, which CPack's strip leaves in; harmless) and
# extra-license-file (the licence's full text, COPYING, which the package
# ships beside the copyright file so that it travels with the program).
lintian_out=$(mktemp)
lintian --fail-on error --display-info "$deb" | tee "$lintian_out" || fail "lintian reports errors"
grep -q '^E:' "$lintian_out" && fail "lintian reports errors"
rm -f "$lintian_out"

echo "== dependencies"
depends=$(dpkg-deb --field "$deb" Depends)
echo "$depends"
# The drawing file's zip library is linked by the program and its decoding
# process (JSON is read by a header-only library, which adds none).
[[ "$depends" == *libzip* ]] || fail "the package does not depend on libzip"
# apt works out whether this machine's archive can meet them, changing nothing.
apt-get install --simulate -o Debug::NoLocking=1 "./$deb" >/dev/null || fail "apt-get cannot install $deb"

echo "== install"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [ "$system" = 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 "./$deb"
    prefix=""
else
    dpkg-deb -x "$deb" "$scratch/root"
    prefix="$scratch/root"
fi

echo "== files where a desktop looks for them"
desktop="$prefix/usr/share/applications/$id.desktop"
metainfo="$prefix/usr/share/metainfo/$id.metainfo.xml"
for f in "$prefix/usr/bin/mandoro" "$desktop" "$metainfo" "$prefix/usr/share/man/man1/mandoro.1.gz" \
    "$prefix/usr/share/doc/mandoro/copyright" "$prefix/usr/share/doc/mandoro/COPYING"; do
    [ -f "$f" ] || fail "missing ${f#"$prefix"}"
done
[ -x "$prefix/usr/bin/mandoro" ] || fail "/usr/bin/mandoro is not executable"
# The catalogues, where the toolkit looks for them, each a whole translation.
for language in de es fr; do
    catalogue="$prefix/usr/share/locale/$language/LC_MESSAGES/mandoro.mo"
    if [ ! -f "$catalogue" ]; then
        fail "missing catalogue ${catalogue#"$prefix"}"
    elif ! msgunfmt "$catalogue" 2>/dev/null | grep '^msgid "&File"$' >/dev/null; then
        fail "catalogue ${catalogue#"$prefix"} does not translate the menus"
    fi
done
for size in 16 22 24 32 48 64 128 256; do
    icon="$prefix/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    if [ ! -f "$icon" ]; then
        fail "missing icon ${icon#"$prefix"}"
    elif ! file "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA"; then
        fail "icon ${icon#"$prefix"} is not a $size x $size RGBA PNG: $(file -b "$icon")"
    fi
done
# The entry starts the installed program by name, handing it the one file a
# file manager opens with it, and names the installed icon.
grep -qx "Exec=mandoro %f" "$desktop" || fail "desktop entry does not start 'mandoro %f'"
# File managers offer Mandoro under "Open With" for its drawing files and each
# picture type it reads.
mimetypes=$(sed -n 's/^MimeType=//p' "$desktop")
for type in image/openraster image/png image/jpeg image/gif image/bmp; do
    [[ ";$mimetypes" == *";$type;"* ]] || fail "desktop entry does not offer to open $type"
    grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "metainfo does not name $type"
done
grep -qx "Icon=$id" "$desktop" || fail "desktop entry does not name the icon $id"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
# The licence: its whole text, the machine-readable copyright file (lintian
# checks its form) and the metainfo all say GPL-3.0-or-later.
cmp -s "$prefix/usr/share/doc/mandoro/COPYING" /usr/share/common-licenses/GPL-3 ||
    fail "COPYING is not the GNU GPL version 3"
grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
    "$prefix/usr/share/doc/mandoro/copyright" || fail "the copyright file is not machine-readable"
grep -qx "License: GPL-3+" "$prefix/usr/share/doc/mandoro/copyright" ||
    fail "the copyright file does not name GPL-3+"
grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" ||
    fail "the metainfo does not name GPL-3.0-or-later"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate"
man -l "$prefix/usr/share/man/man1/mandoro.1.gz" 2>&1 >/dev/null | grep . && fail "man page warnings"

echo "== the installed program starts"
# On an X server of its own under a window manager, as the end-to-end
# scenarios start it; the library path stays the system's: the package's
# dependencies must be enough. The check runs in a shell of its own, which
# ends at its first failure.
set +e
(
    export MANDORO_BIN="$prefix/usr/bin/mandoro" E2E_OUT="$PWD/build/package/e2e-out"
    source tests/e2e/lib.sh
    start_main
    window_geometry "$MAIN"
    echo "main window $MAIN: ${WW}x$WH"
    # The canvas and the kaleidoscope alone are 600 pixels wide.
    ((WW > 600)) || fail "main window is only $WW pixels wide"
    icons=$(xprop -id "$MAIN" _NET_WM_ICON | grep -o "Icon ([0-9]* x [0-9]*)" | tr '\n' ' ')
    echo "window icons: $icons"
    [[ "$icons" == *"Icon (16 x 16)"*"Icon (32 x 32)"* ]] || fail "main window lacks its 16 and 32 pixel icons"
)
started=$?
set -e
((started == 0)) || fail "the installed program did not start as expected (build/package/e2e-out)"

if [ "$failures" -gt 0 ]; then
    echo "package check: $failures failure(s)"
    exit 1
fi
echo "package check passed"
