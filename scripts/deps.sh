#!/usr/bin/env bash
# Installs from Debian's packages what building needs ("tool") or what building and testing
# need ("test"), or what the browser tests drive ("browser"), only what is missing. Safe to
# run any number of times; fails loudly when something cannot be installed.
#   scripts/deps.sh tool | test | browser
set -euo pipefail
what="${1:-tool}"

# package : a file or command that shows it is there
tool_packages=(
  "cmake:/usr/bin/cmake"
  "g++:/usr/bin/g++"
  "nlohmann-json3-dev:/usr/include/nlohmann/json.hpp"
)
test_packages=(
  "gcc:/usr/bin/gcc"
  "libgtest-dev:/usr/include/gtest/gtest.h"
  "python3:/usr/bin/python3"
  "python3-jsonschema:/usr/lib/python3/dist-packages/jsonschema"
  "neovim:/usr/bin/nvim"
)

browser_packages=(
  "nodejs:/usr/bin/node"
  "npm:/usr/bin/npm"
  "chromium:/usr/bin/chromium"
)

case "$what" in
  tool) wanted=("${tool_packages[@]}") ;;
  test) wanted=("${tool_packages[@]}" "${test_packages[@]}") ;;
  browser) wanted=("${browser_packages[@]}") ;;
  *) echo "usage: scripts/deps.sh tool | test | browser" >&2; exit 2 ;;
esac

missing=()
for entry in "${wanted[@]}"; do
  [ -e "${entry#*:}" ] || missing+=("${entry%%:*}")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" != 0 ]; then
  echo "deps: missing ${missing[*]}; install with 'apt-get install -y ${missing[*]}' as root" >&2
  exit 1
fi
echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
