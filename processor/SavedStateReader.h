#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Reads a saved state: the framework's binary XML ("VC2!", a length, the
// text) holding one root element of the parameter state's type. It accepts
// only well-formed UTF-8 text of the plain shape a saved state has, whole and
// with no attribute given twice, because the framework's XML parser misreads
// or reads past anything else; refused bytes leave the plug-in as it was.
class SavedStateReader
{
public:
    // The tree to restore, or an invalid tree when the bytes are refused.
    // The root's tag must equal stateType, letter case aside. A value that
    // reads as not-a-number is dropped from the elements whose id is one of
    // parameterIDs, so that those parameters take their defaults instead.
    static juce::ValueTree read (const void* data, int sizeInBytes, const juce::Identifier& stateType,
                                 const juce::StringArray& parameterIDs);
};
