# shellcheck shell=bash
# The environment every program of the sanitized test build (build/test) runs in: leaks and
# sanitizer findings end the run, and Qt draws offscreen. Sourced by test.sh and bench-smoke.sh;
# settings already in the environment are kept, except the display.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
