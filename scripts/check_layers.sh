#!/usr/bin/env bash
# The include arrows run downward only. Fails, naming each offending line, when
#  - a file of src/core includes Qt, src/app, src/qtrender, src/cli or src/modules;
#  - src/modules includes anything of ours but core;
#  - src/qtrender includes src/app or src/cli;
#  - a feature folder of src/app includes the shell or another feature folder (only
#    common/ and widgets/ lie below the features);
#  - common/ or widgets/ include a feature folder or the shell (widgets/ may use common/).
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
offend() {
  echo "layers: $1: $2" >&2
  status=1
}

includes() {  # FILE → the quoted and angled includes, one per line
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]\([^>"]*\)[>"].*/\1/p' "$1"
}

# The core and the modules (which link the core) include nothing of ours above the core.
while IFS= read -r -d '' file; do
  while IFS= read -r inc; do
    case "$inc" in
      Q*|qt*/*|app/*|qtrender/*|cli/*|modules/*) offend "$file" "includes $inc" ;;
    esac
  done < <(includes "$file")
done < <(find src/core src/modules \( -name "*.cpp" -o -name "*.h" \) -print0)

while IFS= read -r -d '' file; do
  while IFS= read -r inc; do
    case "$inc" in app/*|cli/*) offend "$file" "includes $inc" ;; esac
  done < <(includes "$file")
done < <(find src/qtrender \( -name '*.cpp' -o -name '*.h' \) -print0)

below=" common widgets "
while IFS= read -r -d '' file; do
  folder=${file#src/app/}
  folder=${folder%%/*}
  [ "$folder" = shell ] && continue
  [ "$folder" = "${file#src/app/}" ] && continue  # main.cpp and other files at the top
  while IFS= read -r inc; do
    case "$inc" in app/*/*) ;; *) continue ;; esac
    target=${inc#app/}
    target=${target%%/*}
    [ "$target" = "$folder" ] && continue
    if [ "$folder" = common ]; then
      offend "$file" "common/ includes $inc"
    elif [ "$folder" = widgets ]; then
      [ "$target" = common ] || offend "$file" "widgets/ includes $inc"
    elif [[ "$below" != *" $target "* ]]; then
      offend "$file" "the feature $folder/ includes $inc"
    fi
  done < <(includes "$file")
done < <(find src/app \( -name '*.cpp' -o -name '*.h' \) -print0)

[ "$status" -eq 0 ] && echo "layers: the includes run downward"
exit "$status"
