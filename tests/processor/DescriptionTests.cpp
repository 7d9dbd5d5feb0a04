/*
 * Checks the processor's fixed description without a host: its name, MIDI, tail and latency
 * answers, its program handling, its single input and output bus, which bus layouts it accepts,
 * and its AAX component IDs. The layout tests call isBusesLayoutSupported directly and also go
 * through setBusesLayout, which must refuse what the rule refuses and keep the previous layout.
 * aaxStemFormats and aaxAcceptsMainLayouts rebuild the negotiation the AAX client performs, so the
 * accepted pairs of stem formats can be compared as a list.
 */
#include "processor/QuillbeamAudioProcessor.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using Set = juce::AudioChannelSet;
using Layout = juce::AudioProcessor::BusesLayout;

// An empty vector leaves that side with no bus at all, which the layout cases use to test missing
// buses.
Layout layoutOf (std::vector<Set> inputs, std::vector<Set> outputs)
{
    Layout layout;

    for (const auto& set : inputs)
        layout.inputBuses.add (set);

    for (const auto& set : outputs)
        layout.outputBuses.add (set);

    return layout;
}

// Packs the first four characters big-endian, first character in the top byte; for "abcd" the
// bytes 0x61, 0x62, 0x63, 0x64 give 0x61626364. Casting through unsigned char keeps bytes above
// 0x7F from sign-extending, and the string must have at least four characters.
juce::int32 fourCharacterCode (const char* code)
{
    return (juce::int32) (((juce::uint32) (unsigned char) code[0] << 24) | ((juce::uint32) (unsigned char) code[1] << 16)
                          | ((juce::uint32) (unsigned char) code[2] << 8) | (juce::uint32) (unsigned char) code[3]);
}

// The stem formats the AAX client offers, in the order it tries them, as the
// channel sets it turns them into.
std::vector<std::pair<const char*, Set>> aaxStemFormats()
{
    // Thirty-four formats, a count the AAX test asserts, so adding or dropping one here shows up
    // there.
    return {
        { "mono", Set::mono() },
        { "stereo", Set::stereo() },
        { "LCR", Set::createLCR() },
        { "LCRS", Set::createLCRS() },
        { "quad", Set::quadraphonic() },
        { "5.0", Set::create5point0() },
        { "5.1", Set::create5point1() },
        { "6.0", Set::create6point0() },
        { "6.1", Set::create6point1() },
        { "7.0 SDDS", Set::create7point0SDDS() },
        { "7.1 SDDS", Set::create7point1SDDS() },
        { "7.0", Set::create7point0() },
        { "7.1", Set::create7point1() },
        { "7.0.2", Set::create7point0point2() },
        { "7.1.2", Set::create7point1point2() },
        { "ambisonic 1", Set::ambisonic (1) },
        { "ambisonic 2", Set::ambisonic (2) },
        { "ambisonic 3", Set::ambisonic (3) },
        { "5.0.2", Set::create5point0point2() },
        { "5.1.2", Set::create5point1point2() },
        { "5.0.4", Set::create5point0point4() },
        { "5.1.4", Set::create5point1point4() },
        { "7.0.4", Set::create7point0point4() },
        { "7.1.4", Set::create7point1point4() },
        { "7.0.6", Set::create7point0point6() },
        { "7.1.6", Set::create7point1point6() },
        { "9.0.4", Set::create9point0point4() },
        { "9.1.4", Set::create9point1point4() },
        { "9.0.6", Set::create9point0point6() },
        { "9.1.6", Set::create9point1point6() },
        { "ambisonic 4", Set::ambisonic (4) },
        { "ambisonic 5", Set::ambisonic (5) },
        { "ambisonic 6", Set::ambisonic (6) },
        { "ambisonic 7", Set::ambisonic (7) },
    };
}

