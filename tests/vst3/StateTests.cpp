/*
 * Checks how the plug-in's saved VST3 state is laid out and restored, using a fresh fixture
 * instance per test. typeSettings enters every setting through the controller's string parsing,
 * and shownText reads a parameter back as display text. SavedState splits a saved blob into the
 * processor's bytes and the trailing private record. The tests compare that layout, carry a state
 * to a second instance made with makeInstance, restore defaults over changed settings, restore the
 * processor bytes alone, and feed states whose record size is damaged.
 */
#include "tests/vst3/ParameterIds.h"
#include "tests/vst3/Vst3InstanceFixture.h"
#include "tests/vst3/Vst3Text.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Settings away from every default, as texts a user would type.
struct Setting
{
    // typed goes into getParamValueByString; shown is what getParamStringByValue must give back
    // after a restore, so "-12.5" returns as "-12.50".
    std::string id, typed, shown;
};

// Eight entries, matching the eight <PARAM elements counted in ProcessorStateThenTheBypassRecord.
const std::vector<Setting> settings {
    { "noise", "-12.5", "-12.50" },
    { "tone", "B", "B" },
    { "mix", "25", "25.00" },
    { "freq", "1000", "1000.00" },
    { "width", "2.5", "2.50" },
    { "peak", "6", "6.00" },
    { "input", "-3", "-3.00" },
    { "output", "4.25", "4.25" },
};

// Each text is parsed to a normalised value and then set; an ASSERT_EQ inside this void helper
// returns from the helper only, so a failed parse skips the remaining settings while the calling
// test goes on.
void typeSettings (IEditController& controller)
{
    for (const auto& setting : settings)
    {
        auto text = toUtf16 (setting.typed);
        ParamValue normalised = 0.0;
        ASSERT_EQ (controller.getParamValueByString (parameterIdOf (setting.id), reinterpret_cast<TChar*> (text.data()), normalised),
                   kResultOk);
        ASSERT_EQ (controller.setParamNormalized (parameterIdOf (setting.id), normalised), kResultOk);
    }
}

std::string shownText (IEditController& controller, const std::string& id)
{
    // Zero-initialising the fixed 128-unit buffer keeps it NUL-terminated even if the call writes
    // nothing, since a failed EXPECT_EQ does not stop the function.
    String128 text {};
    EXPECT_EQ (controller.getParamStringByValue (parameterIdOf (id), controller.getParamNormalized (parameterIdOf (id)), text), kResultOk);
    return toAscii (fromVst3 (text));
}

// A saved state as the framework's VST3 client writes it: the processor's own
// bytes, then 8 zero bytes, the private record, its size as 64 bits and the
// marker text.
struct SavedState
{
    // separator starts at 1, not 0, so a parse that stops early can never look like a valid zero
    // separator.
    std::vector<char> processorPart, privateRecord;
    std::uint64_t separator = 1;
    bool hasMarker = false;

    explicit SavedState (const std::vector<char>& bytes)
    {
        static const std::string marker = "JUCEPrivateData";
        const auto size = bytes.size();

        // Needs room for the 15-byte marker, the 8-byte size and the 8-byte separator, and the
        // last 15 bytes must spell the marker; otherwise every part stays empty and hasMarker
        // stays false.
        if (size < marker.size() + 16 || std::string (bytes.end() - (long) marker.size(), bytes.end()) != marker)
            return;

        hasMarker = true;

        std::uint64_t recordSize = 0;
        std::memcpy (&recordSize, bytes.data() + size - marker.size() - 8, 8);

        const auto recordEnd = size - marker.size() - 8;

        // The record plus its separator must fit before the size field: with 40 bytes before the
        // size, a recordSize of 32 passes and leaves an empty processor part, while 33 is
        // rejected.
        if (recordSize + 8 > recordEnd)
            return;

        const auto recordStart = recordEnd - recordSize;
        privateRecord.assign (bytes.begin() + (long) recordStart, bytes.begin() + (long) recordEnd);
        std::memcpy (&separator, bytes.data() + recordStart - 8, 8);
        // The processor part ends where the 8-byte separator starts.
        processorPart.assign (bytes.begin(), bytes.begin() + (long) (recordStart - 8));
    }
};

std::string textOf (const std::vector<char>& bytes)
{
    return std::string (bytes.begin(), bytes.end());
}

// Searching again from at + 1 also counts overlapping matches, so "aa" occurs twice in "aaa".
size_t occurrences (const std::string& text, const std::string& word)
{
    size_t count = 0;

    for (auto at = text.find (word); at != std::string::npos; at = text.find (word, at + 1))
        ++count;

    return count;
}
} // namespace

//==============================================================================
class Vst3State : public Vst3InstanceFixture
{
};

