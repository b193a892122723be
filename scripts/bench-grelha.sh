#!/usr/bin/env bash
# Installs what is missing, builds, and runs the list grid's benchmark on a throw-away PostgreSQL
# server of its own: bash scripts/bench-grelha.sh [N_LINHAS[,...]] (by default 100000 rows); the
# listing of a grid: bash scripts/bench-grelha.sh --listagem [N_LINHAS[,...]] [-r REPETIÇÕES].
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}

# The tests' copy of the ODBC driver set-up, with the drivers' logs off.
if [ -f "$BUILD_DIR/tests/odbc/odbcinst.ini" ]; then
  export ODBCSYSINI="$PWD/$BUILD_DIR/tests/odbc"
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
exec "$BUILD_DIR/bench/velmora-bench-grelha" "$@"
