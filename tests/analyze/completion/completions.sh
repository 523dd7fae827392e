#!/usr/bin/env bash
# SPDX-License-Identifier: MIT

# The shell completions of quorvane-analyze as `cmake --install` puts them in place:
# bash's run as bash runs it, bash-completion loading it from its folder the first time
# the command is completed, its function called on sample command lines; the commands
# and options it offers are those the program's own --help lists. zsh's and fish's are
# read by those shells, which then answer a few command lines (zsh on a terminal of its
# own, zsh-complete.zsh).
# Usage: completions.sh BUILD_FOLDER PROGRAM
set -uo pipefail
build=$1
program=$2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bash_completion=/usr/share/bash-completion/bash_completion
[ -r "$bash_completion" ] || { echo "bash-completion is not installed" >&2; exit 1; }

failures=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || exit 1
share="$prefix/share"
for file in bash-completion/completions/quorvane-analyze zsh/vendor-completions/_quorvane-analyze \
    fish/vendor_completions.d/quorvane-analyze.fish; do
    [ -f "$share/$file" ] || { echo "FAIL: cmake --install puts no share/$file" >&2; exit 1; }
done

# shellcheck disable=SC1090
source "$bash_completion"
# Found as bash-completion finds any command's: through the data folders.
XDG_DATA_DIRS="$share" BASH_COMPLETION_USER_DIR="$work/none" __load_completion quorvane-analyze ||
    { echo "FAIL: bash-completion does not load the completion from $share" >&2; exit 1; }
[[ "$(complete -p quorvane-analyze)" == "complete -F _quorvane_analyze quorvane-analyze" ]] ||
    { echo "FAIL: loaded, but: $(complete -p quorvane-analyze)" >&2; exit 1; }

mkdir "$work/logs-folder"
cd "$work/logs-folder" || exit 1
touch bootlog.txt BOOTLOG.PRV other.log
mkdir logs

# The completions of LINE, the cursor at its end, sorted, on one line. The words are
# split as bash splits them: at spaces, and around "=".
complete_line() {
    local line=$1
    COMP_LINE=$line
    COMP_POINT=${#line}
    local split=${line//=/ = }
    read -ra COMP_WORDS <<<"$split"
    [[ $split == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    _quorvane_analyze quorvane-analyze "$cur" "$prev"
    if ((${#COMPREPLY[@]})); then
        printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd' ' -
    else
        echo ""
    fi
}

# Counts a failure when GOT, the completions of WHAT, is not EXPECTED.
check() {
    local what=$1 expected=$2 got=$3
    if [ "$got" != "$expected" ]; then
        echo "FAIL: $what: expected '$expected', got '$got'" >&2
        failures=$((failures + 1))
    else
        echo "ok: $what -> '$got'"
    fi
}
expect() {
    check "'$1'" "$2" "$(complete_line "$1")"
}

# What the program itself lists: its commands, and each command's options.
help_commands() {
    "$program" --help | awk '/^Subcommands:/ { on = 1; next } on && NF == 0 { on = 0 } on { print $1 }' |
        LC_ALL=C sort | paste -sd' ' -
}
help_options() {
    "$program" "$@" --help |
        awk '/^Options:/ { on = 1; next } on && /^  -/ { n = split($1, names, ","); for (i = 1; i <= n; i++) print names[i] }' |
        LC_ALL=C sort | paste -sd' ' -
}

commands="$(help_commands)"
[ -n "$commands" ] || { echo "FAIL: no commands in $program --help" >&2; exit 1; }
expect "quorvane-analyze " "$commands"
expect "quorvane-analyze --" "$(help_options | tr ' ' '\n' | grep -- '^--' | paste -sd' ' -)"
expect "quorvane-analyze -" "$(help_options)"
for command in $commands; do
    expect "quorvane-analyze $command -" "$(help_options "$command")"
done
expect "quorvane-analyze ex" "export"
expect "quorvane-analyze c" "compare"

# The values of options.
expect "quorvane-analyze export --sort " "duration event time"
expect "quorvane-analyze export --sort d" "duration"
expect "quorvane-analyze export --delays --sort time --sort e" "event"
expect "quorvane-analyze export --sort=t" "time"
expect "quorvane-analyze blame -n " ""
expect "quorvane-analyze compare --count " ""
expect "quorvane-analyze plot --max-bars " ""
expect "quorvane-analyze export -o " "BOOTLOG.PRV bootlog.txt logs other.log"
expect "quorvane-analyze plot --output b" "bootlog.txt"

# File names for the logs, after the command and its options.
expect "quorvane-analyze summary " "BOOTLOG.PRV bootlog.txt logs other.log"
expect "quorvane-analyze summary --json b" "bootlog.txt"
expect "quorvane-analyze blame -n 5 " "BOOTLOG.PRV bootlog.txt logs other.log"
expect "quorvane-analyze compare BOOTLOG.PRV " "BOOTLOG.PRV bootlog.txt logs other.log"
expect "quorvane-analyze export --sort time o" "other.log"
expect "quorvane-analyze summary l" "logs"

# zsh and fish read theirs without a fault; fish also answers.
for shell in zsh fish; do
    command -v "$shell" >/dev/null || { echo "FAIL: $shell is not installed" >&2; exit 1; }
done
zsh -n "$share/zsh/vendor-completions/_quorvane-analyze" || { echo "FAIL: zsh -n" >&2; failures=$((failures + 1)); }
fish --no-execute "$share/fish/vendor_completions.d/quorvane-analyze.fish" ||
    { echo "FAIL: fish --no-execute" >&2; failures=$((failures + 1)); }
zsh_expect() {
    check "zsh '$1'" "$2" "$(timeout 30 zsh -f "$here/zsh-complete.zsh" \
        "$share/zsh/vendor-completions" "$PWD" "$1" | paste -sd' ' -)"
}
zsh_expect "quorvane-analyze " "$commands"
zsh_expect "quorvane-analyze export --" "--delays --failures --help --output --sort"
zsh_expect "quorvane-analyze export --sort " "duration event time"
zsh_expect "quorvane-analyze blame -" "$(help_options blame)"
zsh_expect "quorvane-analyze plot --" "--help --max-bars --output"
zsh_expect "quorvane-analyze compare BOOTLOG.PRV o" "other.log"

fish_expect() {
    check "fish '$1'" "$2" "$(HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
        fish --no-config -c "source '$share/fish/vendor_completions.d/quorvane-analyze.fish'; complete -C '$1'" |
        cut -f1 | LC_ALL=C sort | paste -sd' ' -)"
}
fish_expect "quorvane-analyze " "$commands"
fish_expect "quorvane-analyze export --sort " "duration event time"
fish_expect "quorvane-analyze plot --m" "--max-bars"
fish_expect "quorvane-analyze export --" "--delays --failures --help --output --sort"
fish_expect "quorvane-analyze summary o" "other.log"

if ((failures)); then
    echo "$failures completion(s) wrong" >&2
    exit 1
fi
