/*
 * Checks one plug-in instance from the fixture as a host sees it: its audio buses and which
 * speaker layouts it accepts and when, its tail, latency and sample sizes, its nine parameters and
 * their defaults, its single program list and unit, and how the controller turns normalised values
 * into text and typed text back into values. Helpers in the anonymous namespace wrap the processor
 * and component calls that several tests repeat and check their result codes as they go. Tests
 * that activate the component call setupProcessing, then setActive(true), and deactivate again
 * before they end.
 */
#include "tests/vst3/ParameterIds.h"
#include "tests/vst3/Vst3InstanceFixture.h"
#include "tests/vst3/Vst3Text.h"

#include <pluginterfaces/vst/vstspeaker.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// The program list ID the controller reports for its only list; the root unit must point to it as
// well.
constexpr ProgramListID factoryPresetsId = 0x70727374; // 'prst'

// Expected facts for one parameter, in controller index order: the identifier its ID is hashed
// from, the title (also expected as the short title) and the normalised default.
struct ExpectedParameter
{
    std::string id;
    std::u16string title;
    double defaultNormalised;
};

const std::vector<ExpectedParameter> expectedParameters {
    { "noise", u"Noise", 30.0 / 36.0 },
    { "tone", u"Tone", 0.0 },
    { "mix", u"Mix", 0.5 },
    { "freq", u"Freq", std::sqrt (780.0 / 19980.0) },
    { "width", u"Width", 0.9 / 3.9 },
    { "peak", u"Peak", 0.0 },
    { "input", u"Input", 0.5 },
    { "output", u"Output", 0.5 },
};

SpeakerArrangement arrangementOf (IAudioProcessor& processor, BusDirection direction)
{
    // Seeded with a value that is neither mono nor stereo, so a call that writes nothing cannot
    // pass a layout check by accident.
    SpeakerArrangement arrangement = 0xdead;
    EXPECT_EQ (processor.getBusArrangement (direction, 0, arrangement), kResultTrue);
    return arrangement;
}

tresult requestArrangements (IAudioProcessor& processor, std::vector<SpeakerArrangement> inputs,
                             std::vector<SpeakerArrangement> outputs)
{
    // The vectors are taken by value so callers can pass brace lists; an empty list passes a count
    // of zero, which is how the no-bus cases are built.
    return processor.setBusArrangements (inputs.data(), (int32) inputs.size(), outputs.data(), (int32) outputs.size());
}

int32 channelCountOf (IComponent& component, BusDirection direction)
{
    BusInfo info {};
    // Bus 0 is the only audio bus in each direction, so its channel count follows the current
    // layout: 1 for mono, 2 for stereo.
    EXPECT_EQ (component.getBusInfo (kAudio, direction, 0, info), kResultTrue);
    return info.channelCount;
}

ProcessSetup setupAt (double sampleRate, int32 sampleSize = kSample32)
{
    // Fields in ProcessSetup order: realtime mode, the sample size, at most 512 samples per block,
    // then the rate; 32-bit unless a test asks for another size.
    return { kRealtime, sampleSize, 512, sampleRate };
}
} // namespace

//==============================================================================
class Vst3Instance : public Vst3InstanceFixture
{
};

TEST_F (Vst3Instance, OneInputAndOneOutputBusAndNoEventBuses)
{
    auto& component = *plugin->component;

    // Audio only: no event buses in either direction, so audio bus 1 and event bus 0 must both be
    // refused below.
    EXPECT_EQ (component.getBusCount (kAudio, kInput), 1);
    EXPECT_EQ (component.getBusCount (kAudio, kOutput), 1);
    EXPECT_EQ (component.getBusCount (kEvent, kInput), 0);
    EXPECT_EQ (component.getBusCount (kEvent, kOutput), 0);

    struct Expected
    {
        BusDirection direction;
        std::u16string name;
    };

    for (const auto& expected : { Expected { kInput, u"Input" }, Expected { kOutput, u"Output" } })
    {
        BusInfo info {};
        ASSERT_EQ (component.getBusInfo (kAudio, expected.direction, 0, info), kResultTrue);
        EXPECT_EQ (info.mediaType, kAudio);
        EXPECT_EQ (info.direction, expected.direction);
        EXPECT_EQ (info.channelCount, 2);
        EXPECT_EQ (fromVst3 (info.name), expected.name);
        EXPECT_EQ (info.busType, kMain);
        EXPECT_EQ (info.flags, (uint32) BusInfo::kDefaultActive);
        EXPECT_EQ (arrangementOf (*plugin->processor, expected.direction), SpeakerArr::kStereo);

        // Indices past the one bus, and the absent event bus, answer kResultFalse.
        EXPECT_EQ (component.getBusInfo (kAudio, expected.direction, 1, info), kResultFalse);
        EXPECT_EQ (component.getBusInfo (kEvent, expected.direction, 0, info), kResultFalse);
    }
}

