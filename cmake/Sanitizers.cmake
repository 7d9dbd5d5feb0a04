# QUILLBEAM_SANITIZE instruments every target below with the named
# sanitizers ("address,undefined" or "thread"). juceaide, built in a nested
# configure, stays uninstrumented.
set(QUILLBEAM_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined or thread")

if(QUILLBEAM_SANITIZE)
    add_compile_options(-fsanitize=${QUILLBEAM_SANITIZE} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${QUILLBEAM_SANITIZE})
    if(QUILLBEAM_SANITIZE MATCHES "undefined")
        add_compile_options(-fno-sanitize-recover=undefined)
    endif()
endif()

if(QUILLBEAM_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "The fuzz harnesses need clang (libFuzzer)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=address,undefined)
endif()
