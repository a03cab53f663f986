#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need; does nothing
# when they are all there already.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libsqlite3-dev sqlite3
    libicu-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools libgl-dev
    fonts-noto-mono fonts-dejavu-core adwaita-icon-theme
    yaz
    xvfb xauth
    libqt6svg6
    xdg-utils desktop-file-utils shared-mime-info
    libcups2-dev cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils fontconfig
    postgresql libpq-dev
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
