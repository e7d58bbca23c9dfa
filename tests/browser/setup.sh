#!/usr/bin/env bash
# Installs what the browser tests drive, only when it is missing: Debian's Chromium and the
# npm packages of this folder (playwright-core, which uses that Chromium and downloads none).
# Safe to run any number of times; fails loudly when something cannot be installed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

missing=()
command -v npm >/dev/null || missing+=(nodejs npm)
[ -x /usr/bin/chromium ] || missing+=(chromium)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "browser setup: missing ${missing[*]}; install with 'apt-get install -y ${missing[*]}' as root" >&2
    exit 1
  fi
  echo "browser setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# node_modules is rebuilt when it is missing or older than the lock file.
if [ ! -d "$here/node_modules/playwright-core" ] || \
   [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
  echo "browser setup: npm ci in $here"
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi

/usr/bin/chromium --version
