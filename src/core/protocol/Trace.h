#pragma once

#include <cstdio>

// Debug trace of the device exchanges: it prints only in builds that define
// NQ48_TRACE_ENABLED, and is never given a password or other secret.
#ifdef NQ48_TRACE_ENABLED
inline constexpr bool nq48TraceEnabled = true;
#else
inline constexpr bool nq48TraceEnabled = false;
#endif

#define NQ48_TRACE(...)                                                                            \
    do {                                                                                           \
        if constexpr (nq48TraceEnabled) {                                                          \
            std::fprintf(stderr, "nq48: " __VA_ARGS__);                                            \
            std::fputc('\n', stderr);                                                              \
        }                                                                                          \
    } while (0)
