#include "processor/NoiseConditioner.h"

// The conditioner is small and called per sample, so it lives in its header.
