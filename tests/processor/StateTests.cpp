/*
 * Tests how the processor saves and restores its state. A saved state is an 8-byte header, the XML
 * text and a zero byte. The helpers build such frames by hand (`frame`, `withLengthField`,
 * `document`, `rawDocument`) or take them from `getStateInformation`, then pass them to
 * `setStateInformation`. The tests check the exact bytes a fresh instance writes, that round trips
 * lose nothing, that unreadable or cut-short input changes nothing and notifies nobody, and how
 * each readable document maps to values. `defaults`, `startValues` and `documentValues` differ for
 * every id, so any value left unset or reset shows up in `expectValues`.
 */
#include "processor/QuillbeamAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;
using Values = std::map<juce::String, float>;

// What a fresh instance saves: header "VC2!", N = 312 little-endian, the
// XML text, a zero byte.
const std::string freshText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS>"
    "<PARAM id=\"freq\" value=\"800.0\"/><PARAM id=\"input\" value=\"0.0\"/>"
    "<PARAM id=\"mix\" value=\"50.0\"/><PARAM id=\"noise\" value=\"-6.0\"/>"
    "<PARAM id=\"output\" value=\"0.0\"/><PARAM id=\"peak\" value=\"0.0\"/>"
    "<PARAM id=\"tone\" value=\"0.0\"/><PARAM id=\"width\" value=\"1.0\"/>"
    "</PARAMETERS>";

Bytes freshBytes()
{
    // The header is spelled out with an explicit length because its embedded zero bytes would end
    // a plain C-string constructor early.
    const std::string header ("\x56\x43\x32\x21\x38\x01\x00\x00", 8);
    // The trailing `'\0'` is the zero byte that follows the text in every saved state.
    const auto all = header + freshText + '\0';
    return { all.begin(), all.end() };
}

// These are the plain values a fresh instance writes in `freshText`, one per parameter id.
const Values defaults { { "freq", 800.0f }, { "input", 0.0f }, { "mix", 50.0f }, { "noise", -6.0f },
                        { "output", 0.0f }, { "peak", 0.0f }, { "tone", 0.0f }, { "width", 1.0f } };

// Every value away from its default, so that a reset or a change shows.
const Values startValues { { "freq", 5000.0f }, { "input", 1.5f }, { "mix", 75.0f }, { "noise", -20.0f },
                           { "output", -1.25f }, { "peak", 12.0f }, { "tone", 2.0f }, { "width", 0.5f } };

// The values of the restored documents: different again from both above.
const Values documentValues { { "freq", 1234.0f }, { "input", -3.5f }, { "mix", 25.0f }, { "noise", -12.0f },
                              { "output", 2.25f }, { "peak", 6.0f }, { "tone", 1.0f }, { "width", 2.0f } };

// Copies `values` and overwrites only the ids in `changes`. For example, `with (documentValues, {
// { "freq", 20000 } })` differs from `documentValues` in `freq` alone.
Values with (Values values, const Values& changes)
{
    for (const auto& [id, value] : changes)
        values[id] = value;
    return values;
}

//==============================================================================
Bytes withLengthField (Bytes bytes, juce::uint32 n)
{
    // Writes `n` little-endian into bytes 4 to 7, so `0x80000000` becomes 00 00 00 80. `bytes`
    // must already hold at least 8 bytes, since `operator[]` is unchecked.
    for (int i = 0; i < 4; ++i)
        bytes[(size_t) (4 + i)] = (unsigned char) (n >> (8 * i));
    return bytes;
}

Bytes frame (const std::string& text)
{
    // The buffer is the 8 header bytes, the text and one more byte. It is zero-filled, so the last
    // byte is already the terminator and bytes 4 to 7 stay zero until the length is written.
    Bytes bytes (8 + text.size() + 1, 0);
    // `copy_n` copies four characters, so the literal's own terminator is left out.
    std::copy_n ("VC2!", 4, bytes.begin());
    std::copy (text.begin(), text.end(), bytes.begin() + 8);
    // The length field counts only the text, not the header or the zero byte. For `frame ("   ")`
    // it is 3, in a 12-byte frame.
    return withLengthField (std::move (bytes), (juce::uint32) text.size());
}

