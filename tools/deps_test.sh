#!/usr/bin/env bash
# tools/deps.sh on a pretend machine: dpkg, apt-get, id, cmake and clang are
# small stand-ins on a PATH that holds nothing else, so every case runs here
# whatever is installed, and nothing is installed.
set -uo pipefail
deps="$(cd "$(dirname "$0")" && pwd)/deps.sh"
bash_path="$BASH"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
bin="$scratch/bin"
mkdir "$bin"
failures=0

stand_in() {  # NAME BODY
  printf '#!%s\n%s\n' "$bash_path" "$2" >"$bin/$1"
  chmod +x "$bin/$1"
}
# dpkg -s PACKAGE: installed when in INSTALLED, installed and held at its
# version when in HELD, removed but for its configuration files when in
# CONFIG_ONLY, half installed when in HALF, else unknown.
stand_in dpkg '
for p in $INSTALLED; do
  [ "$p" = "$2" ] && { printf "Package: %s\nStatus: install ok installed\nPriority: optional\n" "$2"; exit 0; }
done
for p in ${HELD:-}; do
  [ "$p" = "$2" ] && { printf "Package: %s\nStatus: hold ok installed\n" "$2"; exit 0; }
done
for p in ${HALF:-}; do
  [ "$p" = "$2" ] && { printf "Package: %s\nStatus: install reinstreq half-installed\n" "$2"; exit 0; }
done
for p in $CONFIG_ONLY; do
  [ "$p" = "$2" ] && { printf "Package: %s\nStatus: deinstall ok config-files\n" "$2"; exit 0; }
done
echo "dpkg-query: package '\''$2'\'' is not installed" >&2; exit 1'
# APT=ok installs; APT=stale only after an update; APT=broken never.
stand_in apt-get '
echo "DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} apt-get $*" >>"$LOG"
[ "$1" = update ] && { : >"$LOG.updated"; exit 0; }
case "$APT" in ok) exit 0 ;; stale) [ -e "$LOG.updated" ] ;; *) exit 100 ;; esac'
stand_in id 'echo "$UID_SEEN"'
stand_in cmake 'echo "cmake $*" >>"$LOG"'
stand_in clang '[ "$1" = -dumpversion ] && echo 16.0.6'

all_for_test="g++ cmake make libncurses-dev libeigen3-dev libboost-dev libcsv-dev libgtest-dev tmux"
most="g++ cmake make libncurses-dev libeigen3-dev libboost-dev libgtest-dev"
build="$scratch/build"
mkdir "$build"
: >"$build/CMakeCache.txt"

# run NAME STATUS STDERR LOG -- COMMAND ARGS, with the environment set before.
run() {
  local name="$1" want_status="$2" want_err="$3" want_log="$4"
  shift 5
  export LOG="$scratch/log"
  rm -f "$LOG" "$LOG.updated"
  : >"$LOG"
  local err status
  err="$(PATH="$bin" "$bash_path" "$deps" "$@" 2>&1 >/dev/null)"
  status=$?
  local log
  log="$(<"$LOG")"
  if [ "$status" != "$want_status" ] || [ "$err" != "$want_err" ] || [ "$log" != "$want_log" ]; then
    echo "FAIL: $name"
    echo "  status $status, wanted $want_status"
    echo "  stderr: $err"
    echo "  wanted: $want_err"
    echo "  log: $log"
    echo "  wanted: $want_log"
    failures=$((failures + 1))
  fi
}

export INSTALLED="$all_for_test" CONFIG_ONLY="" UID_SEEN=1000 APT=ok
run "everything installed: silent" 0 "" "" -- test "$build"

# A package held at its version is installed: nothing to do, nothing said.
export INSTALLED="$most tmux" HELD="libcsv-dev"
run "a held package is installed" 0 "" "" -- test "$build"
export HELD=""

# libcsv-dev removed but for its configuration files counts as missing, and
# so does a package half installed.
export INSTALLED="$most" CONFIG_ONLY="libcsv-dev"
run "missing, not root: the one line to type" 1 \
  "korvale needs Debian packages that are not installed (libcsv-dev tmux). Install them with:
    sudo apt-get install libcsv-dev tmux" "" -- test "$build"
run "make run needs no tmux" 1 \
  "korvale needs Debian packages that are not installed (libcsv-dev). Install them with:
    sudo apt-get install libcsv-dev" "" -- run "$build"

export INSTALLED="$most tmux" CONFIG_ONLY="" HALF="libcsv-dev"
run "half installed counts as missing" 1 \
  "korvale needs Debian packages that are not installed (libcsv-dev). Install them with:
    sudo apt-get install libcsv-dev" "" -- test "$build"
export INSTALLED="$most" CONFIG_ONLY="libcsv-dev" HALF=""

export UID_SEEN=0
run "missing, root: installed without questions, the build configured again" 0 \
  "tools/deps.sh: installing libcsv-dev tmux" \
  "DEBIAN_FRONTEND=noninteractive apt-get install -y libcsv-dev tmux
cmake $build" -- test "$build"
run "no build folder yet: nothing to configure" 0 "tools/deps.sh: installing libcsv-dev tmux" \
  "DEBIAN_FRONTEND=noninteractive apt-get install -y libcsv-dev tmux" -- test "$scratch/none"
export APT=stale
run "package lists not read yet: read, then installed" 0 "tools/deps.sh: installing libcsv-dev tmux" \
  "DEBIAN_FRONTEND=noninteractive apt-get install -y libcsv-dev tmux
DEBIAN_FRONTEND=noninteractive apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y libcsv-dev tmux
cmake $build" -- test "$build"
export APT=broken
run "apt-get fails: stops" 1 "tools/deps.sh: installing libcsv-dev tmux
tools/deps.sh: apt-get could not install libcsv-dev tmux" \
  "DEBIAN_FRONTEND=noninteractive apt-get install -y libcsv-dev tmux
DEBIAN_FRONTEND=noninteractive apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y libcsv-dev tmux" -- test "$build"

export INSTALLED="cmake make libncurses-dev libeigen3-dev libboost-dev libcsv-dev" UID_SEEN=1000
run "fuzz: clang and the runtime of the clang there is" 1 \
  "korvale needs Debian packages that are not installed (clang libclang-rt-16-dev). Install them with:
    sudo apt-get install clang libclang-rt-16-dev" "" -- fuzz
export INSTALLED="$most libcsv-dev"
run "package: dpkg-dev for the dependencies, lintian for the check" 1 \
  "korvale needs Debian packages that are not installed (dpkg-dev lintian). Install them with:
    sudo apt-get install dpkg-dev lintian" "" -- package "$build"
run "an unknown command" 2 "usage: tools/deps.sh run|test|bench|fuzz|package [BUILD]" "" -- install

rm "$bin/dpkg"
run "not Debian: one line, no check" 0 \
  "tools/deps.sh: no dpkg (not a Debian system): the packages the build needs are not checked" "" -- test

if [ "$failures" -gt 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case passed"
