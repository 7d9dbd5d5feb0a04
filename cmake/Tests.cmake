# Test executables. Unit tests link the plug-in's shared code and drive the
# processor directly; host tests load the built bundle as a host would.
if(NOT QUILLBEAM_BUILD_TESTS)
    return()
endif()

enable_testing()
find_package(GTest REQUIRED)

# Unit tests of the processor (and, later, the editor), without a host.
add_executable(QuillbeamTests
    tests/TestMain.cpp
    tests/processor/ProcessorTests.cpp
    tests/processor/NoiseEngineTests.cpp
    tests/processor/ParameterLayoutTests.cpp)
target_link_libraries(QuillbeamTests PRIVATE quillbeam_shared_for_tests GTest::gtest)
add_test(NAME unit COMMAND QuillbeamTests)

# Host-level tests: JUCE's own VST3 hosting loads the built bundle.
add_executable(QuillbeamHostTests
    tests/TestMain.cpp
    tests/host/HostTests.cpp)
target_compile_definitions(QuillbeamHostTests PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_STANDALONE_APPLICATION=1
    QUILLBEAM_VST3_BINARY="$<TARGET_FILE:Quillbeam_VST3>")
target_link_libraries(QuillbeamHostTests PRIVATE
    quillbeam_juce_settings
    juce::juce_audio_processors
    juce::juce_recommended_config_flags
    GTest::gtest)
add_dependencies(QuillbeamHostTests Quillbeam_VST3)
add_test(NAME host COMMAND QuillbeamHostTests)
