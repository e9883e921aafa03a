// Checks of the program's own invariants. They stay on in every build: a broken invariant is a
// bug, and carrying on would only move the damage elsewhere.
#pragma once

#include <cstdio>
#include <cstdlib>

#define P1_ASSERT(condition, why)                                                          \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__,       \
                   #condition, why);                                                       \
      std::abort();                                                                        \
    }                                                                                      \
  } while (false)
