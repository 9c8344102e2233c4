// libFuzzer target: any bytes through the language file reader (see
// lngcheck.h for the input's shape and the properties checked).

#include "lngcheck.h"

#include <sanitizer/allocator_interface.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Live heap bytes allocated while one input is being checked, and their
// peak. A reader that sizes anything by a count it was not given bytes for
// shows here long before it exhausts memory.
bool g_counting = false;
long long g_live = 0;
long long g_peak = 0;

void onMalloc(const volatile void *, size_t size)
{
    if (!g_counting)
        return;
    g_live += static_cast<long long>(size);
    if (g_live > g_peak)
        g_peak = g_live;
}

void onFree(const volatile void *ptr)
{
    if (g_counting && ptr)
        g_live -= static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void *>(ptr)));
}

// Reading takes about ten heap bytes per input byte (two per character
// plus string headers and list slots); the checks hold a few copies. The
// fixed part covers the built-in record that the merge makes; the code
// page tables are built before counting starts.
constexpr long long kBytesPerInputByte = 32;
constexpr long long kFixedAllowance = 1 << 20;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    orva::fuzz::prepareCodePages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    g_live = 0;
    g_peak = 0;
    g_counting = true;
    const QString fault = orva::fuzz::checkLanguageInput(
        QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    g_counting = false;

    if (!fault.isEmpty()) {
        std::fprintf(stderr, "language file property violated: %s\n", qPrintable(fault));
        std::abort();
    }
    const long long bound = kBytesPerInputByte * static_cast<long long>(size) + kFixedAllowance;
    if (g_peak > bound) {
        std::fprintf(stderr, "reading %zu bytes held %lld bytes of heap at once (bound %lld)\n", size, g_peak,
                     bound);
        std::abort();
    }
    return 0;
}
