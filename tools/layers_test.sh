#!/usr/bin/env bash
# The layers of src/: what each file may include from the others, read from
# every quoted include. Arrows point inwards only (the front ends at the
# edge, the screen model and conventions in shell/ at the centre); the
# registry (registry.*) sees the programs and no front end; main.cc sees
# everything but the test support in src/testing/, which no product file
# includes. A test (x_test.cc) may include what its folder may and what it
# drives: the test support, the registry and the programs (a test of an
# option runs every program that has it); the test support may include
# everything but main.cc. An include of anything else (a folder or a top
# file that is no layer) fails too.
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"

declare -A allowed=(
  [shell]="shell"
  [samples]="shell samples"
  [procedures]="shell samples procedures"
  [questionnaire]="shell questionnaire"
  [platform]="shell platform"
  [registry]="shell samples procedures questionnaire registry"
  [main]="shell samples procedures questionnaire platform registry"
  [testing]="shell samples procedures questionnaire platform registry testing"
)

# What an include names: its folder, or a file at the top of src/ by its
# name ("registry.h" is the registry).
included() {
  sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*|\1|p' "$1" |
    sed 's|/.*||; s|\.h$||'
}

check() {  # FILE LAYER MAY-USE
  local file=$1 layer=$2 may=$3 name
  while IFS= read -r name; do
    if [[ " $may " != *" $name "* ]]; then
      echo "FAIL: ${file#"$src"/} includes $name (the $layer layer may use: $may)"
      status=1
    fi
  done < <(included "$file")
}

status=0
for layer in shell samples procedures questionnaire platform testing; do
  for file in "$src/$layer"/*.cc "$src/$layer"/*.h; do
    [[ -e "$file" ]] || continue
    if [[ "$file" == *_test.cc && "$layer" != testing ]]; then
      check "$file" "$layer test" "${allowed[$layer]} ${allowed[registry]} testing"
    else
      check "$file" "$layer" "${allowed[$layer]}"
    fi
  done
done
for file in "$src"/registry.h "$src"/registry.cc; do check "$file" registry "${allowed[registry]}"; done
check "$src/main.cc" main "${allowed[main]}"
for file in "$src"/*_test.cc; do
  [[ -e "$file" ]] && check "$file" "registry test" "${allowed[registry]} testing"
done
exit "$status"
