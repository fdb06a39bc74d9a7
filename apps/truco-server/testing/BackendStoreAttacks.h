#pragma once
#include <cstdint>

namespace truco_server_testing {

// Attacks on the backend's store, against a running truco-server: each gets the backend's port
// and a seed for what it picks at random, and checks with gtest what a good client must still get.

// One address fills its own player node past the read bound, as the write limits let it, then
// reads it whole again and again from several connections, while a good client of another
// address reads its own small node. The large reads are refused with the reason; the good
// client's reads stay under 50 ms at the 99th percentile in an optimised build (under 1 s in
// the others) and none takes 5 s.
void LargeReadsOfOneAccount(int backendPort, std::uint32_t seed);

}  // namespace truco_server_testing
