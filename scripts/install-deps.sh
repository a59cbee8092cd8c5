#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any is missing.
# cups brings the DYMO and Zebra label printer drivers (rastertolabel and
# its PPDs) and the PDF filters that the label printer test runs.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  libncurses-dev libvterm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev fonts-dejavu-core poppler-utils cups-daemon cups-client
  cups
  clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
  libzint-dev zbar-tools dmtx-utils libexpat1-dev libcups2-dev glabels-data
  libxlsxwriter-dev libminizip-dev python3 python3-openpyxl gnumeric
  libfuse3-dev fuse3 locales
  libboost-dev libcrypt-dev node-xterm chromium chromium-driver python3-selenium
  dpkg-dev lintian scdoc groff-base desktop-file-utils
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

echo "Installing build packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
