#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>

// juce::Random's generator (the same 48-bit linear congruential sequence and
// the same nextFloat), defined inline so that drawing a value per sample costs
// no function call. Seeded alike, it yields exactly juce::Random's values.
class InlineRandom
{
public:
    // Seeded from the clock and an address, as a default juce::Random is.
    InlineRandom() : InlineRandom (juce::Random().getSeed()) {}

    explicit InlineRandom (juce::int64 seedValue) noexcept { setSeed (seedValue); }

    void setSeed (juce::int64 newSeed) noexcept { state = (std::uint64_t) newSeed << 16; }

    int nextInt() noexcept
    {
        // juce::Random's 48-bit state s, held as s * 2^16 in 64 bits: the
        // arithmetic modulo 2^48 then happens by itself, and the 32 bits that
        // juce::Random returns (bits 16 to 47 of s) are the top half.
        state = (state * 0x5deece66dULL) + (11ULL << 16);
        return (int) (std::uint32_t) (state >> 32);
    }

    // Uniform in [0, 1), the same value as juce::Random::nextFloat.
    float nextFloat() noexcept
    {
        const auto result = static_cast<float> (static_cast<std::uint32_t> (nextInt()))
                            / (static_cast<float> (std::numeric_limits<std::uint32_t>::max()) + 1.0f);
        constexpr float limit = 1.0f - std::numeric_limits<float>::epsilon();

        // juce::jmin (result, limit), written so that it compiles to a min
        // instruction rather than a branch; neither value is ever NaN.
        return result < limit ? result : limit;
    }

private:
    std::uint64_t state;
};
