#!/usr/bin/env bash
# The page in Debian's chromium, headless, driven by puppeteer-core (from npm, as the lock
# file pins it; its own browser download is never used).
#
#     run.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
if [[ ! -d "$here/node_modules/puppeteer-core" ]]; then
  (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
fi
exec node "$here/page_test.mjs" "$build"
