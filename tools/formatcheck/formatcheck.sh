#!/usr/bin/env bash
# The layout check: every C++ file of the engine, the game, the SDK facades, the tests and the tools
# matches the repository's .clang-format. Fails naming each file that does not, with the command that fixes it.
#   tools/formatcheck/formatcheck.sh [ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
cd "$root"
if ! command -v clang-format >/dev/null; then
    echo "formatcheck: clang-format is not installed (the package clang-format; ./test installs it)" >&2
    exit 1
fi
mapfile -t files < <(find engine game sdk tests tools \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -type f | sort)
# clang-format names every line it would change as FILE:LINE:COL: error: ...; keep one line a file.
mapfile -t bad < <(clang-format --dry-run --Werror "${files[@]}" 2>&1 | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | uniq)
if [ ${#bad[@]} -gt 0 ]; then
    echo "formatcheck: ${#bad[@]} of ${#files[@]} files do not match .clang-format:" >&2
    printf '  %s\n' "${bad[@]}" >&2
    echo "fix them with: clang-format -i ${bad[*]}" >&2
    exit 1
fi
echo "formatcheck: all ${#files[@]} files match .clang-format"