// What the AAX client asks for one pair of main layouts: starting from the
// declared layout, can each main bus take its set, and is the result a
// layout the processor supports?
bool aaxAcceptsMainLayouts (const juce::AudioProcessor& processor, const Set& input, const Set& output)
{
    // Starts from the processor's current layout; isLayoutSupported writes into layout the full
    // layout the processor would end up with for each requested set.
    auto layout = processor.getBusesLayout();

    if (! processor.getBus (true, 0)->isLayoutSupported (input, &layout))
        return false;

    if (! processor.getBus (false, 0)->isLayoutSupported (output, &layout))
        return false;

    // Fitting the output bus may rewrite the input in layout, so a pair only counts if the main
    // input is still the requested set and the final layout passes the processor's own check.
    return layout.getMainInputChannelSet() == input && processor.checkBusesLayoutSupported (layout);
}

void expectFixedAnswers (QuillbeamAudioProcessor& processor)
{
    EXPECT_EQ (processor.getName(), "Quillbeam");
    EXPECT_EQ (processor.getAlternateDisplayNames(), juce::StringArray ("Quillbeam"));
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    // The processor itself reports no bypass parameter, while the hosted tests see a ninth
    // parameter named Bypass.
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}
} // namespace

//==============================================================================
TEST (Description, FixedAnswersBeforeAndAfterPreparing)
{
    QuillbeamAudioProcessor processor;
    expectFixedAnswers (processor);

    // Changing a parameter and preparing at a different rate and block size shows the answers do
    // not depend on state or preparation.
    processor.apvts.getParameter ("noise")->setValueNotifyingHost (0.1f);
    processor.prepareToPlay (96000.0, 256);
    expectFixedAnswers (processor);
    processor.releaseResources();
}

TEST (Description, ProgramCallsChangeNothing)
{
    QuillbeamAudioProcessor processor;

    // Out-of-range indices such as -1 and 5 must give an empty name too, not fail.
    for (const int index : { 0, -1, 5 })
        EXPECT_TRUE (processor.getProgramName (index).isEmpty()) << index;

    processor.setCurrentProgram (3);
    processor.setCurrentProgram (-1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    // Renaming an existing and a missing program must both be ignored, leaving every name empty
    // and still one program.
    processor.changeProgramName (0, "Bright hiss");
    processor.changeProgramName (5, "Elsewhere");
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
    EXPECT_TRUE (processor.getProgramName (5).isEmpty());
    EXPECT_EQ (processor.getNumPrograms(), 1);
}

TEST (Description, FreshProcessorHasTwoStereoBuses)
{
    QuillbeamAudioProcessor processor;

    // ASSERT rather than EXPECT because the getBus calls below index bus 0 and would fail on a
    // missing bus.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabled());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabled());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getChannelLayoutOfBus (true, 0), Set::stereo());
    EXPECT_FALSE (processor.canAddBus (true));
    EXPECT_FALSE (processor.canAddBus (false));
    EXPECT_FALSE (processor.canRemoveBus (true));
    EXPECT_FALSE (processor.canRemoveBus (false));
}

TEST (Description, LayoutRule)
{
    struct Case
    {
        const char* name;
        Layout layout;
        bool accepted;
    };

    const auto disabled = Set::disabled();
    // Holds the same two channels as stereo, listed right first; it is expected to be accepted
    // like stereo.
    const auto reversedStereo = Set::channelSetWithChannels ({ Set::right, Set::left });

    // Only matching mono or stereo main buses are accepted; an extra LCR input bus beside the
    // stereo main does not spoil the layout, while discrete channels, a lone left channel,
    // disabled or missing buses are all refused even when their channel counts match.
    const std::vector<Case> cases {
        { "mono, mono", layoutOf ({ Set::mono() }, { Set::mono() }), true },
        { "stereo, stereo", layoutOf ({ Set::stereo() }, { Set::stereo() }), true },
        { "stereo listed right first", layoutOf ({ reversedStereo }, { Set::stereo() }), true },
        { "stereo, stereo with an extra input", layoutOf ({ Set::stereo(), Set::createLCR() }, { Set::stereo() }), true },
        { "mono, stereo", layoutOf ({ Set::mono() }, { Set::stereo() }), false },
        { "stereo, mono", layoutOf ({ Set::stereo() }, { Set::mono() }), false },
        { "disabled, stereo", layoutOf ({ disabled }, { Set::stereo() }), false },
        { "stereo, disabled", layoutOf ({ Set::stereo() }, { disabled }), false },
        { "disabled, disabled", layoutOf ({ disabled }, { disabled }), false },
        { "LCR, LCR", layoutOf ({ Set::createLCR() }, { Set::createLCR() }), false },
        { "two discrete, two discrete", layoutOf ({ Set::discreteChannels (2) }, { Set::discreteChannels (2) }), false },
        { "one discrete, one discrete", layoutOf ({ Set::discreteChannels (1) }, { Set::discreteChannels (1) }), false },
        { "left alone, left alone", layoutOf ({ Set::channelSetWithChannels ({ Set::left }) }, { Set::channelSetWithChannels ({ Set::left }) }), false },
        { "no input bus, mono", layoutOf ({}, { Set::mono() }), false },
        { "no input bus, stereo", layoutOf ({}, { Set::stereo() }), false },
        { "mono, no output bus", layoutOf ({ Set::mono() }, {}), false },
        { "no buses", layoutOf ({}, {}), false },
    };

    // Const object, so only the query is exercised, with no layout change.
    const QuillbeamAudioProcessor processor;

    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (c.layout), c.accepted) << c.name;
}

