// SPDX-License-Identifier: GPL-3.0-or-later
//
// The X round trips of this process so far: how often it has waited on the
// X server for an answer to a request sent since its last such wait.
// Requests sent together and answered one after the other cost one trip:
// the first wait sends them all, and the server answers them in order. The
// count does not depend on how fast the server answers, only on the order
// of the program's requests and waits. XRoundTrips.cpp tells how it is
// counted; the executable must export its symbols (ENABLE_EXPORTS).
#pragma once

#include <cstdint>

namespace daktylo::testing {

std::uint64_t xRoundTrips();

}  // namespace daktylo::testing
