# The processor and editor sources live in the plug-in's shared-code target,
# which both the plug-in formats and the test executables link.

target_sources(Quillbeam PRIVATE
    processor/ParameterIDs.cpp
    processor/ParameterTexts.cpp
    processor/NoiseConditioner.cpp
    processor/PinkNoiseGenerator.cpp
    processor/BrownNoiseTable.cpp
    processor/NoiseEngine.cpp
    processor/SavedStateReader.cpp
    processor/QuillbeamAudioProcessor.cpp
    editor/LevelBoxText.cpp
    editor/QuillbeamAudioProcessorEditor.cpp)

target_include_directories(Quillbeam PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")

target_link_libraries(Quillbeam
    PRIVATE
        quillbeam_juce_settings
        QuillbeamAssets
        juce::juce_audio_utils
        juce::juce_audio_formats
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# Tests link the shared code directly and need what JUCE keeps private to it.
add_library(quillbeam_shared_for_tests INTERFACE)
target_link_libraries(quillbeam_shared_for_tests INTERFACE Quillbeam)
target_include_directories(quillbeam_shared_for_tests INTERFACE
    $<TARGET_PROPERTY:Quillbeam,INCLUDE_DIRECTORIES>)
target_compile_definitions(quillbeam_shared_for_tests INTERFACE
    $<TARGET_PROPERTY:Quillbeam,COMPILE_DEFINITIONS>)
