#pragma once
// What the processor can do, for the counting loops that have a wider form.

#if defined(__x86_64__) && __has_include(<sys/platform/x86.h>)
// The header's inline functions return C's _Bool, which g++ takes as bool
// and clang++ (the fuzz build's compiler) does not know.
#if defined(__clang__) && !defined(_Bool)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#define KORVALE_FEATURES_FROM_LIBC 1
#endif

namespace korvale {

/// Whether the processor, and the system with it, runs AVX2 code. The C
/// library read the processor's features when it loaded the program, and
/// is asked; asking the processor itself (cpuid) costs microseconds a
/// question under a hypervisor, and the compiler's own check asks it a
/// dozen questions at every start.
inline bool HaveAvx2() {
#if defined(KORVALE_FEATURES_FROM_LIBC)
  return CPU_FEATURE_ACTIVE(AVX2);
#elif defined(__x86_64__)
  return (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#else
  return false;
#endif
}

}  // namespace korvale
