#!/usr/bin/env bash
# Installs what is missing, builds, starts a throw-away PostgreSQL server and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}

source scripts/pg.sh
PGDATA_TEST=$(mktemp -d /tmp/velmora-pgtest.XXXXXX)
PORT=${VELMORA_TEST_PORT:-$(( 20000 + RANDOM % 20000 ))}
cleanup() { pg_stop "$PGDATA_TEST/data"; rm -rf "$PGDATA_TEST"; }
trap cleanup EXIT
chmod 755 "$PGDATA_TEST"
pg_start "$PGDATA_TEST/data" "$PORT"

export VELMORA_TEST_PG="DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=$PORT;UID=postgres"
export VELMORA_TEST_PG_TEMPLATE=velmora_tpl
export VELMORA_TEST_SQLITE_TEMPLATE="$PGDATA_TEST/template.db"

# Template databases with the schema: each test copies one in milliseconds.
"$BUILD_DIR/app/velmora-admin" criar-empresa "$VELMORA_TEST_PG;DATABASE=velmora_tpl" >/dev/null
"$BUILD_DIR/app/velmora-admin" criar-empresa "DRIVER=SQLite3;DATABASE=$VELMORA_TEST_SQLITE_TEMPLATE" >/dev/null

cd "$BUILD_DIR"
ctest -j "$(nproc)" --output-on-failure "$@"
