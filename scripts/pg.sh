#!/usr/bin/env bash
# Helpers to run a PostgreSQL 15 server of the project's own. Source this file; then:
#   pg_start DATADIR PORT       the tests' throw-away server: on loopback, no password, fsync off
#                               (fast; its data is thrown away after the run); VELMORA_PG_FSYNC=on
#                               starts it with fsync on (the benchmark's durable server);
#                               VELMORA_PG_OPTS adds server options (a profile's
#                               "-c shared_preload_libraries=pg_stat_statements");
#   pg_start_demo DATADIR PORT  the demo company's server, which a user may start real work on:
#                               fsync on, and reached only through its local socket in DATADIR
#                               (a folder only its owner may enter), never over the network;
#   pg_stop DATADIR.

PG_BIN=${PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}

as_postgres() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

pg_init() {
  local data=$1
  if [ ! -f "$data/PG_VERSION" ]; then
    mkdir -p "$data"
    [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$data"
    chmod 700 "$data"
    as_postgres "$PG_BIN/initdb" -D "$data" -U postgres -A trust --encoding=UTF8 --locale=C.UTF-8 >/dev/null
  fi
}

pg_start() {
  local data=$1 port=$2
  pg_init "$data"
  if as_postgres "$PG_BIN/pg_ctl" -D "$data" status >/dev/null 2>&1; then
    return 0
  fi
  as_postgres "$PG_BIN/pg_ctl" -D "$data" -w -t 60 -l "$data/server.log" \
    -o "-p $port -c listen_addresses=127.0.0.1 -k /tmp -c fsync=${VELMORA_PG_FSYNC:-off} -c max_connections=200 ${VELMORA_PG_OPTS:-}" start >/dev/null
}

pg_start_demo() {
  local data=$1 port=$2
  # The socket's path (the folder, "/.s.PGSQL.", the port) must fit the system's 107 bytes.
  if [ $(( ${#data} + 17 )) -gt 107 ]; then
    echo "A pasta $data tem um caminho longo demais para o socket do servidor: use uma pasta mais curta." >&2
    return 1
  fi
  pg_init "$data"
  chmod 700 "$data"
  if as_postgres "$PG_BIN/pg_ctl" -D "$data" status >/dev/null 2>&1; then
    # A server started the earlier way (on loopback, fsync off) is started again the safe way.
    if grep -q -e 'fsync=off' -e 'listen_addresses=127' "$data/postmaster.opts" 2>/dev/null; then
      as_postgres "$PG_BIN/pg_ctl" -D "$data" -m fast -w stop >/dev/null
    else
      return 0
    fi
  fi
  # No TCP port is opened: the socket in the data folder is the only way in, and only the
  # server's own account (and root) may open it.
  as_postgres "$PG_BIN/pg_ctl" -D "$data" -w -t 60 -l "$data/server.log" \
    -o "-p $port -c listen_addresses= -k '$data' -c unix_socket_permissions=0700 -c max_connections=200" start >/dev/null
}

pg_stop() {
  local data=$1
  as_postgres "$PG_BIN/pg_ctl" -D "$data" -m immediate stop >/dev/null 2>&1 || true
}
