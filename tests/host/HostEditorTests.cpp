#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <dlfcn.h>
#include <thread>

// JUCE's own message pump for one message; modal loops are off in this
// build, so runDispatchLoopUntil is not available.
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace
{
// The host and the loaded plug-in each bring their own JUCE and each open
// their own connection to X, so Xlib must be made thread-aware, and given an
// error handler that does not end the process, before either of them starts.
// JUCE loads libX11 at run time, so it is looked up here the same way.
struct XlibSetUp
{
    XlibSetUp()
    {
        if (auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL))
        {
            if (auto* initThreads = reinterpret_cast<int (*)()> (dlsym (xlib, "XInitThreads")))
                initThreads();

            using ErrorHandler = int (*) (void*, void*);

            if (auto* setErrorHandler = reinterpret_cast<ErrorHandler (*) (ErrorHandler)> (dlsym (xlib, "XSetErrorHandler")))
                setErrorHandler ([] (void*, void*) { return 0; });
        }
    }
};

const XlibSetUp xlibSetUp;

// Quillbeam.vst3/Contents/x86_64-linux/Quillbeam.so -> Quillbeam.vst3
juce::File bundle()
{
    return juce::File (QUILLBEAM_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

void pumpMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle().getFullPathName());

    if (found.size() != 1)
        return {};

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

// A host's window around the plug-in's editor.
class PluginWindow : public juce::DocumentWindow
{
public:
    explicit PluginWindow (juce::AudioProcessorEditor& editor)
        : juce::DocumentWindow ("Quillbeam", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        setVisible (true);
    }

    ~PluginWindow() override { clearContentComponent(); }

    void closeButtonPressed() override {}
};

// Opens the plug-in's window, shows it for a moment and closes it; returns
// the editor's size as the host saw it.
juce::Rectangle<int> openAndClose (juce::AudioPluginInstance& instance)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());

    if (editor == nullptr)
        return {};

    const auto bounds = editor->getLocalBounds();
    {
        PluginWindow window (*editor);
        pumpMessagesFor (20);
        EXPECT_TRUE (editor->isShowing());
    }
    editor.reset();
    pumpMessagesFor (5);
    return bounds;
}
} // namespace

TEST (HostEditor, OpensAnEditorOf800By400AndClosesIt)
{
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    ASSERT_TRUE (instance->hasEditor());
    EXPECT_EQ (openAndClose (*instance), juce::Rectangle<int> (800, 400));
    EXPECT_EQ (instance->getActiveEditor(), nullptr);

    instance->releaseResources();
}

TEST (HostEditor, TwentyOpenCloseRoundsWhileAudioRunsEndCleanly)
{
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

    // The host's audio thread, automating the frequency as it goes.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        auto* freq = instance->getParameters()[3];

        while (running.load())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (c, i, 0.25f * std::sin (0.05f * (float) i));

            freq->setValue ((float) (blocks.load() % 100) / 100.0f);
            instance->processBlock (buffer, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        finite = false;

            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    for (int round = 0; round < 20; ++round)
        EXPECT_EQ (openAndClose (*instance), juce::Rectangle<int> (800, 400)) << "round " << round;

    running = false;
    audio.join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_TRUE (finite.load());
    instance->releaseResources();
}
