// SPDX-License-Identifier: GPL-3.0-or-later
// Every allocation of the process is counted (Qt's included), through our own
// operator new over malloc.
#pragma once

#include <cstdint>

std::uint64_t allocationCount();
