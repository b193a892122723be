#!/usr/bin/env bash
# Installs what is missing, builds, and runs the exchange's benchmark on a throw-away PostgreSQL
# server of its own: bash scripts/bench.sh [N_PRODUTOS...] (by default 10000 and 100000).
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
