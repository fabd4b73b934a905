# Sourced by scripts/run and scripts/test: installs the Debian packages that are missing.
QS500_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-serialport-dev qt6-svg-dev libqt6sql6-sqlite libgl-dev qt6-translations-l10n
  libqcustomplot-dev libxlsxwriter-dev libminizip-dev libsqlite3-dev
  xvfb x11-utils imagemagick fonts-wqy-microhei xdg-utils unzip locales poppler-utils
  desktop-file-utils postgresql libqt6sql6-psql
  dpkg-dev fakeroot lintian appstream
  python3-pyvisa python3-pyvisa-py python3-pymeasure python3-pandas
)

# Runs a command as root: directly when we are root, through sudo otherwise.
qs500_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

qs500_install_missing() {
  local missing=()
  local pkg
  for pkg in "${QS500_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  qs500_as_root apt-get update -qq
  qs500_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

qs500_build() {
  local root=$1 build=$2
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$(nproc)"
}

# Tests run part of the program under a locale whose decimal separator is ",".
qs500_make_comma_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  qs500_as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "Could not make the de_DE.UTF-8 locale; its tests will skip." >&2
}