Bytes firstBytes (const Bytes& bytes, size_t count)
{
    // Requires `count <= bytes.size()`; the tests use it to cut states short.
    return { bytes.begin(), bytes.begin() + (std::ptrdiff_t) count };
}

std::string textOf (const Bytes& bytes)
{
    // Fewer than 9 bytes cannot hold a header plus the zero byte, so the result is empty.
    if (bytes.size() < 9)
        return {};
    // Drops the 8 header bytes and the last byte, which is taken to be the zero byte. For a saved
    // state this leaves exactly the XML text.
    return { bytes.begin() + 8, bytes.end() - 1 };
}

juce::String param (const juce::String& id, const juce::String& value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
}

juce::String param (const juce::String& id)
{
    // Gives an element with no value attribute, as the "freq without value" case needs.
    return "<PARAM id=\"" + id + "\"/>";
}

// The PARAM elements of documentValues in identifier order, less those named.
juce::String documentParams (const juce::StringArray& leftOut = {})
{
    juce::String children;
    // `documentValues` is a `std::map`, so the elements come out in identifier order, `freq`
    // through `width`, the same order `freshText` shows.
    for (const auto& [id, value] : documentValues)
        if (! leftOut.contains (id))
            children << param (id, juce::String (value));
    return children;
}

std::string document (const juce::String& children, const juce::String& rootTag = "PARAMETERS")
{
    // The space between `"?>"` and the root matches the layout in `freshText`. Because of it,
    // tests can search the next save for pieces such as `"?> <parameters><PARAM"`.
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + rootTag + ">" + children + "</" + rootTag + ">")
        .toStdString();
}

// A document whose last PARAM element is given as raw bytes, which juce::String
// would otherwise take for Latin-1.
std::string rawDocument (const juce::StringArray& leftOut, const std::string& lastParam)
{
    const auto full = document (documentParams (leftOut));
    // `rfind` finds the root's closing tag. `lastParam` is spliced in as `std::string` bytes, so
    // its non-ASCII bytes reach the frame unchanged.
    const auto closing = full.rfind ("</PARAMETERS>");
    return full.substr (0, closing) + lastParam + full.substr (closing);
}

//==============================================================================
Bytes save (QuillbeamAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto* data = static_cast<const unsigned char*> (block.getData());
    // Copies the block into a byte vector so that whole saves can be compared with `==`.
    return { data, data + block.getSize() };
}

void restore (QuillbeamAudioProcessor& processor, const Bytes& bytes)
{
    processor.setStateInformation (bytes.data(), (int) bytes.size());
}

float valueOf (QuillbeamAudioProcessor& processor, const juce::String& id)
{
    // The raw parameter value is in plain units, for example 800 for `freq`, not the normalised 0
    // to 1 value.
    return processor.apvts.getRawParameterValue (id)->load();
}

