# Speed and block-time measurements (Google Benchmark); not tests.
#   QuillbeamBench                    bit-identity check, timings, block times
#   QuillbeamBench --identity-only    the bit-identity check alone (under a second)
if(NOT QUILLBEAM_BUILD_BENCHMARKS)
    return()
endif()

find_package(benchmark REQUIRED)

file(GLOB quillbeam_bench_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp")
add_executable(QuillbeamBench ${quillbeam_bench_sources})
target_include_directories(QuillbeamBench PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
target_link_libraries(QuillbeamBench PRIVATE quillbeam_shared_for_tests benchmark::benchmark)

# With the tests, ctest also runs the bit-identity check (well under a second).
if(QUILLBEAM_BUILD_TESTS)
    add_test(NAME bench-identity COMMAND QuillbeamBench --identity-only)
endif()
