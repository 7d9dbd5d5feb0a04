# Test executables, one per area. Each picks up every .cpp file of its folder.
#   tests/processor: the processor and engine, driven directly (no host)
#   tests/editor:    the editor window, under Xvfb
#   tests/host:      the built bundle, loaded through JUCE's VST3 hosting
#   tests/vst3:      the built bundle, through the bare VST3 SDK interfaces
if(NOT QUILLBEAM_BUILD_TESTS)
    return()
endif()

enable_testing()
find_package(GTest REQUIRED)

set(quillbeam_vst3_sdk "${QUILLBEAM_JUCE_DIR}/modules/juce_audio_processors/format_types/VST3_SDK")

function(quillbeam_test_sources out_var folder)
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/${folder}/*.cpp")
    set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

# --- tests/processor --------------------------------------------------------
quillbeam_test_sources(processor_tests processor)
add_executable(QuillbeamTests tests/TestMain.cpp ${processor_tests})
target_link_libraries(QuillbeamTests PRIVATE quillbeam_shared_for_tests GTest::gtest)
add_test(NAME processor COMMAND QuillbeamTests)

# --- tests/editor -----------------------------------------------------------
quillbeam_test_sources(editor_tests editor)
if(editor_tests)
    add_executable(QuillbeamEditorTests tests/TestMain.cpp ${editor_tests})
    target_link_libraries(QuillbeamEditorTests PRIVATE quillbeam_shared_for_tests GTest::gtest)
    target_compile_definitions(QuillbeamEditorTests PRIVATE
        QUILLBEAM_TEST_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    add_test(NAME editor COMMAND QuillbeamEditorTests)
endif()

# --- tests/host -------------------------------------------------------------
quillbeam_test_sources(host_tests host)
add_executable(QuillbeamHostTests tests/TestMain.cpp ${host_tests})
target_compile_definitions(QuillbeamHostTests PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_STANDALONE_APPLICATION=1
    QUILLBEAM_VST3_BINARY="$<TARGET_FILE:Quillbeam_VST3>")
target_include_directories(QuillbeamHostTests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
target_link_libraries(QuillbeamHostTests PRIVATE
    quillbeam_juce_settings
    juce::juce_audio_processors
    juce::juce_recommended_config_flags
    GTest::gtest)
add_dependencies(QuillbeamHostTests Quillbeam_VST3)
add_test(NAME host COMMAND QuillbeamHostTests)

# --- tests/vst3 -------------------------------------------------------------
quillbeam_test_sources(vst3_tests vst3)
if(vst3_tests)
    # The SDK's own definitions of the interface IDs and of FUID, and its
    # hosting classes: the module loader, host application and memory stream.
    set(vst3_sdk_sources
        pluginterfaces/base/funknown.cpp
        pluginterfaces/base/coreiids.cpp
        public.sdk/source/vst/vstinitiids.cpp
        public.sdk/source/vst/hosting/module.cpp
        public.sdk/source/vst/hosting/module_linux.cpp
        public.sdk/source/vst/hosting/hostclasses.cpp
        public.sdk/source/vst/hosting/pluginterfacesupport.cpp
        public.sdk/source/common/memorystream.cpp
        public.sdk/source/vst/utility/stringconvert.cpp
        public.sdk/source/common/commonstringconvert.cpp)
    list(TRANSFORM vst3_sdk_sources PREPEND "${quillbeam_vst3_sdk}/")
    add_executable(QuillbeamVst3Tests ${vst3_tests} ${vst3_sdk_sources})
    target_include_directories(QuillbeamVst3Tests SYSTEM PRIVATE "${quillbeam_vst3_sdk}")
    target_include_directories(QuillbeamVst3Tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_compile_definitions(QuillbeamVst3Tests PRIVATE
        QUILLBEAM_VST3_BINARY="$<TARGET_FILE:Quillbeam_VST3>"
        QUILLBEAM_VST3_BUNDLE="$<GENEX_EVAL:$<TARGET_PROPERTY:Quillbeam_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
    target_link_libraries(QuillbeamVst3Tests PRIVATE GTest::gtest GTest::gtest_main ${CMAKE_DL_LIBS})
    add_dependencies(QuillbeamVst3Tests Quillbeam_VST3)
    add_test(NAME vst3 COMMAND QuillbeamVst3Tests)
endif()
