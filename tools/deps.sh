#!/usr/bin/env bash
# The Debian packages a make command needs: checked with dpkg, the missing
# ones installed when run as root; otherwise it stops with the one line to
# type. Every package the build comes to need joins the lists below, so that
# `make run` and `make test` stay the whole set-up of a fresh machine.
#
#   tools/deps.sh run|test|bench|fuzz|package [BUILD]
#
# BUILD is the build folder of the command: one configured before an install
# is configured again, since CMake looks for libraries only when it
# configures (a GoogleTest installed after `make run` would be missed).
set -euo pipefail

command="${1:-}"
build="${2:-}"

# What every command needs to build korvale's sources. The threads of the
# large sums (CMake's Threads) and the static C++ runtime come with g++,
# through libc6-dev and libstdc++-12-dev, so no package is listed for them.
build_tools="cmake make"
libraries="libncurses-dev libeigen3-dev libboost-dev libcsv-dev"

# The clang runtime package goes with the clang there is (or that would be
# installed): libclang-rt-14-dev for clang 14.
clang_major() {
  local version
  if version="$(clang -dumpversion 2>/dev/null)"; then
    echo "${version%%.*}"
    return
  fi
  local depends
  depends="$(apt-cache depends clang 2>/dev/null || true)"
  if [[ "$depends" =~ clang-([0-9]+) ]]; then
    echo "${BASH_REMATCH[1]}"
  else
    echo 14
  fi
}

case "$command" in
  run) packages="g++ $build_tools $libraries" ;;
  test) packages="g++ $build_tools $libraries libgtest-dev tmux" ;;
  # The table bench measures korvale beside pandas, SciPy and R.
  bench) packages="g++ $build_tools $libraries libbenchmark-dev tmux python3-pandas python3-scipy r-base-core" ;;
  fuzz) packages="clang libclang-rt-$(clang_major)-dev $build_tools $libraries" ;;
  # dpkg-shlibdeps (dpkg-dev) finds the package's dependencies; lintian
  # checks the package as Debian would.
  package) packages="g++ $build_tools $libraries dpkg-dev lintian" ;;
  *)
    echo "usage: tools/deps.sh run|test|bench|fuzz|package [BUILD]" >&2
    exit 2
    ;;
esac

if ! command -v dpkg >/dev/null 2>&1; then
  echo "tools/deps.sh: no dpkg (not a Debian system): the packages the build needs are not checked" >&2
  exit 0
fi

# dpkg -s also knows a package removed but for its configuration files:
# installed is the state "ok installed", whatever is wanted of the package
# (a package held at its version, "hold ok installed", is installed too).
installed() {
  local status
  status="$(dpkg -s "$1" 2>/dev/null)" || return 1
  [[ "$status" =~ $'\n'Status:\ [a-z]+\ ok\ installed($'\n'|$) ]]
}

missing=()
for package in $packages; do
  installed "$package" || missing+=("$package")
done
[ "${#missing[@]}" -eq 0 ] && exit 0

if [ "$(id -u)" != 0 ]; then
  echo "korvale needs Debian packages that are not installed (${missing[*]}). Install them with:" >&2
  echo "    sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

# As root, with no one to answer questions (CI runs with no terminal). A
# fresh machine may not have read its package lists yet: read them once and
# try again.
echo "tools/deps.sh: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
if ! apt-get install -y "${missing[@]}"; then
  if ! { apt-get update && apt-get install -y "${missing[@]}"; }; then
    echo "tools/deps.sh: apt-get could not install ${missing[*]}" >&2
    exit 1
  fi
fi

if [ -n "$build" ] && [ -f "$build/CMakeCache.txt" ]; then
  cmake "$build" >/dev/null
fi
