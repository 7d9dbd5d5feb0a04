# The skin image, compiled in as BinaryData::Quillbeam_Skin_png.
juce_add_binary_data(QuillbeamAssets
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/resources/Quillbeam Skin.png")

# Keep the image's symbols out of the plug-in's exports.
set_target_properties(QuillbeamAssets PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    POSITION_INDEPENDENT_CODE ON)
