#!/usr/bin/env bash
# Builds the Debian package as `make package` does, in a scratch folder, and
# reads it back: the files it installs under /usr, a stripped binary of the
# package's version, the man page filled in, the changelog of that version,
# and the shared libraries found by dpkg-shlibdeps among its dependencies.
# `make package` itself fails when lintian finds an error or a warning.
# Skipped (status 77) without dpkg-dev or lintian. Installing it needs root
# and is left to a person: apt-get install ./korvale_VERSION_ARCH.deb.
set -euo pipefail
source_dir="$1"
for tool in dpkg-deb dpkg-shlibdeps readelf lintian; do
  command -v "$tool" >/dev/null || { echo "no $tool: package not checked"; exit 77; }
done
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The nested build's output is kept where the test runs (the build folder
# under ctest), so that a failure leaves something to read; its last lines
# are printed with the failure.
log="${PACKAGE_TEST_LOG:-$PWD/package_test.log}"

fail() { echo "FAIL: $*" >&2; exit 1; }

# A make of its own, not a part of the make that may be running the tests.
if ! env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$source_dir" package \
  PACKAGE_BUILD="$scratch/build" JOBS="$(nproc 2>/dev/null || echo 2)" >"$log" 2>&1; then
  echo "FAIL: make package; the last lines of $log:" >&2
  tail -n 40 "$log" >&2
  exit 1
fi
debs=("$scratch"/build/korvale_*.deb)
[ "${#debs[@]}" = 1 ] && [ -f "${debs[0]}" ] || fail "no single korvale_*.deb: ${debs[*]}"
deb="${debs[0]}"
version="$(dpkg-deb -f "$deb" Version)"
arch="$(dpkg-deb -f "$deb" Architecture)"
[ "$(basename "$deb")" = "korvale_${version}_${arch}.deb" ] || fail "named $(basename "$deb")"

files="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sort | tr '\n' ' ')"
expected="./usr/bin/korvale ./usr/share/doc/korvale/changelog.gz ./usr/share/doc/korvale/copyright "
expected+="./usr/share/korvale/MANTXT.DOC ./usr/share/man/man1/korvale.1.gz "
[ "$files" = "$expected" ] || fail "the package holds $files"

depends="$(dpkg-deb -f "$deb" Depends)"
# The C++ runtime is linked into the program (it starts sooner), so
# libstdc++6 is no dependency.
for library in libc6 libncursesw6; do
  grep -q "\\b$library\\b" <<<"$depends" || fail "no $library in Depends: $depends"
done
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"

dpkg-deb -x "$deb" "$scratch/root"
binary="$scratch/root/usr/bin/korvale"
readelf -S "$binary" | grep -q '\.symtab' && fail "the binary is not stripped"
readelf -d "$binary" | grep -q 'NEEDED.*libstdc++' && fail "the binary loads the shared libstdc++"
[ "$("$binary" --version)" = "korvale $version" ] || fail "the binary is not version $version"
gzip -dc "$scratch/root/usr/share/man/man1/korvale.1.gz" | head -n 1 | grep -qF "\"korvale $version\"" ||
  fail "the man page does not name version $version"
gzip -dc "$scratch/root/usr/share/doc/korvale/changelog.gz" | head -n 1 |
  grep -qF "korvale ($version)" || fail "the changelog's last entry is not version $version"
cmp -s "$scratch/root/usr/share/korvale/MANTXT.DOC" "$source_dir/doc/MANTXT.DOC" ||
  fail "MANTXT.DOC differs from the tree's"
echo "$(basename "$deb"): $files; Depends: $depends"
