// Writing and reading a fish-game scene record and a batch of 50 fish records
// with ByteArchive, against copying the same fields with memcpy.
#include "base/ByteArchive.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The field walk moves these as 4, 2, 4, 2, 2, 2, 4, 2 bytes, which is 22 bytes per fish, whatever
// padding the struct has in memory.
struct FishRecord {
    uint32_t id;
    uint16_t kind;
    uint32_t path;
    uint16_t transform, x, y;
    uint32_t delay;
    uint16_t group;
};

// Four 16-bit fields, so 8 bytes per mission fish.
struct MissionFish {
    uint16_t kind, caught, needed, extra;
};

struct Scene {
    uint32_t first = 7;
    uint16_t scene = 2;
    std::vector<FishRecord> fish;
    uint16_t payMode = 3;
    uint32_t priceUnit = 10, idle = 1800000;
    // Fixed arrays are moved as raw byte blocks of their declared sizes.
    uint8_t scores[48] = {}, levels[12] = {}, states[12] = {}, chairBytes[6] = {};
    uint32_t dropA = 1, dropB = 2;
    std::string text = "welcome", taskUrl = "http://example.invalid/task";
    uint16_t unused = 0, hitLimit = 5, highest = 1000;
    uint8_t flag = 1;
    uint16_t lowest = 1, defaultMultiple = 10;
    uint8_t patches[24] = {};
    uint32_t items[4] = {1, 2, 3, 4};
    uint8_t missionActive = 1;
    uint16_t missionChair = 2;
    uint32_t missionTime = 120;
    std::vector<MissionFish> mission;
    uint32_t lotteryFish = 30, lotteryPoints = 4000;
    std::vector<uint16_t> book;
};

// Each value comes from the index. For i=3: id 1003, kind 3, path 9, transform 1, x 3, y 6, delay
// 300, group 0xFFFF.
std::vector<FishRecord> MakeFish(int n)
{
    std::vector<FishRecord> v;
    for (int i = 0; i < n; ++i)
        v.push_back({static_cast<uint32_t>(1000 + i), static_cast<uint16_t>(i % 40), static_cast<uint32_t>(i * 3), 1,
                     static_cast<uint16_t>(i), static_cast<uint16_t>(2 * i), static_cast<uint32_t>(i * 100), 0xFFFF});
    return v;
}

Scene MakeScene()
{
    Scene s;
    // The scene carries 20 fish, 3 mission fish and 12 book entries.
    s.fish = MakeFish(20);
    s.mission = {{1, 0, 5, 0}, {2, 1, 3, 0}, {7, 2, 2, 0}};
    for (uint16_t k = 0; k < 12; ++k)
        s.book.push_back(k);
    return s;
}

// Both inputs are built once before any benchmark, so the timed loops only encode and decode.
const Scene kScene = MakeScene();
const std::vector<FishRecord> kBatch = MakeFish(50);

// The two codecs share one field walk; only the byte mover differs.
struct ArchiveIo {
    // ar is declared after packet, so it is constructed after the packet it is given. Reordering
    // these two members would hand ar an unbuilt packet.
    ClientPacket packet;
    ByteArchive ar{packet, 0};
    void Reset() { packet = ClientPacket(); }
    void Rewind() { packet = ClientPacket(packet); }
    void U8(uint8_t v) { ar.WriteU8(v); }
    void U16(uint16_t v) { ar.WriteU16(v); }
    void U32(uint32_t v) { ar.WriteU32(v); }
    void Raw(const void* p, size_t n) { ar.WriteBytes(p, n); }
    void Str(const std::string& s) { WriteArchiveString(s, ar); }
    void Get8(uint8_t& v) { ar.ReadU8(v); }
    void Get16(uint16_t& v) { ar.ReadU16(v); }
    void Get32(uint32_t& v) { ar.ReadU32(v); }
    void GetRaw(void* p, size_t n) { ar.ReadBytes(p, n); }
    void GetStr(std::string& s) { ar.ReadString(s); }
};

