/*
 * Drives QuillbeamAudioProcessor and its NoiseEngine through whole blocks. It checks that
 * parameter changes reach all eight engine values, that `DecibelGain` matches `juce::Decibels`
 * exactly, and how the input and output gains scale audio. It also covers bus layouts whose
 * channel counts differ, empty blocks, MIDI pass-through, a second `prepareToPlay`, unusable
 * sample rates, and creation with and without an editor. Helpers set parameters by real value and
 * build sine or silent buffers. `process` runs a copy of a buffer through one block. Fixed seeds
 * from `seedNoise` make noisy outputs comparable sample by sample.
 */
#include "processor/DecibelGain.h"
#include "processor/QuillbeamAudioProcessor.h"
#include "tests/AudioChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The order matches `engineValues`, so the two vectors compare element by element.
const std::vector<juce::String> ids { "noise", "tone", "mix", "freq", "width", "peak", "input", "output" };

// ASSERT_NE inside a void helper only leaves the helper. The real value is converted to
// normalised, so callers pass units such as dB or Hz.
void setParameter (QuillbeamAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

std::vector<float> engineValues (const NoiseEngine& engine)
{
    // Tone is read from `noiseColour` and width from `filterQ`.
    return { engine.noiseDb, engine.noiseColour, engine.mixPercent, engine.frequency,
             engine.filterQ, engine.peakDb, engine.inputDb, engine.outputDb };
}

std::vector<float> rawParameterValues (QuillbeamAudioProcessor& processor)
{
    std::vector<float> values;

    for (const auto& id : ids)
        values.push_back (processor.apvts.getRawParameterValue (id)->load());

    return values;
}

juce::AudioBuffer<float> sine (int channels, int samples, double frequency = 440.0, double sampleRate = 44100.0)
{
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, (float) (0.25 * std::sin (juce::MathConstants<double>::twoPi * frequency * (i + 7 * c) / sampleRate)));

    return buffer;
}

juce::AudioBuffer<float> silence (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    // A new AudioBuffer's samples are not initialised, so it must be cleared to be silent.
    buffer.clear();
    return buffer;
}

// The buffer is taken by value, so the caller's input stays unchanged for comparison with the
// result.
juce::AudioBuffer<float> process (juce::AudioProcessor& processor, juce::AudioBuffer<float> buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    return buffer;
}

std::vector<float> channel (const juce::AudioBuffer<float>& buffer, int c)
{
    return { buffer.getReadPointer (c), buffer.getReadPointer (c) + buffer.getNumSamples() };
}

// The processor with any bus layout allowed, to reach layouts where input and
// output channel counts differ.
struct AnyLayoutProcessor : QuillbeamAudioProcessor
{
    // Accepting every layout lets `setBusesLayout` reach mono-to-stereo and stereo-to-mono
    // layouts.
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
};
} // namespace

//==============================================================================
TEST (Processor, AnyParameterChangeRefreshesAllEightEngineValues)
{
    const std::vector<float> newValues { -20.0f, 2.0f, 25.0f, 1234.0f, 2.5f, 6.0f, -3.0f, 5.0f };

    for (size_t i = 0; i < ids.size(); ++i)
    {
        SCOPED_TRACE (ids[i]);
        // A fresh processor for each parameter, so a single change must refresh all eight engine
        // values, not only the one changed.
        QuillbeamAudioProcessor processor;
        setParameter (processor, ids[i], newValues[i]);

        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (ids[i])->load(), newValues[i]);
        EXPECT_EQ (engineValues (processor.getEngine()), rawParameterValues (processor));
    }

    // and in turn on one processor, each change keeping the others in step
    QuillbeamAudioProcessor processor;

    for (size_t i = 0; i < ids.size(); ++i)
    {
        setParameter (processor, ids[i], newValues[i]);
        EXPECT_EQ (engineValues (processor.getEngine()), rawParameterValues (processor)) << ids[i];
    }
}