void setValues (QuillbeamAudioProcessor& processor, const Values& values)
{
    for (const auto& [id, value] : values)
    {
        auto* parameter = processor.apvts.getParameter (id);
        // `setValueNotifyingHost` takes a normalised value, so the plain value goes through
        // `convertTo0to1` first. The notification is what reaches the parameter state's listeners.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}

void expectValues (QuillbeamAudioProcessor& processor, const Values& expected)
{
    for (const auto& [id, value] : expected)
    {
        // A NaN would fail the next check as well; this check names the cause on its own line.
        EXPECT_TRUE (std::isfinite (valueOf (processor, id))) << id;
        EXPECT_FLOAT_EQ (valueOf (processor, id), value) << id;
    }
}

// The engine's copies must match the parameters after every restore.
void expectEngineFollows (QuillbeamAudioProcessor& processor)
{
    const auto& engine = processor.getEngine();
    // The parameter ids and the engine's field names differ (`tone` pairs with `noiseColour`,
    // `width` with `filterQ`), so this map is the only link between them.
    const std::map<juce::String, const std::atomic<float>*> copies {
        { "noise", &engine.noiseDb }, { "tone", &engine.noiseColour }, { "mix", &engine.mixPercent },
        { "freq", &engine.frequency }, { "width", &engine.filterQ }, { "peak", &engine.peakDb },
        { "input", &engine.inputDb }, { "output", &engine.outputDb },
    };

    for (const auto& [id, copy] : copies)
    {
        EXPECT_TRUE (std::isfinite (copy->load())) << id;
        // Exact equality is used because the engine copy should hold the very same float as the
        // parameter.
        EXPECT_EQ (copy->load(), valueOf (processor, id)) << id;
    }
}

// Counts every notification a restore sends, to the host side and to the
// parameter state's listeners.
struct ChangeCounter : private juce::AudioProcessorListener,
                       private juce::AudioProcessorValueTreeState::Listener
{
    explicit ChangeCounter (QuillbeamAudioProcessor& p) : processor (p)
    {
        processor.addListener (this);
        // Every id in `defaults` is one of the eight parameters, so the counter listens to all of
        // them. Listeners are removed in the destructor, so a counter must be destroyed before its
        // processor. Each test declares it after the processor for this reason.
        for (const auto& [id, value] : defaults)
            processor.apvts.addParameterListener (id, this);
    }

    ~ChangeCounter() override
    {
        for (const auto& [id, value] : defaults)
            processor.apvts.removeParameterListener (id, this);
        processor.removeListener (this);
    }

    int hostNotifications = 0, stateNotifications = 0;

private:
    // Counts host-side parameter changes, which `setValueNotifyingHost` sends for each parameter
    // moved.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++hostNotifications; }
    // Other processor changes are deliberately left uncounted.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void parameterChanged (const juce::String&, float) override { ++stateNotifications; }

    QuillbeamAudioProcessor& processor;
};

// A processor set away from its defaults, prepared so that the engine holds
// the parameter values.
struct StartedProcessor
{
    StartedProcessor()
    {
        // The processor is prepared first, so the parameter changes that follow reach a prepared
        // engine.
        processor.prepareToPlay (48000.0, 256);
        setValues (processor, startValues);
    }

    QuillbeamAudioProcessor processor;
};
} // namespace

//==============================================================================
TEST (StateSave, FreshInstanceMatchesGoldenBytes)
{
    QuillbeamAudioProcessor processor;
    const auto bytes = save (processor);
    // Nine is the 8 header bytes plus the trailing zero byte.
    EXPECT_EQ (bytes.size(), 9 + freshText.size());
    EXPECT_EQ (bytes, freshBytes());
    EXPECT_EQ (textOf (bytes), freshText);

    // destData is replaced, not appended to, and ends at the zero byte.
    juce::MemoryBlock block (1000, true);
    // The block starts as 1000 bytes of 0xaa. It must come back equal to `freshBytes`, so any
    // leftover or appended byte would fail the check.
    block.fillWith (0xaa);
    processor.getStateInformation (block);
    const auto* data = static_cast<const unsigned char*> (block.getData());
    EXPECT_EQ (Bytes (data, data + block.getSize()), freshBytes());
}

TEST (StateSave, RoundTripGivesSameBytesAndValues)
{
    // The loop runs over pointers so that `values != &defaults` compares identity, not contents.
    for (const auto* values : { &defaults, &startValues })
    {
        QuillbeamAudioProcessor source;
        setValues (source, *values);
        const auto saved = save (source);

        QuillbeamAudioProcessor copy; // not prepared: the listener alone keeps the engine in step
        restore (copy, saved);
        expectValues (copy, *values);
        // A byte-identical second save shows that the restore kept everything the first save
        // wrote.
        EXPECT_EQ (save (copy), saved);

        if (values != &defaults)
            expectEngineFollows (copy);
    }
}

TEST (StateSave, NonWholeValuesWrittenAsWidenedFloats)
{
    QuillbeamAudioProcessor processor;
    setValues (processor, { { "width", 0.1f }, { "peak", 12.34f }, { "mix", 12.34f } });
    // These asserts show the parameters hold exactly the floats set, with no snapping. Any odd
    // digits in the text below therefore come from the float itself.
    ASSERT_EQ (valueOf (processor, "width"), 0.1f);
    ASSERT_EQ (valueOf (processor, "peak"), 12.34f);

    const auto text = textOf (save (processor));
    // 0.1f widened to double and written with 16 significant digits gives 0.1000000014901161;
    // 12.34f likewise gives 12.34000015258789.
    EXPECT_NE (text.find ("<PARAM id=\"width\" value=\"0.1000000014901161\"/>"), std::string::npos) << text;
    EXPECT_NE (text.find ("<PARAM id=\"peak\" value=\"12.34000015258789\"/>"), std::string::npos) << text;
    EXPECT_NE (text.find ("<PARAM id=\"mix\" value=\"12.34000015258789\"/>"), std::string::npos) << text;
}

//==============================================================================
TEST (StateRestore, UnreadableBytesChangeNothing)
{
    const auto valid = frame (document (documentParams()));

    struct Case
    {
        const char* name;
        Bytes bytes;
        bool nullData = false;
        // -2 is used as the marker because -1 and `INT_MIN` are real sizes under test.
        int size = -2; // -2: the size of bytes
    };

    // The cases cover short or empty input, a bad magic, length fields of 0 or beyond the bytes
    // present, text that is not a matching document, and malformed UTF-8. They also cover a null
    // pointer and negative sizes that must be refused before any byte is read.
    const std::vector<Case> cases {
        { "no bytes", {} },
        { "four bytes", firstBytes (valid, 4) },
        { "header only, eight bytes", firstBytes (valid, 8) },
        { "wrong magic", [&] { auto b = valid; b[3] = '?'; return b; }() },
        { "length field 0", withLengthField (valid, 0) },
        { "length field with top bit set", withLengthField (valid, 0x80000000u) },
        { "length field all ones", withLengthField (valid, 0xffffffffu) },
        { "empty text", { 0x56, 0x43, 0x32, 0x21, 0x01, 0x00, 0x00, 0x00, 0x00 } },
        { "blank text", frame ("   ") },
        { "not XML", frame ("hello, world") },
        { "declaration only", frame ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> ") },
        { "root of another type", frame (document (documentParams(), "PARAMS")) },
        { "cut inside the XML", firstBytes (valid, valid.size() / 2) },
        { "cut inside the closing tag", firstBytes (valid, valid.size() - 5) },
        { "broken UTF-8 inside a value", frame ("<PARAMETERS><PARAM id=\"mix\" value=\"7\xff\xff\xff\"/></PARAMETERS>") },
        { "an attribute given twice", frame (document (documentParams ({ "output" }) + "<PARAM id=\"output\" value=\"nan\" value=\"NaN\"/>")) },
        { "an id given twice", frame (document (documentParams ({ "input" }) + "<PARAM id=\"input\" value=\"-24\" id=\"mix\" value=\"0.0\"/>")) },
        { "UTF-8 sequence cut at the end", frame ("<PARAMETERS><PARAM id=\"mix\" value=\"7\"/></PARAMETERS>\xe2\x82") },
        { "lead byte without its continuation", frame (rawDocument ({ "mix" }, "<PARAM id=\"mix\" value=\"7\xcd" "A\"/>")) },
        { "overlong form", frame (rawDocument ({ "mix" }, "<PARAM id=\"mix\" value=\"\xc0\xb7\"/>")) },
        { "surrogate", frame (rawDocument ({ "mix" }, "<PARAM id=\"mix\" value=\"\xed\xa0\x80\"/>")) },
        { "above U+10FFFF", frame (rawDocument ({ "mix" }, "<PARAM id=\"mix\" value=\"\xf4\x90\x80\x80\"/>")) },
        { "null data pointer", valid, true },
        { "negative size", valid, false, -1 },
        { "most negative size", valid, false, INT_MIN },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StartedProcessor started;
        auto& processor = started.processor;
        // The snapshot is taken before the counter attaches, so preparing and setting the start
        // values are not counted.
        const auto before = save (processor);

        ChangeCounter counter (processor);
        // The size is `c.bytes.size()` unless the case gives its own, as the negative-size cases
        // do.
        processor.setStateInformation (c.nullData ? nullptr : c.bytes.data(),
                                       c.size == -2 ? (int) c.bytes.size() : c.size);

        EXPECT_EQ (counter.hostNotifications, 0);
        EXPECT_EQ (counter.stateNotifications, 0);
        expectValues (processor, startValues);
        expectEngineFollows (processor);
        // A byte-identical save also shows that no unknown element or attribute was taken in.
        EXPECT_EQ (save (processor), before);
    }
}

TEST (StateRestore, EveryCutShortStateIsRefused)
{
    QuillbeamAudioProcessor source;
    setValues (source, startValues);

    // The processor's own bytes, and a document whose elements have closing
    // tags of their own.
    const std::vector<Bytes> states {
        save (source),
        frame (document ("<PARAM id=\"freq\" value=\"777\"></PARAM><PARAM id=\"mix\" value=\"10\"></PARAM>")),
    };

    for (const auto& state : states)
    {
        // Down to the text without its zero byte, every cut loses something.
        for (size_t size = 9; size < state.size() - 1; ++size)
        {
            SCOPED_TRACE (testing::Message() << "cut to " << size << " of " << state.size() << " bytes");
            // Each cut is restored into a fresh processor, so a refusal shows as a save equal to
            // `freshBytes`.
            QuillbeamAudioProcessor processor;
            ChangeCounter counter (processor);
            restore (processor, firstBytes (state, size));
            EXPECT_EQ (counter.stateNotifications, 0);
            EXPECT_EQ (save (processor), freshBytes());
        }
    }
}

TEST (StateRestore, ReadableDocumentsSetTheseValues)
{
    struct Case
    {
        const char* name;
        Bytes state;
        Values expected;
        std::vector<std::string> nextSaveHolds;
    };

    const auto trailed = [] (Bytes bytes)
    {
        // The trailer, which contains a second root, lies beyond the bytes the length field
        // counts, so it must be ignored.
        const std::string trailer = "JUCEPrivateData\x01\x02garbage<PARAMETERS/>";
        bytes.insert (bytes.end(), trailer.begin(), trailer.end());
        return bytes;
    };

    // Worked expectations: `freq` 30000 clamps to 20000, "abc" gives 20, and a missing value gives
    // the default 800. Not-a-number values take their defaults, for example `mix` 50 and `width`
    // 1. For the infinities, `inf` gives 20000 and `-inf` gives -24 for `input`. 1e39, which is
    // beyond float, gives 24 for `output`, and "Infinity" gives 0 for `noise`.
    const std::vector<Case> cases {
        { "all eight", frame (document (documentParams())), documentValues, {} },
        { "lowercase root is kept",
          frame (document (documentParams(), "parameters")),
          documentValues,
          { "?> <parameters><PARAM", "</parameters>" } },
        { "empty root resets all eight", frame ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS/>"), defaults, { freshText } },
        { "freq above the range", frame (document (documentParams ({ "freq" }) + param ("freq", "30000"))), with (documentValues, { { "freq", 20000.0f } }), {} },
        { "freq of letters", frame (document (documentParams ({ "freq" }) + param ("freq", "abc"))), with (documentValues, { { "freq", 20.0f } }), {} },
        { "freq without value", frame (document (documentParams ({ "freq" }) + param ("freq"))), with (documentValues, { { "freq", 800.0f } }), {} },
        { "freq missing is appended at its default",
          frame (document (documentParams ({ "freq" }))),
          with (documentValues, { { "freq", 800.0f } }),
          { "<PARAM id=\"freq\" value=\"800.0\"/></PARAMETERS>" } },
        { "tone 2 is brown", frame (document (documentParams ({ "tone" }) + param ("tone", "2"))), with (documentValues, { { "tone", 2.0f } }), {} },
        { "unknown and wrongly cased ids set nothing and stay",
          frame (document (documentParams() + param ("gain", "3") + param ("Noise", "-20"))),
          documentValues,
          { "<PARAM id=\"gain\" value=\"3\"/>", "<PARAM id=\"Noise\" value=\"-20\"/>" } },
        { "only a wrongly cased noise resets noise",
          frame (document (documentParams ({ "noise" }) + param ("Noise", "-20"))),
          with (documentValues, { { "noise", -6.0f } }),
          { "<PARAM id=\"Noise\" value=\"-20\"/>" } },
        { "the later of two elements decides",
          frame (document (documentParams ({ "freq" }) + param ("freq", "100") + param ("freq", "200"))),
          with (documentValues, { { "freq", 200.0f } }),
          {} },
        { "other attributes and elements stay",
          frame ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS version=\"2\">" + documentParams().toStdString()
                 + "<EXTRA note=\"x\"/></PARAMETERS>"),
          documentValues,
          { "<PARAMETERS version=\"2\"><PARAM", "<EXTRA note=\"x\"/>" } },
        { "non-ASCII text is kept",
          frame (rawDocument ({}, "<PARAM id=\"gain\" value=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5\"/>")),
          documentValues,
          { "<PARAM id=\"gain\" value=\"&#233;&#8364;&#127925;\"/>" } },
        { "trailer after the counted bytes", trailed (frame (document (documentParams()))), documentValues, {} },
        { "without the zero byte", [] { auto b = frame (document (documentParams())); b.pop_back(); return b; }(), documentValues, {} },
        { "not-a-number values take the default",
          frame (document (documentParams ({ "freq", "noise", "mix", "width", "peak" })
                           + param ("freq", "nan") + param ("noise", "NaN") + param ("mix", "-nan")
                           + param ("width", " nan") + param ("peak", "nan dB") + param ("gain", "nan"))),
          with (documentValues, { { "freq", 800.0f }, { "noise", -6.0f }, { "mix", 50.0f }, { "width", 1.0f }, { "peak", 0.0f } }),
          { "<PARAM id=\"freq\" value=\"800.0\"/>", "<PARAM id=\"gain\" value=\"nan\"/>" } },
        { "infinities clamp",
          frame (document (documentParams ({ "freq", "input", "output", "noise" })
                           + param ("freq", "inf") + param ("input", "-inf")
                           + param ("output", "1e39") + param ("noise", "Infinity"))),
          with (documentValues, { { "freq", 20000.0f }, { "input", -24.0f }, { "output", 24.0f }, { "noise", 0.0f } }),
          {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from `startValues`, so a value the restore failed to set would still
        // differ from the expected values.
        StartedProcessor started;
        auto& processor = started.processor;

        restore (processor, c.state);
        expectValues (processor, c.expected);
        expectEngineFollows (processor);

        const auto next = textOf (save (processor));
        for (const auto& piece : c.nextSaveHolds)
            EXPECT_NE (next.find (piece), std::string::npos) << piece << "\nin " << next;

        // Whatever was restored survives another save and restore.
        QuillbeamAudioProcessor copy;
        // A fresh copy restored from that save must land on the same values.
        restore (copy, save (processor));
        expectValues (copy, c.expected);
    }
}

TEST (StateRestore, EqualValuesNotifyNobody)
{
    StartedProcessor started;
    auto& processor = started.processor;

    // The processor's own bytes, and the same values written differently.
    juce::String sameValues;
    for (const auto& [id, value] : startValues)
        sameValues << param (id, juce::String (value, 3));

    for (const auto& state : { save (processor), frame (document (sameValues)) })
    {
        // A fresh counter each pass counts only that pass's restore on the same processor.
        ChangeCounter counter (processor);
        restore (processor, state);
        EXPECT_EQ (counter.hostNotifications, 0);
        EXPECT_EQ (counter.stateNotifications, 0);
        expectValues (processor, startValues);
    }
}

TEST (StateRestore, TypedLevelTextSurvivesSaveAndRestore)
{
    QuillbeamAudioProcessor processor;
    // The text "3 dB" is set directly as the tree property, and the parameter reads it as 3.
    processor.apvts.getParameterAsValue ("input").setValue (juce::var ("3 dB"));
    EXPECT_EQ (valueOf (processor, "input"), 3.0f);

    const auto saved = save (processor);
    // The save writes the property's text as it stands, not a reformatted number.
    EXPECT_NE (textOf (saved).find ("<PARAM id=\"input\" value=\"3 dB\"/>"), std::string::npos) << textOf (saved);

    QuillbeamAudioProcessor copy;
    ChangeCounter counter (copy);
    restore (copy, saved);
    EXPECT_EQ (valueOf (copy, "input"), 3.0f);
    // Exactly one notification is expected: only `input` moves, from its default 0 to 3.
    EXPECT_EQ (counter.stateNotifications, 1);
    // The engine copy must follow, even though this processor was never prepared.
    EXPECT_EQ (copy.getEngine().inputDb.load(), 3.0f);
}
