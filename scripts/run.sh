#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo database under var/ when there is none
# (an existing one is never overwritten) and starts the host on it. Extra arguments go to
# norvia-host (for example --company 2).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh

db=var/demo.db
pw=var/demo.password
if [ ! -e "$db" ]; then
  mkdir -p var
  build/bin/norvia-demo --database "$db" --password-file "$pw"
  chmod 600 "$pw"
elif [ ! -f "$pw" ]; then
  echo "Existe $db pero falta $pw, su contraseña de demostración." >&2
  echo "Borre $db para crear una base de demostración nueva." >&2
  exit 1
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No hay pantalla disponible (\$DISPLAY y \$WAYLAND_DISPLAY están vacías)." >&2
  echo "Ejecute el programa en una pantalla virtual:  xvfb-run -a scripts/run.sh" >&2
  exit 1
fi

exec build/bin/norvia-host --database "$db" --user DEMO --password-file "$pw" "$@"