TEST_F (Vst3Instance, MonoIsAcceptedOnlyWhileInactive)
{
    auto& processor = *plugin->processor;

    // While inactive, mono on both sides is accepted and shows in both the arrangement and the bus
    // channel count.
    EXPECT_EQ (requestArrangements (processor, { SpeakerArr::kMono }, { SpeakerArr::kMono }), kResultTrue);
    EXPECT_EQ (arrangementOf (processor, kInput), SpeakerArr::kMono);
    EXPECT_EQ (arrangementOf (processor, kOutput), SpeakerArr::kMono);
    EXPECT_EQ (channelCountOf (*plugin->component, kInput), 1);
    EXPECT_EQ (channelCountOf (*plugin->component, kOutput), 1);

    // Back to stereo before activating, so the refusal below is seen against a known stereo
    // layout.
    EXPECT_EQ (requestArrangements (processor, { SpeakerArr::kStereo }, { SpeakerArr::kStereo }), kResultTrue);

    auto setup = setupAt (48000.0);
    // setupProcessing comes before setActive, as hosts call them; the test stops if either fails,
    // since the refusal check needs an active instance.
    ASSERT_EQ (processor.setupProcessing (setup), kResultTrue);
    ASSERT_EQ (plugin->component->setActive (true), kResultOk);

    // While active, the same mono request is refused, stereo stays in place and the channel count
    // agrees.
    EXPECT_EQ (requestArrangements (processor, { SpeakerArr::kMono }, { SpeakerArr::kMono }), kResultFalse);
    EXPECT_EQ (arrangementOf (processor, kInput), SpeakerArr::kStereo);
    EXPECT_EQ (arrangementOf (processor, kOutput), SpeakerArr::kStereo);
    EXPECT_EQ (channelCountOf (*plugin->component, kInput), 2);

    // Deactivated, the request is accepted again, so the refusal depended only on the active
    // state.
    ASSERT_EQ (plugin->component->setActive (false), kResultOk);
    EXPECT_EQ (requestArrangements (processor, { SpeakerArr::kMono }, { SpeakerArr::kMono }), kResultTrue);
}

// Every refused request still leaves a layout the plug-in can run: mono or
// stereo, the same on both sides.
TEST_F (Vst3Instance, OtherShapesAreRefused)
{
    using namespace SpeakerArr;

    struct Case
    {
        const char* name;
        std::vector<SpeakerArrangement> inputs, outputs;
    };

    // Refused shapes: mono and stereo mixed, a disabled side, three channels, two channels on
    // speakers other than left and right, and bus lists that are not exactly one bus per side.
    const std::vector<Case> cases {
        { "mono, stereo", { kMono }, { kStereo } },
        { "stereo, mono", { kStereo }, { kMono } },
        { "disabled, stereo", { kEmpty }, { kStereo } },
        { "stereo, disabled", { kStereo }, { kEmpty } },
        { "disabled, disabled", { kEmpty }, { kEmpty } },
        { "LCR, LCR", { k30Cine }, { k30Cine } },
        { "left and centre, left and centre", { kSpeakerL | kSpeakerC }, { kSpeakerL | kSpeakerC } },
        { "surround pair, surround pair", { kStereoSurround }, { kStereoSurround } },
        { "no input bus, mono", {}, { kMono } },
        { "mono, no output bus", { kMono }, {} },
        { "no buses", {}, {} },
        { "two input buses", { kStereo, kStereo }, { kStereo } },
    };

    auto& processor = *plugin->processor;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from stereo so the cases do not depend on one another; after the
        // refusal the layout need not stay stereo, only be a matching mono or stereo pair.
        ASSERT_EQ (requestArrangements (processor, { kStereo }, { kStereo }), kResultTrue);
        EXPECT_EQ (requestArrangements (processor, c.inputs, c.outputs), kResultFalse);

        const auto input = arrangementOf (processor, kInput);
        EXPECT_EQ (input, arrangementOf (processor, kOutput));
        // std::hex prints an unexpected arrangement as its speaker bit mask.
        EXPECT_TRUE (input == kMono || input == kStereo) << std::hex << input;
    }
}

