#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; ctest starts and stops the tests'
# throw-away PostgreSQL server itself.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}

cd "$BUILD_DIR"
ctest -j "$(nproc)" --output-on-failure "$@"
