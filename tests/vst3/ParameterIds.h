#pragma once

#include <pluginterfaces/vst/vsttypes.h>

#include <cstdint>
#include <string>

// The identifier's 32-bit string hash: h = 31 h + c over its characters,
// wrapping around.
inline std::uint32_t identifierHash (const std::string& identifier)
{
    std::uint32_t h = 0;

    for (const char c : identifier)
        h = 31u * h + (std::uint32_t) (unsigned char) c;

    return h;
}

// The ID the VST3 client gives a parameter: its identifier's hash with bit 31
// cleared.
inline Steinberg::Vst::ParamID parameterIdOf (const std::string& identifier)
{
    return identifierHash (identifier) & 0x7fffffffu;
}

// The client's own bypass parameter, 'byps'.
constexpr Steinberg::Vst::ParamID bypassId = 1652125811;
