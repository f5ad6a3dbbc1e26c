#!/usr/bin/env bash
# Makes the folder tree's pictures from the Breeze icon theme (Debian package
# breeze-icon-theme, LGPL): the 80 folder icons (index 0 is the root's, 1 the
# default) and the 20 marker flags, as 16-pixel PNG files in resources/icons.
# The PNG files are kept in the repository, so building needs neither the
# theme nor rsvg-convert (package librsvg2-bin); run this only to make them
# again. The order of the names is the icon numbers stored in the files, and
# must match FolderIconNames in src/organizer/core/FolderTree.cpp.
set -euo pipefail
cd "$(dirname "$0")/.."
theme=/usr/share/icons/breeze
out=resources/icons

folders=(
  folder-bookmark folder folder-blue folder-green folder-red folder-yellow folder-orange
  folder-violet folder-magenta folder-cyan folder-brown folder-grey folder-black folder-favorites
  folder-important folder-documents folder-text folder-notes folder-mail folder-html
  folder-network folder-cloud folder-download folder-pictures folder-videos folder-sound
  folder-games folder-development folder-database folder-locked folder-unlocked folder-open
  folder-temp folder-templates folder-trash folder-book folder-library folder-comic
  folder-image-people folder-script folder-print folder-presentation folder-table folder-chart
  folder-calculate folder-design folder-drawing folder-paint folder-desktop folder-publicshare
  folder-activities folder-language folder-log folder-podcast folder-sign folder-tar
  folder-build folder-crash folder-extension folder-encrypted folder-decrypted folder-root
  folder-git folder-java folder-android folder-windows folder-mac folder-deb folder-rpm
  folder-snap folder-flatpak folder-appimage folder-docker folder-blender folder-godot
  folder-gdrive user-home network-workgroup user-trash user-desktop
)
[ "${#folders[@]}" -eq 80 ] || { echo "need 80 folder icons, have ${#folders[@]}" >&2; exit 1; }

# The 32-pixel drawings made small: they are all folder-shaped, while many
# 16-pixel ones are plain symbols.
rm -f "$out"/folders/*.png
for name in "${folders[@]}"; do
  rsvg-convert -w 16 -h 16 "$theme/places/32/$name.svg" -o "$out/folders/$name.png"
done

# Marker N is the theme's red flag in colour N.
colors=(
  da4453 f67400 fdbc4b 27ae60 1abc9c 3daee9 2980b9 8e44ad e91e63 7f8c8d
  c0392b d35400 b7950b 1e8449 117a65 1f618d 154360 6c3483 943126 2c3e50
)
for i in "${!colors[@]}"; do
  n=$(printf "%02d" $((i + 1)))
  sed "s/#da4453/#${colors[$i]}/" "$theme/actions/16/flag-red.svg" |
    rsvg-convert -w 16 -h 16 -o "$out/markers/marker-$n.png"
done
