#!/usr/bin/env bash
# valgrind_run.sh EXPECTED_STATUS PROGRAM ARGS...: runs under memcheck; passes when the program
# exits with EXPECTED_STATUS and valgrind found no error and no leak.
expected=$1
shift
valgrind --quiet --leak-check=full --show-leak-kinds=all --errors-for-leak-kinds=all \
    --error-exitcode=99 "$@" > /dev/null
status=$?
if [ "$status" -ne "$expected" ]; then
    echo "exit status $status, expected $expected (99: valgrind found errors or leaks)"
    exit 1
fi
echo "no errors, no leaks: $*"
