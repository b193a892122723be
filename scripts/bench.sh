#!/usr/bin/env bash
# Installs what is missing, builds, and runs the exchange's benchmark on a throw-away PostgreSQL
# server of its own: bash scripts/bench.sh [-d N_DOCUMENTOS[,...]] [-t N_DOCUMENTOS_POR_POSTO[,...]]
# [-p N_PRODUTOS[,...]] [-r CORRIDAS] (by default the import of 1000 and 10000 documents and the export
# of 10000 and 100000 products; -t 3000: three posts' files of 3000 documents imported in a row).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}

# The tests' copy of the ODBC driver set-up, with the drivers' logs off.
if [ -f "$BUILD_DIR/tests/odbc/odbcinst.ini" ]; then
  export ODBCSYSINI="$PWD/$BUILD_DIR/tests/odbc"
fi
exec "$BUILD_DIR/bench/velmora-bench" "$@"
