#!/usr/bin/env bash
# Opens the Linux packages the package step made, as a user would unpack
# them, and checks what is inside: for the .debs, each package's fields,
# its dependencies and which files it holds; then the files and their
# layout, the version in each place that carries it, the packaged
# dravon-conv converting the sample with the packaged tables, and a C
# program built against the unpacked prefix through its CMake package
# and its pkg-config file.
#
#   linux_test.sh deb|tgz BUILD_DIR SOURCE_DIR VERSION ARCHIVE_NAME DEBS
#
# ARCHIVE_NAME is the .tar.gz's name without its extension; DEBS the .debs
# the build makes, as PACKAGE:ARCHITECTURE separated by spaces (an empty
# architecture is the machine's).
set -euo pipefail
kind=$1
build=$2
src=$3
version=$4
archive_name=$5
debs=$6

fail() { echo "package.$kind: $*"; exit 1; }
need() { command -v "$1" >/dev/null || fail "$1 not found; install the Debian package $2"; }
need pkg-config pkg-config
need objdump binutils

work=$(mktemp -d "${TMPDIR:-/tmp}/dravon-package-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

case $kind in
  deb)
    need dpkg-deb dpkg
    need dpkg-architecture dpkg-dev
    arch=$(dpkg-architecture -qDEB_HOST_ARCH)
    multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
    # Each package: its fields, its dependencies (on each other at this
    # version, and on the system's libraries as dpkg-shlibdeps computed
    # them, never written by hand) and its files.
    major=${version%%.*}
    mkdir "$work/lists"
    for deb in $debs; do
      name=${deb%%:*}
      deb_arch=${deb#*:}
      deb_arch=${deb_arch:-$arch}
      package=$build/${name}_${version}_${deb_arch}.deb
      [ -f "$package" ] || fail "no $package; run the package step first"
      dpkg-deb -f "$package" Package Version Architecture Maintainer Depends >"$work/fields"
      grep -qx "Package: $name" "$work/fields" &&
        grep -qx "Version: $version" "$work/fields" &&
        grep -qx "Architecture: $deb_arch" "$work/fields" &&
        grep -Eq '^Maintainer: [^<>]+ <[^<>@ ]+@[^<>@ ]+>$' "$work/fields" ||
        fail "$name: control fields: $(cat "$work/fields")"
      same="libdravon$major \(= $version\)"
      case $name in
        libdravon$major) wants=('libc6 \(>= [0-9.]+\)') ;;
        libdravon-dev) wants=("$same") ;;
        dravon-conv) wants=("$same" 'libc6 \(>= [0-9.]+\)') ;;
        python3-dravon) wants=("$same" "dravon-conv \\(= $version\\)" python3) ;;
        *) fail "no expectations for the package $name" ;;
      esac
      depends=$(sed -n 's/^Depends: //p' "$work/fields")
      for want in "${wants[@]}"; do
        grep -Eq "(^|, )$want(,|$)" <<<"$depends" || fail "$name: Depends: '$depends' lacks /$want/"
      done
      # The library and the command carry their C++ runtime, which a start
      # would otherwise spend longer loading than converting a small file.
      ! grep -Eq 'libstdc\+\+|libgcc-s' <<<"$depends" ||
        fail "$name: Depends: '$depends' names the shared C++ runtime"
      dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' >"$work/lists/$name"
      dpkg-deb -x "$package" "$work/root"
    done
    # No file in two packages, which dpkg would refuse to install together.
    twice=$(cat "$work/lists"/* | sort | uniq -d)
    [ -z "$twice" ] || fail "in two packages: $twice"
    # What a user installs each package for.
    while read -r path name; do
      grep -qx "$path" "$work/lists/$name" 2>/dev/null || fail "$path is not in $name"
    done <<PLACES
usr/lib/$multiarch/libdravon.so.$version libdravon$major
usr/lib/$multiarch/libdravon.so.$major libdravon$major
usr/share/doc/dravon/copyright libdravon$major
usr/lib/$multiarch/libdravon.so libdravon-dev
usr/include/dravon.h libdravon-dev
usr/include/dravon_converter.h libdravon-dev
usr/lib/$multiarch/cmake/dravon/dravonConfig.cmake libdravon-dev
usr/lib/$multiarch/pkgconfig/dravon.pc libdravon-dev
usr/share/man/man3/dravon.3.gz libdravon-dev
usr/bin/dravon-conv dravon-conv
usr/share/dravon/gbk-to-big5.cod dravon-conv
usr/share/man/man1/dravon-conv.1.gz dravon-conv
usr/share/bash-completion/completions/dravon-conv dravon-conv
usr/lib/python3/dist-packages/dravon/__init__.py python3-dravon
PLACES
    prefix=$work/root/usr
    libdir=$prefix/lib/$multiarch
    # dravon.pc gives the system's paths as they are.
    pc=$libdir/pkgconfig/dravon.pc
    grep -qx 'prefix=/usr' "$pc" || fail "dravon.pc: $(head -n 1 "$pc")"
    flags=$(PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 PKG_CONFIG_ALLOW_SYSTEM_LIBS=1 \
              PKG_CONFIG_LIBDIR=$libdir/pkgconfig pkg-config --cflags --libs dravon)
    [ "$(echo $flags)" = "-I/usr/include -L/usr/lib/$multiarch -ldravon" ] ||
      fail "pkg-config dravon: $flags"
    # The consumer below builds against the unpacked root.
    export PKG_CONFIG_SYSROOT_DIR=$work/root
    ;;
  tgz)
    package=$build/$archive_name.tar.gz
    [ -f "$package" ] || fail "no $package; run the package step first"
    mkdir "$work/root"
    tar -xzf "$package" -C "$work/root"
    prefix=$work/root/$archive_name
    [ -d "$prefix" ] || fail "the archive has no top directory $archive_name"
    libdir=$(dirname "$(find "$prefix" -name libdravon.so -print -quit)")
    ;;
  *)
    fail "unknown kind $kind"
    ;;
esac

for f in \
    "$libdir/libdravon.so.$version" "$libdir/libdravon.so" \
    "$prefix/include/dravon.h" "$prefix/include/dravon_converter.h" \
    "$prefix/lib/python3/dist-packages/dravon/__init__.py" \
    "$libdir/cmake/dravon/dravonConfig.cmake" \
    "$libdir/cmake/dravon/dravonConfigVersion.cmake" \
    "$libdir/cmake/dravon/dravonTargets.cmake" \
    "$libdir/pkgconfig/dravon.pc" \
    "$prefix/bin/dravon-conv" \
    "$prefix/share/dravon/dravongb.cod" "$prefix/share/dravon/dravonbg.cod" \
    "$prefix/share/dravon/NOTICE" \
    "$prefix/share/doc/dravon/copyright" "$prefix/share/doc/dravon/LICENSE" \
    "$prefix/share/doc/dravon/NOTICE" \
    "$prefix/share/man/man1/dravon-conv.1.gz" "$prefix/share/man/man3/dravon.3.gz" \
    "$prefix/share/bash-completion/completions/dravon-conv"; do
  [ -e "$f" ] || fail "missing ${f#"$work/root/"}"
done
soname=$(objdump -p "$libdir/libdravon.so" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = libdravon.so.${version%%.*} ] && [ -L "$libdir/$soname" ] ||
  fail "SONAME '$soname' or its link is wrong"
objdump -h "$libdir/libdravon.so.$version" | grep -q '\.debug_' && fail "the library is not stripped"
for table in dravongb.cod dravonbg.cod; do
  cmp -s "$src/data/$table" "$prefix/share/dravon/$table" || fail "$table differs from data/$table"
done
grep -q "Unicode License" "$prefix/share/dravon/NOTICE" &&
  grep -q "Apache License 2.0" "$prefix/share/dravon/NOTICE" || fail "NOTICE lacks the data's notices"
cmp -s "$src/LICENSE" "$prefix/share/doc/dravon/LICENSE" || fail "LICENSE differs"

# The one version, everywhere it is written.
grep -qx "Version: $version" "$libdir/pkgconfig/dravon.pc" || fail "dravon.pc: not version $version"
grep -q "PACKAGE_VERSION \"$version\"" "$libdir/cmake/dravon/dravonConfigVersion.cmake" ||
  fail "dravonConfigVersion.cmake: not version $version"
"$prefix/bin/dravon-conv" --version >"$work/version"
head -n 1 "$work/version" | grep -qx "dravon-conv (dravon) $version" &&
  grep -q "Apache License 2.0" "$work/version" || fail "dravon-conv --version: $(cat "$work/version")"

# The packaged command converts the sample with the packaged tables, the
# same bytes as the build's own command with the source's tables.
sample=$src/examples/sample-gb2312.txt
(cd "$work" && env -u DRAVON_TABLES "$prefix/bin/dravon-conv" -f gb2312 -t big5 "$sample" >packaged.txt) ||
  fail "the packaged dravon-conv failed"
"$build/dravon-conv" --tables "$src/data" -f gb2312 -t big5 "$sample" >"$work/built.txt"
cmp -s "$work/packaged.txt" "$work/built.txt" || fail "the packaged dravon-conv converts otherwise"
cmp -s "$work/packaged.txt" "$sample" && fail "the packaged dravon-conv did not convert"
# The packaged Python module converts it the same, with the packaged
# library and tables.
(cd "$work" && env -u DRAVON_TABLES PYTHONPATH="$prefix/lib/python3/dist-packages" \
    python3 -m dravon -f gb2312 -t big5 "$sample" >python.txt) || fail "the packaged module failed"
cmp -s "$work/python.txt" "$src/examples/sample-big5.txt" ||
  fail "the packaged module converts otherwise than examples/sample-big5.txt"
# It found the tables under its own prefix: with the table of its default
# mode emptied it says so, naming the file.
cp -a "$prefix/share/dravon" "$work/tables-kept"
: >"$prefix/share/dravon/gbk-to-big5.cod"
if msg=$(env -u DRAVON_TABLES "$prefix/bin/dravon-conv" -f gb2312 -t big5 "$sample" 2>&1 >/dev/null); then
  fail "the packaged dravon-conv does not read the packaged tables"
fi
case $msg in
  *"$prefix/share/dravon/gbk-to-big5.cod"*) ;;
  *) fail "the packaged dravon-conv does not read the packaged tables: $msg" ;;
esac
cp "$work/tables-kept/gbk-to-big5.cod" "$prefix/share/dravon/gbk-to-big5.cod"

# A C program built against the unpacked prefix, through find_package and
# through pkg-config, run in an empty directory (it writes its own tables).
run_consumer() {
  mkdir "$work/run-$1"
  (cd "$work/run-$1" && LC_ALL=zh_CN.UTF-8 LD_LIBRARY_PATH=$libdir "$2") >"$work/run-$1.log" ||
    fail "consumer through $1: $(cat "$work/run-$1.log")"
}
cmake -S "$src/tests/consumer" -B "$work/consumer-cmake" -DCMAKE_PREFIX_PATH="$prefix" \
    >"$work/configure.log" 2>&1 || fail "consumer configure: $(cat "$work/configure.log")"
cmake --build "$work/consumer-cmake" >"$work/build.log" 2>&1 || fail "consumer build: $(cat "$work/build.log")"
run_consumer cmake "$work/consumer-cmake/consumer"
flags=$(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs dravon)
# shellcheck disable=SC2086
cc -o "$work/consumer-pc" "$src/tests/consumer/consumer.c" $flags
run_consumer pkg-config "$work/consumer-pc"

echo "package.$kind: ok ($(basename "$package"))"
