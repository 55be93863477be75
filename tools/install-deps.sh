#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when one is
# missing and we run as root. Without root it only says what is missing.
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-14-dev binutils libgtest-dev libgmock-dev
          libbenchmark-dev libcli11-dev nlohmann-json3-dev
          pkg-config librevenge-dev libodfgen-dev libzip-dev libxml2-dev)
# The man pages' source is turned into roff by scdoc, and the bash completion
# is tested within bash-completion (packaging/).
packages+=(scdoc bash-completion)
# SHA-256 of the report and identification records; xmllint checks the
# characterisation XML against its schema in the tests.
packages+=(libssl-dev libxml2-utils)
# PDF output: cairo, FreeType, fontconfig and the face it embeds; its tests
# read the PDF back with poppler's tools and qpdf.
packages+=(libcairo2-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core poppler-utils qpdf)
# Disk images: the image reader links libtsk; the tests make their images
# with mkfs.fat and mtools, genisoimage and ewfacquire, and compare with
# fiwalk (sleuthkit); the floppy walk-through (docs/disk-images.md) images
# with ddrescue and reads the report with jq.
packages+=(libtsk-dev sleuthkit dosfstools mtools genisoimage ewf-tools gddrescue jq)
# The compiled magic of the desktop files is made by file -C (desktop/).
packages+=(file)
# The desktop's tools that desktop/check.sh tests the desktop files with
# (recollcmd, not recoll, which brings Qt); `install-deps.sh desktop` names
# them all.
desktop_packages=(recollcmd tumbler dbus-daemon desktop-file-utils xdg-utils libglib2.0-bin
                  libfile-mimeinfo-perl shared-mime-info python3)
for arg in "$@"; do
    if [ "$arg" = desktop ]; then
        packages+=("${desktop_packages[@]}")
    else
        packages+=("$arg")
    fi
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "missing Debian packages (install them as root): ${missing[*]}" >&2
    exit 1
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
