#include "processor/QuillbeamAudioProcessor.h"

#include <gtest/gtest.h>
