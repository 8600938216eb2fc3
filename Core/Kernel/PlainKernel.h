#pragma once

// Whether the library is built with every choice among the kernel's fast
// paths taking its general form (the CMake option TAVRION_PLAIN_KERNEL):
// every value stored as text through the general store of ValueHistory in
// 64-bit entries, every reader of a net keeping its own record, no repeat
// of a latest entry stored as nothing or appended without the general
// store, no read from a packed word, no net taking a change at once, no
// update left out, every net resolved by the census of each bit over its
// cluster, every history search a bisection, every post through the
// general path. Such a build gives the same histories as the normal one,
// only slower; the differential tests compare every history of the two
// (tests/tools/history_digest). The choices are made at compile time, so
// the normal build's code does not change by their existence.
#ifndef TAVRION_PLAIN_KERNEL
#define TAVRION_PLAIN_KERNEL 0
#endif

inline constexpr bool plain_kernel = TAVRION_PLAIN_KERNEL != 0;
