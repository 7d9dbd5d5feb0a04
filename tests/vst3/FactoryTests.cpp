/*
 * Loads the built VST3 module and checks what its factory reports: vendor details, three classes
 * in a fixed order whose IDs, names and versions agree across all three class-info calls, an audio
 * component that names the controller class, nothing created for an unknown ID, and an empty JSON
 * list from the compatibility class. One test drives the module's exported entry points by hand;
 * the others use the fixture's already loaded module. The last test reads the bundle's
 * moduleinfo.json as plain text and holds it to the same expected table, so the factory and the
 * file answer to one list.
 */
#include "tests/vst3/ClassIds.h"
#include "tests/vst3/Vst3ModuleFixture.h"
#include "tests/vst3/Vst3Text.h"

#include <pluginterfaces/base/iplugincompatibility.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

using namespace Steinberg;

namespace
{
// One row of the expected class table: the factory category, the sub-category string (empty for
// the compatibility class), the raw 16-byte ID and its 32-character FUID text, which the
// moduleinfo.json test searches for.
struct ExpectedClass
{
    const char* category;
    const char* subCategories;
    ClassId id;
    const char* fuidText;
};

// Rows are in the order the factory must list them; a row's index here is the class index passed
// to getClassInfo, and the moduleinfo.json test expects the CIDs to appear in the file in this
// same order.
const std::vector<ExpectedClass> expectedClasses {
    { "Audio Module Class", "Fx", audioComponentClassId, "ABCDEF019182FAEB4D727766516C626D" },
    { "Component Controller Class", "Fx", controllerClassId, "ABCDEF011234ABCD4D727766516C626D" },
    { "Plugin Compatibility Class", "", compatibilityClassId, "ABCDEF01C0DEF00D4D727766516C626D" },
};

// A fixed-width text field holds its text and a terminating NUL.
template <size_t size>
std::string field (const char8 (&text)[size])
{
    // strnlen is capped at the array size, so an unterminated field is never read past its end; a
    // length equal to size means no NUL was found, which the expectation reports while the
    // truncated text is still returned.
    EXPECT_LT (strnlen (text, size), size) << "field not terminated";
    return std::string (text, strnlen (text, size));
}

// The UTF-16 twin of the helper above: there is no strnlen for 16-bit text, so the loop counts up
// to the first zero unit or the array end.
template <size_t size>
std::u16string field (const char16 (&text)[size])
{
    size_t length = 0;

    while (length < size && text[length] != 0)
        ++length;

    EXPECT_LT (length, size) << "field not terminated";
    // The length is in 16-bit units; the cast lets the SDK's char16 array be compared with u"..."
    // literals.
    return std::u16string (reinterpret_cast<const char16_t*> (text), length);
}
} // namespace

//==============================================================================
class Vst3Factory : public Vst3ModuleFixture
{
protected:
    // Returns the loaded module's factory as a plain reference, so tests can call the raw
    // IPluginFactory methods instead of going through the hosting wrapper.
    static IPluginFactory& factory() { return *module->getFactory().get(); }
};

// The entry points driven by hand: the SDK's Module calls ModuleExit from its
// destructor and drops the answer, which is what this test checks. RTLD_NOW
// makes a symbol the module cannot resolve fail here, not at its first call.
TEST (Vst3Module, EntersGivesAFactoryAndExits)
{
    // The deleter is dlclose, so the library is unloaded only when the test leaves, after
    // ModuleExit has run; RTLD_LOCAL keeps its symbols out of the global namespace.
    const std::unique_ptr<void, int (*) (void*)> handle (dlopen (QUILLBEAM_VST3_BINARY, RTLD_NOW | RTLD_LOCAL), dlclose);
    ASSERT_NE (handle, nullptr) << dlerror();

    const auto moduleEntry = reinterpret_cast<bool (*) (void*)> (dlsym (handle.get(), "ModuleEntry"));
    const auto moduleExit = reinterpret_cast<bool (*)()> (dlsym (handle.get(), "ModuleExit"));
    const auto getFactory = reinterpret_cast<IPluginFactory* (PLUGIN_API*) ()> (dlsym (handle.get(), "GetPluginFactory"));
    // All three exports must be found before any is called, or a missing one would be called
    // through a null pointer.
    ASSERT_TRUE (moduleEntry != nullptr && moduleExit != nullptr && getFactory != nullptr);
    // ModuleEntry receives the dlopen handle and must succeed before the factory is asked for.
    ASSERT_TRUE (moduleEntry (handle.get()));

    {
        // owned adopts the reference GetPluginFactory returns without adding another, and the
        // enclosing block releases it before ModuleExit, so the test holds no factory when it
        // exits the module.
        const auto factory = owned (getFactory());
        ASSERT_NE (factory, nullptr);
        EXPECT_EQ (factory->countClasses(), 3);
    }

    EXPECT_TRUE (moduleExit());
}

