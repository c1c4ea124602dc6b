#!/usr/bin/env bash
# Installs the Debian package with apt-get on a clean Debian system in a chroot
# and has the installed program draw the sample log into a PDF, as a user's
# first run would: a new home, no settings, no WELMORA_* variable.
# Needs root, debootstrap and the network (for Debian's packages).
# Usage: scripts/deb-chroot-check.sh <welmora .deb> <chroot folder> [output PDF]
set -euo pipefail
deb="$(realpath "$1")"; root="$(realpath -m "$2")"; out="${3:-$PWD/chroot-BH-101.pdf}"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root (chroot and debootstrap need it)"
if [ ! -x "$root/usr/bin/apt-get" ]; then
  command -v debootstrap >/dev/null || fail "debootstrap is not installed"
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$root.debootstrap.log" 2>&1 \
    || fail "debootstrap failed; see $root.debootstrap.log"
fi
mounted=()
cleanup() { for m in "${mounted[@]}"; do umount "$m" 2>/dev/null || true; done; }
trap cleanup EXIT
for m in proc dev; do
  mountpoint -q "$root/$m" || { if [ "$m" = proc ]; then mount -t proc proc "$root/proc"; else mount --bind /dev "$root/dev"; fi; mounted+=("$root/$m"); }
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
chroot "$root" apt-get update -q >/dev/null
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$deb")" >"$root.install.log" 2>&1 \
  || { tail -20 "$root.install.log" >&2; fail "apt-get install of the package failed"; }
chroot "$root" sh -c 'rm -rf /tmp/user && mkdir -p /tmp/user/out &&
  printf "DATAFILE=/usr/share/welmora/Samples/BH-101.ldat8\nFORMATFILE=/usr/share/welmora/Samples/sample-log.ldfx8\nPDF=/tmp/user/out/BH-101.pdf\nCLOSE\n" >/tmp/user/out/compile.txt &&
  cd /tmp/user/out && env -i HOME=/tmp/user PATH=/usr/bin:/bin LANG=C.UTF-8 welmora BATCH=/tmp/user/out/compile.txt' \
  || fail "the installed program did not compile the sample"
[ -s "$root/tmp/user/out/BH-101.pdf" ] || fail "no PDF was written"
cp "$root/tmp/user/out/BH-101.pdf" "$out"
echo "installed from $(basename "$deb"); the sample log is in $out"
