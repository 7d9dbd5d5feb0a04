/*
 * Measures processing time block by block for three cases: the plug-in with fixed parameters, the
 * plug-in with automated frequency, and the reference. runBlockTimes pins the thread, then hands
 * runCase a factory for each case. The factory rebuilds and prepares a processor held in
 * runBlockTimes' smart pointers, so every pass starts from the same seeded state. timePass times
 * each block, runCase keeps the per-block minimum over the passes, and distributionOf summarises
 * the result.
 */
#include "bench/BlockTimes.h"

#include "bench/BenchRig.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#if JUCE_LINUX
 #include <sched.h>
#endif

namespace bench
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;
// The first 5000 blocks of each pass are run and automated but not recorded, so filter state and
// tables can settle before timing starts.
constexpr int warmUpBlocks = 5000;

struct Distribution
{
    double median, p99, p999, max;
    int overTwiceMedian;
};

Distribution distributionOf (std::vector<double> times)
{
    std::sort (times.begin(), times.end());
    // Quantile q takes index floor(q × size), clamped to the last element. With 100000 times, p99
    // is sorted element 99000 and p99.9 is element 99900.
    const auto at = [&] (double q) { return times[std::min (times.size() - 1, (size_t) (q * (double) times.size()))]; };

    Distribution d { at (0.5), at (0.99), at (0.999), times.back(), 0 };
    // upper_bound skips times equal to 2 × median, so only times strictly larger are counted.
    d.overTwiceMedian = (int) (times.end() - std::upper_bound (times.begin(), times.end(), 2.0 * d.median));
    return d;
}

// One pass: a fresh, identically seeded processor, warmed up, then numBlocks
// blocks timed one by one (in microseconds).
using Process = std::function<void (juce::AudioBuffer<float>&)>;
using Automate = std::function<void (int)>;
using MakeCase = std::function<std::pair<Process, Automate> ()>;

// automate runs before the timer, and makeCopyOf resets the buffer to the seed-11 input each
// block. This means only the process call is measured, and it never sees its own output. n
// continues on from the warm-up, so the sweep value keeps changing.
std::vector<double> timePass (int numBlocks, const Process& process, const Automate& automate)
{
    juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
    fillInput (input, 11);

    std::vector<double> times;
    times.reserve ((size_t) numBlocks);

    for (int n = 0; n < warmUpBlocks + numBlocks; ++n)
    {
        automate (n);
        buffer.makeCopyOf (input, true);

        const auto start = std::chrono::steady_clock::now();
        process (buffer);
        const auto end = std::chrono::steady_clock::now();

        // Keeping only the blocks after the warm-up gives exactly numBlocks entries, and index i
        // means the same block in every pass.
        if (n >= warmUpBlocks)
            times.push_back (std::chrono::duration<double, std::micro> (end - start).count());
    }

    return times;
}

void print (const char* name, const Distribution& d)
{
    std::printf ("%-50s %8.3f %8.3f %8.3f %9.3f %9.2f %8d\n", name, d.median, d.p99, d.p999, d.max,
                 d.p999 / d.median, d.overTwiceMedian);
}

void runCase (const char* name, int numBlocks, int passes, const MakeCase& makeCase)
{
    std::vector<double> least;

    for (int pass = 0; pass < passes; ++pass)
    {
        const auto [process, automate] = makeCase();
        const auto times = timePass (numBlocks, process, automate);

        if (pass == 0)
        {
            print ((juce::String (name) + ", one pass").toRawUTF8(), distributionOf (times));
            least = times;
        }
        else
        {
            // Takes the minimum element by element, so a block interrupted in one pass gets its
            // time from a faster pass.
            for (size_t i = 0; i < times.size(); ++i)
                least[i] = std::min (least[i], times[i]);
        }
    }

    if (passes > 1)
        print ((juce::String (name) + ", least of " + juce::String (passes) + " passes").toRawUTF8(),
               distributionOf (least));
}

// Keeps the measuring thread on one core and, where the system allows it,
// ahead of other processes.
juce::String steadyThread()
{
    juce::String notes;

   #if JUCE_LINUX
    // Pins the thread to the core it runs on now. If sched_getcpu fails, the short-circuit skips
    // sched_setaffinity and the note reads "not pinned".
    const int cpu = sched_getcpu();
    cpu_set_t set;
    CPU_ZERO (&set);

    if (cpu >= 0)
        CPU_SET ((size_t) cpu, &set);

    notes << (cpu >= 0 && sched_setaffinity (0, sizeof (set), &set) == 0 ? "pinned to CPU " + juce::String (cpu)
                                                                          : "not pinned");

    sched_param param {};
    param.sched_priority = 50;
    // When SCHED_FIFO is refused, the thread stays on its normal policy.
    notes << (sched_setscheduler (0, SCHED_FIFO, &param) == 0 ? ", real-time priority" : ", normal priority");
   #endif

    return notes;
}

void normalThread()
{
   #if JUCE_LINUX
    sched_param param {};
    // SCHED_OTHER needs priority 0, which the zeroed param provides. The mask then allows every
    // CPU the set can name.
    sched_setscheduler (0, SCHED_OTHER, &param);
    cpu_set_t set;
    CPU_ZERO (&set);

    for (size_t i = 0; i < (size_t) CPU_SETSIZE; ++i)
        CPU_SET (i, &set);

    sched_setaffinity (0, sizeof (set), &set);
   #endif
}
} // namespace

void runBlockTimes (int numBlocks, int passes)
{
    const auto notes = steadyThread();
    std::printf ("\nBlock times, %d consecutive blocks of %d stereo samples at 48 kHz, in us (%s):\n",
                 numBlocks, blockSize, notes.toRawUTF8());
    std::printf ("%-50s %8s %8s %8s %9s %9s %8s\n", "", "median", "p99", "p99.9", "max", "p99.9/med", ">2x med");

    juce::MidiBuffer midi;
    // These are owned here, outside the factories, so each processor outlives the closures holding
    // its raw pointer. The next factory call replaces it.
    std::unique_ptr<QuillbeamAudioProcessor> processor, parameters;
    std::unique_ptr<ReferenceProcessor> reference;

    const auto makePlugin = [&] (bool automateFrequency)
    {
        return [&, automateFrequency]
        {
            processor = std::make_unique<QuillbeamAudioProcessor>();
            setChannels (*processor, 2);
            processor->seedNoise (1);
            processor->prepareToPlay (sampleRate, blockSize);

            auto* p = processor.get();
            Automate automate = [] (int) {};

            if (automateFrequency)
                automate = [p] (int n) { setParameter (*p, freqParamID, frequencySweep (n)); };

            return std::pair<Process, Automate> ([p, &midi] (auto& b) { p->processBlock (b, midi); }, automate);
        };
    };

    runCase ("plug-in, default parameters", numBlocks, passes, makePlugin (false));
    runCase ("plug-in, frequency automated", numBlocks, passes, makePlugin (true));

    runCase ("reference, default parameters", numBlocks, passes, [&]
    {
        // The reference is constructed from *parameters, so the old reference goes first, before
        // the processor it was built from is replaced.
        reference.reset();
        parameters = std::make_unique<QuillbeamAudioProcessor>();
        setChannels (*parameters, 2);
        reference = std::make_unique<ReferenceProcessor> (*parameters);
        reference->seedNoise (1);
        reference->prepareToPlay (sampleRate, blockSize);

        auto* r = reference.get();
        return std::pair<Process, Automate> ([r] (auto& b) { r->processBlock (b); }, [] (int) {});
    });

    reference.reset();
    normalThread();
}
} // namespace bench
