// Any text committed in a level box goes into the parameter state exactly as
// the box's handler writes it: the input and output levels stay finite and in
// range, the engine follows them, and the box's text for the level taken
// reads back as that level.

#include "editor/LevelBoxText.h"
#include "processor/ParameterTexts.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::sharedProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::typedText (data, size);
    if (! input)
        return -1;

    const auto& typed = *input;
    auto& instance = fuzz::sharedProcessor();

    for (const auto& id : { inputParamID, outputParamID })
    {
        instance.apvts.getParameterAsValue (id).setValue (levelBoxValue (typed));

        const float level = instance.apvts.getRawParameterValue (id)->load();
        FUZZ_CHECK (std::isfinite (level) && level >= -24.0f && level <= 24.0f);

        const auto shown = levelBoxText (level);
        FUZZ_CHECK (shown.endsWith (" dB"));
        FUZZ_CHECK (std::abs (shown.getFloatValue() - level) <= 0.005f + 1.0e-5f);
    }

    fuzz::checkValues (instance);
    fuzz::checkAudio (instance);
    return 0;
}
