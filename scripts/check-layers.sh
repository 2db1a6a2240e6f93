#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer or of a library it
# does not build on. The layers, lowest first, are listed in docs/ARCHITECTURE.md.
set -euo pipefail
cd "$(dirname "$0")/../src"

layers=(core/os core/net core/settings core/protocol widgets/platform widgets/res widgets/controls
    widgets/builder widgets/dialogs pages gui/runner gui/mainwnd gui/fleet gui/app)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
rank[ctl]=${rank[core/protocol]} # the command line builds on the core alone

folder_of() { # the layer folder of a path below src/
    local path=$1
    case $path in
        ctl/*) echo ctl ;;
        pages/*) echo pages ;;
        */*/*) echo "${path%/*}" ;;
        *) echo "${path%/*}" ;;
    esac
}

status=0
while IFS= read -r file; do
    from=$(folder_of "$file")
    [[ -n ${rank[$from]:-} ]] || { echo "$file: folder $from is not a layer"; status=1; continue; }
    while IFS= read -r target; do
        [[ $target == */* ]] || continue # same folder
        to=$(folder_of "$target")
        [[ -n ${rank[$to]:-} ]] || continue # not one of ours
        if [[ $to == ctl && $from != ctl ]] || (( ${rank[$to]} > ${rank[$from]} )); then
            echo "$file includes $target: $from may not use $to"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)
exit $status
