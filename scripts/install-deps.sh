#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Mandoro needs to build, run and test, if any is
# missing. Safe to run again: it does nothing when everything is there.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    libwxgtk3.2-dev libcairo2-dev libgtk-3-dev
    libpng-dev libjpeg-dev libgif-dev zlib1g-dev libwebp-dev libseccomp-dev python3
    libzip-dev nlohmann-json3-dev
    clang libclang-rt-14-dev
    libgtest-dev libbenchmark-dev libx11-dev libxext-dev libxtst-dev
    xvfb xauth xdotool xclip imagemagick libjpeg-turbo-progs
    openbox x11-utils
    dpkg-dev file lintian desktop-file-utils appstream man-db
    gettext wx3.2-i18n locales
    librsvg2-bin poppler-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The German end-to-end scenario runs the program in a German locale, which
# must have been generated.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
    echo "Generating the de_DE.UTF-8 locale"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen ||
        echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo_cmd[@]}" locale-gen >/dev/null
fi
