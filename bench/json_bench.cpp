// JSON text reader and compact writer against a widely used DOM library, on
// generated documents: a catalogue of 20,000 products (about 4 MB, written
// the way the system writes its files) and a deeply nested document.
//
// Prints, per document: parse and compact-write throughput of both, the ratio
// ours / peer, the time to free our tree, and the memory the parsed tree holds
// relative to the text's size.
//
// The program runs on the framework's own operator new (core/SAllocWin32.cpp),
// as the product does; the tree's memory is what its small blocks hold.
//
// Usage: json_bench [runs]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "core/SAlloc.h"
#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "core/SJsonValue.h"

namespace
{

// --- Documents ----------------------------------------------------------------

// Deterministic pseudo-random numbers, so every run measures the same text.
uint32_t g_seed = 12345;
uint32_t NextRandom()
{
    g_seed = g_seed * 1664525u + 1013904223u;
    return g_seed >> 8;
}

SString MakeCatalogue(int products)
{
    static const char* const kWords[] = {"Star",  "Quest", "Legend", "Tiny",  "Dungeon", "Racer", "Puzzle", "Castle",
                                         "Night", "Ocean", "Robot",  "Magic", "Empire",  "Dream", "Shadow", "Garden"};
    SJsonObj root;
    root.SetString("version", "1.1.1");
    root.SetString("zip", "0123456789abcdef0123456789abcdef");
    SJsonArray* list = root.SetArray("products");
    char text[160];
    for (int i = 0; i < products; i++)
    {
        SJsonObj* product = list->AddObject();
        std::snprintf(text, sizeof(text), "P%06d", i);
        product->SetString("id", text);
        std::snprintf(text, sizeof(text), "%s %s %s: The \"%s\" Edition", kWords[NextRandom() % 16], kWords[NextRandom() % 16],
                      kWords[NextRandom() % 16], kWords[NextRandom() % 16]);
        product->SetString("name", text);
        std::snprintf(text, sizeof(text), "%u.%u.%u", NextRandom() % 10, NextRandom() % 20, NextRandom() % 100);
        product->SetString("version", text);
        product->SetInt("year", 1985 + NextRandom() % 40);
        std::snprintf(text, sizeof(text), "%s%s%d", kWords[NextRandom() % 16], kWords[NextRandom() % 16], i);
        product->SetString("folder", text);
        std::snprintf(text, sizeof(text), "bin\\%s.exe", kWords[NextRandom() % 16]);
        product->SetString("exe", text);
        std::snprintf(text, sizeof(text), "%08x%08x%08x%08x", NextRandom(), NextRandom(), NextRandom(), NextRandom());
        product->SetString("md5", text);
    }
    // The system writes its documents with indent 1: TABs and CR LF.
    return root.GetText();
}

// Branches of objects and arrays in turn, 500 levels deep under a root array.
SString MakeNested(int branches, int levels)
{
    std::string text = "[";
    for (int b = 0; b < branches; b++)
    {
        if (b > 0)
            text += ",";
        for (int level = 0; level < levels; level++)
            text += (level % 2 == 0) ? "{\"n\":" : "[";
        text += "1";
        for (int level = levels - 1; level >= 0; level--)
            text += (level % 2 == 0) ? "}" : "]";
    }
    text += "]";
    return SString(text.c_str());
}

// --- Timing -------------------------------------------------------------------

typedef std::chrono::steady_clock Clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The best of the runs' times: the machine may be busy with other work, and
// the fastest run is the one least disturbed by it.
template <class Work>
double Best(int runs, Work work)
{
    double best = work();
    for (int i = 1; i < runs; i++)
        best = std::min(best, work());
    return best;
}

double MegabytesPerSecond(size_t bytes, double seconds)
{
    return bytes / seconds / 1e6;
}

void Compare(const char* what, size_t bytes, double ours, double peer)
{
    std::printf("  %-14s ours %8.1f MB/s   peer %8.1f MB/s   ratio %.2fx\n", what, MegabytesPerSecond(bytes, ours),
                MegabytesPerSecond(bytes, peer), peer / ours);
}

bool Measure(const char* title, const SString& text, bool isArray, int runs)
{
    const size_t size = static_cast<size_t>(text.GetLength());
    std::printf("%s: %.2f MB of text\n", title, size / 1e6);

    // Parse: a fresh root each run; the tree is freed outside the timing and
    // timed on its own.
    bool parsed = true;
    std::vector<double> freeTimes;
    const double oursParse = Best(runs, [&] {
        SJsonItem* root = isArray ? static_cast<SJsonItem*>(new SJsonArray) : new SJsonObj;
        const Clock::time_point start = Clock::now();
        parsed = root->Parse(text) && parsed;
        const double seconds = Seconds(start);
        const Clock::time_point freeStart = Clock::now();
        delete root;
        freeTimes.push_back(Seconds(freeStart));
        return seconds;
    });
    const double peerParse = Best(runs, [&] {
        rapidjson::Document document;
        const Clock::time_point start = Clock::now();
        document.Parse(text.GetText());
        const double seconds = Seconds(start);
        parsed = !document.HasParseError() && parsed;
        return seconds;
    });
    Compare("parse", size, oursParse, peerParse);
    std::printf("  %-14s ours %8.2f ms\n", "free tree", *std::min_element(freeTimes.begin(), freeTimes.end()) * 1e3);

    // Compact write of the parsed trees.
    SJsonItem* root = isArray ? static_cast<SJsonItem*>(new SJsonArray) : new SJsonObj;
    size_t blocksBefore;
    size_t bytesBefore;
    SAllocGetSmallUsage(&blocksBefore, &bytesBefore);
    parsed = root->Parse(text) && parsed;
    size_t blocksAfter;
    size_t bytesAfter;
    SAllocGetSmallUsage(&blocksAfter, &bytesAfter);
    const size_t treeBytes = bytesAfter - bytesBefore;
    const size_t treeBlocks = blocksAfter - blocksBefore;
    rapidjson::Document document;
    document.Parse(text.GetText());

    size_t compactSize = 0;
    const double oursWrite = Best(runs, [&] {
        const Clock::time_point start = Clock::now();
        const SString compact = root->GetCompactText();
        const double seconds = Seconds(start);
        compactSize = static_cast<size_t>(compact.GetLength());
        return seconds;
    });
    size_t peerSize = 0;
    const double peerWrite = Best(runs, [&] {
        const Clock::time_point start = Clock::now();
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        const double seconds = Seconds(start);
        peerSize = buffer.GetSize();
        return seconds;
    });
    Compare("compact write", compactSize, oursWrite, peerWrite);
    if (peerSize != compactSize)
        std::printf("  (compact sizes differ: ours %zu, peer %zu)\n", compactSize, peerSize);

    std::printf("  memory: tree %.1f MB in %zu small blocks = %.2fx the text (size classes; blocks above 512 bytes"
                " not counted); peer's pool %.2fx\n",
                treeBytes / 1e6, treeBlocks, static_cast<double>(treeBytes) / size,
                static_cast<double>(document.GetAllocator().Capacity()) / size);
    delete root;
    return parsed;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::printf("best of %d runs\n", runs);
    const SString catalogue = MakeCatalogue(20000);
    const SString nested = MakeNested(400, JSON_MAX_DEPTH - 12);
    bool ok = Measure("catalogue, 20,000 products", catalogue, false, runs);
    ok = Measure("nested, 400 branches 500 deep", nested, true, runs) && ok;
    if (!ok)
    {
        std::printf("a document did not parse\n");
        return 1;
    }
    return 0;
}