TEST_F (Vst3State, ProcessorStateThenTheBypassRecord)
{
    typeSettings (*plugin->controller);
    ASSERT_EQ (plugin->controller->setParamNormalized (bypassId, 1.0), kResultOk);

    const SavedState state (plugin->saveState());
    ASSERT_TRUE (state.hasMarker);
    EXPECT_EQ (state.separator, 0u);

    // The processor's part is the framework's binary XML: "VC2!", the text
    // length (without its NUL), the text, a NUL; nothing of the bypass.
    const auto& part = state.processorPart;
    ASSERT_GT (part.size(), 9u);
    EXPECT_EQ (std::string (part.begin(), part.begin() + 4), "VC2!");

    std::uint32_t textLength = 0;
    std::memcpy (&textLength, part.data() + 4, 4);
    // Nine bytes of overhead (four marker bytes, four length bytes and the closing NUL), so a
    // 100-character text gives a 109-byte part.
    EXPECT_EQ ((size_t) textLength + 9, part.size());
    EXPECT_EQ (part.back(), '\0');

    const auto xml = textOf (part);
    EXPECT_EQ (occurrences (xml, "<PARAMETERS"), 1u);
    // The trailing space keeps "<PARAMETERS" from also matching here.
    EXPECT_EQ (occurrences (xml, "<PARAM "), 8u);
    EXPECT_EQ (occurrences (xml, "JUCEPrivateData"), 0u);
    EXPECT_EQ (occurrences (xml, "byps"), 0u);

    const auto record = textOf (state.privateRecord);
    // rfind starting at position 0 only tests whether the record begins with the marker followed
    // by its NUL.
    EXPECT_EQ (record.rfind (std::string ("JUCEPrivateData") + '\0', 0), 0u);
    EXPECT_EQ (occurrences (record, "Bypass"), 1u);
}

TEST_F (Vst3State, SettingsAndBypassCarryToAnotherInstance)
{
    typeSettings (*plugin->controller);
    ASSERT_EQ (plugin->controller->setParamNormalized (bypassId, 1.0), kResultOk);
    const auto saved = plugin->saveState();

    const auto other = makeInstance();
    EXPECT_EQ (other->restoreState (saved), kResultTrue);

    for (const auto& setting : settings)
    {
        EXPECT_EQ (shownText (*other->controller, setting.id), setting.shown) << setting.id;
        EXPECT_NEAR (other->controller->getParamNormalized (parameterIdOf (setting.id)),
                     plugin->controller->getParamNormalized (parameterIdOf (setting.id)), 1.0e-6)
            << setting.id;
    }

    EXPECT_EQ (other->controller->getParamNormalized (bypassId), 1.0);
    // Saving the restored instance must give back identical bytes, so nothing is lost or added on
    // the way.
    EXPECT_EQ (other->saveState(), saved);
}

TEST_F (Vst3State, DefaultStateRestoresDefaultsAndClearsTheBypass)
{
    const auto defaults = plugin->saveState();

    const auto other = makeInstance();
    typeSettings (*other->controller);
    ASSERT_EQ (other->controller->setParamNormalized (bypassId, 1.0), kResultOk);

    EXPECT_EQ (other->restoreState (defaults), kResultTrue);
    // The default state still carries a private record, so the bypass comes back from it as off
    // rather than staying on.
    EXPECT_EQ (other->controller->getParamNormalized (bypassId), 0.0);
    EXPECT_EQ (shownText (*other->controller, "noise"), "-6.00");
    EXPECT_EQ (shownText (*other->controller, "freq"), "800.00");
    EXPECT_EQ (shownText (*other->controller, "tone"), "W");
    EXPECT_EQ (other->saveState(), defaults);
}

// The processor's bytes alone (as an older host or another format stores
// them) restore the settings and leave the bypass as it was.
TEST_F (Vst3State, ProcessorPartAloneRestoresTheSettings)
{
    typeSettings (*plugin->controller);
    const SavedState state (plugin->saveState());
    ASSERT_TRUE (state.hasMarker);

    const auto other = makeInstance();
    ASSERT_EQ (other->controller->setParamNormalized (bypassId, 1.0), kResultOk);
    EXPECT_EQ (other->restoreState (state.processorPart), kResultTrue);

    for (const auto& setting : settings)
        EXPECT_EQ (shownText (*other->controller, setting.id), setting.shown) << setting.id;

    EXPECT_EQ (other->controller->getParamNormalized (bypassId), 1.0);
    // Only the processor parts are compared, since the two instances' bypass settings differ.
    EXPECT_EQ (SavedState (other->saveState()).processorPart, state.processorPart);
}

// A state whose private record claims more bytes than the state holds (a
// damaged project file) is ignored whole: nothing changes, nothing is read
// outside the bytes given.
TEST_F (Vst3State, PrivateRecordLargerThanTheStateChangesNothing)
{
    typeSettings (*plugin->controller);
    const auto before = plugin->saveState();
    static const std::string marker = "JUCEPrivateData";

    // Includes the largest 64-bit value and the state's own length, which can never fit in the
    // bytes before the size field.
    for (const std::uint64_t claimed : { std::uint64_t { 1000 }, std::uint64_t { 0x7fffffff },
                                         std::uint64_t { 0xffffffffffffffff }, (std::uint64_t) before.size() })
    {
        auto damaged = before;
        // Only the size field just before the marker is overwritten; every other byte stays as
        // saved.
        std::memcpy (damaged.data() + damaged.size() - marker.size() - 8, &claimed, 8);

        EXPECT_NO_FATAL_FAILURE (plugin->restoreState (damaged)) << claimed;
        // A fresh save equal to before shows that the rejected restore left every setting as it
        // was.
        EXPECT_EQ (plugin->saveState(), before) << claimed;
    }

    // The marker and a size with nothing else.
    std::vector<char> bare (8, '\0');
    const std::uint64_t huge = 0x7fffffff;
    std::memcpy (bare.data(), &huge, 8);
    bare.insert (bare.end(), marker.begin(), marker.end());
    // The result is not checked; the test only requires that the settings stay unchanged.
    plugin->restoreState (bare);
    EXPECT_EQ (plugin->saveState(), before);
}
