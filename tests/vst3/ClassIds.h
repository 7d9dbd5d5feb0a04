#pragma once

#include <pluginterfaces/base/funknown.h>
#include <public.sdk/source/vst/utility/uid.h>

#include <array>
#include <cstring>
#include <string>

// A 16-byte VST3 class ID. Its four 32-bit words are the two words of the
// class, then 'Mrwf' and 'Qlbm'. The SDK lays the words out per platform
// (COM order on Windows, most significant byte first elsewhere); the FUID
// text, which hosts show and keep in projects, is the same everywhere.
using ClassId = std::array<unsigned char, 16>;

inline ClassId classIdOf (const Steinberg::TUID tuid)
{
    ClassId id {};
    std::memcpy (id.data(), tuid, id.size());
    return id;
}

inline VST3::UID uidOf (const ClassId& id)
{
    Steinberg::TUID tuid {};
    std::memcpy (tuid, id.data(), id.size());
    return tuid;
}

inline std::string fuidTextOf (const ClassId& id)
{
    Steinberg::char8 text[33] {};
    Steinberg::FUID::fromTUID (uidOf (id).data()).toString (text);
    return text;
}

#define QUILLBEAM_CLASS_ID(word1, word2)                                      \
    []                                                                        \
    {                                                                         \
        const Steinberg::TUID tuid = INLINE_UID (word1, word2, 0x4D727766, 0x516C626D); \
        return classIdOf (tuid);                                              \
    }()

inline const ClassId audioComponentClassId = QUILLBEAM_CLASS_ID (0xABCDEF01, 0x9182FAEB);
inline const ClassId controllerClassId = QUILLBEAM_CLASS_ID (0xABCDEF01, 0x1234ABCD);
inline const ClassId compatibilityClassId = QUILLBEAM_CLASS_ID (0xABCDEF01, 0xC0DEF00D);

#undef QUILLBEAM_CLASS_ID
