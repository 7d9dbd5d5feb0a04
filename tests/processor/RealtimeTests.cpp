// Real-time behaviour of processBlock: it never touches the allocator, and
// decaying signals are flushed to zero instead of becoming subnormal.

#include "processor/ParameterIDs.h"
#include "processor/QuillbeamAudioProcessor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

// The sanitizers bring allocators of their own, which these replacements
// would fight: under them the allocation tests are skipped.
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define QUILLBEAM_TEST_SANITIZED 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer) || __has_feature (memory_sanitizer)
  #define QUILLBEAM_TEST_SANITIZED 1
 #endif
#endif

#ifndef QUILLBEAM_TEST_SANITIZED
 #define QUILLBEAM_TEST_SANITIZED 0
#endif

#if ! QUILLBEAM_TEST_SANITIZED && defined (__GLIBC__)
 #define QUILLBEAM_TEST_COUNTS_ALLOCATIONS 1
#else
 #define QUILLBEAM_TEST_COUNTS_ALLOCATIONS 0
#endif

//==============================================================================
// Allocation counting. Every allocation and release of the whole test
// executable goes through the functions below, which pass it on to glibc's
// allocator unchanged; only on a thread that has switched counting on is it
// also counted. operator new and delete, in all their forms, go through
// malloc and free here, so each allocation is counted once.
namespace
{
constinit thread_local bool countingAllocations = false;
constinit thread_local long allocationCount = 0;
constinit thread_local long releaseCount = 0;
} // namespace

#if QUILLBEAM_TEST_COUNTS_ALLOCATIONS

namespace
{
inline void noteAllocation() noexcept
{
    if (countingAllocations)
        ++allocationCount;
}

inline void noteRelease (void* p) noexcept
{
    if (countingAllocations && p != nullptr)
        ++releaseCount;
}
} // namespace

extern "C"
{
void* __libc_malloc (std::size_t) noexcept;
void* __libc_calloc (std::size_t, std::size_t) noexcept;
void* __libc_realloc (void*, std::size_t) noexcept;
void* __libc_memalign (std::size_t, std::size_t) noexcept;
void __libc_free (void*) noexcept;

void* malloc (std::size_t size) noexcept
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_realloc (p, size);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;

    noteAllocation();

    if (auto* p = __libc_memalign (alignment, size))
    {
        *result = p;
        return 0;
    }

    return ENOMEM;
}

void free (void* p) noexcept
{
    noteRelease (p);
    __libc_free (p);
}
} // extern "C"

namespace
{
void* allocateOrThrow (std::size_t size, std::size_t alignment)
{
    size = size == 0 ? 1 : size;

    for (;;)
    {
        void* p = nullptr;

        if (alignment <= alignof (std::max_align_t))
            p = std::malloc (size);
        else if (posix_memalign (&p, alignment, size) != 0)
            p = nullptr;

        if (p != nullptr)
            return p;

        if (auto handler = std::get_new_handler())
            handler();
        else
            throw std::bad_alloc();
    }
}

void* allocateOrNull (std::size_t size, std::size_t alignment) noexcept
{
    try
    {
        return allocateOrThrow (size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}

constexpr auto plain = alignof (std::max_align_t);
} // namespace

void* operator new (std::size_t n) { return allocateOrThrow (n, plain); }
void* operator new[] (std::size_t n) { return allocateOrThrow (n, plain); }
void* operator new (std::size_t n, const std::nothrow_t&) noexcept { return allocateOrNull (n, plain); }
void* operator new[] (std::size_t n, const std::nothrow_t&) noexcept { return allocateOrNull (n, plain); }
void* operator new (std::size_t n, std::align_val_t a) { return allocateOrThrow (n, (std::size_t) a); }
void* operator new[] (std::size_t n, std::align_val_t a) { return allocateOrThrow (n, (std::size_t) a); }
void* operator new (std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateOrNull (n, (std::size_t) a); }
void* operator new[] (std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateOrNull (n, (std::size_t) a); }

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }

#endif // QUILLBEAM_TEST_COUNTS_ALLOCATIONS

namespace
{
struct AllocationTally
{
    long allocations = 0, releases = 0;
};

// Runs f with counting switched on for this thread and returns the tally.
template <typename Function>
AllocationTally countAllocations (Function&& f)
{
    allocationCount = releaseCount = 0;
    countingAllocations = true;
    f();
    countingAllocations = false;
    return { allocationCount, releaseCount };
}

#define QUILLBEAM_SKIP_WITHOUT_ALLOCATION_COUNTING()                                            \
    if (! QUILLBEAM_TEST_COUNTS_ALLOCATIONS)                                                    \
        GTEST_SKIP() << "allocations are not counted in this build (sanitizer or no glibc)"

void setChannels (QuillbeamAudioProcessor& processor, int channels)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    ASSERT_TRUE (processor.setBusesLayout (layout));
}

void setParameter (QuillbeamAudioProcessor& processor, const juce::String& id, float normalised)
{
    processor.apvts.getParameter (id)->setValueNotifyingHost (normalised);
}

// Moves every parameter to a new value for block n (tone through all three
// colours, the frequency over its whole range), as automation would.
void changeEveryParameter (QuillbeamAudioProcessor& processor, int n)
{
    const auto at = [n] (int step, int period) { return (float) ((n * step) % (period + 1)) / (float) period; };

    setParameter (processor, noiseParamID, at (7, 36));
    setParameter (processor, toneParamID, at (1, 2));
    setParameter (processor, mixParamID, at (3, 10));
    setParameter (processor, freqParamID, at (37, 100));
    setParameter (processor, widthParamID, at (5, 39));
    setParameter (processor, peakParamID, at (11, 24));
    setParameter (processor, inputParamID, at (13, 48));
    setParameter (processor, outputParamID, at (17, 48));
}

void fill (juce::AudioBuffer<float>& buffer, int n)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, 0.5f * std::sin (0.01f * (float) (n * buffer.getNumSamples() + i) + (float) c));
}
} // namespace

