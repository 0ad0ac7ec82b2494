#!/usr/bin/env bash
# The search's wider builds stay apart from the code that runs on every x86-64.
#   wide_code_test.sh symbols WIDE_OBJECT... -- OBJECT...
#     no symbol that a wide object defines for the linker is defined by another object: the
#     linker would keep one copy for both, perhaps the wide one;
#   wide_code_test.sh programs BUILD... -- PROGRAM...
#     no function of a program holds a VEX or EVEX encoded instruction or popcnt unless it
#     carries the name of a wide build (its namespace, or an entry point NAME_BUILD, as
#     SEARCH_BUILD_NAME in bitboard/search_build.h names them).
# CMake passes lists as single arguments separated by ';'.
set -euo pipefail

mode=${1:-}
shift || true
wide=() others=()
seen_separator=0
for arg in "$@"; do
    if [ "$arg" = -- ]; then
        seen_separator=1
        continue
    fi
    IFS=';' read -r -a parts <<<"$arg"
    for part in "${parts[@]}"; do
        [ -n "$part" ] || continue  # a target without objects of its own
        if [ "$seen_separator" = 0 ]; then wide+=("$part"); else others+=("$part"); fi
    done
done
if [ ${#wide[@]} -eq 0 ] || [ ${#others[@]} -eq 0 ]; then
    echo "usage: $0 symbols WIDE_OBJECT... -- OBJECT... | programs BUILD... -- PROGRAM..." >&2
    exit 2
fi

for f in "${others[@]}" $([ "$mode" = symbols ] && printf '%s\n' "${wide[@]}"); do
    [ -f "$f" ] || { echo "no such file: $f" >&2; exit 2; }
done

# The names a file defines for the linker: global, weak and unique symbols. Type information
# (_ZTI, _ZTS, which the sanitizer's checks ask for) and the pointer to the exception
# personality routine (DW.ref., which the sanitizer's cleanups ask for) are data whose bytes
# the ABI fixes, the same in every build.
exported() {
    nm -P --defined-only "$1" |
        awk '$2 ~ /^[A-TV-Zu]$/ && $1 !~ /^(_ZT[IS]|DW\.ref\.)/ { print $1 }' | sort -u
}

case "$mode" in
symbols)
    wide_names=$(for o in "${wide[@]}"; do exported "$o"; done | sort -u)
    # The entry point at least: a check of nothing would pass.
    if ! grep -q '^_Z[0-9]*search_root_' <<<"$wide_names"; then
        echo "no search entry point among the symbols of: ${wide[*]}" >&2
        exit 1
    fi
    status=0
    for o in "${others[@]}"; do
        shared=$(comm -12 <(echo "$wide_names") <(exported "$o"))
        if [ -n "$shared" ]; then
            echo "defined by a wide search object and by $o:"
            c++filt <<<"$shared" | sed 's/^/  /'
            status=1
        fi
    done
    [ "$status" = 0 ] &&
        echo "$(wc -l <<<"$wide_names") symbols of the wide objects, none in ${#others[@]} other objects"
    exit "$status"
    ;;
programs)
    # A wide build's function: its namespace or an entry point's suffix in the name.
    pattern=$(for b in "${wide[@]}"; do printf '|%s::|[A-Za-z0-9_]+_%s[(]' "$b" "$b"; done)
    pattern="(^|[^A-Za-z0-9_])(${pattern#|})"
    status=0 wide_functions=0
    for program in "${others[@]}"; do
        # Each function holding wide instructions, with how many and the first of them. In
        # 64-bit code the bytes c4 and c5 always begin a VEX prefix and 62 an EVEX one; only
        # segment and address-size prefixes may stand before them.
        report=$(objdump -d -w -C --no-addresses "$program" | awk -F'\t' '
            /^<.*>:$/ { name = substr($0, 2, length($0) - 3); next }
            NF >= 3 {
                n = split($2, bytes, " ")
                k = 1
                while (k < n && bytes[k] ~ /^(26|2e|36|3e|64|65|67)$/) k++
                if (bytes[k] ~ /^(c4|c5|62)$/ || $3 ~ /^popcnt/) {
                    if (!(name in count)) first[name] = $3
                    count[name]++
                }
            }
            END { for (f in count) printf "%d\t%s\t%s\n", count[f], first[f], f }')
        [ -n "$report" ] || continue
        wide_here=$(awk -F'\t' -v re="$pattern" '$3 ~ re' <<<"$report" | wc -l)
        wide_functions=$((wide_functions + wide_here))
        plain=$(awk -F'\t' -v re="$pattern" '$3 !~ re' <<<"$report")
        if [ -n "$plain" ]; then
            echo "$program: plain functions holding wide instructions (count, first, function):"
            sed 's/^/  /' <<<"$plain"
            status=1
        fi
    done
    # The wide builds themselves must show up, or the disassembly was not read.
    if [ "$wide_functions" = 0 ]; then
        echo "no function of a wide build (${wide[*]}) holds wide instructions in: ${others[*]}" >&2
        exit 1
    fi
    [ "$status" = 0 ] &&
        echo "${#others[@]} programs: wide instructions in $wide_functions functions of the wide builds only"
    exit "$status"
    ;;
*)
    echo "unknown check: $mode" >&2
    exit 2
    ;;
esac
