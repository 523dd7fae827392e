#!/usr/bin/env bash
# SPDX-License-Identifier: MIT

# Puts the line "SPDX-License-Identifier: MIT" at the head of each of the project's own
# source, CMake, shell and Python files that lacks it, as a comment of the file's
# language (after a first #! or #compdef line, which has to stay first). With --check it
# changes nothing, lists the files that lack it and fails when there are any.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
tag="SPDX-License-Identifier: MIT"
check=0
if [ "${1:-}" = --check ]; then
    check=1
fi

missing=()
while IFS= read -r file; do
    if head -n 3 "$file" | grep -qF "SPDX-License-Identifier:"; then
        continue
    fi
    missing+=("$file")
    if ((check)); then
        continue
    fi
    case "$file" in
        *.cpp | *.h) line="// $tag" ;;
        *) line="# $tag" ;;
    esac
    first="$(head -n 1 "$file")"
    if [[ "$first" == '#!'* || "$first" == '#compdef'* ]]; then
        { printf '%s\n%s\n\n' "$first" "$line" && tail -n +2 "$file"; } >"$file.spdx"
    else
        { printf '%s\n\n' "$line" && cat "$file"; } >"$file.spdx"
    fi
    chmod --reference="$file" "$file.spdx"
    mv "$file.spdx" "$file"
done < <(git ls-files -- '*.cpp' '*.h' '*.cmake' '*CMakeLists.txt' '*.sh' '*.py' '*.zsh' \
    '*.bash' '*.fish' '.ci/run' 'packaging/completions/_*')

if ((check && ${#missing[@]} > 0)); then
    echo "These files lack the line \"$tag\" (bash scripts/spdx.sh adds it):" >&2
    printf '    %s\n' "${missing[@]}" >&2
    exit 1
fi
if ((!check)); then
    echo "${#missing[@]} files given the line \"$tag\""
fi
