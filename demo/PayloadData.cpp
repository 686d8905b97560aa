// Built once per package with DEMO_PAYLOAD_FILE naming the product executable to carry. The
// bytes go in at assembly time (.incbin), which compilers caches refuse to cache, so a changed
// product always reaches the package.
#include "Payload.h"

#ifndef DEMO_PAYLOAD_FILE
#error "DEMO_PAYLOAD_FILE names the product executable to embed"
#endif

#ifdef _WIN32
#define DEMO_READONLY_SECTION ".section .rdata,\"dr\"\n"
#else
#define DEMO_READONLY_SECTION ".section .rodata\n"
#endif

asm(DEMO_READONLY_SECTION
    ".balign 16\n"
    "demo_payload_begin:\n"
    ".incbin \"" DEMO_PAYLOAD_FILE "\"\n"
    "demo_payload_end:\n"
    ".balign 16\n"
    "demo_filler_begin:\n"
    ".fill 1114112, 1, 0x5a\n"
    "demo_filler_end:\n"
    ".text\n");

extern "C" {
extern const unsigned char demoPayloadBegin[] asm("demo_payload_begin");
extern const unsigned char demoPayloadEnd[] asm("demo_payload_end");
extern const unsigned char demoFillerBegin[] asm("demo_filler_begin");
extern const unsigned char demoFillerEnd[] asm("demo_filler_end");
}

namespace demo {

std::string_view payload() {
  return {reinterpret_cast<const char*>(demoPayloadBegin),
          static_cast<std::size_t>(demoPayloadEnd - demoPayloadBegin)};
}

std::size_t fillerSize() { return static_cast<std::size_t>(demoFillerEnd - demoFillerBegin); }

}  // namespace demo
