#!/usr/bin/env bash
# The .debs in a fresh Debian: a minimal system of the host's release made
# by debootstrap, where `apt-get install ./*.deb` resolves them with the
# archive, dravon-conv converts the sample as the build's own command
# does, and a C program builds against libdravon-dev through pkg-config;
# then every package is purged with what it brought, leaving no file
# behind, and each one is installed on its own (with the packages of this
# build it depends on) and purged again.
#
#   tests/packages/chroot_test.sh [BUILD_DIR]
#
# BUILD_DIR holds the .debs (default build/package-linux, which
# `cmake --workflow --preset package-linux` makes).  It needs root,
# debootstrap (.ci/install-packages chroot), the network to Debian's
# archive and a few minutes, so tests/check does not run it.
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$PWD
build=$(realpath "${1:-build/package-linux}")

fail() { echo "chroot: $*"; exit 1; }
[ "$(id -u)" = 0 ] || fail "needs root"
command -v debootstrap >/dev/null || fail "debootstrap not found; run .ci/install-packages chroot"
debs=("$build"/*.deb)
[ -f "${debs[0]}" ] || fail "no .deb in $build; run cmake --workflow --preset package-linux"

# shellcheck disable=SC1091
. /etc/os-release
root=$(mktemp -d "${TMPDIR:-/var/tmp}/dravon-chroot.XXXXXX")
# /proc is mounted inside the root: unmounted before anything is removed,
# and nothing is removed while it is still mounted.
cleanup() {
  if mountpoint -q "$root/proc"; then
    umount "$root/proc" || umount -l "$root/proc" || true
  fi
  if mountpoint -q "$root/proc"; then
    echo "chroot: $root/proc is still mounted; $root is left as it is"
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT

echo "chroot: debootstrap $VERSION_CODENAME into $root"
debootstrap --variant=minbase "$VERSION_CODENAME" "$root" >"$root.log" 2>&1 ||
  { tail -n 20 "$root.log"; rm -f "$root.log"; fail "debootstrap failed"; }
rm -f "$root.log"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
apt_quiet() { in_root apt-get -y -q "$@" >"$root/tmp/apt.log" 2>&1 || { tail -n 20 "$root/tmp/apt.log"; return 1; }; }

mkdir "$root/tmp/debs" "$root/tmp/work"
cp "${debs[@]}" "$root/tmp/debs/"
cp "$src/examples/sample-gb2312.txt" "$src/tests/consumer/consumer.c" "$root/tmp/work/"
apt_quiet update || fail "apt-get update failed"
# The compiler for the consumer, before the snapshot of the system.
apt_quiet install --no-install-recommends gcc libc6-dev pkg-config || fail "cannot install gcc"

# Every file of the system but the changing ones, to compare after purging.
# Recommended packages stay out: some (ca-certificates) leave files they
# generate, which is theirs to answer for.
snapshot() {
  in_root find / -xdev \( -path /proc -o -path /tmp -o -path /var/lib -o -path /var/cache \
    -o -path /var/log -o -path /etc/ld.so.cache \) -prune -o -print | sort
}
snapshot >"$root/tmp/before"
names=()
for deb in "${debs[@]}"; do
  names+=("$(dpkg-deb -f "$deb" Package)")
done
purge_all() {
  local name installed=()
  for name in "${names[@]}"; do
    in_root dpkg-query -W "$name" >/dev/null 2>&1 && installed+=("$name")
  done
  if [ ${#installed[@]} -gt 0 ]; then
    apt_quiet purge --autoremove "${installed[@]}" || fail "purging ${installed[*]} failed"
  fi
  snapshot >"$root/tmp/after"
  diff "$root/tmp/before" "$root/tmp/after" >"$root/tmp/left" ||
    fail "purging ${names[*]} left or removed: $(head -n 20 "$root/tmp/left")"
}

echo "chroot: apt-get install ./*.deb (${names[*]})"
in_root sh -c 'cd /tmp/debs && apt-get install -y -q --no-install-recommends ./*.deb' >"$root/tmp/apt.log" 2>&1 ||
  { tail -n 20 "$root/tmp/apt.log"; fail "apt-get install ./*.deb failed"; }
in_root dravon-conv -f gb2312 -t big5 /tmp/work/sample-gb2312.txt >"$root/tmp/work/packaged" ||
  fail "the installed dravon-conv failed"
"$build/dravon-conv" --tables "$src/data" -f gb2312 -t big5 "$src/examples/sample-gb2312.txt" \
  >"$root/tmp/work/built"
cmp -s "$root/tmp/work/packaged" "$root/tmp/work/built" ||
  fail "the installed dravon-conv converts otherwise than the build's"
in_root sh -c 'cd /tmp/work && cc -o consumer consumer.c $(pkg-config --cflags --libs dravon) &&
  mkdir run && cd run && LC_ALL=zh_CN.UTF-8 ../consumer' >"$root/tmp/work/consumer.log" 2>&1 ||
  fail "consumer against libdravon-dev: $(cat "$root/tmp/work/consumer.log")"
if [[ " ${names[*]} " == *" python3-dravon "* ]]; then
  in_root python3 -c 'import dravon' || fail "python3 cannot import the installed module"
fi
purge_all

# Each package alone, with the packages of this build it depends on.
for deb in "${debs[@]}"; do
  name=$(dpkg-deb -f "$deb" Package)
  with=("/tmp/debs/${deb##*/}")
  for other in "${debs[@]}"; do
    other_name=$(dpkg-deb -f "$other" Package)
    dpkg-deb -f "$deb" Depends | grep -Eq "(^|, )$other_name( |,|$)" &&
      with+=("/tmp/debs/${other##*/}")
  done
  echo "chroot: $name alone (${with[*]##*/})"
  apt_quiet install --no-install-recommends "${with[@]}" || fail "installing $name failed"
  in_root dpkg-query -W -f='${Status}' "$name" | grep -q 'install ok installed' ||
    fail "$name is not installed"
  in_root dpkg -L "$name" >"$root/tmp/files"
  apt_quiet purge "$name" || fail "purging $name failed"
  while read -r file; do
    [ ! -f "$root$file" ] || fail "purging $name left $file"
  done <"$root/tmp/files"
  purge_all
done
echo "chroot: ok (${names[*]})"
