#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev libqt6sql6-odbc libgl1-mesa-dev qt6-translations-l10n
  unixodbc unixodbc-dev odbc-postgresql libsqliteodbc sqlite3
  postgresql postgresql-contrib
  libgtest-dev libgmock-dev
  fonts-liberation2 poppler-utils
  libquazip1-qt6-dev libxlsxwriter-dev
  libcurl4-openssl-dev
  libpq-dev libsqlite3-dev
  python3-aiosmtpd
  tzdata
)

# One question to the package database for all of them (one per package took seconds at every
# start); a package it does not know is not installed.
declare -A instalado=()
while IFS=$'\t' read -r nome estado; do
  if [ "$estado" = "install ok installed" ]; then instalado["$nome"]=1; fi
done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${instalado[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "A instalar: ${missing[*]}"
# Another installer (an automatic update, another build) may hold the package locks: wait for
# it for up to ten minutes rather than fail at once.
ESPERA=600
lista_livre() { ! $SUDO fuser /var/lib/apt/lists/lock >/dev/null 2>&1; }
if command -v fuser >/dev/null 2>&1; then
  for ((i = 0; i < ESPERA; i += 5)); do
    lista_livre && break
    [ $i -eq 0 ] && echo "À espera de outro instalador (listas de pacotes bloqueadas)..."
    sleep 5
  done
fi
$SUDO apt-get -o DPkg::Lock::Timeout=$ESPERA update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=$ESPERA install -y -qq --no-install-recommends "${missing[@]}"
