#!/usr/bin/env bash
# What the engine tool refuses: status 2, one line on stderr that names what was typed, nothing
# on stdout; how that line shows an argument.
# Usage: refusals.sh TOOL
source "$(dirname "$0")/checks.sh"
reject perft start
reject perft start x
reject perft --------------------------------------------------------------- X 1
reject perft ----------------------------------------------------------------- X 1
reject perft ---------------------------OX------XO--------------------------- Q 1
reject perft ---------------------------OX------XO-----------------------z--- X 1
reject perft ----------------------------X------XO--------------------------- X 1
reject solve start --level 4
reject solve start --depth 3
reject eval
reject play --dark 0
reject play --seed
reject play --games -1
reject play --frobnicate 1
reject bench extra
reject nonsense
reject ""
# A number is digits only.
for depth in " 3" "+3" "3 " "-0" "0x3" "3.0" ""; do reject perft start "$depth"; done
reject play --games " 2"

# One rule for every command: an option given twice, or two that exclude each other, is
# refused, whatever the order and whatever the values.
reject_each <<'EOF'
--seed given twice|play --seed 1 --seed 2
--seed given twice|play --seed 1 --seed 1
--seeds given twice|play --seeds 3 --games 2 --seeds 4
--dark given twice|play --dark 1 --light 2 --dark 1
--light given twice|play --light 3 --light 3
--games given twice|play --games 1 --games 2
--stats given twice|play --stats --stats
--check given twice|play --check --games 1 --check
--mixed given twice|play --mixed --mixed
--level given twice|solve start --level 1 --level 2
--max-nodes given twice|solve start --max-nodes 5 --max-nodes 5
--build given twice|solve start --build generic --build generic
--build given twice|bench --build generic --build avx2
--seed and --seeds exclude each other|play --seed 5 --seeds 9
--seed and --seeds exclude each other|play --seeds 9 --seed 5
--mixed and --dark exclude each other|play --dark 2 --mixed
--mixed and --light exclude each other|play --mixed --light 1
unknown option '--bogus'|play --seed 1 --seeds 2 --bogus
EOF

# The C library plays seed 0 as seed 1, so no game is given seed 0.
reject play --seed 0
check "seed 0 refused" \
    "kaltora-engine: bad option '--seed 0': --seed takes a number from 1 to 4294967295" "$err"
reject play --seeds 0
reject play --seeds 4294967295 --games 2
check "seeds past the top refused" \
    "kaltora-engine: --seeds 4294967295 --games 2: the last game's seed, 4294967296, passes 4294967295" \
    "$err"
check "the last seeds" 2 "$("$tool" play --seeds 4294967294 --games 2 --dark 3 --light 3 | wc -l)"

# What an error line shows of an argument: whole characters, escapes, at most 40 characters.
b2_e_acute="$(squares 9 -)é$(squares 54 -) X"
reject perft "$b2_e_acute" 1
check "a non-ASCII square" "kaltora-engine: square b2 holds 'é', expected X, O or -" "$err"
reject perft "$(squares 9 -)é$(squares 54 -)" X 1
check "a non-ASCII square, side apart" "kaltora-engine: square b2 holds 'é', expected X, O or -" "$err"
reject perft "$(squares 9 -)"$'\xc3'"$(squares 54 -) X" 1
check "a lone byte" "kaltora-engine: square b2 holds '\\xC3', expected X, O or -" "$err"
reject perft "$(squares 9 -)"$'\n'"$(squares 54 -) X" 1
check "a newline" "kaltora-engine: square b2 holds '\\n', expected X, O or -" "$err"
reject perft "$(squares 27 -)XX------XX$(squares 26 -) X" 1
check "63 squares and the side" \
    "kaltora-engine: position '$(squares 27 -)XX------XX---…' must be 64 squares and the side to move, got 63 squares, a space and the side" \
    "$err"
reject perft "$(squares 65 -)ü" 1
check "length counts characters" \
    "kaltora-engine: position '$(squares 40 -)…' must be 64 squares and the side to move, got 66 characters" \
    "$err"
reject perft "$(squares 64 -)ü" 1
check "a non-ASCII side" "kaltora-engine: side to move must be X or O, got 'ü'" "$err"
reject eval start "$(squares 100000 a)"
check "a long argument is cut" "kaltora-engine: unexpected argument '$(squares 40 a)…'" "$err"
reject nonsense$'\e[31m\r'
check "controls are escaped" "kaltora-engine: unknown command 'nonsense\\x1B[31m\\r'; try --help" "$err"

# A blank other than the space is escaped: it would pass for one. Its UTF-8 bytes are written
# out, as bash's \u escape gives them only in a UTF-8 locale.
reject solve start --level$'\xc2\xa0'3
check "a no-break space" "kaltora-engine: unknown option '--level\\u00A03'" "$err"
reject solve start --level$'\xe3\x80\x80'3
check "an ideographic space" "kaltora-engine: unknown option '--level\\u30003'" "$err"

# Every refusal names what was typed.
reject_each <<'EOF'
position '--level' must be 64 squares and the side to move, got 7 characters|solve -- --level 3 start
unexpected argument '--level'|solve start -- --level 3
unexpected argument '--seed'|play -- --seed 1
unexpected argument '3'|solve --level 3 start 3
unexpected argument '3'|perft start 2 3
bad DEPTH 'x': perft takes 0 to 60|perft start x
bad DEPTH '61': perft takes 0 to 60|perft -- start 61
unexpected argument 'extra'|bench extra
unknown option '--seed'|bench --seed 1
unknown option '--level'|eval --level 1 start
--level takes a number from 1 to 3|solve start --level
bad option '--level --': --level takes a number from 1 to 3|solve --level -- start
bad option '--max-nodes 1000000000000000000': --max-nodes takes a number from 1 to 999999999999999999|solve start --max-nodes 1000000000000000000
bad option '--seed 000000000000000000000': --seed takes a number from 1 to 4294967295|play --seed 000000000000000000000
bad option '--games 100000001': --games takes a number from 1 to 100000000|play --games 100000001
bad option '--games 0': --games takes a number from 1 to 100000000|play --games 0
EOF

# An invisible character in an argument is shown escaped. Its UTF-8 bytes are written out:
# bash's \u escape gives them only in a UTF-8 locale.
reject perft "$(squares 9 -)"$'\xe2\x80\x8b'"$(squares 54 -) X" 1
check "a zero-width space" "kaltora-engine: square b2 holds '\\u200B', expected X, O or -" "$err"

finish refusals
