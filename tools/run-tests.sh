#!/usr/bin/env bash
# Builds and runs every test suite, in four sections, each timed:
#   1. Release build, all test executables (under Xvfb)
#   2. AddressSanitizer + UndefinedBehaviorSanitizer build (LeakSanitizer
#      included), all test executables, the plug-in bundle instrumented too
#   3. ThreadSanitizer build, the processor tests (the thread storm among them)
#   4. libFuzzer build (clang), each harness for about a minute
# A section whose build fails skips its runs. The last line counts the steps
# that passed and failed; any failure makes the exit status non-zero.
#
# --quick runs section 1 alone, for day-to-day work.
# QUILLBEAM_FUZZ_SECONDS sets the time per fuzz harness (default 60);
# QUILLBEAM_BUILD_ROOT the folder that holds the four builds (default build).
set -uo pipefail
cd "$(dirname "$0")/.."

quick=false
case "${1:-}" in
    "") ;;
    --quick) quick=true ;;
    *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

bash tools/install-deps.sh --tests || { echo "0 passed, 1 failed"; exit 1; }

jobs=$(nproc)
fuzz_seconds=${QUILLBEAM_FUZZ_SECONDS:-60}
root=${QUILLBEAM_BUILD_ROOT:-build}
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
passed=0
failed=0
started=$SECONDS

section() { echo; echo "=== $* ($(date +%T))"; section_start=$SECONDS; }
section_end() { echo "=== $1 took $((SECONDS - section_start)) s"; }

# step NAME COMMAND...: runs and counts one step.
step()
{
    local name=$1 t0=$SECONDS
    shift
    echo "--- $name ($(date +%T))"

    if "$@"; then
        passed=$((passed + 1))
        echo "--- $name: passed in $((SECONDS - t0)) s"
        return 0
    fi

    failed=$((failed + 1))
    echo "--- $name: FAILED after $((SECONDS - t0)) s"
    return 1
}

configure_and_build()
{
    local dir=$1 target=$2
    shift 2
    cmake -S . -B "$dir" -G Ninja "$@" && cmake --build "$dir" -j "$jobs" --target "$target"
}

#------------------------------------------------------------------------------
section "1. Release build and tests"
if step "release build" configure_and_build "$root/tests" all -DCMAKE_BUILD_TYPE=Release \
        -DQUILLBEAM_BUILD_BENCHMARKS=ON; then
    step "release tests" "${xvfb[@]}" ctest --test-dir "$root/tests" --output-on-failure -j 4
fi
section_end "1. Release"

finish()
{
    echo
    echo "Total $((SECONDS - started)) s"
    echo "$passed passed, $failed failed"
    [[ $failed -eq 0 ]]
}

if $quick; then
    finish
    exit
fi

#------------------------------------------------------------------------------
section "2. AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
if step "asan/ubsan build" configure_and_build "$root/asan" all \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBEAM_SANITIZE=address,undefined; then
    step "asan/ubsan tests" env \
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ASAN_SYMBOLIZER_PATH="$symbolizer" \
        "${xvfb[@]}" ctest --test-dir "$root/asan" --output-on-failure -j 4
fi
section_end "2. ASan/UBSan"

#------------------------------------------------------------------------------
section "3. ThreadSanitizer build and processor tests"
if step "tsan build" configure_and_build "$root/tsan" QuillbeamTests \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBEAM_SANITIZE=thread; then
    step "tsan processor tests (thread storm included)" env \
        TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        "${xvfb[@]}" "$root/tsan/QuillbeamTests"
fi
section_end "3. TSan"

#------------------------------------------------------------------------------
section "4. Fuzz build and ${fuzz_seconds} s per harness"

run_fuzzer()
{
    local name=$1 corpus=$2 dict=$3
    local work=$root/fuzz/run/$name
    mkdir -p "$work/corpus" "$work/artifacts"
    # New inputs go to the build folder; the committed seeds are read only.
    "$root/fuzz/Quillbeam${name}Fuzzer" "$work/corpus" "tests/fuzz/corpus/$corpus" \
        -dict="tests/fuzz/$dict" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$work/artifacts/" -print_final_stats=1 > "$work/log" 2>&1
    local status=$?
    grep -E "^(stat::number_of_executed_units|Done|==[0-9]+==ERROR|FUZZ_CHECK|SUMMARY)" "$work/log" | sed "s/^/  $name: /"
    [[ $status -eq 0 ]] || tail -n 40 "$work/log"
    return $status
}

if step "fuzz build" env CC=clang CXX=clang++ bash -c 'cmake -S . -B "$0" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBEAM_BUILD_FUZZERS=ON -DQUILLBEAM_BUILD_TESTS=OFF \
        && cmake --build "$0" -j "$1" --target QuillbeamFuzzers' "$root/fuzz" "$jobs"; then
    export ASAN_OPTIONS=abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tests/fuzz/ubsan.supp
    export ASAN_SYMBOLIZER_PATH="$symbolizer"
    # The three harnesses run side by side, one core each.
    run_fuzzer State state state.dict > "$root/fuzz/state.out" 2>&1 &
    state_pid=$!
    run_fuzzer Text text text.dict > "$root/fuzz/text.out" 2>&1 &
    text_pid=$!
    run_fuzzer LevelBox levelbox text.dict > "$root/fuzz/levelbox.out" 2>&1 &
    levelbox_pid=$!

    wait_fuzzer() { wait "$1"; local status=$?; cat "$2"; return $status; }
    step "state fuzzer" wait_fuzzer "$state_pid" "$root/fuzz/state.out"
    step "text fuzzer" wait_fuzzer "$text_pid" "$root/fuzz/text.out"
    step "level-box fuzzer" wait_fuzzer "$levelbox_pid" "$root/fuzz/levelbox.out"
fi
section_end "4. Fuzz"

finish
