#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the host need; only those missing.
# Clang with its sanitizer and fuzzer runtimes (and llvm-symbolizer) serves the checked build.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config
      qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql
      libsqlite3-dev libgtest-dev libsodium-dev libpq-dev
      postgresql-15
      fonts-dejavu-core fonts-liberation2
      xvfb xauth
      dpkg-dev file
      clang libclang-rt-14-dev llvm
      )
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
