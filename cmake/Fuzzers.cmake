# libFuzzer harnesses for the saved state and the value texts.
if(NOT QUILLBEAM_BUILD_FUZZERS)
    return()
endif()
