#!/bin/sh
# Checks a built Debian package: its control fields, what it recommends for
# the libraries and the typeface the programs load, its file list, the
# manual pages of its programs as man shows them, lintian's verdict, the
# unpacked programs (--version, --help, bildmod's listing, the help file of
# their own root found by F1), and that two clean builds of the source give
# the same bytes.
set -eu

deb=${1:?usage: check-package.sh lorandix_VERSION_ARCH.deb}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
socket="lora-package-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }
field() { dpkg-deb -f "$deb" "$1"; }
# The package names of a relation field, without versions and alternatives.
names() { echo "$1" | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//' | grep -v '^$' || true; }
# The packages that hold a file, without their architecture.
holders() { dpkg -S "$1" 2>/dev/null | sed 's/: .*//' | tr ',' '\n' | sed 's/^ *//; s/:.*//' | sort -u; }

root="$work/root"
dpkg-deb -x "$deb" "$root"
bin="$root/usr/bin"

# The control fields.
version=$(field Version)
arch=$(dpkg --print-architecture)
[ "$(field Package)" = lorandix ] || fail "Package is $(field Package)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is $(field Architecture)"
[ "$(basename "$deb")" = "lorandix_${version}_${arch}.deb" ] || fail "file name $(basename "$deb")"
changelog=$(dpkg-parsechangelog -l "$src/packaging/changelog" -SVersion)
[ "$version" = "$changelog" ] || fail "Version $version, the changelog's newest entry is $changelog"
depends=$(field Depends)
recommends=$(field Recommends)
for lib in libc6 libncursesw6 libstdc++6; do
  names "$depends" | grep -qx "$lib" || fail "Depends lacks $lib: $depends"
done

# What the programs load on first use is recommended, never a dependency:
# each library they name without linking it (not NEEDED), by the package
# that holds it here, ...
for program in "$bin"/*; do
  readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p'
done | sort -u > "$work/linked"
for program in "$bin"/*; do
  strings -a "$program" | grep -E '^lib[A-Za-z0-9_+.-]*\.so\.[0-9.]+$' || true
done | sort -u | comm -23 - "$work/linked" > "$work/loaded"
[ -s "$work/loaded" ] || fail "the programs name no library that they load on first use"
while read -r soname; do
  packages=$(holders "*/$soname")
  [ -n "$packages" ] || fail "no installed package holds $soname, which the programs load"
  for package in $packages; do
    names "$recommends" | grep -qx "$package" || fail "Recommends lacks $package ($soname): $recommends"
    names "$depends" | grep -qx "$package" && fail "$package ($soname) is a dependency: $depends"
  done
done < "$work/loaded"
# ... and the package of the typeface the unpacked program puts into the PDF.
mkdir "$work/pdf"
cp "$root/usr/share/lorandix/LORANDIX.DAT" "$work/pdf/"
(cd "$work/pdf" && "$bin/lorandix" --pdf LORANDIX >/dev/null) || fail "lorandix --pdf LORANDIX"
pdffonts "$work/pdf/LORANDIX.PDF" | tail -n +3 | awk '{print $1}' | sed 's/^[A-Z]\{6\}+//' | sort -u > "$work/fonts"
[ -s "$work/fonts" ] || fail "the PDF of lorandix --pdf holds no font"
while read -r font; do
  [ "$(fc-match -f '%{postscriptname}' ":postscriptname=$font")" = "$font" ] || fail "typeface $font is not installed"
  file=$(fc-match -f '%{file}' ":postscriptname=$font")
  packages=$(holders "$file")
  [ -n "$packages" ] || fail "no installed package holds $file, the typeface $font of the PDF"
  for package in $packages; do
    names "$recommends" | grep -qx "$package" || fail "Recommends lacks $package (typeface $font): $recommends"
  done
done < "$work/fonts"

# The archive: data compressed with xz; the programs stripped as dh_strip
# strips them, without the compiler's notes.
ar t "$deb" | grep -qx data.tar.xz || fail "the data member is not xz: $(ar t "$deb" | tr '\n' ' ')"
for program in "$bin"/*; do
  sections=$(readelf -S -W "$program" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p')
  echo "$sections" | grep -qx '\.symtab' && fail "$(basename "$program") is not stripped"
  echo "$sections" | grep -qxE '\.comment|\.note' && fail "$(basename "$program") keeps $(echo "$sections" | grep -xE '\.comment|\.note' | tr '\n' ' ')"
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

# Every program has a manual page (a link leads to one) that man shows
# without a warning, in the C locale as in UTF-8, naming the program; the
# source passes mandoc's lint, its lines have at most 80 bytes, and its
# header names this version.
for program in $(ls "$bin"); do
  page="$root/usr/share/man/man1/$program.1.gz"
  [ -f "$page" ] || fail "no manual page for $program (usr/share/man/man1/$program.1.gz)"
  source="$work/$program.1"
  gzip -dc "$page" > "$source" || fail "$program.1.gz is not gzip"
  for lang in "" C.UTF-8; do
    env -i PATH="$PATH" MANWIDTH=80 ${lang:+LANG=$lang} man -l "$page" > "$work/shown" 2> "$work/warnings" ||
      fail "man -l $program.1.gz${lang:+ with LANG=$lang} fails: $(cat "$work/warnings")"
    [ ! -s "$work/warnings" ] || fail "man -l $program.1.gz${lang:+ with LANG=$lang} warns: $(cat "$work/warnings")"
    sed -n '/^BEZEICHNUNG/{n;p;}' "$work/shown" | grep -qw "$program" ||
      fail "the manual page of $program does not name it: $(sed -n '/^BEZEICHNUNG/{n;p;}' "$work/shown")"
  done
  grep -q 'für' "$work/shown" || fail "man -l $program.1.gz shows no umlaut in UTF-8"
  env -i PATH="$PATH" MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q 'fuer' ||
    fail "man -l $program.1.gz without LANG writes umlauts otherwise than as two letters"
  out=$(mandoc -T lint -W warning "$source" 2>&1) || fail "mandoc warns on $program.1.gz: $out"
  long=$(LC_ALL=C awk 'length($0) > 80 {print NR ": " length($0) " bytes"}' "$source")
  [ -z "$long" ] || fail "$program.1.gz has lines longer than 80 bytes: $long"
  grep -q "^\.TH .* \"lorandix $version\"" "$source" || fail "$program.1.gz: the header does not name lorandix $version"
done

# lintian: no errors, no warnings.
lintian --fail-on error,warning --pedantic "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian reports errors or warnings"

# The unpacked programs.
[ "$("$bin/lorandix" --version)" = "lorandix $version" ] || fail "lorandix --version: $("$bin/lorandix" --version)"
[ "$("$bin/lorapix" --version)" = "lorapix $version" ] || fail "lorapix --version: $("$bin/lorapix" --version)"
"$bin/lorandix" --help | grep -q "^Aufruf: lorandix" || fail "lorandix --help"
"$bin/lorapix" --help | grep -q "^Aufruf: lorapix" || fail "lorapix --help"
TERM=xterm-256color "$bin/bildmod" </dev/null >"$work/listing"
grep -q "Ihr PC unterstützt die Grafiktypen" "$work/listing" || fail "bildmod listing"
[ "$(grep -c '^Screen-Typ' "$work/listing")" -eq 9 ] || fail "bildmod lists $(grep -c '^Screen-Typ' "$work/listing") modes"
grep -q "^LORAPIX  erfordert Screen-Typ           12" "$work/listing" || fail "bildmod requirement lines"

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
tmux -L "$socket" kill-server 2>/dev/null || true

# Reproducible: the source built twice by make package, each time in a
# fresh folder of its own, the copies' files a minute apart, gives the same
# bytes both times and the same as the package checked here. Where they
# differ, the check names the members and files.
#
# Names what differs between two packages and fails.
differ() {
  d="$work/differ"
  rm -rf "$d"
  for side in a b; do
    mkdir -p "$d/$side/members"
    cp "$1" "$d/$side/package.deb"
    (cd "$d/$side/members" && ar x ../package.deb && ar tv ../package.deb) > "$d/$side/ar"
    shift
  done
  echo "check-package: the packages differ:" >&2
  diff "$d/a/ar" "$d/b/ar" >&2 || echo "  the archives' members (names, order, sizes, dates) differ" >&2
  for member in $(ls "$d/a/members"); do
    [ -f "$d/b/members/$member" ] || continue
    cmp -s "$d/a/members/$member" "$d/b/members/$member" && continue
    echo "  member $member differs" >&2
    case $member in *.tar*) ;; *) continue ;; esac
    for side in a b; do
      mkdir "$d/$side/$member.files"
      tar -tvf "$d/$side/members/$member" > "$d/$side/$member.list"
      tar -xf "$d/$side/members/$member" -C "$d/$side/$member.files"
    done
    diff "$d/a/$member.list" "$d/b/$member.list" >&2 || echo "  the list of $member differs (above)" >&2
    (cd "$d/a/$member.files" && find . -type f) | sort | while read -r file; do
      cmp -s "$d/a/$member.files/$file" "$d/b/$member.files/$file" || echo "  $member: $file differs" >&2
    done
  done
  fail "the package is not reproducible"
}
same() { cmp -s "$1" "$2" || differ "$1" "$2"; }

if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  sources() { git -C "$src" ls-files -co --exclude-standard; }
else
  sources() { (cd "$src" && find . -path ./.git -prune -o -path './build*' -prune -o -path ./demo -prune \
                 -o -name 'lorandix_*.deb' -prune -o -type f -print); }
fi
minute_ago=$(( $(date +%s) - 60 ))
for n in 1 2; do
  copy="$work/source$n"
  mkdir "$copy"
  sources | tar -C "$src" --ignore-failed-read -cf - -T - | tar -C "$copy" -m -xf -
  [ "$n" = 1 ] && find "$copy" -exec touch -d "@$minute_ago" {} +
  (unset SOURCE_DATE_EPOCH; make -C "$copy" package) > "$work/build$n.log" 2>&1 ||
    { tail -n 30 "$work/build$n.log" >&2; fail "make package in a copy of the source fails"; }
done
same "$work/source1/$(basename "$deb")" "$work/source2/$(basename "$deb")"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  same "$deb" "$work/source1/$(basename "$deb")"
fi

echo "check-package: $(basename "$deb") ok"
