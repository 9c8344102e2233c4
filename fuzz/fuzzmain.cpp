// libFuzzer's entry points for one target of fuzztarget.h, named by
// ORVATEXT_FUZZ_TARGET at compile time. A broken property aborts, so that
// libFuzzer keeps the input.

#include "fuzztarget.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#ifndef ORVATEXT_FUZZ_TARGET
#error "ORVATEXT_FUZZ_TARGET names the target, for example poTarget"
#endif

namespace {

const orva::fuzz::FuzzTarget &target()
{
    return orva::fuzz::ORVATEXT_FUZZ_TARGET();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    target().prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString fault
        = target().check(QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "%s: property violated: %s\n", target().name, qPrintable(fault));
        std::abort();
    }
    return 0;
}
