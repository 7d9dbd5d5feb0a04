#include "processor/QuillbeamAudioProcessor.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

// Everything a busy host does at once: blocks on the audio thread, automation
// from three threads, a project autosaving and reloading, and the window
// opened and closed on the message thread. Built with ThreadSanitizer this
// shows any data race; in every build it shows that the output stays finite
// and every value in range.

namespace juce::detail
{
// JUCE's dispatch of one pending message (juce_Messaging_linux.cpp); the
// public loops that wrap it need modal loops, which the plug-in disables.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace
{
void dispatchMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

bool haveDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

// Xvfb runs without a window manager, so some window-manager atoms that JUCE
// sets on a new window do not exist, and Xlib's default error handler ends
// the process on the BadAtom that follows. JUCE installs a handler of its own
// only in stand-alone applications; a host has its own. Ignore them here.
void ignoreXErrors()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto* set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });
}

void expectValuesFiniteAndInRange (const QuillbeamAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto& range = ranged->getNormalisableRange();
        const float value = range.convertFrom0to1 (ranged->getValue());
        EXPECT_TRUE (std::isfinite (value)) << ranged->getParameterID();
        EXPECT_GE (value, range.start) << ranged->getParameterID();
        EXPECT_LE (value, range.end) << ranged->getParameterID();
    }

    const auto& engine = processor.getEngine();

    for (const auto* value : { &engine.noiseDb, &engine.noiseColour, &engine.mixPercent, &engine.frequency,
                               &engine.filterQ, &engine.peakDb, &engine.inputDb, &engine.outputDb })
        EXPECT_TRUE (std::isfinite (value->load()));
}
} // namespace

TEST (ThreadStorm, AudioAutomationStateAndEditorAtOnce)
{
    QuillbeamAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, nonFiniteSamples { 0 }, parameterChanges { 0 }, restores { 0 };
    std::vector<std::thread> threads;

    // The audio thread, holding the callback lock as a plug-in client does.
    // Every 100th block it prepares again inside the lock, at another rate, as
    // one client does when a larger block arrives.
    threads.emplace_back ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        const double rates[] = { 44100.0, 48000.0, 96000.0, 8000.0 };

        for (int n = 0; ! stop.load(); ++n)
        {
            const int numSamples = 1 + (n * 37) % 512;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    buffer.setSample (ch, i, std::sin ((float) i * 0.05f));

            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, numSamples);

            {
                const juce::ScopedLock lock (processor.getCallbackLock());

                if (n % 100 == 99)
                    processor.prepareToPlay (rates[(n / 100) % 4], 512);

                processor.processBlock (block, midi);
            }

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    if (! std::isfinite (block.getSample (ch, i)))
                        ++nonFiniteSamples;

            ++blocks;
        }
    });

    // Three automation threads, each moving random parameters with gestures.
    for (int t = 0; t < 3; ++t)
    {
        threads.emplace_back ([&, t]
        {
            juce::Random random (100 + t);
            const auto& parameters = processor.getParameters();

            while (! stop.load())
            {
                auto* parameter = parameters[random.nextInt (parameters.size())];
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (random.nextFloat());
                parameter->endChangeGesture();
                ++parameterChanges;
            }
        });
    }

    // The host saving and reloading the project.
    threads.emplace_back ([&]
    {
        juce::MemoryBlock state;

        while (! stop.load())
        {
            processor.getStateInformation (state);
            processor.setStateInformation (state.getData(), (int) state.getSize());
            ++restores;
            std::this_thread::yield();
        }
    });

    // The message thread (this one): opens and closes the window, as a host
    // does, and delivers the parameter state's and the editor's messages.
    int editorsOpened = 0;

    if (haveDisplay())
        ignoreXErrors();

    const auto end = juce::Time::getMillisecondCounter() + 4000;

    while (juce::Time::getMillisecondCounter() < end)
    {
        if (haveDisplay())
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            editor->setVisible (true);
            editor->addToDesktop (0);
            ++editorsOpened;
            dispatchMessagesFor (60);

            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }

        dispatchMessagesFor (20);
    }

    stop = true;

    for (auto& thread : threads)
        thread.join();

    dispatchMessagesFor (50);

    EXPECT_EQ (nonFiniteSamples.load(), 0);
    EXPECT_GT (blocks.load(), 0);
    EXPECT_GT (parameterChanges.load(), 0);
    EXPECT_GT (restores.load(), 0);

    if (haveDisplay())
        EXPECT_GT (editorsOpened, 0);
    else
        ::testing::Test::RecordProperty ("editor", "not opened: no display (run under xvfb-run)");

    ::testing::Test::RecordProperty ("blocks", blocks.load());
    ::testing::Test::RecordProperty ("parameterChanges", parameterChanges.load());
    ::testing::Test::RecordProperty ("restores", restores.load());
    ::testing::Test::RecordProperty ("editorsOpened", editorsOpened);

    expectValuesFiniteAndInRange (processor);
}
