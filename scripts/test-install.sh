#!/usr/bin/env bash
# Checks the installed tree and the Debian package of the finished build in ./build. Installs
# with DESTDIR into a temporary folder and moves the tree elsewhere; there the installed
# norvia-demo makes a database and the installed norvia-host shows the form headless and saves
# a screenshot, and, without its module library, names the file it looked for. Nothing
# installed may refer to the source or build folder. Then builds the .deb and runs the same
# checks on its contents, and checks its version and dependency list.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd -P)
build=$src/build
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "test-install: $*" >&2; exit 1; }

# Runs an installed program with nothing of the build environment to find libraries by.
run() { env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen "$@"; }

# check_tree ROOT NAME: ROOT holds the bin, lib and share folders of an installation.
check_tree() {
  local root=$1 name=$2 f entry loaded code out
  local bin=$root/bin module
  module=$(find "$root" -name libCNmTavex.so -print -quit)
  [ -n "$module" ] || fail "$name: no libCNmTavex.so"
  local lib
  lib=$(cd "$(dirname "$module")" && pwd -P)

  if grep -rlF -- "$src/" "$root" >&2; then fail "$name: the files above name $src"; fi
  while IFS= read -r -d '' f; do
    readelf -h "$f" >/dev/null 2>&1 || continue
    for entry in $(readelf -d "$f" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p' | tr ':' ' '); do
      [[ $entry == '$ORIGIN'* ]] || fail "$name: ${f#"$root"/} has the run path $entry"
    done
  done < <(find "$root" -type f -print0)
  out=$(ldd "$bin/norvia-host")
  [[ $out != *"not found"* ]] || fail "$name: norvia-host misses libraries: $out"
  for loaded in $(awk '/libnv_/ {print $3}' <<<"$out"); do
    [ "$(cd "$(dirname "$loaded")" && pwd -P)" = "$lib" ] || fail "$name: norvia-host loads $loaded"
  done

  run "$bin/norvia-demo" --database "$tmp/$name.db" --password-file "$tmp/$name.password" \
      --employees 5 >/dev/null
  local session=(--database "$tmp/$name.db" --user DEMO --password-file "$tmp/$name.password")

  mv "$module" "$tmp/module.so"
  code=0
  out=$(run "$bin/norvia-host" "${session[@]}" --quit-after 0 2>&1) || code=$?
  mv "$tmp/module.so" "$module"
  [ "$code" -eq 3 ] || fail "$name: without the module norvia-host ended with $code: $out"
  [[ $out == *"no se encuentra el módulo «$lib/libCNmTavex.so»"* ]] \
    || fail "$name: without the module norvia-host said: $out"

  run "$bin/norvia-host" "${session[@]}" --screenshot "$tmp/$name.png" 2>"$tmp/$name.log" \
    || { cat "$tmp/$name.log" >&2; fail "$name: norvia-host failed"; }
  file "$tmp/$name.png" | grep -q 'PNG image data' || fail "$name: no screenshot"
  echo "test-install: $name: $(file -b "$tmp/$name.png")"
}

DESTDIR=$tmp/stage cmake --install "$build" --prefix /opt/norvia --strip >/dev/null
mv "$tmp/stage/opt/norvia" "$tmp/moved"
check_tree "$tmp/moved" installed

version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=$build/norvia-tavex_${version}_$(dpkg --print-architecture).deb
rm -f "$deb"
(cd "$build" && cpack -G DEB >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
[ -f "$deb" ] || fail "no ${deb#"$build"/}"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for p in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6printsupport6 libsodium23 \
         libsqlite3-0 libqt6sql6-sqlite libqt6sql6-psql fonts-liberation2 fonts-dejavu-core; do
  [[ ", $depends," =~ ,\ $p[\ ,] ]] || fail "the package does not depend on $p: $depends"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in ./usr/bin/norvia-host ./usr/bin/norvia-demo ./usr/share/norvia/schema/sqlite.sql \
         '*/norvia/libCNmTavex.so' '*/norvia/libnv_rtl.so'; do
  grep -qx -- "${f//\*/.*}" <<<"$contents" || fail "the package lacks $f"
done
dpkg-deb -x "$deb" "$tmp/deb"
check_tree "$tmp/deb/usr" package
echo "test-install: ${deb#"$build"/}, $(stat -c %s "$deb") bytes"
echo "test-install: Depends: $depends"