//==============================================================================
TEST (Realtime, CountingSeesAllocationsOnThisThreadOnly)
{
    QUILLBEAM_SKIP_WITHOUT_ALLOCATION_COUNTING();

    const auto tally = countAllocations ([]
    {
        auto owned = std::make_unique<int> (3);
        std::vector<float> v (100);
        std::free (std::malloc (16));
        juce::ignoreUnused (owned, v);
    });

    EXPECT_EQ (tally.allocations, 3);
    EXPECT_EQ (tally.releases, 3);

    // Nothing is counted while counting is off.
    auto unseen = std::make_unique<int> (4);
    EXPECT_EQ (allocationCount, 3);
}

TEST (Realtime, ProcessBlockNeverAllocates)
{
    QUILLBEAM_SKIP_WITHOUT_ALLOCATION_COUNTING();

    // Enough samples per case for the brown table to change over at least
    // once (it holds 20001 values, shared by all channels), with a new value
    // for every parameter before every block.
    constexpr long samplesPerCase = 45000;
    constexpr int maxBlocksPerCase = 3000;

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const int blockSize : { 1, 32, 64, 512, 1024, 8192 })
        {
            for (const int channels : { 1, 2 })
            {
                SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (blockSize) + " samples, "
                              + juce::String (channels) + " channel(s)");

                QuillbeamAudioProcessor processor;
                setChannels (processor, channels);
                processor.prepareToPlay (rate, blockSize);

                juce::AudioBuffer<float> buffer (channels, blockSize);
                juce::MidiBuffer midi;
                const long perBlock = (long) blockSize * channels;
                const int blocks = (int) std::clamp ((samplesPerCase + perBlock - 1) / perBlock, 4L, (long) maxBlocksPerCase);
                AllocationTally total;

                for (int n = 0; n < blocks; ++n)
                {
                    changeEveryParameter (processor, n);
                    fill (buffer, n);

                    const auto tally = countAllocations ([&] { processor.processBlock (buffer, midi); });
                    total.allocations += tally.allocations;
                    total.releases += tally.releases;
                }

                EXPECT_EQ (total.allocations, 0);
                EXPECT_EQ (total.releases, 0);
            }
        }
    }
}

TEST (Realtime, BlockLargerThanPreparedDoesNotAllocate)
{
    QUILLBEAM_SKIP_WITHOUT_ALLOCATION_COUNTING();

    for (const int channels : { 1, 2 })
    {
        SCOPED_TRACE (channels);

        QuillbeamAudioProcessor processor;
        setChannels (processor, channels);
        processor.prepareToPlay (48000.0, 64);

        juce::AudioBuffer<float> buffer (channels, 16384);
        juce::MidiBuffer midi;

        for (int n = 0; n < 4; ++n)
        {
            changeEveryParameter (processor, n);
            fill (buffer, n);

            const auto tally = countAllocations ([&] { processor.processBlock (buffer, midi); });
            EXPECT_EQ (tally.allocations, 0);
            EXPECT_EQ (tally.releases, 0);
        }
    }
}

//==============================================================================
namespace
{
bool isSubnormal (float x) { return std::fpclassify (x) == FP_SUBNORMAL; }
} // namespace

// Loud input and loud noise fill both filters; then the input goes silent and
// the noise stops (a colour that selects none, which no parameter can reach,
// so it is stored into the engine directly). Everything decays through the
// filters to exactly zero, without passing through subnormal numbers.
TEST (Realtime, DecayToSilenceFlushesInsteadOfGoingSubnormal)
{
    QuillbeamAudioProcessor processor;
    setChannels (processor, 2);
    processor.prepareToPlay (48000.0, 512);

    // A narrow, boosted peak and band: their memories ring the longest.
    setParameter (processor, noiseParamID, 1.0f); // 0 dB
    setParameter (processor, toneParamID, 1.0f);  // brown
    setParameter (processor, mixParamID, 0.5f);
    setParameter (processor, freqParamID, std::sqrt ((1000.0f - 20.0f) / 19980.0f)); // 1000 Hz
    setParameter (processor, widthParamID, 1.0f); // Q 4
    setParameter (processor, peakParamID, 1.0f);  // +24 dB
    setParameter (processor, inputParamID, 1.0f); // +24 dB

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int n = 0; n < 20; ++n)
    {
        fill (buffer, n);
        processor.processBlock (buffer, midi);
    }

    auto& engine = const_cast<NoiseEngine&> (processor.getEngine());
    engine.noiseColour.store (3.0f);

    const auto stateIsClean = [&engine]
    {
        for (const auto* memories : { &engine.getBandPassMemory(), &engine.getPeakMemory() })
            for (const auto& m : *memories)
                for (int i = 0; i < 2; ++i)
                    if (isSubnormal (m.getState (i)))
                        return false;

        return true;
    };

    int subnormalOutputs = 0;
    bool silentAtTheEnd = false;

    for (int n = 0; n < 200; ++n) // a little over two seconds
    {
        buffer.clear();
        processor.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                subnormalOutputs += isSubnormal (buffer.getSample (c, i)) ? 1 : 0;

        ASSERT_TRUE (stateIsClean()) << "after silent block " << n;
        silentAtTheEnd = juce::exactlyEqual (buffer.getMagnitude (0, buffer.getNumSamples()), 0.0f);
    }

    EXPECT_EQ (subnormalOutputs, 0);
    EXPECT_TRUE (silentAtTheEnd);
}
