#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, checks the installed tree and the
# Debian package (scripts/test-install.sh), then builds and runs all the tests again under
# Clang's AddressSanitizer and UndefinedBehaviorSanitizer (scripts/test-sanitize.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
jobs=$(nproc); ((jobs > 8)) && jobs=8
ctest --test-dir build --output-on-failure -j "$jobs"
scripts/test-install.sh
scripts/test-sanitize.sh
