#pragma once

namespace bench
{
// Runs the plug-in's processor and the reference side by side, seeded alike,
// over more than a million sample frames at several rates, block sizes and
// layouts, changing every parameter along the way, and compares every block
// bit for bit. Prints the first difference; returns true when there is none.
bool runIdentityCheck();
} // namespace bench
