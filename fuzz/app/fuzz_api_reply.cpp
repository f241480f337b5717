// Web API replies: any body, with or without a successful transfer, must end
// in a signal and nothing else.
#include "app/HttpApiClient.h"
#include "app/HttpRequest.h"
#include "app/HttpResponse.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static HttpApiClient api;
    HttpRequest request;
    HttpResponse response(&request);
    response.SetSucceed(size == 0 || (data[0] & 1) == 0);
    response.SetResponseCode(200);
    response.GetResponseData().assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    api.OnReliefTime(nullptr, &response);
    api.OnReliefAward(nullptr, &response);
    api.OnTreasureBoxTime(nullptr, &response);
    api.OnTreasureBoxAward(nullptr, &response);
    api.OnUserLoginInfo(nullptr, &response);
    return 0;
}
