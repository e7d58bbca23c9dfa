#!/usr/bin/env bash
# Installs what the browser tests drive, only when it is missing: Debian's Chromium and the
# npm packages of this folder (playwright-core, which uses that Chromium and downloads none).
# The packages go into DEST, a folder of the build tree, so that the source tree stays as it
# is; the tests resolve playwright-core from there.
# Safe to run any number of times; fails loudly when something cannot be installed.
#   setup.sh DEST
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
dest="${1:?usage: setup.sh DEST (the folder that gets node_modules)}"

"$here/../../scripts/deps.sh" browser

# node_modules is rebuilt when it is missing or this folder's package files changed.
mkdir -p "$dest"
if [ ! -d "$dest/node_modules/playwright-core" ] || \
   ! cmp -s "$here/package.json" "$dest/package.json" || \
   ! cmp -s "$here/package-lock.json" "$dest/package-lock.json"; then
  cp "$here/package.json" "$here/package-lock.json" "$dest/"
  echo "browser setup: npm ci in $dest"
  (cd "$dest" && npm ci --no-audit --no-fund --loglevel=error)
fi

/usr/bin/chromium --version
