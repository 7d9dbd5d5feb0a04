# Speed and block-time measurements (Google Benchmark); not tests.
if(NOT QUILLBEAM_BUILD_BENCHMARKS)
    return()
endif()
