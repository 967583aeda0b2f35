#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, then checks the installed tree and the
# Debian package (scripts/test-install.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
jobs=$(nproc); ((jobs > 8)) && jobs=8
ctest --test-dir build --output-on-failure -j "$jobs"
scripts/test-install.sh
