#!/usr/bin/env bash
# Installs what is missing, builds, starts the project's local PostgreSQL server (when it
# is not running), creates the demo company, its administrator, its master data and its
# exchange files when missing and starts the program on it. The administrator's password is VELMORA_ADMIN_PASSWORD when set, else
# it is asked at the terminal the first time.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}

source scripts/pg.sh
PORT=${VELMORA_DEMO_PORT:-54320}
# The demo's server keeps its data safe (fsync on) and is reached through its local socket in
# .pgdata/ only, which no other account of the machine may open: no password to keep.
pg_start_demo "$ROOT/.pgdata" "$PORT"

export VELMORA_HOME="$ROOT/.demo"
mkdir -p "$VELMORA_HOME"
# The server's name is its socket's folder, which the driver takes as written (no braces).
case "$ROOT" in
  *[\;\{\}]*) echo "A pasta $ROOT tem \";\" ou chavetas no caminho: o servidor de demonstração não pode ser ligado a partir dela." >&2; exit 1 ;;
esac
LIGACAO="DRIVER={PostgreSQL Unicode};SERVER=$ROOT/.pgdata;PORT=$PORT;DATABASE=velmora_demo;UID=postgres"
"$BUILD_DIR/app/velmora-admin" criar-empresa "$LIGACAO" "Empresa de Demonstração"
# A connection file of an earlier demo (over loopback, which the server no longer opens) is
# written again; one the user wrote is left as it is.
ANTIGA="DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=$PORT;DATABASE=velmora_demo;UID=postgres"
if [ -f "$VELMORA_HOME/InstKV.txt" ] && [ "$(head -n 1 "$VELMORA_HOME/InstKV.txt" | tr -d '\r')" = "$ANTIGA" ]; then
  rm -f "$VELMORA_HOME/InstKV.txt"
fi
[ -f "$VELMORA_HOME/InstKV.txt" ] || printf '%s\r\n' "$LIGACAO" > "$VELMORA_HOME/InstKV.txt"
# The administrator ADM (supervisor, every right) is created once and then left as it is.
SENHA=()
[ -n "${VELMORA_ADMIN_PASSWORD:-}" ] && SENHA=(--senha-env VELMORA_ADMIN_PASSWORD)
"$BUILD_DIR/app/velmora-admin" utilizador "$LIGACAO" ADM "Administrador" 111 --manter "${SENHA[@]}"
# The demo company's master data and exchange files (SedeKV.txt, ImportSede.txt, a sample post's
# file, an export file), written once; a company with data of its own (status 3) is left as it is.
"$BUILD_DIR/app/velmora-admin" demo "$LIGACAO" || [ $? -eq 3 ]

exec "$BUILD_DIR/app/velmora" "$@"
