# SPDX-License-Identifier: MIT

# bash completion for quorvane-analyze: its commands, their options and the values
# these take, and file names for the logs. Installed in bash-completion's folder, where
# it is loaded the first time the command is completed.

# The commands and the options of each. A new command is one more word in the list and
# one more entry in the table; an option that takes a value is also named in the
# `case` of _quorvane_analyze.
_quorvane_analyze_commands="summary blame compare export plot logs"
declare -gA _quorvane_analyze_options=(
    [summary]="--json"
    [blame]="-n --count --json"
    [compare]="-n --count --json"
    [export]="--delays --failures --sort -o --output"
    [plot]="--max-bars -o --output"
    [logs]="--json"
)

_quorvane_analyze() {
    local cur prev words cword split
    _init_completion -s || return

    # The value of an option.
    case $prev in
        --sort)
            mapfile -t COMPREPLY < <(compgen -W "time duration event" -- "$cur")
            return
            ;;
        -n | --count | --max-bars)
            return # a number
            ;;
        -o | --output)
            _filedir # the file to write; "-" is standard output
            return
            ;;
    esac
    $split && return

    # The command: the first word after the program's name that is not an option.
    local command="" i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} != -* ]]; then
            command=${words[i]}
            break
        fi
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "-h --help --version" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$_quorvane_analyze_commands" -- "$cur")
        fi
        return
    fi
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "-h --help ${_quorvane_analyze_options[$command]}" -- "$cur")
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    # The logs.
    _filedir
}
complete -F _quorvane_analyze quorvane-analyze
