// Whether this test program was built with AddressSanitizer, whose shadow
// memory and slower code some tests must allow for.
#pragma once

inline bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}
