#pragma once

namespace bench
{
// Times consecutive 64-sample stereo blocks at 48 kHz, one by one, and
// prints the median, the 99th and 99.9th percentiles and the maximum.
//
// Each case runs `passes` times over the very same sequence of blocks (same
// seed, same input). Besides the first pass, it reports for every block the
// least time any pass took: work that a block really carries (a table being
// rebuilt, say) shows in every pass, while a block that was merely
// interrupted by the system in one pass is not.
void runBlockTimes (int numBlocks, int passes);
} // namespace bench