TEST (Processor, EngineKeepsItsOwnDefaultsUntilPrepared)
{
    QuillbeamAudioProcessor processor;
    const auto& engine = processor.getEngine();

    // Before `prepareToPlay`, the engine keeps its own defaults, for example frequency 20 while
    // the parameter holds 800.
    EXPECT_EQ (engineValues (engine), (std::vector<float> { -6.0f, 0.0f, 50.0f, 20.0f, 1.0f, 0.0f, 0.0f, 0.0f }));
    EXPECT_EQ (processor.apvts.getRawParameterValue ("freq")->load(), 800.0f);
    EXPECT_EQ (engine.sampleRate, 44100.0f);

    // Prepare copies all parameter values into the engine and sets its sample rate.
    processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (engine.frequency, 800.0f);
    EXPECT_EQ (engineValues (engine), rawParameterValues (processor));
    EXPECT_EQ (engine.sampleRate, 48000.0f);
}

TEST (Processor, LevelConversion)
{
    struct Case
    {
        float decibels;
        float gain;
    };

    // Levels at -100 dB and below, including minus infinity, give gain 0. -99.99 dB is still
    // 1.0011519e-5.
    const std::vector<Case> cases {
        { 0.0f, 1.0f },
        { 24.0f, 15.848932f },
        { -24.0f, 0.063095734f },
        { -99.99f, 1.0011519e-5f },
        { -100.0f, 0.0f },
        { -150.0f, 0.0f },
        { -std::numeric_limits<float>::infinity(), 0.0f },
    };

    DecibelGain cached;

    // twice over, so that every case also follows a different level
    for (int round = 0; round < 2; ++round)
    {
        for (const auto& c : cases)
        {
            const float direct = juce::Decibels::decibelsToGain (c.decibels);
            EXPECT_NEAR (direct, c.gain, c.gain * 1.0e-5f) << c.decibels;
            // The cached conversion must equal the direct one bit for bit, whatever level it was
            // called with before.
            EXPECT_EQ (cached (c.decibels), direct) << c.decibels;
        }
    }

    EXPECT_EQ (juce::Decibels::decibelsToGain (0.0f), 1.0f);
    EXPECT_EQ (juce::Decibels::decibelsToGain (-100.0f), 0.0f);
}

TEST (Processor, InputAndOutputGainsScaleTheBlock)
{
    struct Case
    {
        float inputDb, outputDb, factor;
    };

    // The factor is the gain of inputDb + outputDb. For example, 12 + 12 = 24 dB gives 15.848932,
    // and 24 - 24 = 0 dB gives 1.
    const std::vector<Case> cases {
        { 0.0f, 0.0f, 1.0f },
        { 24.0f, 0.0f, 15.848932f },
        { 0.0f, 24.0f, 15.848932f },
        { -24.0f, 0.0f, 0.063095734f },
        { 24.0f, -24.0f, 1.0f },
        { 12.0f, 12.0f, 15.848932f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.inputDb) + " / " + juce::String (c.outputDb));

        // mix 0 and peak 0: the engine passes the audio through unchanged
        QuillbeamAudioProcessor processor;
        setParameter (processor, "mix", 0.0f);
        setParameter (processor, "peak", 0.0f);
        setParameter (processor, "input", c.inputDb);
        setParameter (processor, "output", c.outputDb);
        processor.prepareToPlay (44100.0, 512);

        const auto input = sine (2, 512);
        const auto output = process (processor, input);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_NEAR (output.getSample (ch, i), input.getSample (ch, i) * c.factor, 1.0e-5f * c.factor) << ch << ", " << i;
    }
}

