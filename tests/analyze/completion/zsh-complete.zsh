#!/usr/bin/env zsh
# SPDX-License-Identifier: MIT

# Prints, one a line, the matches zsh's completion offers for a command line, as an
# interactive zsh does on Tab: a zsh on a pseudo-terminal with compinit, the completion
# functions of FOLDER first in its fpath. Every match reaches the shell's own compadd,
# which also hands it on here.
# Usage: zsh-complete.zsh FOLDER WORKING_FOLDER "command line"
zmodload zsh/zpty || exit 1
folder=$1
working=$2
command_line=$3
zpty shell zsh -f -i
zpty -w shell "fpath=(${(q)folder} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w shell 'zstyle ":completion:*" insert-tab false'
# The end of one completion.
zpty -w shell 'comppostfuncs=(ended); ended() { zle -I; print -r -- "<<ended>>"; }'
# Only what is added as a match is printed, not the calls that fill arrays (-A, -O, -D).
zpty -w shell 'compadd() {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return; fi
  local -a matches; builtin compadd -A matches "$@"
  (( $#matches )) && print -rl -- "<<match>>"${^matches}
  builtin compadd "$@"
}'
# The line is typed once the shell has done all this and shows its prompt: the marks
# are split in the commands, which the terminal echoes, and whole only in their output.
zpty -w shell "bindkey '^I' complete-word; cd ${(q)working}; PS1='<''<prompt>>'; print re''ady"
zpty -r shell line '*ready*' || exit 1
zpty -r shell line '*<<prompt>>*' || exit 1
zpty -n -w shell "$command_line"$'\t'
while zpty -r shell line; do
  [[ $line == *'<<ended>>'* ]] && break
  for part in ${(f)line}; do
    [[ $part == *'<<match>>'* ]] && print -r -- ${${part#*<<match>>}%$'\r'}
  done
done | LC_ALL=C sort -u
zpty -d shell
