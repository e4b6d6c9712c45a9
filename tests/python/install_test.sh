#!/usr/bin/env bash
# pip install of the source tree into a scratch venv, as the README says, with no package
# index; then the module's tests run against the installed copy from another folder.
#     install_test.sh SOURCE_DIR PROGRAM
set -euo pipefail
source_dir=$1
program=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
/usr/bin/python3 -m venv --system-site-packages "$scratch/venv"
# A copy of the tracked files, so that the build leaves nothing in the source folder.
mkdir -p "$scratch/tree"
(cd "$source_dir" && git ls-files -z | xargs -0 cp --parents -t "$scratch/tree")
"$scratch/venv/bin/pip" install --quiet --no-build-isolation --no-index "$scratch/tree"
cd "$scratch"
installed=$("$scratch/venv/bin/python" -c 'import zwvx; print(zwvx.__file__)')
case "$installed" in
  "$scratch/venv/"*) ;;
  *) echo "install_test: zwvx came from $installed, not the venv" >&2; exit 1 ;;
esac
ZWVX_BINARY=$program "$scratch/venv/bin/python" -m pytest -q -p no:cacheprovider \
  "$source_dir/tests/python"
