#!/usr/bin/env bash
# Makes the Debian package from the build, checks what it holds, lints it, validates its
# AppStream data, and starts the packaged programs from an unpacked tree.
# Usage: package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$tmp/cpack" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log" >&2; fail "cpack"; }
arch=$(dpkg --print-architecture)
deb=$tmp/cpack/qs500_${version}_${arch}.deb
[ -f "$deb" ] || { ls "$tmp/cpack" >&2; fail "no $deb"; }

# Paths may hold blanks ("English(United States).html"); links end in " -> target".
dpkg-deb -c "$deb" | sed -E 's|^([^ ]+ +){5}\./|/|; s| -> .*$||' >"$tmp/contents"
for path in /usr/lib/qs500/qs500 /usr/lib/qs500/qs500-station /usr/lib/qs500/sysdb.dll \
  "/usr/lib/qs500/English(United States).html" "/usr/lib/qs500/Chinese(PRC).html" \
  /usr/bin/qs500 /usr/bin/qs500-station \
  /usr/share/applications/io.github.qs500.qs500.desktop \
  /usr/share/icons/hicolor/scalable/apps/io.github.qs500.qs500.svg \
  /usr/share/metainfo/io.github.qs500.qs500.metainfo.xml \
  /usr/share/man/man1/qs500.1.gz /usr/share/man/man1/qs500-station.1.gz \
  /usr/lib/udev/rules.d/60-qs500.rules \
  /usr/share/doc/qs500/copyright /usr/share/doc/qs500/changelog.gz; do
  grep -qxF "$path" "$tmp/contents" || fail "not in the package: $path"
done
! grep -q 'qs500-sim' "$tmp/contents" || fail "the simulator is in the package"

# Dependencies come from the binaries, plus the plugins nothing links.
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libqt6serialport6 libqcustomplot libqt6sql6-sqlite qt6-qpa-plugins; do
  [[ $depends == *"$dep"* ]] || fail "Depends lacks $dep: $depends"
done

# Errors fail; warnings are printed for the record.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$tmp/lintian" 2>&1 || { cat "$tmp/lintian" >&2; fail "lintian reports errors"; }
cat "$tmp/lintian"

mkdir "$tmp/root"
dpkg-deb -x "$deb" "$tmp/root"
appstreamcli validate --no-net "$tmp/root/usr/share/metainfo/io.github.qs500.qs500.metainfo.xml" ||
  fail "the AppStream data is not valid"
desktop-file-validate "$tmp/root/usr/share/applications/io.github.qs500.qs500.desktop" || fail "desktop entry"
printed=$(QT_QPA_PLATFORM=offscreen "$tmp/root/usr/bin/qs500" --version)
[ "$printed" = "qs500 $version" ] || fail "qs500 --version printed \"$printed\""
printed=$(env -u DISPLAY "$tmp/root/usr/bin/qs500-station" --version)
[ "$printed" = "qs500-station $version" ] || fail "qs500-station --version printed \"$printed\""
man -l "$tmp/root/usr/share/man/man1/qs500.1.gz" >/dev/null 2>"$tmp/man" && ! grep -q . "$tmp/man" ||
  { cat "$tmp/man" >&2; fail "the manual page does not format cleanly"; }
echo "package: ok"
