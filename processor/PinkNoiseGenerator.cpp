#include "processor/PinkNoiseGenerator.h"

PinkNoiseGenerator::PinkNoiseGenerator()
{
    drawRows();
}

void PinkNoiseGenerator::reseed (juce::int64 seed)
{
    random.setSeed (seed);
    counter = 0;
    drawRows();
}

void PinkNoiseGenerator::drawRows()
{
    for (auto& row : rows)
        row = random.nextFloat();

    // The sum starts at one random value, not at the rows' sum; the constant
    // difference is removed downstream by the conditioner's DC blocker.
    runningSum = random.nextFloat();
}
