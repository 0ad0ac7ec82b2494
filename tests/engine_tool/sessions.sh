#!/usr/bin/env bash
# The GTP and NBoard sessions as the engine tool runs them, and their options.
# Usage: sessions.sh TOOL
source "$(dirname "$0")/checks.sh"
# The protocol sessions through the real program: every answer flushed as it is given (the
# next command is sent only once the answer has been read), the end of input and quit end the
# session with status 0, and nothing is said before the first command.
coproc session { "$tool" gtp --level 3 --seed 4 2>&1; }
# Bash unsets session_PID once the session has ended, which may be before the wait below.
session_pid=$session_PID
printf 'name\n' >&"${session[1]}"
IFS= read -r -t 10 answer <&"${session[0]}"
check "a gtp answer before the next command" "= Kaltora" "$answer"
IFS= read -r -t 10 answer <&"${session[0]}"
check "the empty line after it" "" "$answer"
printf 'genmove b\n' >&"${session[1]}"
IFS= read -r -t 30 answer <&"${session[0]}"
check "gtp genmove" yes "$([[ $answer =~ ^=\ [C-F][3-6]$ ]] && echo yes || echo no)"
exec {session[1]}>&-
wait "$session_pid"
check "gtp ends at the end of input" 0 $?
check "gtp quit" "=7" "$(printf '7 quit\nname\n' | "$tool" gtp | head -1)"
check "gtp says nothing unasked" "" "$("$tool" gtp </dev/null 2>&1)"
check "nboard ping" "pong 3" "$(printf 'nboard 2\nping 3\n' | "$tool" nboard | tail -1)"
check "nboard says nothing unasked" "" "$("$tool" nboard </dev/null 2>&1)"
reject gtp --level 4
reject nboard --depth 3
# The sessions take their options by the rules of every command.
check "gtp's options before --" "= Kaltora" "$(printf 'name\n' | "$tool" gtp --level 3 -- | head -1)"
reject gtp -- --level 3
check "gtp's refusal after --" "kaltora-engine: unexpected argument '--level'" "$err"
reject nboard --seed 007 --level$'\xc2\xa0'2
check "nboard's refusal of a blank" "kaltora-engine: unknown option '--level\\u00A02'" "$err"

finish sessions
