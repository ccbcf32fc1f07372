#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those that
# are missing. apt-get update runs only when something has to be installed.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev            # fuzz targets (libFuzzer), thread-safety check
  clang-format                     # the formatting check of ./test.sh
  eyed3 python3-mutagen            # independent tag tools the tag tests compare with
  libtag1-dev                      # reference library of the tag-reading benchmark
  libicu-dev                       # collation of playlist names
  libsdl2-dev libfftw3-dev         # sound output and spectrum energy (svdsp)
  libasound2-dev                   # the mixer (ALSA simple mixer)
  sox                              # reference of the equaliser benchmark
  libmpg123-dev libsndfile1-dev libsoxr-dev   # the decoders
  mpg123 lame flac vorbis-tools    # reference decoders and fixture encoders of the decoder tests
  qt6-base-dev                     # the program's windows
  libx11-dev                       # menus: is a compositing manager running (_NET_WM_CM_S0)
  xvfb xauth fonts-dejavu-core     # screenshots of the windows in tests
  libcanberra-dev                  # event sounds of the message boxes
  libcdio-dev libcdio-cdda-dev libcdio-paranoia-dev   # audio CD drives and images
  libdiscid-dev                    # reference disc ids of the CD tests
  libcddb2-dev                     # independent reader of the CD database files in the tests
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${missing[@]}"
