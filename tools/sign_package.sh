#!/bin/sh
# Test signing for the installer's signature check. Every key and certificate is made here, at
# build or test time, and never committed.
#
#   sign_package.sh pki <dir> [publisher]
#       Makes, once, a test authority and certificates in <dir> (RSA 2048, 30 days):
#         ca.pem ca.key              the test root
#         signer.pem signer.key      code signing for <publisher> (default: the deployment's
#                                    test publisher), issued by the test root
#         wrong.pem wrong.key        code signing for another publisher, same root
#         nocode.pem nocode.key      <publisher>, same root, but for e-mail rather than code
#         other-ca.pem other-ca.key  a second, unrelated root
#         stranger.pem stranger.key  code signing for <publisher>, issued by the second root
#   sign_package.sh appended <cert> <key> <in> <out>
#       <out> = <in> + detached DER CMS signature + 12-byte info + "~Module signature appended~\n"
#   sign_package.sh authenticode <cert> <key> <in> <out>
#       An Authenticode signature (osslsigncode) for a Windows executable.
# <in> and <out> may be the same file.
set -eu

DEFAULT_PUBLISHER="Zelvik Test Publisher"
MAGIC='~Module signature appended~'

die() { echo "sign_package.sh: $*" >&2; exit 1; }

leaf() { # dir name subject issuer usage
  openssl req -newkey rsa:2048 -nodes -keyout "$1/$2.key" -out "$1/$2.csr" -subj "$3" 2>/dev/null
  printf 'basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=%s\n' \
    "$5" > "$1/$2.ext"
  openssl x509 -req -in "$1/$2.csr" -CA "$1/$4.pem" -CAkey "$1/$4.key" -days 30 \
    -set_serial "0x$(openssl rand -hex 8)" -extfile "$1/$2.ext" -out "$1/$2.pem" 2>/dev/null
  rm -f "$1/$2.csr" "$1/$2.ext"
}

root() { # dir name subject
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$1/$2.key" -out "$1/$2.pem" -days 30 \
    -subj "$3" -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
    2>/dev/null
}

make_pki() { # dir publisher
  [ -f "$1/.done" ] && return 0
  # Made aside and moved in whole, so that parallel callers never see half a set.
  tmp="$1.tmp.$$"
  rm -rf "$tmp" && mkdir -p "$tmp"
  root "$tmp" ca "/CN=Installer Test Root"
  leaf "$tmp" signer "/CN=$2" ca codeSigning
  leaf "$tmp" wrong "/CN=Wrong Test Publisher/O=Wrong Test Maker" ca codeSigning
  leaf "$tmp" nocode "/CN=$2" ca emailProtection
  root "$tmp" other-ca "/CN=Unrelated Test Root"
  leaf "$tmp" stranger "/CN=$2" other-ca codeSigning
  touch "$tmp/.done"
  mkdir -p "$(dirname "$1")"
  if ! mv -T "$tmp" "$1" 2>/dev/null; then
    rm -rf "$tmp"
    [ -f "$1/.done" ] || die "cannot make $1"
  fi
}

be32() { # the four bytes of a big-endian 32-bit number
  n=$1
  for shift in 24 16 8 0; do
    printf "\\$(printf %03o $(( (n >> shift) & 255 )))"
  done
}

sign_appended() { # cert key in out
  sig="$4.sig.$$"
  openssl cms -sign -binary -noattr -md sha256 -outform DER -signer "$1" -inkey "$2" \
    -in "$3" -out "$sig" || { rm -f "$sig"; die "openssl cms failed"; }
  len=$(wc -c < "$sig")
  {
    cat "$3" "$sig"
    printf '\000\000\002\000\000\000\000\000'
    be32 "$len"
    printf '%s\n' "$MAGIC"
  } > "$4.tmp.$$"
  rm -f "$sig"
  chmod --reference="$3" "$4.tmp.$$"
  mv "$4.tmp.$$" "$4"
}

sign_authenticode() { # cert key in out
  osslsigncode sign -certs "$1" -key "$2" -n "$DEFAULT_PUBLISHER" -h sha256 \
    -in "$3" -out "$4.tmp.$$" >/dev/null || { rm -f "$4.tmp.$$"; die "osslsigncode failed"; }
  chmod --reference="$3" "$4.tmp.$$"
  mv "$4.tmp.$$" "$4"
}

[ $# -ge 1 ] || die "usage: pki <dir> [publisher] | appended|authenticode <cert> <key> <in> <out>"
command="$1"
shift
case "$command" in
  pki) [ $# -ge 1 ] || die "pki <dir> [publisher]"; make_pki "$1" "${2:-$DEFAULT_PUBLISHER}" ;;
  appended) [ $# -eq 4 ] || die "appended <cert> <key> <in> <out>"; sign_appended "$@" ;;
  authenticode) [ $# -eq 4 ] || die "authenticode <cert> <key> <in> <out>"; sign_authenticode "$@" ;;
  *) die "unknown command $command" ;;
esac
