#include "shell/processor.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

// The C library's answer is the processor's own, as the compiler's check
// reads it.
TEST(Processor, Avx2IsWhatTheProcessorSays) {
#if defined(__x86_64__)
  __builtin_cpu_init();
  EXPECT_EQ(HaveAvx2(), __builtin_cpu_supports("avx2") != 0);
#else
  EXPECT_FALSE(HaveAvx2());
#endif
}

}  // namespace
}  // namespace korvale
