#pragma once

#include <cstdint>
#include <string_view>

// The VST3 parameter ID the plug-in client gives a parameter, worked out from
// its identifier independently of juce::String: h = 31 * h + c over the
// characters with 32-bit wrap-around, then bit 31 cleared.
inline std::uint32_t hashOfIdentifier (std::string_view identifier)
{
    std::uint32_t h = 0;

    for (const char c : identifier)
        h = 31u * h + (std::uint32_t) (unsigned char) c;

    return h;
}

inline std::uint32_t vst3ParameterIdFromRule (std::string_view identifier)
{
    return hashOfIdentifier (identifier) & 0x7fffffffu;
}