TEST_F (Vst3Instance, NoTailNoLatencyAndThirtyTwoBitOnly)
{
    auto& processor = *plugin->processor;

    // Tail and latency are read while inactive and again once active at 96 kHz, and must be the
    // same both times.
    EXPECT_EQ (processor.getTailSamples(), kNoTail);
    EXPECT_EQ (processor.getLatencySamples(), 0u);
    EXPECT_EQ (processor.canProcessSampleSize (kSample32), kResultTrue);
    EXPECT_EQ (processor.canProcessSampleSize (kSample64), kResultFalse);

    auto doubleSetup = setupAt (48000.0, kSample64);
    // A 64-bit setup is refused outright, matching canProcessSampleSize, before the 32-bit setup
    // is made.
    EXPECT_EQ (processor.setupProcessing (doubleSetup), kResultFalse);

    auto setup = setupAt (96000.0);
    ASSERT_EQ (processor.setupProcessing (setup), kResultTrue);
    ASSERT_EQ (plugin->component->setActive (true), kResultOk);
    EXPECT_EQ (processor.getTailSamples(), kNoTail);
    EXPECT_EQ (processor.getLatencySamples(), 0u);
    EXPECT_EQ (plugin->component->setActive (false), kResultOk);
}

TEST_F (Vst3Instance, EightParametersThenTheBypass)
{
    auto& controller = *plugin->controller;
    // Eight plug-in parameters at indices 0 to 7, then the bypass at index 8.
    ASSERT_EQ (controller.getParameterCount(), 9);

    for (int32 index = 0; index < 8; ++index)
    {
        const auto& expected = expectedParameters[(size_t) index];
        SCOPED_TRACE (expected.id);

        ParameterInfo info {};
        ASSERT_EQ (controller.getParameterInfo (index, info), kResultOk);
        EXPECT_EQ (info.id, parameterIdOf (expected.id));
        // parameterIdOf clears bit 31 of the hash, so the ID equals the raw hash only when that
        // bit was already clear; the test expects it set for output alone.
        EXPECT_EQ (info.id == identifierHash (expected.id), expected.id != "output");
        EXPECT_EQ (fromVst3 (info.title), expected.title);
        EXPECT_EQ (fromVst3 (info.shortTitle), expected.title);
        EXPECT_EQ (fromVst3 (info.units), u"");
        EXPECT_EQ (info.stepCount, 0);
        EXPECT_NEAR (info.defaultNormalizedValue, expected.defaultNormalised, 1.0e-6);
        // The controller's current value must start at the default too, not only the advertised
        // default.
        EXPECT_NEAR (controller.getParamNormalized (info.id), expected.defaultNormalised, 1.0e-6);
        // Exactly kCanAutomate, so none of the eight is marked as a list, read-only or bypass.
        EXPECT_EQ (info.flags, ParameterInfo::kCanAutomate);
        EXPECT_EQ (info.unitId, kRootUnitId);
    }

    ParameterInfo bypass {};
    ASSERT_EQ (controller.getParameterInfo (8, bypass), kResultOk);
    EXPECT_EQ (bypass.id, bypassId);
    // The character form puts 'b' in the top byte down to 's' in the lowest, and must equal
    // bypassId.
    EXPECT_EQ (bypass.id, ('b' << 24 | 'y' << 16 | 'p' << 8 | 's'));
    EXPECT_EQ (fromVst3 (bypass.title), u"Bypass");
    EXPECT_EQ (bypass.flags, ParameterInfo::kIsBypass | ParameterInfo::kCanAutomate);
    EXPECT_EQ (bypass.defaultNormalizedValue, 0.0);
}

