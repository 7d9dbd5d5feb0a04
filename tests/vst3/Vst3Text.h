#pragma once

#include <pluginterfaces/vst/vsttypes.h>

#include <string>

// VST3 passes text as NUL-terminated UTF-16; the plug-in's texts are ASCII.
inline std::u16string fromVst3 (const Steinberg::Vst::TChar* text)
{
    return std::u16string (reinterpret_cast<const char16_t*> (text));
}

inline std::u16string toUtf16 (const std::string& ascii)
{
    return std::u16string (ascii.begin(), ascii.end());
}

inline std::string toAscii (const std::u16string& text)
{
    std::string result;

    for (const auto c : text)
        result += c < 128 ? (char) c : '?';

    return result;
}
