#!/bin/sh
# scripts/build-win-deps.sh on a machine whose apt lists are empty (images often delete them):
# a finished cache is reused without apt; a cache from an older recipe makes the script update
# the lists before anything else. apt's lists and caches point at empty scratch folders, and
# apt-get is replaced by a recorder, so nothing leaves the machine.
set -u
script=${1:?path of build-win-deps.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/lists/partial" "$work/apt-cache/archives/partial" "$work/bin"
cat > "$work/apt.conf" <<CONF
Dir::State::Lists "$work/lists/";
Dir::Cache "$work/apt-cache/";
Dir::Cache::pkgcache "";
Dir::Cache::srcpkgcache "";
CONF
export APT_CONFIG="$work/apt.conf"
cat > "$work/bin/apt-get" <<'SHIM'
#!/bin/sh
echo "$*" >> "$(dirname "$0")/apt-get.calls"
exit 100
SHIM
chmod +x "$work/bin/apt-get"
PATH="$work/bin:$PATH"; export PATH

[ -z "$(apt-cache showsrc curl 2>/dev/null)" ] || fail "the scratch apt configuration still sees a source index"

recipe=$(sed -n 's/^RECIPE=//p' "$script")
mark=${recipe:+-r$recipe}

fill_cache() { # cache-folder suffix
  for pkg in curl tinyxml2 libjsoncpp easyloggingpp; do
    mkdir -p "$1/$pkg-1.0$2"
    echo garbage > "$1/$pkg-1.0$2/marker"
    touch "$1/$pkg-1.0$2/.done"
    ln -sfn "$1/$pkg-1.0$2" "$1/$pkg"
  done
}

# A finished cache of this recipe: reused, apt never called.
fill_cache "$work/current" "$mark"
out=$("$script" "$work/current" 2>&1) || fail "complete cache not reused: $out"
[ ! -e "$work/bin/apt-get.calls" ] || fail "apt-get called with a complete cache: $(cat "$work/bin/apt-get.calls")"
for pkg in curl tinyxml2 libjsoncpp easyloggingpp; do
  [ "$(readlink "$work/current/$pkg")" = "$work/current/$pkg-1.0$mark" ] || fail "$pkg link moved"
  [ -f "$work/current/$pkg/marker" ] || fail "$pkg build removed"
done

# A cache of an older recipe (the unpatched builds had no mark): not reused; the lists are
# updated (here the recorder refuses, so the script must stop with an error).
fill_cache "$work/old" ""
if out=$("$script" "$work/old" 2>&1); then fail "old-recipe cache accepted: $out"; fi
grep -qx "update -qq" "$work/bin/apt-get.calls" 2>/dev/null || fail "lists not updated for an old cache: $out"
echo "ok"
