// Speed of the plug-in's processBlock against the plain reference, after a
// bit-identity check of the two; then the block-time distribution.
//
//   QuillbeamBench                     identity check, timings, summary, block times
//   QuillbeamBench --identity-only     the identity check alone
//   QuillbeamBench --block-times-only  the identity check and the block times
//   (Google Benchmark's own --benchmark_* options apply to the timings.)

#include "bench/BenchRig.h"
#include "bench/BlockTimes.h"
#include "bench/IdentityCheck.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace
{
struct Config
{
    double sampleRate;
    int blockSize;
    int channels;
    bool automateFrequency;

    juce::String name (const char* which) const
    {
        return juce::String (which) + "/" + juce::String ((int) sampleRate) + "/" + juce::String (blockSize) + "/"
               + (channels == 1 ? "mono" : "stereo") + "/" + (automateFrequency ? "freq-automated" : "default");
    }
};

constexpr double sampleRates[] = { 44100.0, 48000.0, 96000.0 };
constexpr int blockSizes[] = { 32, 64, 512, 2048 };

// Times one processBlock call per iteration on a fresh copy of the input.
template <typename Process>
void timeBlocks (benchmark::State& state, const Config& config, QuillbeamAudioProcessor& parameters, Process&& process)
{
    juce::AudioBuffer<float> input (config.channels, config.blockSize), buffer (config.channels, config.blockSize);
    bench::fillInput (input, 3);
    auto* frequency = parameters.apvts.getParameter (freqParamID);
    int n = 0;

    for (auto _ : state)
    {
        if (config.automateFrequency)
            frequency->setValueNotifyingHost (bench::frequencySweep (n++));

        for (int c = 0; c < config.channels; ++c)
            buffer.copyFrom (c, 0, input, c, 0, config.blockSize);

        process (buffer);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * config.blockSize);
}

void pluginBlocks (benchmark::State& state, Config config)
{
    QuillbeamAudioProcessor processor;
    bench::setChannels (processor, config.channels);
    processor.seedNoise (1);
    processor.prepareToPlay (config.sampleRate, config.blockSize);
    juce::MidiBuffer midi;
    timeBlocks (state, config, processor, [&] (auto& b) { processor.processBlock (b, midi); });
}

void referenceBlocks (benchmark::State& state, Config config)
{
    // The reference follows the parameters of an idle plug-in processor.
    QuillbeamAudioProcessor parameters;
    bench::setChannels (parameters, config.channels);
    ReferenceProcessor reference (parameters);
    reference.seedNoise (1);
    reference.prepareToPlay (config.sampleRate, config.blockSize);
    timeBlocks (state, config, parameters, [&] (auto& b) { reference.processBlock (b); });
}

// Passes everything on to the console and keeps, for the summary, the CPU
// time per block of every benchmark: the median and the least over the
// repetitions (the least is the run that other work on the machine disturbed
// least).
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            if (run.error_occurred || run.iterations <= 0)
                continue;

            const double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier (run.time_unit);
            auto& entry = entries[run.run_name.function_name];

            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                entry.median = seconds;
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "least")
                entry.least = seconds;
            else if (run.run_type == Run::RT_Iteration)
                entry.repetitions.push_back (seconds);
        }
    }

    struct Entry
    {
        double median = 0.0, least = 0.0;
        std::vector<double> repetitions;
    };

    // Times in seconds; 0 when the benchmark did not run.
    Entry entry (const juce::String& name) const
    {
        const auto it = entries.find (name.toStdString());

        if (it == entries.end())
            return {};

        auto e = it->second;

        if (! e.repetitions.empty())
        {
            std::sort (e.repetitions.begin(), e.repetitions.end());

            if (e.median <= 0.0)
                e.median = e.repetitions[e.repetitions.size() / 2];

            if (e.least <= 0.0)
                e.least = e.repetitions.front();
        }

        return e;
    }

private:
    std::map<std::string, Entry> entries;
};

