#include "processor/SavedStateReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
// The document as the framework's binary XML, written by its own writer.
juce::MemoryBlock binaryOf (const juce::String& document)
{
    juce::MemoryBlock block;
    const auto xml = juce::parseXML (document);
    EXPECT_NE (xml, nullptr) << document;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

juce::ValueTree read (const juce::MemoryBlock& block, const juce::Identifier& stateType,
                      const juce::StringArray& parameterIDs = { "freq" })
{
    return SavedStateReader::read (block.getData(), (int) block.getSize(), stateType, parameterIDs);
}
} // namespace

// The root is compared with the type it is given, letter case aside, and the
// tree keeps the root's own spelling: after a restore with a lowercase root,
// the next restore is compared with that.
TEST (SavedStateReader, RootMustHaveTheGivenTypeLetterCaseAside)
{
    struct Case
    {
        const char* root;
        const char* stateType;
        bool accepted;
    };

    const Case cases[] {
        { "PARAMETERS", "PARAMETERS", true },
        { "parameters", "PARAMETERS", true },
        { "PARAMETERS", "parameters", true },
        { "PARAMS", "PARAMETERS", false },
        { "PARAMETERS", "PARAMS", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.root) + " against " + c.stateType);
        const auto tree = read (binaryOf (juce::String ("<") + c.root + "/>"), c.stateType);
        EXPECT_EQ (tree.isValid(), c.accepted);

        if (c.accepted)
        {
            EXPECT_EQ (tree.getType().toString(), c.root);
        }
    }
}

// An accepted state gives the document as a tree: elements in their order,
// attributes as text, everything unknown kept; a not-a-number value is
// dropped only where the id names a parameter, exactly as spelled.
TEST (SavedStateReader, TreeHoldsTheDocumentLessNotANumberParameterValues)
{
    const auto tree = read (binaryOf ("<PARAMETERS version=\"2\">"
                                      "<PARAM id=\"freq\" value=\"nan\"/>"
                                      "<PARAM id=\"Freq\" value=\"nan\"/>"
                                      "<PARAM id=\"gain\" value=\"NaN\"/>"
                                      "<PARAM id=\"freq\" value=\"1234.5\"/>"
                                      "<EXTRA note=\"x\"/>"
                                      "</PARAMETERS>"),
                            "PARAMETERS");

    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getProperty ("version").toString(), "2");
    ASSERT_EQ (tree.getNumChildren(), 5);

    EXPECT_EQ (tree.getChild (0).getProperty ("id").toString(), "freq");
    EXPECT_FALSE (tree.getChild (0).hasProperty ("value"));
    EXPECT_EQ (tree.getChild (1).getProperty ("value").toString(), "nan");
    EXPECT_EQ (tree.getChild (2).getProperty ("value").toString(), "NaN");
    EXPECT_TRUE (tree.getChild (3).getProperty ("value").isString());
    EXPECT_EQ (tree.getChild (3).getProperty ("value").toString(), "1234.5");
    EXPECT_EQ (tree.getChild (4).getType().toString(), "EXTRA");
    EXPECT_EQ (tree.getChild (4).getProperty ("note").toString(), "x");
}
