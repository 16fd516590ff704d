// The architecture a system call filter of the tests matches before it
// reads a call's number, which means another call on another architecture;
// 0 where the tests know none, and set no filter.
#pragma once

#include <linux/audit.h>

namespace quib::fixture {

#if defined(__x86_64__)
inline constexpr unsigned kFilterArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr unsigned kFilterArchitecture = AUDIT_ARCH_AARCH64;
#else
inline constexpr unsigned kFilterArchitecture = 0;
#endif

}  // namespace quib::fixture