TEST_F (Vst3Instance, OneFactoryPresetsListWithOneProgram)
{
    auto& units = *plugin->units;

    ASSERT_EQ (units.getProgramListCount(), 1);
    ProgramListInfo list {};
    ASSERT_EQ (units.getProgramListInfo (0, list), kResultTrue);
    EXPECT_EQ (fromVst3 (list.name), u"Factory Presets");
    EXPECT_EQ (list.id, factoryPresetsId);
    EXPECT_EQ (list.programCount, 1);

    String128 name {};
    name[0] = 'x';
    // The name starts non-empty, so the empty result shows that the call wrote the terminating
    // zero.
    EXPECT_EQ (units.getProgramName (list.id, 0, name), kResultTrue);
    EXPECT_EQ (fromVst3 (name), u"");

    ASSERT_EQ (units.getUnitCount(), 1);
    UnitInfo unit {};
    ASSERT_EQ (units.getUnitInfo (0, unit), kResultTrue);
    EXPECT_EQ (unit.id, kRootUnitId);
    EXPECT_EQ (fromVst3 (unit.name), u"Root Unit");
    // The root unit points to the factory presets list, which is how a host links that list's
    // program to the unit.
    EXPECT_EQ (unit.programListId, factoryPresetsId);
}

TEST_F (Vst3Instance, ValueTextsForHosts)
{
    struct Case
    {
        std::string id;
        double normalised;
        std::u16string text;
    };

    // Texts for normalised values: noise gives -36 + 36 × 30/36 = -6.00 at its default; tone has
    // three choices W, P and B, with 0.3 and 0.5 both showing P; output spans -24.00 to 24.00;
    // noise at 1.0 and input at 0.5 show "0" with no decimals.
    const std::vector<Case> cases {
        { "noise", 30.0 / 36.0, u"-6.00" },
        { "noise", 0.0, u"-36.00" },
        { "noise", 1.0, u"0" },
        { "tone", 0.0, u"W" },
        { "tone", 0.3, u"P" },
        { "tone", 0.5, u"P" },
        { "tone", 1.0, u"B" },
        { "mix", 0.5, u"50.00" },
        { "mix", 1.0, u"100.00" },
        { "freq", std::sqrt (780.0 / 19980.0), u"800.00" },
        { "freq", 0.5, u"5015.00" },
        { "freq", 1.0, u"20000.00" },
        { "width", 0.0, u"0.10" },
        { "peak", 0.0, u"0" },
        { "input", 0.5, u"0" },
        { "output", 1.0, u"24.00" },
        { "output", 0.0, u"-24.00" },
    };

    for (const auto& c : cases)
    {
        String128 text {};
        // getParamStringByValue must succeed for every case; fromVst3 turns the String128 into
        // UTF-16 for comparison.
        ASSERT_EQ (plugin->controller->getParamStringByValue (parameterIdOf (c.id), c.normalised, text), kResultOk);
        EXPECT_EQ (fromVst3 (text), c.text) << c.id << " at " << c.normalised;
    }
}

TEST_F (Vst3Instance, TypedTextsForHosts)
{
    struct Case
    {
        std::string id;
        std::string text;
        double normalised;
    };

    // "-6.004" must land within 1e-6 of the -6.00 position although its exact position is about
    // 1e-4 lower, so typed numbers are not taken at full precision; tone letters must match
    // exactly, so "p" and "2" give 0; text with no number gives 0; a trailing % is accepted; 30000
    // Hz clamps to 1; NaN in any form gives 0.5 and ±inf the two ends.
    const std::vector<Case> cases {
        { "noise", "-6.00", 30.0 / 36.0 },
        { "noise", "-6.004", 30.0 / 36.0 },
        { "tone", "P", 0.5 },
        { "tone", "B", 1.0 },
        { "tone", "p", 0.0 },
        { "tone", "2", 0.0 },
        { "mix", "12.5 %", 0.125 },
        { "freq", "loud", 0.0 },
        { "freq", "30000", 1.0 },
        { "width", "wide", 0.0 },
        { "input", "nan", 0.5 },
        { "input", "-nan", 0.5 },
        { "output", "NaN dB", 0.5 },
        { "input", "inf", 1.0 },
        { "input", "-inf", 0.0 },
    };

    for (const auto& c : cases)
    {
        auto text = toUtf16 (c.text);
        // Seeded outside 0 to 1 so an output the call never writes cannot pass any case.
        ParamValue normalised = -1.0;
        ASSERT_EQ (plugin->controller->getParamValueByString (parameterIdOf (c.id), reinterpret_cast<TChar*> (text.data()), normalised),
                   kResultOk);
        EXPECT_NEAR (normalised, c.normalised, 1.0e-6) << c.id << " typed \"" << c.text << "\"";
    }
}
