#!/usr/bin/env bash
# Installs what is missing, builds, and runs the exchange's benchmark on a throw-away PostgreSQL
# server of its own: bash scripts/bench.sh [-d N_DOCUMENTOS[,...]] [-t N_DOCUMENTOS_POR_POSTO[,...]]
# [-p N_PRODUTOS[,...]] [-c MIB[,...]] [-a N_AVISOS[,...]] [-r CORRIDAS] (by default the import of 1000,
# 2000 and 10000 documents and the export of 10000 and 100000 products; -t 3000: three posts' files of
# 3000 documents imported in a row; -c 100: the load of a file holding a text of 100 MiB in a column of
# 60 characters, which it refuses, with the time and the peak memory of that load; -a 100000: one
# statement that makes the server send 100,000 notices, timed with the program's error log installed).
# Every figure is taken twice, on a server with fsync off and on one with fsync on (each commit
# waits for the disk, as a user's does), and the headline ratios of both are printed at the end;
# VELMORA_BENCH_FSYNC=on (or off) takes one of them only.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}

# The tests' copy of the ODBC driver set-up, with the drivers' logs off.
if [ -f "$BUILD_DIR/tests/odbc/odbcinst.ini" ]; then
  export ODBCSYSINI="$PWD/$BUILD_DIR/tests/odbc"
fi

saidas=$(mktemp -d)
estados=()
para() {
  for e in "${estados[@]}"; do bash scripts/test-pg.sh stop "$e" || true; done
  rm -rf "$saidas"
}
trap para EXIT

for fsync in ${VELMORA_BENCH_FSYNC:-off on}; do
  estado="$PWD/$BUILD_DIR/bench/velmora-pg.bench-$fsync.$$.env"
  estados+=("$estado")
  VELMORA_PG_FSYNC=$fsync bash scripts/test-pg.sh start "$estado" "$PWD/$BUILD_DIR/app/velmora-admin"
  (
    while IFS= read -r linha; do export "$linha"; done <"$estado"
    "$BUILD_DIR/bench/velmora-bench" "$@"
  ) | tee "$saidas/fsync-$fsync.txt"
  bash scripts/test-pg.sh stop "$estado"
done

echo
echo "Razões principais (fsync off e on):"
grep -h "RAZÃO PRINCIPAL\|Carga da máquina no fim\|instruções e .* voltas por documento postado\|Postagem por documento" "$saidas"/fsync-*.txt || true
