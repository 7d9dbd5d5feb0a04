#!/usr/bin/env bash
# Fetches JUCE 8.0.6 as Debian's source package, verifies it, unpacks the
# Debian-patched tree, applies this project's own fixes (tools/juce-patches)
# and keeps the result in a cache outside the work tree. Prints the tree's path.
#
# The archive address is read from this machine's own apt configuration; a
# private apt configuration (own lists and cache) keeps the system's untouched.
set -euo pipefail

JUCE_VERSION=8.0.6
DEB_VERSION=8.0.6+ds-2
ORIG_SHA=4126ec8066866a1ccbc9cdd2beac712fd51e55ac7f24d8fdc45077b187a358ef
declare -A KNOWN_SHA=(
  ["juce_8.0.6+ds.orig.tar.xz"]=$ORIG_SHA
  ["juce_8.0.6+ds-2.debian.tar.xz"]=98f781365d85d35639b5c47416b769c3d68ad9858c8559fc6c80bb95710976a1
  ["juce_8.0.6+ds-2.dsc"]=875f60aa9810331de2b41dcc3b2d3af86dbcb8bbb4571b30d26e34cc3f96db58
)

here=$(cd "$(dirname "$0")" && pwd)
patches=("$here"/juce-patches/*.patch)
[[ -e ${patches[0]} ]] || patches=()
# The tree's name carries the patches' checksum, so a changed patch set gets a
# tree of its own and builds configured against an older one keep working.
patch_sum=$(cat /dev/null "${patches[@]}" | sha256sum | cut -c1-12)

cache=${QUILLBEAM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillbeam}
tree=$cache/juce-$JUCE_VERSION-$patch_sum
marker=$tree/.quillbeam-verified

say() { echo "fetch-juce: $*" >&2; }

if [[ -f $marker && "$(cat "$marker")" == "$ORIG_SHA" && -f $tree/CMakeLists.txt ]]; then
  echo "$tree"
  exit 0
fi

archive_uri() {
  local f uri
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    # The first deb822 stanza that serves Debian's main archive (not security).
    uri=$(awk '/^URIs:/ { for (i = 2; i <= NF; ++i) if ($i !~ /security/) { print $i; exit } }' "$f")
    [[ -n $uri ]] && { echo "$uri"; return; }
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $f ]] || continue
    uri=$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; ++i) if ($i ~ /^[a-z+]+:\/\//) { print $i; exit } }' "$f")
    [[ -n $uri ]] && { echo "$uri"; return; }
  done
}

uri=$(archive_uri)
[[ -n $uri ]] || { say "no Debian archive found in the apt configuration"; exit 1; }
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
[[ -f $keyring ]] || { say "missing $keyring (install debian-archive-keyring)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/dl"
echo "deb-src [signed-by=$keyring] $uri trixie main" > "$work/sources.list"
apt_opts=(-o "Dir::Etc::sourcelist=$work/sources.list" -o "Dir::Etc::sourceparts=-"
          -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache"
          -o "APT::Sandbox::User=root")

say "fetching juce source $DEB_VERSION"
apt-get "${apt_opts[@]}" -qq update >&2
if ! (cd "$work/dl" && apt-get "${apt_opts[@]}" -qq source --download-only "juce=$DEB_VERSION" >&2); then
  # The archive may have moved to another Debian revision of the same release.
  say "juce=$DEB_VERSION not offered; trying the newest juce source"
  (cd "$work/dl" && apt-get "${apt_opts[@]}" -qq source --download-only juce >&2)
fi

cd "$work/dl"
orig=juce_$JUCE_VERSION+ds.orig.tar.xz
[[ -f $orig ]] || { say "the archive offers no $orig (JUCE $JUCE_VERSION); refusing"; exit 1; }
for f in *; do
  sum=$(sha256sum "$f" | cut -d' ' -f1)
  if [[ -n ${KNOWN_SHA[$f]:-} ]]; then
    [[ $sum == "${KNOWN_SHA[$f]}" ]] || { say "checksum mismatch for $f"; exit 1; }
  elif [[ $f == "$orig" ]]; then
    [[ $sum == "$ORIG_SHA" ]] || { say "checksum mismatch for $f"; exit 1; }
  else
    say "accepting $f (another Debian revision; the upstream tarball is verified)"
  fi
done
[[ $(sha256sum "$orig" | cut -d' ' -f1) == "$ORIG_SHA" ]] || { say "checksum mismatch for $orig"; exit 1; }

dsc=$(ls juce_*.dsc | head -n1)
rm -rf "$work/src"
dpkg-source --no-check -x "$dsc" "$work/src" >&2
grep -q "VERSION $JUCE_VERSION" "$work/src/CMakeLists.txt" || { say "unpacked tree is not JUCE $JUCE_VERSION"; exit 1; }
for p in "${patches[@]}"; do
  say "applying $(basename "$p")"
  patch -d "$work/src" -p1 --forward --quiet < "$p" >&2
done

mkdir -p "$cache"
rm -rf "$tree"
mv "$work/src" "$tree"
echo "$ORIG_SHA" > "$marker"
say "JUCE $JUCE_VERSION ready in $tree"
echo "$tree"
