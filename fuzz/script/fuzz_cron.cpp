// Arbitrary expressions through the parser and, when they parse, the next-time
// search from a start time taken from the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>

#include "script/CronExpression.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::int64_t start = 1420070400; // 2015-01-01
    if (size >= 4) {
        std::uint32_t offset = 0;
        std::memcpy(&offset, data, 4);
        start += offset;
        data += 4;
        size -= 4;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    CronExpression e;
    try {
        e.Parse(text);
    } catch (const std::exception&) {
        // Rejected expressions are fine; only crashes and hangs are faults.
    }
    std::int64_t t = start;
    for (int i = 0; i < 3; ++i) {
        const std::int64_t next = e.GetNextTime(t);
        if (next == 0) {
            break;
        }
        if (next <= t) {
            std::abort();
        }
        t = next;
    }
    (void)IsValidCronExpression(text);
    return 0;
}
