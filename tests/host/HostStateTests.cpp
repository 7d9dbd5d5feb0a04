/*
 * Loads the built VST3 bundle through JUCE's hosting layer and checks that a saved state carries
 * every setting and the bypass into another instance, and that malformed state bytes leave an
 * instance exactly as it was. Helpers set fixed normalised values by display name, read the values
 * back as the texts a host shows plus the bypass, and wrap or unwrap the plug-in's own bytes in
 * the hosting layer's XML. The second test needs both wrappers: hostStateHolding to hand chosen
 * bytes to the plug-in, and componentBytesOf to cut a real state.
 */
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Quillbeam.vst3/Contents/x86_64-linux/Quillbeam.so -> Quillbeam.vst3
juce::File bundle()
{
    return juce::File (QUILLBEAM_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

std::unique_ptr<juce::AudioPluginInstance> loadInstance()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle().getFullPathName());

    // An empty scan returns null, which each test's ASSERT_NE stops on; if the scan finds several
    // types, only the first is loaded.
    if (found.isEmpty())
        return {};

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 44100.0, 512, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

// Normalised values away from every default, by display name.
const std::vector<std::pair<juce::String, float>> settings {
    { "Noise", 0.25f }, { "Tone", 1.0f }, { "Mix", 0.8f }, { "Freq", 0.6f },
    { "Width", 0.4f }, { "Peak", 0.3f }, { "Input", 0.7f }, { "Output", 0.2f },
};

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    // Only an exact match of the display name counts; otherwise this records a test failure and
    // returns null.
    ADD_FAILURE() << "no parameter " << name;
    return nullptr;
}

// What the host shows: the value texts (the hosting layer's normalised values
// before a restore are the host's own, unsnapped) and the bypass.
struct Snapshot
{
    juce::StringArray texts;
    float bypass = 0.0f;

    bool operator== (const Snapshot&) const = default;

    friend void PrintTo (const Snapshot& s, std::ostream* os)
    {
        *os << s.texts.joinIntoString (", ") << ", bypass " << s.bypass;
    }
};

Snapshot snapshot (juce::AudioPluginInstance& instance)
{
    Snapshot s;
    // Texts are added in the order of settings, so index i of texts lines up with settings[i] in
    // the tests' loops.
    for (const auto& [name, value] : settings)
    {
        s.texts.add (parameterNamed (instance, name)->getCurrentValueAsText());
    }
    s.bypass = instance.getBypassParameter()->getValue();
    return s;
}

void applySettings (juce::AudioPluginInstance& instance)
{
    for (const auto& [name, value] : settings)
        parameterNamed (instance, name)->setValueNotifyingHost (value);

    // Bypass goes on, so a restored instance must carry it as 1.
    instance.getBypassParameter()->setValueNotifyingHost (1.0f);
}

// The hosting layer's own wrapping of a plug-in state: the component's bytes
// in base64 inside its XML, so that chosen bytes reach the plug-in.
juce::MemoryBlock hostStateHolding (const void* componentBytes, size_t size)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (juce::MemoryBlock (componentBytes, size).toBase64Encoding());
    juce::MemoryBlock block;
    // copyXmlToBinary and getXmlFromBinary are each other's inverse, so componentBytesOf can take
    // apart what this builds.
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

juce::MemoryBlock componentBytesOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock component;
    // A block that does not parse, or has no IComponent child, gives an empty block.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());
    return component;
}
} // namespace

TEST (HostState, SettingsAndBypassCarryToAnotherInstance)
{
    auto source = loadInstance();
    auto target = loadInstance();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);

    const auto fresh = snapshot (*target);
    applySettings (*source);
    const auto applied = snapshot (*source);
    EXPECT_EQ (applied.bypass, 1.0f);

    // Each setting must change its text from the fresh one; otherwise an equal text after the
    // restore would not show that the value was carried.
    for (size_t i = 0; i < settings.size(); ++i)
        EXPECT_NE (applied.texts[(int) i], fresh.texts[(int) i]) << settings[i].first;

    juce::MemoryBlock state;
    source->getStateInformation (state);
    target->setStateInformation (state.getData(), (int) state.getSize());

    const auto restored = snapshot (*target);
    EXPECT_EQ (restored.texts, applied.texts);
    EXPECT_EQ (restored.bypass, 1.0f);

    // The plug-in's own bytes, saved again from the second instance, are
    // those of the first.
    juce::MemoryBlock again;
    target->getStateInformation (again);
    // Only the plug-in's own bytes are compared here, not the whole host block around them.
    EXPECT_EQ (componentBytesOf (again), componentBytesOf (state));
}

TEST (HostState, GarbageChangesNothing)
{
    auto instance = loadInstance();
    auto donor = loadInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_NE (donor, nullptr);

    applySettings (*instance);
    const auto before = snapshot (*instance);

    // A real state of a default instance, to cut and to prove the route.
    juce::MemoryBlock donorState;
    donor->getStateInformation (donorState);
    const auto donorComponent = componentBytesOf (donorState);
    ASSERT_GT (donorComponent.getSize(), 9u);

    juce::Random random (1234);
    juce::MemoryBlock noise (777);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);

    const char topBitLength[] = { 'V', 'C', '2', '!', 0x00, 0x00, 0x00, (char) 0x80, 'x' };
    juce::MemoryBlock otherRoot;
    // A well-formed JUCE binary XML block whose root is PARAMS, so the plug-in gets valid XML of
    // an unexpected type.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("PARAMS"), otherRoot);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };

    // The first case hands the noise to the hosting layer without its wrapping. Every other case
    // reaches the plug-in's own restore through hostStateHolding.
    const std::vector<Case> cases {
        { "random bytes to the host layer", noise },
        { "random bytes to the plug-in", hostStateHolding (noise.getData(), noise.getSize()) },
        { "one byte to the plug-in", hostStateHolding ("V", 1) },
        { "length field with top bit set", hostStateHolding (topBitLength, sizeof (topBitLength)) },
        { "root of another type", hostStateHolding (otherRoot.getData(), otherRoot.getSize()) },
        { "real state cut in half", hostStateHolding (donorComponent.getData(), donorComponent.getSize() / 2) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        instance->setStateInformation (c.bytes.getData(), (int) c.bytes.getSize());
        // Every case is compared with the same snapshot taken before, so any value the bytes move
        // shows up as a failure for that case.
        EXPECT_EQ (snapshot (*instance), before);
    }

    // The same wrapping around whole bytes does reach the plug-in.
    const auto whole = hostStateHolding (donorComponent.getData(), donorComponent.getSize());
    // Whole donor bytes in the same wrapping must yield the donor's snapshot, which proves the
    // wrapped cases above reach the plug-in and are not dropped by the host.
    instance->setStateInformation (whole.getData(), (int) whole.getSize());
    EXPECT_EQ (snapshot (*instance), snapshot (*donor));
}
