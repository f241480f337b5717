// Web API replies: any body, with or without a successful transfer, must end
// in a signal and nothing else. An input may ask for its tail repeated ("*",
// a count of three little-endian bytes, the unit), so that a short input
// reaches what only a long reply holds, such as nesting without end.
#include "app/HttpApiClient.h"
#include "app/HttpRequest.h"
#include "app/HttpResponse.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

const uint8_t kRepeatMark = '*';
const size_t kRepeatHeader = 4;
// As large as a reply the HTTP client lets through by default.
const size_t kMaxBody = 4u << 20;

std::vector<char> Body(const uint8_t* data, size_t size)
{
    if (size > kRepeatHeader && data[0] == kRepeatMark) {
        const size_t count = data[1] | (size_t(data[2]) << 8) | (size_t(data[3]) << 16);
        const uint8_t* unit = data + kRepeatHeader;
        const size_t unitSize = size - kRepeatHeader;
        std::vector<char> body;
        for (size_t i = 0; i < count && body.size() + unitSize <= kMaxBody; ++i)
            body.insert(body.end(), unit, unit + unitSize);
        return body;
    }
    return std::vector<char>(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static HttpApiClient api;
    HttpRequest request;
    HttpResponse response(&request);
    response.SetSucceed(size == 0 || (data[0] & 1) == 0);  // the repeat mark is even: a transfer that went well
    response.SetResponseCode(200);
    response.GetResponseData() = Body(data, size);
    api.OnReliefTime(nullptr, &response);
    api.OnReliefAward(nullptr, &response);
    api.OnTreasureBoxTime(nullptr, &response);
    api.OnTreasureBoxAward(nullptr, &response);
    api.OnUserLoginInfo(nullptr, &response);
    return 0;
}
