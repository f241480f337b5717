// Web API replies: any body, with or without a successful transfer, must end
// in a signal and nothing else. An input may ask for its tail repeated ("*",
// a count of three little-endian bytes, the unit), so that a short input
// reaches what only a long reply holds, such as nesting without end.
// The replies are read two ways, the login information's and the others',
// which are alike: each input goes through the login information's handler
// and one of the others.
#include "app/HttpApiClient.h"
#include "app/HttpRequest.h"
#include "app/HttpResponse.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const uint8_t kRepeatMark = '*';
const size_t kRepeatHeader = 4;
// Far beyond the nesting a reply may have and the parser's first blocks of
// memory; larger bodies reach nothing more, only slower.
const size_t kMaxBody = 64u << 10;

std::vector<char> Body(const uint8_t* data, size_t size)
{
    if (size > kRepeatHeader && data[0] == kRepeatMark) {
        const size_t count = data[1] | (size_t(data[2]) << 8) | (size_t(data[3]) << 16);
        const uint8_t* unit = data + kRepeatHeader;
        const size_t unitSize = size - kRepeatHeader;
        std::vector<char> body(std::min(count, kMaxBody / unitSize) * unitSize);
        if (body.empty())
            return body;
        // Doubled in a few copies rather than built a unit at a time.
        std::memcpy(body.data(), unit, unitSize);
        for (size_t done = unitSize; done < body.size(); done *= 2)
            std::memcpy(body.data() + done, body.data(), std::min(done, body.size() - done));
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
    using Handler = void (HttpApiClient::*)(HttpClient*, HttpResponse*);
    static const Handler alike[] = {&HttpApiClient::OnReliefTime, &HttpApiClient::OnReliefAward,
                                    &HttpApiClient::OnTreasureBoxTime, &HttpApiClient::OnTreasureBoxAward};
    (api.*alike[size % 4])(nullptr, &response);
    api.OnUserLoginInfo(nullptr, &response);
    return 0;
}
