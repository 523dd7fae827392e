# SPDX-License-Identifier: MIT

# fish completion for quorvane-analyze: its commands, their options and the values these
# take, and file names for the logs. A new command is one more word in `commands`, one
# more line for its description, and its options' lines.

set -l commands summary blame compare export plot logs

# Before the command: the command, or the program's own options; no files.
complete -c quorvane-analyze -n "not __fish_seen_subcommand_from $commands" -f
complete -c quorvane-analyze -n "not __fish_seen_subcommand_from $commands" -s h -l help -d 'Show the help and exit'
complete -c quorvane-analyze -n "not __fish_seen_subcommand_from $commands" -l version -d 'Show the version and exit'
complete -c quorvane-analyze -n "not __fish_seen_subcommand_from $commands" -a summary -d "The log's counts, span, slow steps and failures"
complete -c quorvane-analyze -n "not __fish_seen_subcommand_from $commands" -a blame -d 'List the slowest steps, longest first'
complete -c quorvane-analyze -n "not __fish_seen_subcommand_from $commands" -a compare -d 'Compare two boots'
complete -c quorvane-analyze -n "not __fish_seen_subcommand_from $commands" -a export -d "Write the log as the viewer's Save As writes it"
complete -c quorvane-analyze -n "not __fish_seen_subcommand_from $commands" -a plot -d 'Draw a boot chart as one SVG file'
complete -c quorvane-analyze -n "not __fish_seen_subcommand_from $commands" -a logs -d "List the boot logs on a disk image's drives"

# After it: its options, and file names for the logs.
complete -c quorvane-analyze -n "__fish_seen_subcommand_from $commands" -s h -l help -d 'Show the help of the command and exit'
complete -c quorvane-analyze -n "__fish_seen_subcommand_from summary blame compare logs" -l json -d 'Write JSON for scripts'
complete -c quorvane-analyze -n "__fish_seen_subcommand_from blame compare" -s n -l count -x -d 'How many to list'
complete -c quorvane-analyze -n "__fish_seen_subcommand_from export" -l delays -d 'Keep the steps of 0.25 s or more'
complete -c quorvane-analyze -n "__fish_seen_subcommand_from export" -l failures -d 'Keep the failure lines'
complete -c quorvane-analyze -n "__fish_seen_subcommand_from export" -l sort -x -a 'time duration event' -d 'Press the heading of a column'
complete -c quorvane-analyze -n "__fish_seen_subcommand_from plot" -l max-bars -x -d 'Draw at most N bars, the slowest steps'
complete -c quorvane-analyze -n "__fish_seen_subcommand_from export plot" -s o -l output -r -F -d 'Write to FILE (- for standard output)'
