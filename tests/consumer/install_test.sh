#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks what is there, then
# builds and runs a small C program against it, once through find_package
# and once through pkg-config, and runs the installed dravon-conv.
#
#   install_test.sh BUILD_DIR SOURCE_DIR C_COMPILER
set -euo pipefail
build=$1
src=$2
cc=$3

command -v pkg-config >/dev/null ||
    { echo "install: pkg-config not found; install the Debian package pkg-config"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/dravon-install-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >"$work/install.log"

libdir=$(dirname "$(find "$prefix" -name libdravon.so -print -quit)")
for f in "$libdir/libdravon.so" "$prefix/include/dravon.h" "$libdir/pkgconfig/dravon.pc" \
    "$libdir/cmake/dravon/dravonConfig.cmake" "$libdir/cmake/dravon/dravonConfigVersion.cmake" \
    "$prefix/bin/dravon-conv"; do
    [ -e "$f" ] || { echo "not installed: $f"; exit 1; }
done
soname=$(objdump -p "$libdir/libdravon.so" | awk '$1 == "SONAME" { print $2 }')
[ -n "$soname" ] && [ -L "$libdir/$soname" ] || { echo "no link for the SONAME '$soname'"; exit 1; }
for table in dravongb.cod dravonbg.cod gbk-to-big5.cod big5-to-gbk.cod; do
    if [ -f "$src/data/$table" ]; then
        cmp "$src/data/$table" "$prefix/share/dravon/$table" || { echo "$table not installed"; exit 1; }
    fi
done

run_consumer() {
    mkdir "$work/run-$1"
    (cd "$work/run-$1" && LC_ALL=zh_CN.UTF-8 LD_LIBRARY_PATH=$libdir "$2")
}

# find_package(dravon)
cmake -S "$src/tests/consumer" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_C_COMPILER="$cc" >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
cmake --build "$work/cmake-build" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
run_consumer cmake "$work/cmake-build/consumer"

# pkg-config
flags=$(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs dravon)
# shellcheck disable=SC2086
"$cc" -o "$work/consumer-pc" "$src/tests/consumer/consumer.c" $flags
run_consumer pkg-config "$work/consumer-pc"

# The installed command finds its tables under the prefix, in both modes.
for mode in --by-char ""; do
    table=gbk-to-big5.cod
    [ -n "$mode" ] && table=dravongb.cod
    if [ -f "$src/data/$table" ]; then
        out=$(printf '\xD6\xD0' | env -u DRAVON_TABLES "$prefix/bin/dravon-conv" $mode -f gb2312 -t big5 | od -An -tx1 | tr -d ' ')
        [ "$out" = a4a4 ] || { echo "installed dravon-conv $mode gave $out"; exit 1; }
    else
        msg=$(env -u DRAVON_TABLES "$prefix/bin/dravon-conv" $mode -f gb2312 -t big5 </dev/null 2>&1 || true)
        case $msg in
            *"$prefix/share/dravon (installed)"*) ;;
            *) echo "installed dravon-conv $mode does not look under its prefix: $msg"; exit 1 ;;
        esac
    fi
done

# No path of the build machine's source tree is compiled into it.
if strings "$prefix/bin/dravon-conv" | grep -F "$src"; then
    echo "installed dravon-conv holds the source tree's path"
    exit 1
fi
echo "install: ok"