struct MemcpyIo {
    // Under this layout the scene takes 704 bytes (its 27-character task address included) and the
    // 50-fish batch takes 2 + 50*22 = 1102, so both fit in 4096.
    std::vector<uint8_t> buffer = std::vector<uint8_t>(4096);
    size_t w = 0, r = 0;
    // Only the write offset goes back to 0; the buffer itself is reused without reallocating.
    void Reset() { w = 0; }
    void Rewind() { r = 0; }
    void Raw(const void* p, size_t n)
    {
        // Values are copied in host byte order, with no conversion.
        std::memcpy(buffer.data() + w, p, n);
        w += n;
    }
    void U8(uint8_t v) { Raw(&v, 1); }
    void U16(uint16_t v) { Raw(&v, 2); }
    void U32(uint32_t v) { Raw(&v, 4); }
    // A string is written as a 32-bit length followed by its bytes: "welcome" takes 4 + 7 = 11
    // bytes.
    void Str(const std::string& s)
    {
        U32(static_cast<uint32_t>(s.size()));
        Raw(s.data(), s.size());
    }
    void GetRaw(void* p, size_t n)
    {
        std::memcpy(p, buffer.data() + r, n);
        r += n;
    }
    void Get8(uint8_t& v) { GetRaw(&v, 1); }
    void Get16(uint16_t& v) { GetRaw(&v, 2); }
    void Get32(uint32_t& v) { GetRaw(&v, 4); }
    void GetStr(std::string& s)
    {
        uint32_t n;
        Get32(n);
        // The n bytes are read straight from the current read offset, then the offset moves past
        // them.
        s.assign(reinterpret_cast<const char*>(buffer.data() + r), n);
        r += n;
    }
};

template <class Io>
void PutFish(Io& io, const std::vector<FishRecord>& fish)
{
    // The 16-bit count comes before the records, and GetFish reads it first to size the vector.
    io.U16(static_cast<uint16_t>(fish.size()));
    for (const FishRecord& f : fish) {
        io.U32(f.id), io.U16(f.kind), io.U32(f.path), io.U16(f.transform);
        io.U16(f.x), io.U16(f.y), io.U32(f.delay), io.U16(f.group);
    }
}

template <class Io>
void GetFish(Io& io, std::vector<FishRecord>& fish)
{
    uint16_t n;
    io.Get16(n);
    // Resizing the same output vector each iteration keeps its capacity, so steady-state decoding
    // does not allocate for the fish.
    fish.resize(n);
    for (FishRecord& f : fish) {
        io.Get32(f.id), io.Get16(f.kind), io.Get32(f.path), io.Get16(f.transform);
        io.Get16(f.x), io.Get16(f.y), io.Get32(f.delay), io.Get16(f.group);
    }
}

template <class Io>
void PutScene(Io& io, const Scene& s)
{
    // Field order and widths here must mirror GetScene exactly; any change on one side only would
    // misread every field after it.
    io.U32(s.first), io.U16(s.scene);
    PutFish(io, s.fish);
    io.U16(s.payMode), io.U32(s.priceUnit), io.U32(s.idle);
    io.Raw(s.scores, 48), io.Raw(s.levels, 12), io.Raw(s.states, 12), io.Raw(s.chairBytes, 6);
    io.U32(s.dropA), io.U32(s.dropB), io.Str(s.text), io.Str(s.taskUrl);
    io.U16(s.unused), io.U16(s.hitLimit), io.U16(s.highest), io.U8(s.flag), io.U16(s.lowest);
    io.U16(s.defaultMultiple), io.Raw(s.patches, 24);
    for (uint32_t item : s.items)
        io.U32(item);
    io.U8(s.missionActive), io.U16(s.missionChair), io.U32(s.missionTime);
    // The mission count is followed by four 16-bit fields per entry.
    io.U16(static_cast<uint16_t>(s.mission.size()));
    for (const MissionFish& m : s.mission)
        io.U16(m.kind), io.U16(m.caught), io.U16(m.needed), io.U16(m.extra);
    io.U32(s.lotteryFish), io.U32(s.lotteryPoints);
    io.U16(static_cast<uint16_t>(s.book.size()));
    for (uint16_t k : s.book)
        io.U16(k);
}

