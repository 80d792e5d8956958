#!/bin/sh
# Installs the Debian packages the build, the tests and the programs need,
# where they are missing.
set -eu

# libcups2-dev: the print queue's headers (the library is loaded at run time);
# cups, cups-filters, poppler-utils: the scheduler, the text filters and the
# PDF tools of the print queue tests; libcairo2-dev, fonts-dejavu-core: the
# headers of cairo and fontconfig for the report's PDF (the libraries are
# loaded at run time) and its typefaces, DejaVu Sans Mono and DejaVu Sans;
# poppler-utils also reads the PDFs back in the tests, and qpdf checks the
# handout's structure; clang, libclang-rt-dev: libFuzzer for
# the fuzz test of the calculation-file reader; dpkg-dev, file, lintian,
# groff-base, man-db, mandoc, fontconfig: the Debian package (make package)
# and its checks (the manual pages as man shows them, mandoc's lint, the
# package of the PDF's typeface); xvfb, xterm, mlterm, kitty, xdotool,
# x11-apps (xwd), xfonts-base (xterm's own font): the charts checked in
# real terminal emulators on a private X server.
packages="cmake make g++ pkg-config libncurses-dev ncurses-term libgtest-dev libgmock-dev libbenchmark-dev tmux locales
libpng-dev zlib1g-dev console-setup-linux libchafa-dev libglib2.0-dev
libcups2-dev cups cups-filters poppler-utils qpdf
libcairo2-dev libfontconfig-dev fonts-dejavu-core
clang libclang-rt-dev
dpkg-dev file lintian groff-base man-db mandoc fontconfig
xvfb xterm mlterm kitty xdotool x11-apps xfonts-base"

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "setup: no dpkg here; please install: $packages" >&2
  exit 0
fi

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "setup: installing$missing"
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  echo "setup: please install as root:$missing" >&2
  exit 1
fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
