#!/usr/bin/env bash
# The engine tool against its manual page and --help: every command and option named, the
# examples run as they stand, the version.
# Usage: manual.sh TOOL
source "$(dirname "$0")/checks.sh"
# --help and the manual page name every command and option.
help=$("$tool" --help)
check "help's status" 0 $?
manual=$(sed 's/\\-/-/g' "$docs/kaltora-engine.6")
for word in perft play solve endgame eval bench gtp nboard match --wld --threads --hash --file --dark --light --mixed --games --seed --seeds --stats \
    --check --level --max-nodes --build --openings --jobs --timeout --dir --list --help --version \
    --strong --move-time --weights --depth; do
    for text in help manual; do
        check "$text names $word" yes \
            "$(grep -qE -- "(^|[^a-z-])$word([^a-z-]|$)" <<<"${!text}" && echo yes || echo no)"
    done
done
# The manual's examples, run as they stand, print what they show; one that shows nothing
# succeeds.
manual_ex=$(sed -n '/^\.EX$/,/^\.EE$/{/^\.E[XE]$/d;p}' "$docs/kaltora-engine.6" | sed 's/\\-/-/g; s/\\e/\\/g')
example() { # command-line expected
    local -a words
    read -r -a words <<<"$1"
    local out status
    out=$("$tool" "${words[@]:1}" 2>&1)
    status=$?
    if [ -n "$2" ]; then
        check "the manual's example ${1:0:60}" "$2" "$out"
    else
        check "the status of the manual's example ${1:0:60}" 0 "$status"
    fi
}
# Only the tool's own command lines are run; a pipe into it is not.
command_line="" shown="" examples=0
while IFS= read -r line; do
    if [[ $command_line == *\\ ]]; then
        command_line="${command_line%\\}${line#"${line%%[! ]*}"}"
    elif [[ $line == '$ '* ]]; then
        [[ $command_line != kaltora-engine\ * ]] || example "$command_line" "$shown"
        command_line=${line#'$ '} shown=""
        [[ $command_line != kaltora-engine\ * ]] || examples=$((examples + 1))
    else
        shown+="${shown:+$'\n'}$line"
    fi
done < <(sed -n '/^\$ /,$p' <<<"$manual_ex")
[[ $command_line != kaltora-engine\ * ]] || example "$command_line" "$shown"
check "the manual's examples, 4 or more" yes "$([ "$examples" -ge 4 ] && echo yes || echo no)"

check "version" yes "$("$tool" --version | grep -qx 'kaltora-engine [0-9]*\.[0-9]*\.[0-9]*' && echo yes || echo no)"

# The manual's position after Dark's d3: d3 and d4 turned Dark, and Light to reply.
check "the manual's position after d3" "$(squares 19 -)X$(squares 7 -)XX$(squares 6 -)XO$(squares 27 -) O" \
    "$(grep -x -- '[-XO]\{64\} [XO]' <<<"$manual_ex")"

finish manual
