#include "processor/SavedStateReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace
{
// True when the bytes are well-formed UTF-8 (RFC 3629): no stray or missing
// continuation bytes, no overlong forms, surrogates or values above U+10FFFF.
// JUCE's own check only compares the assembled bytes against ranges, so a lead
// byte followed by a quote or '<' passes it, and its decoder then swallows that
// byte, reading the document differently from the way it was checked.
bool isWellFormedUtf8 (const char* text, int length)
{
    const auto* p = reinterpret_cast<const unsigned char*> (text);
    const auto* const end = p + length;

    while (p < end)
    {
        const auto lead = *p++;

        if (lead < 0x80)
            continue;

        int extra = 0;
        unsigned char low = 0x80, high = 0xbf; // allowed range of the second byte

        if (lead >= 0xc2 && lead <= 0xdf)      { extra = 1; }
        else if (lead == 0xe0)                 { extra = 2; low = 0xa0; }
        else if (lead == 0xed)                 { extra = 2; high = 0x9f; }
        else if (lead >= 0xe1 && lead <= 0xef) { extra = 2; }
        else if (lead == 0xf0)                 { extra = 3; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3) { extra = 3; }
        else if (lead == 0xf4)                 { extra = 3; high = 0x8f; }
        else                                   return false;

        if (end - p < extra || *p < low || *p > high)
            return false;

        for (int i = 1; i < extra; ++i)
            if (p[i] < 0x80 || p[i] > 0xbf)
                return false;

        p += extra;
    }

    return true;
}

// True when the text is plain XML of the shape a saved state has: an optional
// declaration, then elements with quoted attributes, nothing but white space
// between tags, every element closed by its own name. JUCE's parser reads past
// the end of some malformed documents, so nothing else is handed to it.
bool isPlainStateXml (const char* text, int length)
{
    const char* p = text;
    const char* const end = text + length;
    std::vector<std::string_view> open;

    const auto isNameChar = [] (char c)
    {
        return juce::CharacterFunctions::isLetterOrDigit ((juce::juce_wchar) (unsigned char) c)
               || c == '_' || c == '-' || c == '.' || c == ':' || (unsigned char) c >= 0x80;
    };
    const auto skipSpace = [&] { while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p; };
    const auto readName = [&]
    {
        const auto* start = p;
        while (p < end && isNameChar (*p)) ++p;
        return std::string_view (start, (size_t) (p - start));
    };

    if (end - p >= 5 && std::string_view (p, 5) == "<?xml")
    {
        constexpr std::string_view declarationEnd ("?>");
        const auto* close = std::search (p, end, declarationEnd.begin(), declarationEnd.end());
        if (close == end)
            return false;
        p = close + 2;
    }

    bool sawRoot = false;

    for (;;)
    {
        skipSpace();

        if (p == end || *p == 0)
            return sawRoot && open.empty();

        if (*p != '<' || ++p == end)
            return false;

        if (*p == '/')
        {
            ++p;
            const auto name = readName();
            skipSpace();
            if (open.empty() || name != open.back() || p == end || *p != '>')
                return false;
            open.pop_back();
            ++p;
            continue;
        }

        if (open.empty() && sawRoot)
            return false;

        const auto name = readName();
        if (name.empty())
            return false;
        sawRoot = true;

        for (;;)
        {
            skipSpace();
            if (p == end)
                return false;

            if (*p == '/')
            {
                if (++p == end || *p != '>')
                    return false;
                ++p;
                break;
            }

            if (*p == '>')
            {
                ++p;
                open.push_back (name);
                break;
            }

            if (readName().empty())
                return false;
            skipSpace();
            if (p == end || *p != '=')
                return false;
            ++p;
            skipSpace();
            if (p == end || (*p != '"' && *p != '\''))
                return false;
            const char quote = *p++;
            while (p < end && *p != quote && *p != '<' && *p != 0) ++p;
            if (p == end || *p != quote)
                return false;
            ++p;
        }
    }
}

// XML allows each attribute once per element; the parser keeps repeats, and
// the tree built from them would hold other values than the document seems
// to say. Such a document is not well-formed.
bool hasRepeatedAttributes (const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        for (int j = i + 1; j < element.getNumAttributes(); ++j)
            if (element.getAttributeName (i) == element.getAttributeName (j))
                return true;

    for (const auto* child : element.getChildIterator())
        if (hasRepeatedAttributes (*child))
            return true;

    return false;
}

// A value that reads as not-a-number would pass the range's snapping and
// clamping untouched. Dropping it gives the parameter its default, as for an
// element without a value.
void dropNotANumberValues (juce::XmlElement& root, const juce::StringArray& parameterIDs)
{
    static const juce::Identifier idAttribute ("id"), valueAttribute ("value");

    for (auto* child : root.getChildIterator())
    {
        if (! child->hasAttribute (valueAttribute.toString()))
            continue;

        if (parameterIDs.contains (child->getStringAttribute (idAttribute.toString()))
            && std::isnan (child->getStringAttribute (valueAttribute.toString()).getDoubleValue()))
            child->removeAttribute (valueAttribute);
    }
}
} // namespace

juce::ValueTree SavedStateReader::read (const void* data, int sizeInBytes, const juce::Identifier& stateType,
                                        const juce::StringArray& parameterIDs)
{
    if (data == nullptr)
        return {};

    // The XML parser takes a document cut off inside a closing tag as whole,
    // so bytes that stop short of the length their header counts are refused
    // here, before parsing.
    if (sizeInBytes > 8)
    {
        const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (textLength > sizeInBytes - 8)
            return {};

        // The parser trusts its text to be UTF-8: a broken multi-byte sequence
        // makes it read past the end of the text. A saved state is always
        // valid UTF-8, so anything else is unreadable.
        const auto* text = static_cast<const char*> (data) + 8;

        if (textLength > 0 && (! isWellFormedUtf8 (text, textLength) || ! isPlainStateXml (text, textLength)))
            return {};
    }

    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (stateType) || hasRepeatedAttributes (*xml))
        return {};

    dropNotANumberValues (*xml, parameterIDs);
    return juce::ValueTree::fromXml (*xml);
}
