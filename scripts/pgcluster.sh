#!/usr/bin/env bash
# A private PostgreSQL cluster for one test run.
#
#   scripts/pgcluster.sh start STATE_FILE
#   scripts/pgcluster.sh stop STATE_FILE
#
# start makes a cluster in a new temporary folder (its socket in that folder, TCP on 127.0.0.1
# at a free random port), starts it, and writes STATE_FILE with NAME=value lines: NV_PG_DIR,
# NV_PG_SOCKET, NV_PG_PORT, NV_PG_ADMIN (the superuser, trusted on the socket only; every
# other role logs in with SCRAM-SHA-256) and NV_PG_DEMO_PASSWORD_FILE (the demo user's password
# for every test database of the run). A cluster left by an earlier run under the same
# STATE_FILE is stopped first. stop ends the cluster and removes its folder.
#
# Without the server binaries, start writes NV_PG_UNAVAILABLE=<reason> and succeeds, so the
# tests can say why they skip; with CI=true it fails instead.
set -euo pipefail

action=${1:-}
state=${2:-}
if [[ -z $action || -z $state ]]; then
  echo "uso: $0 start|stop ARCHIVO_DE_ESTADO" >&2
  exit 2
fi

bindir() {
  local d
  for d in /usr/lib/postgresql/15/bin "$(pg_config --bindir 2>/dev/null || true)"; do
    [[ -n $d && -x $d/initdb && -x $d/pg_ctl ]] && { echo "$d"; return 0; }
  done
  return 1
}

# Runs a server command as the cluster's owner: postgres when we are root (the server refuses
# root), else ourselves.
as_owner() {
  if [[ $(id -u) -eq 0 ]]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  [[ -f $state ]] || return 0
  local dir="" bin
  dir=$(sed -n 's/^NV_PG_DIR=//p' "$state")
  if [[ -n $dir && -d $dir/data ]] && bin=$(bindir); then
    local pid=""
    [[ -f $dir/data/postmaster.pid ]] && pid=$(head -n1 "$dir/data/postmaster.pid")
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 30 stop >/dev/null 2>&1 || true
    if [[ -n $pid ]]; then
      for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
  fi
  [[ -n $dir && $dir == */nv-pg.* ]] && rm -rf "$dir"
  rm -f "$state"
}

unavailable() {
  if [[ ${CI:-} == true ]]; then
    echo "pgcluster: $1" >&2
    exit 1
  fi
  echo "NV_PG_UNAVAILABLE=$1" >"$state"
  echo "pgcluster: $1; las pruebas sobre PostgreSQL se omiten" >&2
  exit 0
}

start_cluster() {
  stop_cluster
  mkdir -p "$(dirname "$state")"
  local bin
  bin=$(bindir) || unavailable "no se encontraron los programas del servidor PostgreSQL 15 (initdb, pg_ctl)"
  if [[ $(id -u) -eq 0 ]] && ! id postgres >/dev/null 2>&1; then
    unavailable "falta el usuario del sistema postgres para ejecutar el servidor"
  fi
  local dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/nv-pg.XXXXXX")
  [[ $(id -u) -eq 0 ]] && chown postgres "$dir"
  chmod 700 "$dir"
  if ! as_owner "$bin/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C.UTF-8 --auth=trust \
        >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    rm -rf "$dir"
    exit 1
  fi
  # The superuser is trusted on the folder's socket (only its owner and root reach it); every
  # other role, and every login over TCP, gives its password.
  printf '%s\n' "local all postgres trust" "local all all scram-sha-256" \
    "host all all 127.0.0.1/32 scram-sha-256" >"$dir/pg_hba.conf"
  as_owner cp "$dir/pg_hba.conf" "$dir/data/pg_hba.conf"
  local port started=""
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    port=$((20000 + RANDOM % 40000))
    if as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
         -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
         start >/dev/null 2>&1; then
      started=1
      break
    fi
  done
  if [[ -z $started ]]; then
    tail -n 20 "$dir/server.log" >&2 || true
    rm -rf "$dir"
    echo "pgcluster: el servidor no arrancó" >&2
    exit 1
  fi
  # The demo user's password, shared by every demo database of the run.
  local pw="$dir/demo.password"
  (umask 077; head -c 48 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16 >"$pw"; echo >>"$pw")
  cat >"$state" <<EOF
NV_PG_DIR=$dir
NV_PG_SOCKET=$dir
NV_PG_PORT=$port
NV_PG_ADMIN=postgres
NV_PG_DEMO_PASSWORD_FILE=$pw
EOF
}

case $action in
  start) start_cluster ;;
  stop) stop_cluster ;;
  *) echo "uso: $0 start|stop ARCHIVO_DE_ESTADO" >&2; exit 2 ;;
esac
