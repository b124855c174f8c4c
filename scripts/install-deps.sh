#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's packages.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libboost1.74-dev
  libboost-date-time1.74-dev libboost-filesystem1.74-dev libboost-log1.74-dev
  libboost-program-options1.74-dev libboost-random1.74-dev libboost-serialization1.74-dev
  libboost-stacktrace1.74-dev libboost-system1.74-dev libboost-thread1.74-dev
  libboost-container1.74-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qtbase5-dev qtbase5-dev-tools
  xvfb xauth
  xz-utils libxml2-utils
  fonts-material-design-icons-iconfont
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
