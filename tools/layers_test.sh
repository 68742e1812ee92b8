#!/usr/bin/env bash
# The layers of src/: what the product code of each folder may include from
# the others. Arrows point inwards only (the front ends at the edge, the
# screen model and conventions in shell/ at the centre), and no product file
# includes the test support in src/testing/. Tests (x_test.cc) and the test
# support itself may include what they test.
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"

declare -A allowed=(
  [shell]="shell"
  [samples]="shell samples"
  [procedures]="shell samples procedures"
  [questionnaire]="shell questionnaire"
  [platform]="shell platform"
)

status=0
for layer in "${!allowed[@]}"; do
  for file in "$src/$layer"/*.cc "$src/$layer"/*.h; do
    [[ -e "$file" && "$file" != *_test.cc ]] || continue
    while IFS= read -r folder; do
      if [[ " ${allowed[$layer]} " != *" $folder "* ]]; then
        echo "FAIL: ${file#"$src"/} includes $folder/ (the $layer layer may use: ${allowed[$layer]})"
        status=1
      fi
    done < <(sed -n 's|^#include "\([a-z_]*\)/.*|\1|p' "$file")
  done
done
exit "$status"
