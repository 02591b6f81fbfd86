#!/bin/sh
# Publishes a release into a folder that tools/update-server.py (or any web
# server answering the program's two requests) serves: signs copies of the
# program and its window module with the release key, copies the language
# pack, and writes the update list, update.ini, with the sections "tarnix",
# "tarnix-window" and "tarnix-langpack" (Name, Version, URL, Size).
#
#   sh tools/publish-release.sh <private-key.pem> <folder> <version> \
#       <program> <window module> [<language pack>]
#
# <version> is the release's version, written with a decimal point (0.60);
# the language pack's version is the "ver" value of its "[_info]" section.
# The files are stored as "tarnix", "tarnix_window.so" and "tarnix.lng"; the
# list is written last, so that a client never sees it before its files.
# The originals are not changed. See tools/sign-release.sh for the key pair.
set -eu

if [ $# -lt 5 ] || [ $# -gt 6 ]; then
    echo "usage: sh tools/publish-release.sh <private-key.pem> <folder> <version>" \
        "<program> <window module> [<language pack>]" >&2
    exit 2
fi
key=$1 folder=$2 version=$3 program=$4 module=$5 langpack=${6:-}
tools=$(cd "$(dirname "$0")" && pwd)

if ! printf '%s' "$version" | grep -Eq '^[0-9]+(\.[0-9]+)?$'; then
    echo "publish-release: the version must be a number such as 0.60: $version" >&2
    exit 1
fi
for file in "$program" "$module" ${langpack:+"$langpack"}; do
    [ -f "$file" ] || { echo "publish-release: no such file: $file" >&2; exit 1; }
done
mkdir -p "$folder"
work="" list=""
trap 'rm -f "$work" "$list"' EXIT

# Copies $1 into the folder as $2 (through a temporary name), signed when $3 is "sign".
put() {
    work=$(mktemp "$folder/.publish.XXXXXX")
    cp "$1" "$work"
    chmod 644 "$work"
    [ "$3" = sign ] && sh "$tools/sign-release.sh" "$key" "$work"
    mv "$work" "$folder/$2"
}

# One section of the list for the file $4 in the folder.
section() {
    size=$(wc -c <"$folder/$4" | tr -d ' ')
    printf '[%s]\r\nName=%s\r\nVersion=%s\r\nURL=%s\r\nSize=%s\r\n\r\n' "$1" "$2" "$3" "$4" "$size"
}

# The first "ver" of the first "[_info]" section, blanks and CR dropped.
langpack_version() {
    awk '{ sub(/\r$/, ""); gsub(/^[ \t]+|[ \t]+$/, "") }
        /^\[.*\]$/ { if (seen) exit; inside = (tolower($0) ~ /^\[[ \t]*_info[ \t]*\]$/); seen = inside; next }
        inside && tolower($0) ~ /^ver[ \t]*=/ { sub(/^[^=]*=[ \t]*/, ""); print; exit }' "$1"
}

put "$program" tarnix sign
put "$module" tarnix_window.so sign
list=$(mktemp "$folder/.publish.XXXXXX")
{
    section tarnix "Tarnix Patcher" "$version" tarnix
    section tarnix-window "Tarnix Patcher window" "$version" tarnix_window.so
    if [ -n "$langpack" ]; then
        put "$langpack" tarnix.lng copy
        section tarnix-langpack "Tarnix language pack" "$(langpack_version "$langpack")" tarnix.lng
    fi
} >"$list"
chmod 644 "$list"
mv "$list" "$folder/update.ini"
echo "Published Tarnix $version in $folder" >&2
