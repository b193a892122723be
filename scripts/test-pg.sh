#!/usr/bin/env bash
# The tests' throw-away PostgreSQL server (ctest runs it as the set-up and clean-up of the
# tests; a test program run by hand runs it for itself):
#   test-pg.sh start STATE ADMIN   starts a server on a free loopback port in a new folder under
#                                  /tmp, creates the template databases with the set-up command
#                                  ADMIN and writes the tests' environment (NAME=value lines) to STATE;
#   test-pg.sh stop STATE          stops the server STATE names and removes its folder and STATE.
#   test-pg.sh start-run DIR ADMIN the set-up of one ctest run: as start, with the state file
#                                  DIR/velmora-pg.<pid of the ctest run>.env, so that two runs in
#                                  one build folder each have their own server; servers of runs that
#                                  have ended (killed, interrupted) are stopped first, never a live
#                                  run's;
#   test-pg.sh stop-run DIR        the clean-up of that run: stops its own server only.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/pg.sh"

valor() { sed -n "s/^$1=//p" "$2" 2>/dev/null | head -n 1 || true; }

stop() {
  local state=$1 pasta
  pasta=$(valor VELMORA_TEST_PGDIR "$state")
  if [ -n "$pasta" ] && [ -d "$pasta" ]; then
    pg_stop "$pasta/data"
    rm -rf "$pasta"
  fi
  rm -f "$state"
}

# The start time of process $1 (field 22 of /proc/PID/stat, after the name in parentheses):
# with the pid it names one run, whatever pid reuse may do.
inicio() { sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f20 || true; }

# The state file of the ctest run that runs this script (its parent).
estado_da_corrida() { echo "$1/velmora-pg.$PPID.env"; }

# Stops the servers of runs that have ended; a run still alive keeps its server.
limpa_corridas_findas() {
  local dir=$1 f pid
  for f in "$dir"/velmora-pg.*.env; do
    [ -f "$f" ] || continue
    pid=${f##*/velmora-pg.}
    pid=${pid%.env}
    case "$pid" in ''|*[!0-9]*) continue ;; esac
    if [ -n "$(inicio "$pid")" ] && [ "$(inicio "$pid")" = "$(valor VELMORA_TEST_RUN "$f")" ]; then
      continue
    fi
    stop "$f"
  done
}

