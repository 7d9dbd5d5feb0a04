// Any bytes as a saved state: restoring them must leave every parameter
// finite and in range, the engine on the same values and the audio finite;
// what is then saved must restore into a fresh instance with every value
// kept, and save again as the very same bytes.

#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace
{
// What a fresh instance saves. A restore that leaves the state as fresh as it
// was saves exactly this, and that round trip is checked once, here.
juce::MemoryBlock& freshState()
{
    static juce::MemoryBlock state;
    return state;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::initialiseJuce();

    QuillbeamAudioProcessor fresh;
    fresh.getStateInformation (freshState());

    QuillbeamAudioProcessor restored;
    restored.setStateInformation (freshState().getData(), (int) freshState().getSize());
    juce::MemoryBlock savedAgain;
    restored.getStateInformation (savedAgain);
    FUZZ_CHECK (savedAgain == freshState());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return -1;

    QuillbeamAudioProcessor first;
    first.prepareToPlay (44100.0, 64);
    first.setStateInformation (data, (int) size);
    fuzz::checkValues (first);
    fuzz::checkAudio (first);

    juce::MemoryBlock saved;
    first.getStateInformation (saved);

    if (saved == freshState())
        return 0;

    QuillbeamAudioProcessor second;
    second.prepareToPlay (44100.0, 64);
    second.setStateInformation (saved.getData(), (int) saved.getSize());
    fuzz::checkValues (second);

    const auto& parameters = first.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        FUZZ_CHECK (juce::exactlyEqual (second.getParameters()[i]->getValue(), parameters[i]->getValue()));

    juce::MemoryBlock savedAgain;
    second.getStateInformation (savedAgain);
    FUZZ_CHECK (savedAgain == saved);

    return 0;
}
