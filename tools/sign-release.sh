#!/bin/sh
# Signs release files in place for the update service: appends the 16-byte
# magic "TARNIX-SIGNED-1\n" and the 64-byte Ed25519 signature of everything
# before the signature (the file and the magic). A downloaded program or
# window module is installed only when this signature verifies with the
# public key built into the program.
#
#   sh tools/sign-release.sh <private-key.pem> <file>...
#
# Making a key pair (keep the private key out of the repository and off the
# build machines that don't publish):
#   openssl genpkey -algorithm ed25519 -out release-ed25519.key.pem
#   openssl pkey -in release-ed25519.key.pem -pubout -out keys/release-ed25519.pub.pem
# The build takes the public key from keys/release-ed25519.pub.pem, or from
# the file that -DTARNIX_RELEASE_PUBLIC_KEY=<file> names.
#
# A file that already ends in a trailer is refused, so that publishing twice
# never stacks signatures. Needs the openssl command (OpenSSL 3).
set -eu

magic='TARNIX-SIGNED-1'
magic_hex=5441524e49582d5349474e45442d310a

if [ $# -lt 2 ]; then
    echo "usage: sh tools/sign-release.sh <private-key.pem> <file>..." >&2
    exit 2
fi
key=$1
shift
[ -r "$key" ] || { echo "sign-release: cannot read the key $key" >&2; exit 1; }

for file in "$@"; do
    [ -f "$file" ] || { echo "sign-release: no such file: $file" >&2; exit 1; }
    size=$(wc -c <"$file")
    if [ "$size" -ge 80 ] &&
        [ "$(tail -c 80 "$file" | head -c 16 | od -An -tx1 | tr -d ' \n')" = "$magic_hex" ]; then
        echo "sign-release: $file is signed already" >&2
        exit 1
    fi
    work=$(mktemp "$file.signing.XXXXXX")
    trap 'rm -f "$work" "$work.sig"' EXIT
    cp -p "$file" "$work"
    printf '%s\n' "$magic" >>"$work"
    openssl pkeyutl -sign -inkey "$key" -rawin -in "$work" -out "$work.sig"
    if [ "$(wc -c <"$work.sig")" -ne 64 ]; then
        echo "sign-release: $key is not an Ed25519 key" >&2
        exit 1
    fi
    cat "$work.sig" >>"$work"
    rm -f "$work.sig"
    mv "$work" "$file"
    trap - EXIT
done
