// The libFuzzer entry of one target; NV_FUZZ_BODY names its body in FuzzTargets.h.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::NV_FUZZ_BODY(data, size);
    return 0;
}
