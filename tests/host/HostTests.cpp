#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
// Quillbeam.vst3/Contents/x86_64-linux/Quillbeam.so -> Quillbeam.vst3
juce::File bundle()
{
    return juce::File (QUILLBEAM_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}
} // namespace

TEST (Host, LoadsBundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle().getFullPathName());
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "Quillbeam");
}