TEST (Description, SettingALayoutFollowsTheRule)
{
    QuillbeamAudioProcessor processor;

    EXPECT_TRUE (processor.setBusesLayout (layoutOf ({ Set::mono() }, { Set::mono() })));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 1);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 1);

    // Both refused layouts must leave the earlier mono layout in place, which the channel counts
    // below confirm.
    EXPECT_FALSE (processor.setBusesLayout (layoutOf ({ Set::mono() }, { Set::stereo() })));
    EXPECT_FALSE (processor.setBusesLayout (layoutOf ({ Set::createLCR() }, { Set::createLCR() })));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 1);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 1);
}

// The AAX client offers one component per pair of stem formats that the
// processor takes, trying inputs in the outer loop.
TEST (Description, AaxStemFormatsGiveMonoThenStereoOnly)
{
    const QuillbeamAudioProcessor processor;
    const auto formats = aaxStemFormats();
    // 34 formats give 34 × 34 = 1156 pairs to try.
    ASSERT_EQ (formats.size(), 34u);

    std::vector<std::pair<std::string, std::string>> accepted;

    // Inputs in the outer loop give the order the client offers components, so the expected list
    // is mono before stereo.
    for (const auto& [inputName, input] : formats)
        for (const auto& [outputName, output] : formats)
            if (aaxAcceptsMainLayouts (processor, input, output))
                accepted.emplace_back (inputName, outputName);

    const std::vector<std::pair<std::string, std::string>> expected { { "mono", "mono" }, { "stereo", "stereo" } };
    EXPECT_EQ (accepted, expected);
}

TEST (Description, AaxPluginIdsForMonoAndStereo)
{
    QuillbeamAudioProcessor processor;
    auto& extensions = processor.getAAXClientExtensions();

    struct Case
    {
        Set set;
        bool audioSuite;
        const char* id;
    };

    const std::vector<Case> cases {
        { Set::mono(), false, "jcbb" },
        { Set::stereo(), false, "jccc" },
        { Set::mono(), true, "jybb" },
        { Set::stereo(), true, "jycc" },
    };

    // The same set is used for input and output, since only mono to mono and stereo to stereo are
    // accepted; the AudioSuite flag must change the ID as well.
    for (const auto& c : cases)
        EXPECT_EQ (extensions.getPluginIDForMainBusConfig (c.set, c.set, c.audioSuite), fourCharacterCode (c.id)) << c.id;
}
