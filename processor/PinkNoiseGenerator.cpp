#include "processor/PinkNoiseGenerator.h"

PinkNoiseGenerator::PinkNoiseGenerator()
{
    player.random = InlineRandom();
    player.rows = rows.data();
    drawRows();
}

void PinkNoiseGenerator::reseed (juce::int64 seed)
{
    player.random.setSeed (seed);
    player.counter = 0;
    drawRows();
}

void PinkNoiseGenerator::drawRows()
{
    for (auto& row : rows)
        row = player.random.nextFloat();

    // The sum starts at one random value, not at the rows' sum; the constant
    // difference is removed downstream by the conditioner's DC blocker.
    player.runningSum = player.random.nextFloat();
}
