# JUCE 8.0.6 from Debian's source package, fetched, verified and cached by
# tools/fetch-juce.sh outside the work tree. A system-wide JUCE (Debian 12
# ships 7.x) must never be picked up instead.
set(CMAKE_DISABLE_FIND_PACKAGE_JUCE TRUE)

set(QUILLBEAM_JUCE_DIR "" CACHE PATH "An unpacked, verified JUCE 8.0.6 tree (fetched when empty)")

if(NOT QUILLBEAM_JUCE_DIR)
    execute_process(
        COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/tools/fetch-juce.sh"
        OUTPUT_VARIABLE fetched_juce_dir
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE fetch_result)
    if(NOT fetch_result EQUAL 0)
        message(FATAL_ERROR "Fetching JUCE failed (tools/fetch-juce.sh)")
    endif()
    set(QUILLBEAM_JUCE_DIR "${fetched_juce_dir}" CACHE PATH "An unpacked, verified JUCE 8.0.6 tree (fetched when empty)" FORCE)
endif()

file(STRINGS "${QUILLBEAM_JUCE_DIR}/CMakeLists.txt" juce_version_line REGEX "project\\(JUCE VERSION")
if(NOT juce_version_line MATCHES "VERSION 8\\.0\\.6")
    message(FATAL_ERROR "${QUILLBEAM_JUCE_DIR} is not JUCE 8.0.6: ${juce_version_line}")
endif()

add_subdirectory("${QUILLBEAM_JUCE_DIR}" "${CMAKE_BINARY_DIR}/JUCE" EXCLUDE_FROM_ALL)

# Settings every JUCE target of this project shares.
add_library(quillbeam_juce_settings INTERFACE)
target_compile_definitions(quillbeam_juce_settings INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_ALSA=0
    JUCE_JACK=0)

# Debian's tree drops JUCE's bundled image and compression libraries; the
# system ones take their place and must be linked explicitly.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
target_link_libraries(quillbeam_juce_settings INTERFACE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
