#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the whole tree elsewhere and runs the moved
# copy headless to the title: it must find its own pack (no resource missing) and draw what the
# build's own program draws.
#   moved_install.sh BUILD_FOLDER BUILD_PROGRAM
set -euo pipefail
build="$1"
program="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "moved_install: $*"; exit 1; }

cmake --install "$build" --prefix "$work/first" >"$work/install.log" || { cat "$work/install.log"; fail "install failed"; }
mv "$work/first" "$work/moved"
root="$work/moved"

for file in bin/torvanelle share/torvanelle/manifest.json \
            share/applications/com.quendrake.torvanelle.desktop \
            share/metainfo/com.quendrake.torvanelle.metainfo.xml \
            share/icons/hicolor/16x16/apps/torvanelle.png share/icons/hicolor/256x256/apps/torvanelle.png \
            share/man/man6/torvanelle.6 share/doc/torvanelle/LICENSE; do
  [ -s "$root/$file" ] || fail "nothing installed at $file"
done
for font in "$root"/share/torvanelle/fonts/*.[tT][tT][fF]; do
  [ -s "$font-LICENSE.txt" ] || fail "no licence beside $(basename "$font")"
done
[ ! -e "$root/share/torvanelle/.resgen-stamp" ] || fail "the build's stamp was installed"
"$root/bin/torvanelle" --version | grep -qx "torvanelle [0-9]*\.[0-9]*\.[0-9]*" || fail "no version"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/share/metainfo/com.quendrake.torvanelle.metainfo.xml" >/dev/null ||
    fail "the metainfo does not validate"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/share/applications/com.quendrake.torvanelle.desktop" ||
    fail "the desktop entry does not validate"
fi
if command -v man >/dev/null; then
  MANWIDTH=100 man -l "$root/share/man/man6/torvanelle.6" 2>"$work/man.err" | grep -q -- "--record" ||
    fail "the manual page does not read: $(cat "$work/man.err")"
fi

run() { # program, name
  env -u TORVANELLE_RESOURCES -u TORVANELLE_SETTINGS -u TORVANELLE_WRITABLE_DIR \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$1" --headless --frames 600 --seed 1 --language en --data-dir "$work/data-$2" \
    --screenshot "$work/$2.png" >"$work/$2.log" 2>&1 || { tail -n 20 "$work/$2.log"; fail "$2 run failed"; }
}
run "$root/bin/torvanelle" moved
grep -qF "resource folder $root/share/torvanelle (next to the program)" "$work/moved.log" ||
  { grep "resource folder" "$work/moved.log"; fail "the moved copy did not use its own pack"; }
if grep -E "missing|^[WE]/resources" "$work/moved.log"; then fail "resources missing"; fi
run "$program" built
cmp -s "$work/moved.png" "$work/built.png" || fail "the moved copy draws another title than the build"
echo "moved_install: the moved copy ran to the title with its own pack"
