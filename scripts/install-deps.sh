#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages that building, running and
# testing PM Vexa need; does nothing when they are all present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev
  libjpeg62-turbo-dev libfreetype-dev libfontconfig-dev libpng-dev libcups2-dev zlib1g-dev
  libsimpleini-dev
  libgtest-dev googletest
  fonts-urw-base35 fonts-dejavu-core
  # printing: the private scheduler of the tests, its PDF filters, and the
  # renderers that look at what was printed
  cups cups-client cups-filters ghostscript poppler-utils
  # fixture and oracle tools used by the tests and the fixture generator
  # (attr: getfattr, which reads back the annotations the program writes;
  # libglib2.0-bin: gio, which checks the thumbnails it writes)
  attr icoutils imagemagick libglib2.0-bin netpbm libtiff-tools libjpeg-turbo-progs python3
  # the build benchmark compares with libvips
  libvips-tools
  # screenshots, the clipboard check, and the fuzz targets
  xvfb xauth xclip clang libclang-rt-14-dev
  # trying the program under Xvfb: a window manager, keys and clicks, the
  # pointer read back through XFixes (scripts/check-tool-pointers.sh), and the
  # window manager's view of a window (xprop, xdpyinfo: scripts/xvfb-*.sh)
  openbox xdotool libx11-dev libxfixes-dev x11-utils
)

missing=()
for p in "${packages[@]}"; do
  [[ $p == \#* ]] && continue
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
