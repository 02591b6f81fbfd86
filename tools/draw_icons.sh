#!/bin/sh
# Draws the window's fallback pictures (used where the desktop's icon theme
# has no icon of that name) into src/ui/icons with ImageMagick.
#
#   sh tools/draw_icons.sh
set -eu
cd "$(dirname "$0")/../src/ui/icons"

page() { convert -size 16x16 xc:none -fill white -stroke "#55606e" -draw "rectangle 2,1 12,14" "$@"; }

# A page with a green tick: apply a patch.
page -fill none -stroke "#2e8b32" -strokewidth 2 -draw "polyline 4,8 7,11 14,3" -strip PNG32:apply.png
# A page with a plus: create a patch.
page -stroke "#2f6fbf" -strokewidth 2 -draw "line 7,4 7,11" -draw "line 4,7 10,7" -strip PNG32:create.png
# An information disc.
convert -size 16x16 xc:none -fill "#2f6fbf" -stroke "#1f4f8f" -draw "circle 7.5,7.5 7.5,0.5" \
    -fill white -stroke white -draw "rectangle 7,7 8,12" -draw "rectangle 7,3 8,4" -strip PNG32:about.png
# An opened folder: browse for a file.
convert -size 16x16 xc:none -fill "#e8b84a" -stroke "#9a7322" -draw "polygon 1,3 6,3 7,5 14,5 14,13 1,13" \
    -fill "#f6d27a" -draw "polygon 3,7 15,7 13,13 1,13" -strip PNG32:open.png
# A disk: choose where to save.
convert -size 16x16 xc:none -fill "#3b6ea8" -stroke "#21456f" -draw "rectangle 1,1 14,14" \
    -fill white -stroke none -draw "rectangle 4,2 11,6" -fill "#d9dee5" -draw "rectangle 4,9 11,14" \
    -strip PNG32:save.png
# A tick alone: the Apply button.
convert -size 16x16 xc:none -fill none -stroke "#2e8b32" -strokewidth 3 -draw "polyline 2,8 6,12 14,3" \
    -strip PNG32:ok.png
