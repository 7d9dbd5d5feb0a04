#include "processor/NoiseEngine.h"

#include <gtest/gtest.h>
