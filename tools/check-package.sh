#!/bin/sh
# Checks a built Debian package: its file list and control fields, lintian's
# verdict, the manual pages, and the unpacked programs (--version, --help,
# bildmod's listing, and the help file of their own root found by F1).
set -eu

deb=${1:?usage: check-package.sh lorandix_VERSION_ARCH.deb}
work=$(mktemp -d)
socket="lora-package-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }
field() { dpkg-deb -f "$deb" "$1"; }

# The control fields.
version=$(field Version)
arch=$(dpkg --print-architecture)
[ "$(field Package)" = lorandix ] || fail "Package is $(field Package)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is $(field Architecture)"
[ "$(basename "$deb")" = "lorandix_${version}_${arch}.deb" ] || fail "file name $(basename "$deb")"
depends=$(field Depends)
for lib in libc6 libncursesw6 libstdc++6; do
  echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done
# Loaded on first use: recommended, never a dependency.
recommends=$(field Recommends)
for lib in libpng16-16 libchafa0 libcups2 libcairo2 fonts-dejavu-core; do
  echo "$recommends" | grep -q "$lib" || fail "Recommends lacks $lib: $recommends"
  echo "$depends" | grep -q "$lib" && fail "$lib is linked: Depends $depends"
done

# The file list.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||; s|/$||' | grep -v '^$' | sort > "$work/files"
cat > "$work/expected" <<'LIST'
usr
usr/bin
usr/bin/bildmod
usr/bin/lorandix
usr/bin/lorapix
usr/share
usr/share/doc
usr/share/doc/lorandix
usr/share/doc/lorandix/changelog.gz
usr/share/doc/lorandix/copyright
usr/share/lorandix
usr/share/lorandix/LORANDIX.DAT
usr/share/lorandix/LORANDIX.HLP
usr/share/man
usr/share/man/man1
usr/share/man/man1/bildmod.1.gz
usr/share/man/man1/lorandix.1.gz
usr/share/man/man1/lorapix.1.gz
LIST
sort -o "$work/expected" "$work/expected"
diff -u "$work/expected" "$work/files" || fail "unexpected file list"

# lintian: no errors, no warnings.
lintian --fail-on error,warning --pedantic "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian reports errors or warnings"

# The unpacked programs.
root="$work/root"
dpkg-deb -x "$deb" "$root"
bin="$root/usr/bin"
[ "$("$bin/lorandix" --version)" = "lorandix $version" ] || fail "lorandix --version: $("$bin/lorandix" --version)"
[ "$("$bin/lorapix" --version)" = "lorapix $version" ] || fail "lorapix --version: $("$bin/lorapix" --version)"
"$bin/lorandix" --help | grep -q "^Aufruf: lorandix" || fail "lorandix --help"
"$bin/lorapix" --help | grep -q "^Aufruf: lorapix" || fail "lorapix --help"
TERM=xterm-256color "$bin/bildmod" </dev/null >"$work/listing"
grep -q "Ihr PC unterstützt die Grafiktypen" "$work/listing" || fail "bildmod listing"
[ "$(grep -c '^Screen-Typ' "$work/listing")" -eq 9 ] || fail "bildmod lists $(grep -c '^Screen-Typ' "$work/listing") modes"
grep -q "^LORAPIX  erfordert Screen-Typ           12" "$work/listing" || fail "bildmod requirement lines"

# The manual pages render without a warning.
for page in lorandix lorapix bildmod; do
  out=$(gzip -dc "$root/usr/share/man/man1/$page.1.gz" 2>&1 | groff -man -t -ww -z -K utf8 2>&1) || fail "groff $page"
  [ -z "$out" ] || fail "groff warns on $page: $out"
done

# Started in a folder without a help file, the unpacked program shows the
# help of its own root on F1.
folder="$work/folder"
mkdir "$folder"
first=$(iconv -f CP437 -t UTF-8 "$root/usr/share/lorandix/LORANDIX.HLP" | tr -d '\r' | grep -m1 '[^ ]' | sed 's/^ *//; s/ *$//' | cut -c1-40)
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
  "cd '$folder' && TERM=xterm-256color LANG=C.UTF-8 '$bin/lorandix'; sleep 30"
seen=""
for _ in $(seq 50); do
  sleep 0.1
  if tmux -L "$socket" capture-pane -p | grep -q "LORANDIX"; then seen=sheet; break; fi
done
[ "$seen" = sheet ] || fail "the unpacked lorandix shows no sheet"
tmux -L "$socket" send-keys F1
for _ in $(seq 50); do
  sleep 0.1
  if tmux -L "$socket" capture-pane -p | grep -qF "$first"; then seen=help; break; fi
done
[ "$seen" = help ] || { tmux -L "$socket" capture-pane -p; fail "F1 does not show the help of the package's root"; }

echo "check-package: $(basename "$deb") ok"