template <class Io>
void GetScene(Io& io, Scene& s)
{
    io.Get32(s.first), io.Get16(s.scene);
    GetFish(io, s.fish);
    io.Get16(s.payMode), io.Get32(s.priceUnit), io.Get32(s.idle);
    io.GetRaw(s.scores, 48), io.GetRaw(s.levels, 12), io.GetRaw(s.states, 12), io.GetRaw(s.chairBytes, 6);
    io.Get32(s.dropA), io.Get32(s.dropB), io.GetStr(s.text), io.GetStr(s.taskUrl);
    io.Get16(s.unused), io.Get16(s.hitLimit), io.Get16(s.highest), io.Get8(s.flag), io.Get16(s.lowest);
    io.Get16(s.defaultMultiple), io.GetRaw(s.patches, 24);
    for (uint32_t& item : s.items)
        io.Get32(item);
    io.Get8(s.missionActive), io.Get16(s.missionChair), io.Get32(s.missionTime);
    // One count variable is reused for the mission list and the book.
    uint16_t n;
    io.Get16(n);
    s.mission.resize(n);
    for (MissionFish& m : s.mission)
        io.Get16(m.kind), io.Get16(m.caught), io.Get16(m.needed), io.Get16(m.extra);
    io.Get32(s.lotteryFish), io.Get32(s.lotteryPoints);
    io.Get16(n);
    s.book.resize(n);
    for (uint16_t& k : s.book)
        io.Get16(k);
}

template <class Io>
void SceneRoundTrip(benchmark::State& state)
{
    Io io;
    Scene out;
    // Each iteration starts the writer over, encodes, rewinds the reader and decodes into the same
    // output objects.
    for (auto _ : state) {
        io.Reset();
        PutScene(io, kScene);
        io.Rewind();
        GetScene(io, out);
        // These calls stop the compiler from dropping the decode as unused work.
        benchmark::DoNotOptimize(out.fish.data());
        benchmark::ClobberMemory();
    }
}

template <class Io>
void FishBatchRoundTrip(benchmark::State& state)
{
    Io io;
    std::vector<FishRecord> out;
    for (auto _ : state) {
        io.Reset();
        PutFish(io, kBatch);
        io.Rewind();
        GetFish(io, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// The registered names, such as "SceneRoundTrip<ArchiveIo>", are the keys main looks up in the
// collector.
BENCHMARK_TEMPLATE(SceneRoundTrip, ArchiveIo);
BENCHMARK_TEMPLATE(FishBatchRoundTrip, ArchiveIo);
BENCHMARK_TEMPLATE(SceneRoundTrip, MemcpyIo);
BENCHMARK_TEMPLATE(FishBatchRoundTrip, MemcpyIo);

// Keeps the time of every run so the ratio can be printed at the end.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    // Stores each run's time under its name, a later run overwriting an earlier one, then passes
    // the runs on so console output stays as usual.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    // operator[] yields 0 for a benchmark that did not run, for example one filtered out. If both
    // of a codec's entries are missing, its sum is 0 and main returns 1.
    double codec = collector.times["SceneRoundTrip<ArchiveIo>"] + collector.times["FishBatchRoundTrip<ArchiveIo>"];
    double copy = collector.times["SceneRoundTrip<MemcpyIo>"] + collector.times["FishBatchRoundTrip<MemcpyIo>"];
    if (codec <= 0 || copy <= 0)
        return 1;
    std::printf("codec_scene_and_batch: %.0f ns\n", codec);
    std::printf("memcpy_scene_and_batch: %.0f ns\n", copy);
    // Above 1 means ByteArchive costs more than plain field-by-field copying.
    std::printf("codec_vs_memcpy ratio: %.2f\n", codec / copy);
    return 0;
}
