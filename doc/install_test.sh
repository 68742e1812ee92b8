#!/usr/bin/env bash
# Installs korvale into a scratch prefix, then runs the installed binary from
# another folder: its documentation viewer must find the installed
# MANTXT.DOC, and the man page, filled in by the build, must be where man
# looks for it.
set -euo pipefail
source_dir="$1"
build_type="${2:-RelWithDebInfo}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"

cmake -S "$source_dir" -B "$scratch/build" -DCMAKE_BUILD_TYPE="$build_type" \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$scratch/build" -j "$(nproc 2>/dev/null || echo 2)" --target korvale >/dev/null
cmake --install "$scratch/build" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$prefix/bin/korvale" ] || fail "no bin/korvale"
[ -f "$prefix/share/korvale/MANTXT.DOC" ] || fail "no share/korvale/MANTXT.DOC"
[ -f "$prefix/share/man/man1/korvale.1" ] || fail "no share/man/man1/korvale.1"
# The man page installed is the one the build filled in: its title line
# names the version the program reports.
version="$("$prefix/bin/korvale" --version)"
head -n 1 "$prefix/share/man/man1/korvale.1" | grep -qF "\"$version\"" ||
  fail "the man page's title line does not name $version"
grep -q "@[A-Z_]*@" "$prefix/share/man/man1/korvale.1" && fail "the man page was not filled in"

# From a folder without a MANTXT.DOC: the title key, entry 1, document 1
# (its screens passed with the space bar), 0 back to the menu, 0 to end.
elsewhere="$scratch/elsewhere"
mkdir "$elsewhere"
cd "$elsewhere"
output="$(printf '\n1\n1\n                                        0\n0\n' | "$prefix/bin/korvale")" ||
  fail "the installed korvale ended with status $?"
grep -q "STATISTICAL PROGRAM DOCUMENTS" <<<"$output" || fail "no viewer title"
grep -q "HOW TO RUN PROGRAMS" <<<"$output" || fail "no index from the installed file"
grep -q "CANNOT BE FOUND" <<<"$output" && fail "the installed file was not found"
echo "installed viewer found $prefix/share/korvale/MANTXT.DOC"