start() {
  local state=$1 admin=$2
  if [ -z "$PG_BIN" ] || [ ! -x "$PG_BIN/initdb" ]; then
    echo "Falta o PostgreSQL (initdb em /usr/lib/postgresql/*/bin): instale-o com bash scripts/install-deps.sh." >&2
    exit 1
  fi
  if [ ! -x "$admin" ]; then
    echo "Falta o comando de instalação $admin: compile o projecto (bash scripts/build.sh)." >&2
    exit 1
  fi
  # A server left by an interrupted run goes first: its templates may hold an older schema.
  [ -f "$state" ] && stop "$state"
  mkdir -p "$(dirname "$state")"

  local pasta porta tentativa
  pasta=$(mktemp -d /tmp/velmora-pgtest.XXXXXX)
  chmod 755 "$pasta"
  # A fresh cluster is a copy of one made once beside STATE (initdb takes seconds, a copy a
  # fraction of one); it is made again for another PostgreSQL version.
  local modelo versao
  modelo="$(dirname "$state")/velmora-pg-modelo"
  versao=$("$PG_BIN/postgres" -V | sed 's/[^0-9]*\([0-9]*\).*/\1/')
  if [ "$(cat "$modelo/PG_VERSION" 2>/dev/null)" != "$versao" ]; then
    rm -rf "$modelo" "$pasta/modelo"
    mkdir -p "$pasta/modelo"
    [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$pasta/modelo"
    chmod 700 "$pasta/modelo"
    if ! as_postgres "$PG_BIN/initdb" -N -D "$pasta/modelo" -U postgres -A trust --encoding=UTF8 --locale=C.UTF-8 >"$pasta/initdb.log" 2>&1; then
      echo "O initdb do servidor de teste falhou:" >&2
      cat "$pasta/initdb.log" >&2
      rm -rf "$pasta"
      exit 1
    fi
    # Another run may make it at the same time: the first to finish keeps its copy.
    cp -a "$pasta/modelo" "$modelo.$$" && { mv -T "$modelo.$$" "$modelo" 2>/dev/null || rm -rf "$modelo.$$"; }
    mv "$pasta/modelo" "$pasta/data"
  else
    cp -a "$modelo" "$pasta/data"
  fi
  # A port another server (of another build, of another user) holds makes the start fail:
  # another port is tried.
  for tentativa in 1 2 3 4 5 6 7 8; do
    porta=$(( 20000 + RANDOM % 20000 ))
    if pg_start "$pasta/data" "$porta" 2>"$pasta/arranque.log"; then
      break
    fi
    porta=""
  done
  if [ -z "$porta" ]; then
    echo "O servidor PostgreSQL de teste não arrancou:" >&2
    cat "$pasta/arranque.log" "$pasta/data/server.log" >&2 2>/dev/null || true
    pg_stop "$pasta/data"
    rm -rf "$pasta"
    exit 1
  fi

  local pg="DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=$porta;UID=postgres"
  # Template databases with the schema (each test copies one in milliseconds) and an empty one
  # with the citext extension for the tests' other databases, made side by side.
  "$admin" criar-empresa "$pg;DATABASE=velmora_tpl" >/dev/null & local tpl=$!
  "$admin" criar-empresa "DRIVER=SQLite3;DATABASE=$pasta/template.db" >/dev/null & local tpls=$!
  { "$PG_BIN/psql" -q -h 127.0.0.1 -p "$porta" -U postgres -d postgres -v ON_ERROR_STOP=1 \
      -c "CREATE DATABASE velmora_vazia TEMPLATE template0" >/dev/null &&
    "$PG_BIN/psql" -q -h 127.0.0.1 -p "$porta" -U postgres -d velmora_vazia -v ON_ERROR_STOP=1 \
      -c "CREATE EXTENSION citext" >/dev/null; } & local vazia=$!
  local falhou=0
  wait $tpl || falhou=1
  wait $tpls || falhou=1
  wait $vazia || falhou=1
  if [ $falhou -ne 0 ]; then
    echo "Não foi possível criar as bases de dados modelo dos testes." >&2
    pg_stop "$pasta/data"
    rm -rf "$pasta"
    exit 1
  fi
  {
    echo "VELMORA_TEST_PG=$pg"
    echo "VELMORA_TEST_PG_TEMPLATE=velmora_tpl"
    echo "VELMORA_TEST_PG_EMPTY_TEMPLATE=velmora_vazia"
    echo "VELMORA_TEST_SQLITE_TEMPLATE=$pasta/template.db"
    echo "VELMORA_TEST_PGDIR=$pasta"
    [ -n "${VELMORA_TEST_RUN:-}" ] && echo "VELMORA_TEST_RUN=$VELMORA_TEST_RUN"
  } > "$state.tmp"
  mv "$state.tmp" "$state"
}

case "${1:-}" in
  start) [ $# -eq 3 ] || { echo "Utilização: $0 start ESTADO VELMORA_ADMIN" >&2; exit 2; }; start "$2" "$3" ;;
  stop) [ $# -eq 2 ] || { echo "Utilização: $0 stop ESTADO" >&2; exit 2; }; stop "$2" ;;
  start-run)
    [ $# -eq 3 ] || { echo "Utilização: $0 start-run PASTA VELMORA_ADMIN" >&2; exit 2; }
    mkdir -p "$2"
    limpa_corridas_findas "$2"
    VELMORA_TEST_RUN=$(inicio "$PPID") start "$(estado_da_corrida "$2")" "$3" ;;
  stop-run) [ $# -eq 2 ] || { echo "Utilização: $0 stop-run PASTA" >&2; exit 2; }; stop "$(estado_da_corrida "$2")" ;;
  *) echo "Utilização: $0 start ESTADO VELMORA_ADMIN | stop ESTADO | start-run PASTA VELMORA_ADMIN | stop-run PASTA" >&2; exit 2 ;;
esac