TEST (Processor, ChannelCountsThatDifferAreHandled)
{
    // mono in, stereo out: the second output starts silent and carries only
    // what the engine mixes in, whatever the buffer held
    {
        // One mono-in, stereo-out run with a given mix, a value left in output channel 1, and a
        // noise seed.
        const auto run = [] (float mix, float leftover, juce::int64 seed)
        {
            AnyLayoutProcessor processor;
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (juce::AudioChannelSet::stereo());
            EXPECT_TRUE (processor.setBusesLayout (layout));
            EXPECT_EQ (processor.getTotalNumInputChannels(), 1);
            EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);

            setParameter (processor, "mix", mix);
            setParameter (processor, "input", 12.0f);
            processor.seedNoise (seed);
            processor.prepareToPlay (44100.0, 256);

            auto buffer = sine (2, 256);
            // Filling channel 1 with a stale value checks that the processor overwrites the extra
            // output instead of passing through what the buffer held.
            juce::FloatVectorOperations::fill (buffer.getWritePointer (1), leftover, 256);
            return process (processor, buffer);
        };

        const auto dry = run (0.0f, 0.75f, 1);
        // With mix 0, channel 1 must be exactly silent despite the 0.75 left in it.
        EXPECT_EQ (dry.getMagnitude (1, 0, 256), 0.0f);
        // The 0.25 sine is raised by 12 dB to about 1.0 on the single input channel.
        EXPECT_GT (dry.getMagnitude (0, 0, 256), 0.5f);

        const auto wet = run (50.0f, 0.75f, 1);
        // The same seed with different leftovers gives the same channel 1, so nothing of the old
        // content leaks through.
        EXPECT_EQ (channel (wet, 1), channel (run (50.0f, -3.0f, 1), 1));
        EXPECT_GT (wet.getMagnitude (1, 0, 256), 0.0f);
    }

    // stereo in, mono out: the channel beyond the outputs gets neither gain
    {
        AnyLayoutProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        ASSERT_TRUE (processor.setBusesLayout (layout));

        setParameter (processor, "mix", 0.0f);
        setParameter (processor, "input", 24.0f);
        setParameter (processor, "output", 6.0f);
        processor.prepareToPlay (44100.0, 256);

        const auto input = sine (2, 256);
        const auto output = process (processor, input);
        // Channel 0 gets both gains, 24 + 6 = 30 dB. Channel 1 has no output and must come out
        // unchanged.
        const float gain = juce::Decibels::decibelsToGain (30.0f);

        for (int i = 0; i < 256; ++i)
        {
            ASSERT_NEAR (output.getSample (0, i), input.getSample (0, i) * gain, 1.0e-5f * gain) << i;
            ASSERT_NEAR (output.getSample (1, i), input.getSample (1, i), 1.0e-5f) << i;
        }
    }
}

TEST (Processor, EmptyBlocksChangeNothing)
{
    const auto makeProcessor = []
    {
        // Both processors get the same seed and preparation, so their outputs can be compared
        // exactly.
        auto processor = std::make_unique<QuillbeamAudioProcessor>();
        processor->seedNoise (31);
        processor->prepareToPlay (44100.0, 512);
        return processor;
    };

    auto withEmptyBlocks = makeProcessor();
    auto without = makeProcessor();

    for (const auto& [channels, samples] : std::vector<std::pair<int, int>> { { 2, 0 }, { 0, 0 }, { 1, 0 }, { 0, 128 } })
    {
        // Blocks with zero samples, zero channels or both must keep their shape and must not
        // advance any engine state.
        const auto out = process (*withEmptyBlocks, juce::AudioBuffer<float> (channels, samples));
        EXPECT_EQ (out.getNumChannels(), channels);
        EXPECT_EQ (out.getNumSamples(), samples);
    }

    const auto input = sine (2, 512);
    const auto a = process (*withEmptyBlocks, input);
    const auto b = process (*without, input);

    // Identical output after the empty blocks shows they changed neither the noise nor the
    // filters.
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (channel (a, c), channel (b, c)) << c;
}

TEST (Processor, MidiPassesUntouched)
{
    QuillbeamAudioProcessor processor;
    processor.prepareToPlay (44100.0, 256);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 7, 64), 17);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 255);
    const juce::uint8 sysex[] = { 0x7e, 0x01, 0x02 };
    midi.addEvent (juce::MidiMessage::createSysExMessage (sysex, 3), 128);

    // Lists each event as its sample position and raw bytes, so the note, controller and sysex
    // messages are compared exactly.
    const auto describe = [] (const juce::MidiBuffer& buffer)
    {
        std::vector<std::pair<int, std::vector<juce::uint8>>> events;

        for (const auto metadata : buffer)
            events.push_back ({ metadata.samplePosition, { metadata.data, metadata.data + metadata.numBytes } });

        return events;
    };

    const auto before = describe (midi);
    auto buffer = sine (2, 256);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (describe (midi), before);
}

