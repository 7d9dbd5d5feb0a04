#pragma once

#include "bench/ReferenceProcessor.h"
#include "processor/ParameterIDs.h"
#include "processor/QuillbeamAudioProcessor.h"

#include <cmath>
#include <memory>

// Shared set-up for the measurements: a plug-in processor in a mono or stereo
// layout, optionally a reference processor following its parameters, and a
// fixed input signal to run through both.
namespace bench
{
inline bool setChannels (QuillbeamAudioProcessor& processor, int channels)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return processor.setBusesLayout (layout);
}

// Music-like test input: a few sines with some noise, below full scale.
inline void fillInput (juce::AudioBuffer<float>& buffer, juce::int64 seed)
{
    juce::Random random (seed);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* data = buffer.getWritePointer (c);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto t = (double) i;
            data[i] = (float) (0.4 * std::sin (t * 0.0314 * (c + 1))
                               + 0.2 * std::sin (t * 0.271)
                               + 0.1 * (random.nextDouble() * 2.0 - 1.0));
        }
    }
}

// A frequency automation value (normalised) for block n: always changes.
inline float frequencySweep (int n)
{
    const int step = n % 997;
    return 0.05f + 0.9f * (float) step / 997.0f;
}

inline void setParameter (QuillbeamAudioProcessor& processor, const juce::String& id, float normalised)
{
    processor.apvts.getParameter (id)->setValueNotifyingHost (normalised);
}
} // namespace bench
