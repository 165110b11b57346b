#!/usr/bin/env bash
# Installs the build's runtime, conv and python components into a
# temporary prefix and runs the module's tests there, as installed: it
# finds the library and the data relative to itself.
#
#   python_test.sh PYTHON BUILD_DIR SOURCE_DIR
set -euo pipefail
python=$1
build=$2
src=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/dravon-python-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
for component in runtime conv python; do
    cmake --install "$build" --prefix "$work/prefix" --component "$component" >/dev/null
done
module=$(dirname "$(find "$work/prefix" -name __init__.py -path '*/dravon/*' -print -quit)")
[ -n "$module" ] || { echo "python.module: the module was not installed"; exit 1; }
cd "$work"
env -u DRAVON_TABLES PYTHONPATH="$(dirname "$module")" DRAVON_SOURCE_DIR="$src" \
    "$python" "$src/tests/python/test_dravon.py" -v