TEST_F (Vst3Factory, FactoryInfo)
{
    PFactoryInfo info {};
    ASSERT_EQ (factory().getFactoryInfo (&info), kResultOk);

    EXPECT_EQ (field (info.vendor), "Marrowfen");
    EXPECT_EQ (field (info.url), "https://marrowfen.example");
    EXPECT_EQ (field (info.email), "support@marrowfen.example");
    // Together the two checks pin the raw flag word and show that the Unicode flag is the only one
    // set.
    EXPECT_EQ (info.flags, 16);
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
}

TEST_F (Vst3Factory, OffersTheThreeFactoryInterfaces)
{
    // FUnknownPtr queries the factory for the newer interface and holds null if the query fails.
    EXPECT_NE (FUnknownPtr<IPluginFactory2> (&factory()), nullptr);
    EXPECT_NE (FUnknownPtr<IPluginFactory3> (&factory()), nullptr);
}

TEST_F (Vst3Factory, ThreeClassesInOrder)
{
    // The count must match the table before the loop indexes it, or the loop would ask for classes
    // the factory does not have.
    ASSERT_EQ (factory().countClasses(), (int32) expectedClasses.size());

    FUnknownPtr<IPluginFactory2> factory2 (&factory());
    FUnknownPtr<IPluginFactory3> factory3 (&factory());
    ASSERT_NE (factory2, nullptr);
    ASSERT_NE (factory3, nullptr);

    for (int32 index = 0; index < (int32) expectedClasses.size(); ++index)
    {
        const auto& expected = expectedClasses[(size_t) index];
        // All three classes share one name, so failures inside the loop are labelled with the
        // category instead.
        SCOPED_TRACE (expected.category);

        PClassInfo info {};
        ASSERT_EQ (factory().getClassInfo (index, &info), kResultOk);
        // The raw bytes are compared with the table's ClassId; the text form is compared with the
        // same fixed strings the moduleinfo.json test uses.
        EXPECT_EQ (classIdOf (info.cid), expected.id);
        EXPECT_EQ (fuidTextOf (classIdOf (info.cid)), expected.fuidText);
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
        EXPECT_EQ (field (info.category), expected.category);
        EXPECT_EQ (field (info.name), "Quillbeam");

        // The same index read through IPluginFactory2 must agree with the basic info and add
        // flags, sub-categories, vendor and versions; the Unicode read through IPluginFactory3
        // must then give the same text as UTF-16.
        PClassInfo2 info2 {};
        ASSERT_EQ (factory2->getClassInfo2 (index, &info2), kResultOk);
        EXPECT_EQ (classIdOf (info2.cid), expected.id);
        EXPECT_EQ (info2.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (field (info2.category), expected.category);
        EXPECT_EQ (field (info2.name), "Quillbeam");
        EXPECT_EQ (info2.classFlags, 0u);
        EXPECT_EQ (field (info2.subCategories), expected.subCategories);
        EXPECT_EQ (field (info2.vendor), "Marrowfen");
        EXPECT_EQ (field (info2.version), "1.3.0");
        EXPECT_EQ (field (info2.sdkVersion), "VST 3.7.12");

        PClassInfoW infoW {};
        ASSERT_EQ (factory3->getClassInfoUnicode (index, &infoW), kResultOk);
        EXPECT_EQ (classIdOf (infoW.cid), expected.id);
        EXPECT_EQ (infoW.cardinality, PClassInfo::kManyInstances);
        // The category stays 8-bit even in the Unicode info, so it uses the char8 overload and the
        // plain string.
        EXPECT_EQ (field (infoW.category), expected.category);
        EXPECT_EQ (field (infoW.name), u"Quillbeam");
        EXPECT_EQ (infoW.classFlags, 0u);
        EXPECT_EQ (field (infoW.subCategories), expected.subCategories);
        EXPECT_EQ (field (infoW.vendor), u"Marrowfen");
        EXPECT_EQ (field (infoW.version), u"1.3.0");
        EXPECT_EQ (field (infoW.sdkVersion), u"VST 3.7.12");
    }
}

TEST_F (Vst3Factory, AudioComponentNamesTheControllerClass)
{
    // Created through the hosting wrapper, which returns an IPtr that releases the component at
    // the end of the test.
    const auto component = module->getFactory().createInstance<Vst::IComponent> (uidOf (audioComponentClassId));
    ASSERT_NE (component, nullptr);

    TUID controllerClass {};
    // The component writes the controller's class ID into the caller's TUID; this is the link a
    // host follows to create the controller.
    ASSERT_EQ (component->getControllerClassId (controllerClass), kResultTrue);
    EXPECT_EQ (classIdOf (controllerClass), controllerClassId);
}

TEST_F (Vst3Factory, UnknownClassCreatesNothing)
{
    // Flipping every bit of the last byte gives an ID that differs from a real class in one byte
    // only, so the factory must compare the whole ID to refuse it.
    ClassId unknown = audioComponentClassId;
    unknown[15] ^= 0xff;

    // The out-pointer starts non-null so the test can tell that the factory wrote nullptr on
    // failure instead of leaving it untouched.
    void* object = reinterpret_cast<void*> (1);
    // The raw factory call is used so both the result code and the out-pointer can be seen; any
    // code other than kResultOk counts as a refusal.
    EXPECT_NE (factory().createInstance (reinterpret_cast<FIDString> (uidOf (unknown).data()),
                                         reinterpret_cast<FIDString> (Vst::IComponent_iid),
                                         &object),
               kResultOk);
    EXPECT_EQ (object, nullptr);
}

TEST_F (Vst3Factory, CompatibilityClassReportsAnEmptyList)
{
    const auto compatibility = module->getFactory().createInstance<IPluginCompatibility> (uidOf (compatibilityClassId));
    ASSERT_NE (compatibility, nullptr);

    // owned takes the stream's initial reference; the plug-in writes its answer into it through
    // IBStream.
    const auto stream = owned (new MemoryStream());
    EXPECT_EQ (compatibility->getCompatibilityJSON (stream), kResultOk);

    // The whole stream must be exactly the two characters of an empty JSON array, with no
    // whitespace around them.
    const std::string json (stream->getData(), (size_t) stream->getSize());
    EXPECT_EQ (json, "[]");
}

// Hosts that find the bundle's moduleinfo.json read the classes from it
// instead of loading the module, so it must tell the same story.
TEST (Vst3Bundle, ModuleInfoMatchesTheFactory)
{
    // getModuleInfoPath looks for moduleinfo.json inside the bundle and gives an empty optional
    // when it is absent.
    const auto path = VST3::Hosting::Module::getModuleInfoPath (QUILLBEAM_VST3_BUNDLE);
    ASSERT_TRUE (path);
    std::ifstream file (*path);
    ASSERT_TRUE (file.good());

    // The file is read whole and searched as text, not parsed, so each expected entry must match
    // its spacing exactly, with one space after the colon.
    const std::string json ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());

    for (const auto* entry : { "\"Name\": \"Quillbeam\"", "\"Version\": \"1.3.0\"", "\"Vendor\": \"Marrowfen\"",
                               "\"URL\": \"https://marrowfen.example\"", "\"E-Mail\": \"support@marrowfen.example\"",
                               "\"Unicode\": true", "\"SDKVersion\": \"VST 3.7.12\"" })
        EXPECT_NE (json.find (entry), std::string::npos) << entry;

    // Position of the previous class's CID; each later class's CID must be found further on in the
    // file.
    size_t previous = 0;

    for (const auto& expected : expectedClasses)
    {
        const auto at = json.find (std::string ("\"CID\": \"") + expected.fuidText + "\"");
        ASSERT_NE (at, std::string::npos) << expected.category;
        EXPECT_GT (at, previous) << expected.category << " out of order";
        // The expected category, searched from the CID onward, must be the first Category key
        // after it, which ties each category to its own class entry and not to a later one.
        EXPECT_EQ (json.find (std::string ("\"Category\": \"") + expected.category + "\"", at), json.find ("\"Category\"", at));
        previous = at;
    }
}
