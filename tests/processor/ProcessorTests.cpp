#include "processor/QuillbeamAudioProcessor.h"

#include <gtest/gtest.h>

TEST (Processor, ConstructsWithEightParameters)
{
    QuillbeamAudioProcessor processor;
    EXPECT_EQ (processor.getParameters().size(), 8);
}
