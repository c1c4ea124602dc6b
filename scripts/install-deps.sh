#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Welmora needs.
# Idempotent: when everything is present it touches nothing (no apt-get update).
# Usage: scripts/install-deps.sh [fuzz|package]   (fuzz: also clang and libFuzzer, for scripts/fuzz;
#        package: also lintian, for scripts/package-deb.sh)
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-odbc
  unixodbc odbc-mdbtools tdsodbc
  qt6-image-formats-plugins libqt6svg6
  libgl-dev libxkbcommon-dev libxcb1-dev
  libpugixml-dev libzip-dev libfreeimage-dev libtiff-dev libsqlite3-dev sqlite3 zlib1g-dev libdeflate-dev
  libjpeg62-turbo-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-liberation fonts-liberation2 fonts-dejavu-core
  xvfb xauth libxml2-utils desktop-file-utils shared-mime-info
  xdotool x11-utils openbox imagemagick python3-openpyxl poppler-utils shapelib
)
if [ "${1:-}" = "fuzz" ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi
if [ "${1:-}" = "package" ]; then
  PACKAGES+=(lintian)
fi

# The ODBC drivers by the names the database layer opens them with.
register_odbc_drivers() {
  local name lib
  for name in MDBTools FreeTDS; do
    if odbcinst -q -d -n "$name" >/dev/null 2>&1; then continue; fi
    case "$name" in
      MDBTools) lib="$(find /usr/lib -name 'libmdbodbc*.so' 2>/dev/null | head -n1)" ;;
      FreeTDS) lib="$(find /usr/lib -name 'libtdsodbc.so' 2>/dev/null | head -n1)" ;;
    esac
    if [ -z "$lib" ]; then echo "install-deps: no library for the ODBC driver $name" >&2; exit 1; fi
    printf '[%s]\nDescription=%s ODBC driver\nDriver=%s\n' "$name" "$name" "$lib" > "/tmp/odbc-$name.ini"
    $SUDO odbcinst -i -d -f "/tmp/odbc-$name.ini" >/dev/null
    rm -f "/tmp/odbc-$name.ini"
  done
}

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  register_odbc_drivers
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
register_odbc_drivers
