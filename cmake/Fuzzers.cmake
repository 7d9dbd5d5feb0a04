# libFuzzer harnesses for the saved state, the value texts and the level-box
# text. Needs clang; QUILLBEAM_BUILD_FUZZERS (cmake/Sanitizers.cmake) already
# compiles everything with fuzzer-no-link, address and undefined, so only the
# harness executables link libFuzzer's main.
#
#   QuillbeamStateFuzzer     bytes  -> setStateInformation, save, restore
#   QuillbeamTextFuzzer      text   -> number/tone texts, each parameter's texts
#   QuillbeamLevelBoxFuzzer  text   -> a level box's write into the parameter state
#
# Seed corpora are in tests/fuzz/corpus/<name>; tools/run-tests.sh runs each
# harness for about a minute.
if(NOT QUILLBEAM_BUILD_FUZZERS)
    return()
endif()

# The noise generators and the engine's sample loop take the same paths
# whatever a harness feeds in, so their coverage tells libFuzzer nothing, while
# tracing it (the brown table's 20001-value set-up in every new processor)
# takes a third of each run. They stay instrumented for ASan and UBSan.
set_source_files_properties(
    "${CMAKE_CURRENT_SOURCE_DIR}/processor/BrownNoiseTable.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/processor/PinkNoiseGenerator.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/processor/NoiseConditioner.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/processor/NoiseEngine.cpp"
    TARGET_DIRECTORY Quillbeam
    PROPERTIES COMPILE_OPTIONS -fno-sanitize=fuzzer-no-link)

function(quillbeam_add_fuzzer name source)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE quillbeam_shared_for_tests)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

quillbeam_add_fuzzer(QuillbeamStateFuzzer tests/fuzz/StateFuzzer.cpp)
quillbeam_add_fuzzer(QuillbeamTextFuzzer tests/fuzz/TextFuzzer.cpp)
quillbeam_add_fuzzer(QuillbeamLevelBoxFuzzer tests/fuzz/LevelBoxFuzzer.cpp)

add_custom_target(QuillbeamFuzzers
    DEPENDS QuillbeamStateFuzzer QuillbeamTextFuzzer QuillbeamLevelBoxFuzzer)
