#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what lands where, then starts the installed
# program through its link in bin/ and closes it with SIGTERM.
# Usage: install.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
tmp=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
program=$prefix/lib/qs500
for file in "$program/qs500" "$program/sysdb.dll" "$program/English(United States).html" \
  "$program/Chinese(PRC).html" "$prefix/share/applications/io.github.qs500.qs500.desktop" \
  "$prefix/share/icons/hicolor/scalable/apps/io.github.qs500.qs500.svg" \
  "$prefix/share/metainfo/io.github.qs500.qs500.metainfo.xml" "$prefix/share/man/man1/qs500.1.gz" \
  "$prefix/lib/udev/rules.d/60-qs500.rules"; do
  [ -f "$file" ] || fail "not installed: $file"
done
[ -x "$program/qs500" ] || fail "$program/qs500 is not executable"
[ "$(readlink "$prefix/bin/qs500")" = "../lib/qs500/qs500" ] || fail "bin/qs500 is not a link to ../lib/qs500/qs500"
desktop-file-validate "$prefix/share/applications/io.github.qs500.qs500.desktop" || fail "the desktop entry is not valid"
printed=$("$prefix/bin/qs500" --version)
[ "$printed" = "qs500 $version" ] || fail "--version printed \"$printed\""
# The station beside it, reached the same way, and its unit example.
[ -x "$program/qs500-station" ] || fail "$program/qs500-station is not installed"
[ "$(readlink "$prefix/bin/qs500-station")" = "../lib/qs500/qs500-station" ] || fail "bin/qs500-station is not a link"
[ -f "$prefix/share/doc/qs500/examples/qs500-station.service" ] || fail "the station's unit example is not installed"
printed=$(env -u DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/qs500-station" --version)
[ "$printed" = "qs500-station $version" ] || fail "qs500-station --version printed \"$printed\""

# Runs the installed program with the given options and closes it with SIGTERM once it handles
# the signal (before that, SIGTERM would kill it outright); the exit code is in $status.
run_and_close() {
  QT_QPA_PLATFORM=offscreen "$prefix/bin/qs500" "$@" >"$tmp/output" 2>&1 &
  pid=$!
  local tries=0 mask
  while :; do
    mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$mask" ] && (((16#$mask >> 14) & 1)) && break
    kill -0 "$pid" 2>/dev/null || { cat "$tmp/output" >&2; fail "the program ended before it was closed"; }
    ((++tries < 600)) || fail "the program did not come up within 60 s"
    sleep 0.1
  done
  kill -TERM "$pid"
  tries=0
  while kill -0 "$pid" 2>/dev/null && [ "$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)" != Z ]; do
    ((++tries < 600)) || fail "the program did not close within 60 s of SIGTERM"
    sleep 0.1
  done
  status=0
  wait "$pid" || status=$?
  pid=
}

mkdir "$tmp/station"
config=$tmp/station/syscfg.ini
printf '[SystemPara]\nAutoDetectLanguage=0\nManualLanguage=1\n' >"$config"
run_and_close --config "$config" --port "$tmp/no-such-port"
[ "$status" -eq 0 ] || { cat "$tmp/output" >&2; fail "exit code $status after SIGTERM"; }
grep -q '^\[VoltSweepPara\]' "$config" || fail "the settings were not saved on closing"

# Started through the link, the program keeps its settings in its own folder, beside its companions.
run_and_close --port "$tmp/no-such-port"
[ "$status" -eq 0 ] || { cat "$tmp/output" >&2; fail "exit code $status after SIGTERM"; }
[ -f "$program/syscfg.ini" ] || fail "syscfg.ini is not in the program's folder"
[ ! -e "$prefix/bin/syscfg.ini" ] || fail "syscfg.ini was written beside the link"
echo "install: ok"
