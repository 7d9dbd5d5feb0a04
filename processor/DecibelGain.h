#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>

// The level conversion (10^(dB/20), 0 at -100 dB and below), remembered for
// the last level: a level that has not changed costs no power function and
// gives the very same gain.
class DecibelGain
{
public:
    float operator() (float decibels) noexcept
    {
        if (! sameBits (decibels, lastDecibels))
        {
            lastDecibels = decibels;
            gain = juce::Decibels::decibelsToGain (decibels);
        }

        return gain;
    }

private:
    static bool sameBits (float a, float b) noexcept
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    float lastDecibels = 0.0f;
    float gain = 1.0f;
};
