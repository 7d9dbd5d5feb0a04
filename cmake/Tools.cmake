# Developer tools, not part of the plug-in or its tests. The skin generator
# redraws resources/Quillbeam Skin.png; the PNG itself is kept in the tree.
option(QUILLBEAM_BUILD_TOOLS "Build the developer tools (the skin generator)" OFF)

if(NOT QUILLBEAM_BUILD_TOOLS)
    return()
endif()

juce_add_console_app(QuillbeamSkinGenerator PRODUCT_NAME "QuillbeamSkinGenerator")
target_sources(QuillbeamSkinGenerator PRIVATE tools/skin/SkinGenerator.cpp)
target_compile_definitions(QuillbeamSkinGenerator PRIVATE JUCE_STANDALONE_APPLICATION=1)
target_link_libraries(QuillbeamSkinGenerator PRIVATE
    quillbeam_juce_settings
    juce::juce_graphics
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags)