// A second prepare clears the filters' memories but lets every noise source
// run on. The reference engine advances its sources through a block in which
// no noise reaches the filters (noise at -100 dB into silent input), so its
// filters are still clear when the compared block starts.
TEST (Processor, PreparingAgainClearsFiltersWhileNoiseSourcesContinue)
{
    constexpr int blockSize = 700;
    const auto input = sine (2, blockSize, 1000.0);

    for (const float tone : { 0.0f, 1.0f, 2.0f })
    {
        SCOPED_TRACE (tone);

        QuillbeamAudioProcessor processor;
        setParameter (processor, "tone", tone);
        processor.seedNoise (1234);
        processor.prepareToPlay (44100.0, blockSize);
        // The silent block advances the noise sources by 700 samples before the second prepare.
        process (processor, silence (2, blockSize));
        processor.prepareToPlay (44100.0, blockSize);
        const auto afterSecondPrepare = process (processor, input);

        // the processor's values: its defaults and the tone
        NoiseEngine reference;
        reference.seed (1234);
        // The reference engine's own frequency default is 20, so the processor's default of 800 is
        // set by hand.
        reference.frequency = 800.0f;
        reference.noiseColour = tone;
        reference.prepare (44100.0);

        auto quiet = silence (2, blockSize);
        auto expected = input;
        {
            // The compare below is bit for bit, so the reference runs with denormals flushed.
            juce::ScopedNoDenormals noDenormals;
            reference.noiseDb = -100.0f;
            reference.process (quiet);
            reference.noiseDb = -6.0f;
            reference.process (expected);
        }

        // A fully silent quiet block proves that no noise reached the reference's filters.
        EXPECT_EQ (quiet.getMagnitude (0, blockSize), 0.0f);

        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (channel (afterSecondPrepare, c), channel (expected, c)) << c;
    }
}

TEST (Processor, PreparingAgainSilencesTheFilterRinging)
{
    // mix 0 and a strong, narrow peak: only the peak filter's memory can carry
    // an impulse into the next block
    const auto ringAfter = [] (bool prepareAgain)
    {
        QuillbeamAudioProcessor processor;
        setParameter (processor, "mix", 0.0f);
        setParameter (processor, "peak", 24.0f);
        setParameter (processor, "width", 4.0f);
        processor.prepareToPlay (44100.0, 64);

        auto impulse = silence (2, 64);
        // The impulse is on the last sample, so all of its ringing falls into the next block.
        impulse.setSample (0, 63, 1.0f);
        impulse.setSample (1, 63, 1.0f);
        process (processor, impulse);

        if (prepareAgain)
            processor.prepareToPlay (44100.0, 64);

        return process (processor, silence (2, 64)).getMagnitude (0, 64);
    };

    EXPECT_GT (ringAfter (false), 1.0e-3f);
    // With a second prepare the next block is exactly zero, while without it the ring exceeds
    // 1e-3.
    EXPECT_EQ (ringAfter (true), 0.0f);
}

TEST (Processor, UnusableSampleRatesKeepTheLastValidRate)
{
    const std::vector<double> rates {
        0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        1.0e-300, // positive, but zero once in single precision
        1.0e300,  // infinite once in single precision
    };

    for (const double rate : rates)
    {
        SCOPED_TRACE (rate);

        // A processor never prepared with a valid rate keeps the engine's 44100 default.
        QuillbeamAudioProcessor unprepared;
        unprepared.prepareToPlay (rate, 512);
        EXPECT_EQ (unprepared.getEngine().sampleRate, 44100.0f);

        QuillbeamAudioProcessor processor;
        processor.prepareToPlay (96000.0, 512);
        // An unusable rate after a valid one leaves 96000 in place.
        processor.prepareToPlay (rate, 512);
        EXPECT_EQ (processor.getEngine().sampleRate, 96000.0f);

        // Freq at 20000 Hz with the kept rate must still give finite, non-silent output.
        setParameter (processor, "freq", 20000.0f);
        const auto output = process (processor, sine (2, 512));
        EXPECT_TRUE (allFinite (output));
        EXPECT_GT (output.getMagnitude (0, 512), 0.0f);
    }
}

TEST (Processor, ConstructionAndDestructionWithoutPreparing)
{
    for (int i = 0; i < 3; ++i)
    {
        // The factory's default layout is stereo in and stereo out.
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        ASSERT_NE (dynamic_cast<QuillbeamAudioProcessor*> (processor.get()), nullptr);
        EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
        EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
    }

    // a parameter change and a release without a prepare are harmless too
    auto processor = std::make_unique<QuillbeamAudioProcessor>();
    setParameter (*processor, "width", 3.0f);
    processor->releaseResources();
    processor.reset();
}

TEST (Processor, CreateEditorAlwaysGivesAnEditor)
{
    QuillbeamAudioProcessor processor;

    for (int i = 0; i < 2; ++i)
    {
        // Each call gives a new editor owned by the caller, tied to this processor.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (&editor->processor, &processor);
    }
}