void printSummary (const SummaryReporter& reporter, const std::vector<Config>& configs)
{
    std::printf ("\nSummary: CPU time per block (median and least over the repetitions), speed-up of the\n"
                 "plug-in over the reference from each, and load = median CPU time per second of audio.\n");
    std::printf ("%-6s %5s %-6s %-14s %10s %10s %8s %10s %10s %8s %8s\n", "rate", "block", "layout", "parameters",
                 "plug-in", "reference", "speed-up", "plug-in", "reference", "speed-up", "load");
    std::printf ("%-6s %5s %-6s %-14s %10s %10s %8s %10s %10s %8s %8s\n", "Hz", "", "", "",
                 "median us", "median us", "median", "least us", "least us", "least", "%");

    for (const auto& config : configs)
    {
        const auto ours = reporter.entry (config.name ("plugin"));
        const auto theirs = reporter.entry (config.name ("reference"));

        if (ours.median <= 0.0)
            continue;

        const double blockSeconds = config.blockSize / config.sampleRate;
        const auto ratio = [] (double a, double b) { return b > 0.0 ? a / b : 0.0; };

        std::printf ("%-6d %5d %-6s %-14s %10.3f %10.3f %8.2f %10.3f %10.3f %8.2f %8.4f\n",
                     (int) config.sampleRate, config.blockSize, config.channels == 1 ? "mono" : "stereo",
                     config.automateFrequency ? "freq automated" : "default",
                     ours.median * 1.0e6, theirs.median * 1.0e6, ratio (theirs.median, ours.median),
                     ours.least * 1.0e6, theirs.least * 1.0e6, ratio (theirs.least, ours.least),
                     100.0 * ours.median / blockSeconds);
    }
}

bool takeFlag (int& argc, char** argv, const char* flag)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], flag) == 0)
        {
            std::copy (argv + i + 1, argv + argc, argv + i);
            --argc;
            return true;
        }
    }

    return false;
}
} // namespace

int main (int argc, char** argv)
{
    const bool identityOnly = takeFlag (argc, argv, "--identity-only");
    const bool blockTimesOnly = takeFlag (argc, argv, "--block-times-only");

    juce::ScopedJuceInitialiser_GUI juce;

    if (! bench::runIdentityCheck())
    {
        std::fprintf (stderr, "The plug-in's output differs from the reference: no timings.\n");
        return 1;
    }

    if (identityOnly)
        return 0;

    constexpr int blockTimeCount = 100000, blockTimePasses = 5;

    if (blockTimesOnly)
    {
        bench::runBlockTimes (blockTimeCount, blockTimePasses);
        return 0;
    }

    std::vector<Config> configs;

    for (const auto rate : sampleRates)
        for (const auto block : blockSizes)
            for (const int channels : { 1, 2 })
                for (const bool automate : { false, true })
                    configs.push_back ({ rate, block, channels, automate });

    const auto least = [] (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); };

    for (const auto& config : configs)
    {
        benchmark::RegisterBenchmark (config.name ("plugin").toRawUTF8(), pluginBlocks, config)
            ->Unit (benchmark::kMicrosecond)
            ->ComputeStatistics ("least", least);
        benchmark::RegisterBenchmark (config.name ("reference").toRawUTF8(), referenceBlocks, config)
            ->Unit (benchmark::kMicrosecond)
            ->ComputeStatistics ("least", least);
    }

    // The machine may be busy with other work: by default every benchmark is
    // repeated, the repetitions of all benchmarks are run in random order (so
    // that a busy spell hurts the plug-in and the reference alike), and the
    // median is reported. Options given on the command line come later and win.
    std::vector<char*> args (argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_display_aggregates_only=true";
    char minTime[] = "--benchmark_min_time=0.2";
    args.insert (args.begin() + 1, { repetitions, interleaving, aggregates, minTime });
    int count = (int) args.size();
    args.push_back (nullptr);

    benchmark::Initialize (&count, args.data());

    if (benchmark::ReportUnrecognizedArguments (count, args.data()))
        return 1;

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    printSummary (reporter, configs);
    bench::runBlockTimes (blockTimeCount, blockTimePasses);
    return 0;
}
