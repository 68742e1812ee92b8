#!/usr/bin/env bash
# Installs korvale into a scratch prefix as `make install` does, then runs
# the installed binary from another folder: its documentation viewer must
# find the installed MANTXT.DOC, the program must be stripped, and the man
# page, filled in by the build and compressed, must be where man looks for
# it.
set -euo pipefail
source_dir="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"

# A make of its own, not a part of the make that may be running the tests.
env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -C "$source_dir" install \
  BUILD="$scratch/build" PREFIX="$prefix" JOBS="$(nproc 2>/dev/null || echo 2)" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
man_page="$prefix/share/man/man1/korvale.1.gz"
[ -x "$prefix/bin/korvale" ] || fail "no bin/korvale"
[ -f "$prefix/share/korvale/MANTXT.DOC" ] || fail "no share/korvale/MANTXT.DOC"
[ -f "$man_page" ] || fail "no share/man/man1/korvale.1.gz"
[ -f "$prefix/share/doc/korvale/copyright" ] || fail "no share/doc/korvale/copyright"
readelf -S "$prefix/bin/korvale" | grep -q '\.symtab' && fail "the installed program is not stripped"
# The man page installed is the one the build filled in: its title line
# names the version the program reports.
version="$("$prefix/bin/korvale" --version)"
gzip -dc "$man_page" | head -n 1 | grep -qF "\"$version\"" ||
  fail "the man page's title line does not name $version"
gzip -dc "$man_page" | grep -q "@[A-Z_]*@" && fail "the man page was not filled in"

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
