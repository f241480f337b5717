// Decodes a typical mix of fish-game messages through the client's dispatch
// into connected signals, against a baseline that only copies the same bytes.
#include "base/ByteArchive.h"
#include "net/GameClient.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {
// Every outgoing call is a no-op, so anything the client sends while dispatching costs nothing in
// the timing.
struct NullLink : GameFrameLink {
    void SendGameMessage(ClientPacket&) override {}
    void SendExitGame() override {}
    void SendGameOption(const ClientPacket*, uint8_t) override {}
};

constexpr int kMessages = 10000;
constexpr int kRounds = 30;

// 60% shots of other players, 25% catches, 15% fish batches of 1 to 8 fish.
std::vector<ClientPacket> MakeMix()
{
    // The fixed seed 7 makes every run build and decode the same message mix.
    std::mt19937 rng(7);
    std::vector<ClientPacket> out;
    out.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) {
        // A roll from 0 to 99 picks the kind: 0–59 gives a shot, 60–84 a catch, and 85–99 a fish
        // batch. For example, a roll of 72 gives a catch.
        const int roll = static_cast<int>(rng() % 100);
        if (roll < 60) {
            ClientPacket p(0, GameFrame::kGameMainId, GameClient::kMsgUserFire);
            ByteArchive(p).WriteU16(rng() % 6).WriteU32(rng()).WriteU16(rng() % 360).WriteU64(rng()).WriteU32(0);
            out.push_back(p);
        } else if (roll < 85) {
            ClientPacket p(0, GameFrame::kGameMainId, GameClient::kMsgCatchFish);
            ByteArchive ar(p);
            // Each catch message carries 1 to 3 catches, and that count is written as a U16 before
            // the entries.
            const uint32_t n = 1 + rng() % 3;
            ar.WriteU16(rng() % 6).WriteU32(0).WriteU32(rng() % 5000).WriteU32(1).WriteU16(n);
            for (uint32_t k = 0; k < n; ++k) {
                ar.WriteU32(rng()).WriteU32(rng() % 1000).WriteU16(0xFFFF).WriteU16(0xFFFF);
                // About one catch in four, whenever rng() % 4 is 0, carries a single item pair.
                // The others carry none.
                const uint32_t items = rng() % 4 == 0 ? 1 : 0;
                ar.WriteU16(items);
                for (uint32_t j = 0; j < items; ++j)
                    ar.WriteU32(1000 + rng() % 4).WriteU32(1);
            }
            out.push_back(p);
        } else {
            ClientPacket p(0, GameFrame::kGameMainId, GameClient::kMsgFishBatch);
            ByteArchive ar(p);
            // A batch holds 1 to 8 fish. The count goes first, and each fish's last two fields
            // grow with its index k.
            const uint32_t n = 1 + rng() % 8;
            ar.WriteU16(n);
            for (uint32_t k = 0; k < n; ++k)
                ar.WriteU32(rng()).WriteU16(rng() % 30).WriteU32(rng() % 200).WriteU16(rng() % 4)
                    .WriteU16(rng() % 100).WriteU16(rng() % 100).WriteU32(k * 500).WriteU16(k);
            out.push_back(p);
        }
    }
    return out;
}

template <class F>
double BestSeconds(F&& f)
{
    // The first round always replaces 1e30. Keeping the minimum of kRounds runs filters out time
    // lost to other machine load.
    double best = 1e30;
    for (int r = 0; r < kRounds; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}
} // namespace

int main()
{
    const std::vector<ClientPacket> mix = MakeMix();
    NullLink link;
    GameClient client(link, nullptr);
    // The handlers add into sink, which is printed at the end, so the decoded values feed an
    // output.
    uint64_t sink = 0;
    client.SigUserFire().connect([&](uint16_t c, uint16_t a, uint32_t id, int64_t s, uint32_t) { sink += c + a + id + s; });
    client.SigCatchFish().connect([&](uint16_t c, uint32_t, const std::vector<tagCatchFish>& f, uint32_t t, uint32_t) {
        sink += c + f.size() + t;
    });
    client.SigFishAdded().connect([&](uint32_t id, uint16_t, uint32_t path, uint16_t, uint16_t, uint16_t, uint32_t, uint16_t) {
        sink += id + path;
    });

    // Each message is refreshed from its prototype (the copy keeps the buffer's
    // capacity), as the relay hands the dispatcher a fresh packet.
    std::vector<ClientPacket> work(mix);
    const double decode = BestSeconds([&] {
        for (size_t i = 0; i < mix.size(); ++i) {
            // Both timed loops pay for this same copy, so it largely cancels out in the ratio.
            work[i] = mix[i];
            client.OnGameMessage(work[i]);
        }
    });
    const double copy = BestSeconds([&] {
        for (size_t i = 0; i < mix.size(); ++i) {
            work[i] = mix[i];
            const std::string& b = work[i].GetPayload();
            uint64_t x = 0;
            // At most 8 payload bytes are read. A shorter payload leaves the rest of x zero.
            std::memcpy(&x, b.data(), std::min<size_t>(b.size(), sizeof x));
            sink += x;
        }
    });

    // Only the low 16 bits are printed, which is enough to show that the handlers ran.
    std::printf("checksum: %llu\n", static_cast<unsigned long long>(sink & 0xFFFF));
    std::printf("game_msgs_per_s: %.0f msgs/s\n", kMessages / decode);
    // A result above 1 means decoding costs more than copying. For example, 3.00 means three times
    // the copy loop's time.
    std::printf("game_msgs_vs_copy ratio: %.2f\n", decode / copy);
    return 0;
}
