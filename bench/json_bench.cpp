// JSON text reader and writers against a widely used DOM library, on
// generated documents: a catalogue of 20,000 products (about 4 MB, written
// the way the system writes its files) and a deeply nested document.
//
// Both sides do the same work under the same memory conditions:
// - parse: the document's text, already in memory, into a new tree;
// - compact write: the parsed tree to a new compact text in memory;
// - pretty write: the parsed tree to a new indented text in memory (TAB
//   indentation on both sides; ours ends lines with CR LF, the peer with LF,
//   so throughput is counted in each side's own output bytes).
// Two figures per comparison:
// - cold: the first parse and writes in a fresh process. The program runs
//   itself once per sample and side, alternating which side goes first;
// - warm: repeated in one process, the two sides interleaved (alternating
//   which goes first), each with its own reused memory: our trees come from
//   the framework's allocator, which keeps freed blocks for reuse, and the
//   peer's from its pool allocator over one buffer reused by every parse.
// Each figure is the median with the minimum and maximum over the samples.
// Footprint: the process's committed private bytes grown by one parse,
// averaged over a few trees kept alive, in a fresh process per side.
//
// The program runs on the framework's own operator new (core/SAllocWin32.cpp),
// as the product does.
//
// Usage: json_bench [warm runs] [cold samples]
// (json_bench --child cold|footprint ours|peer FILE is the per-process part.)

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "BenchProcess.h"
#include "core/SAlloc.h"
#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "core/SJsonValue.h"
#include "core/SMem.h"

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
std::string MakeNested(int branches, int levels)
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
    return text;
}

bool WriteWholeFile(const std::string& path, const char* text, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

bool ReadWholeFile(const char* path, std::string* text)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        text->append(chunk, got);
    std::fclose(file);
    return !text->empty();
}

// --- Measuring ----------------------------------------------------------------

using bench::Clock;
using bench::PrivateBytes;
using bench::Figure;
using bench::Summarise;

// One sample of each operation, in seconds, with the output sizes in bytes.
struct Sample
{
    double parse = 0;
    double compact = 0;
    double pretty = 0;
    size_t compactBytes = 0;
    size_t prettyBytes = 0;
    bool ok = false;
};

SJsonItem* NewRoot(const std::string& text)
{
    return text[0] == '[' ? static_cast<SJsonItem*>(new SJsonArray) : new SJsonObj;
}

// Writes of a parsed tree of ours.
void OursWrite(const SJsonItem* root, Sample* sample)
{
    Clock::time_point start = Clock::now();
    const SString compact = root->GetCompactText();
    sample->compact = bench::SecondsSince(start);
    sample->compactBytes = static_cast<size_t>(compact.GetLength());
    start = Clock::now();
    SMem pretty;
    const bool written = root->Write(&pretty, 1, 0);
    sample->pretty = bench::SecondsSince(start);
    sample->prettyBytes = static_cast<size_t>(pretty.GetSize());
    sample->ok = sample->ok && written;
}

void PeerWrite(const rapidjson::Document& document, Sample* sample)
{
    Clock::time_point start = Clock::now();
    rapidjson::StringBuffer compact;
    rapidjson::Writer<rapidjson::StringBuffer> writer(compact);
    document.Accept(writer);
    sample->compact = bench::SecondsSince(start);
    sample->compactBytes = compact.GetSize();
    start = Clock::now();
    rapidjson::StringBuffer pretty;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> prettyWriter(pretty);
    prettyWriter.SetIndent('\t', 1);
    document.Accept(prettyWriter);
    sample->pretty = bench::SecondsSince(start);
    sample->prettyBytes = pretty.GetSize();
}

Sample OursOnce(const std::string& text)
{
    Sample sample;
    SJsonItem* root = NewRoot(text);
    const Clock::time_point start = Clock::now();
    sample.ok = root->Parse(text.c_str());
    sample.parse = bench::SecondsSince(start);
    OursWrite(root, &sample);
    delete root;
    return sample;
}

// The peer parses into the given allocator (its pool), or its default one.
Sample PeerOnce(const std::string& text, rapidjson::MemoryPoolAllocator<>* pool)
{
    Sample sample;
    rapidjson::Document document(pool);
    const Clock::time_point start = Clock::now();
    document.Parse(text.c_str());
    sample.parse = bench::SecondsSince(start);
    sample.ok = !document.HasParseError();
    PeerWrite(document, &sample);
    return sample;
}

// --- The per-process part -----------------------------------------------------

int RunChild(const char* what, const char* side, const char* path)
{
    std::string text;
    if (!ReadWholeFile(path, &text))
        return 2;
    const bool ours = std::strcmp(side, "ours") == 0;
    if (std::strcmp(what, "cold") == 0)
    {
        const Sample sample = ours ? OursOnce(text) : PeerOnce(text, nullptr);
        std::printf("%d %.9f %.9f %.9f %zu %zu\n", sample.ok ? 1 : 0, sample.parse, sample.compact, sample.pretty,
                    sample.compactBytes, sample.prettyBytes);
        return 0;
    }
    // Footprint: trees kept alive until every one is counted.
    const int trees = 4;
    bool ok = true;
    size_t blocksBefore = 0;
    size_t smallBefore = 0;
    SAllocGetSmallUsage(&blocksBefore, &smallBefore);
    const size_t before = PrivateBytes();
    std::vector<SJsonItem*> ourTrees;
    std::vector<rapidjson::Document*> peerTrees;
    for (int i = 0; i < trees; i++)
    {
        if (ours)
        {
            ourTrees.push_back(NewRoot(text));
            ok = ourTrees.back()->Parse(text.c_str()) && ok;
        }
        else
        {
            peerTrees.push_back(new rapidjson::Document);
            peerTrees.back()->Parse(text.c_str());
            ok = !peerTrees.back()->HasParseError() && ok;
        }
    }
    const size_t after = PrivateBytes();
    size_t blocksAfter = 0;
    size_t smallAfter = 0;
    SAllocGetSmallUsage(&blocksAfter, &smallAfter);
    std::printf("%d %zu %zu\n", ok ? 1 : 0, (after - before) / trees, (blocksAfter - blocksBefore) / trees);
    for (SJsonItem* tree : ourTrees)
        delete tree;
    for (rapidjson::Document* tree : peerTrees)
        delete tree;
    return 0;
}

// Runs this program as a child and reads the numbers it prints.
bool RunSelf(const char* what, const char* side, const std::string& path, std::vector<double>* numbers)
{
    char exe[MAX_PATH];
    if (!GetModuleFileNameA(nullptr, exe, sizeof(exe)))
        return false;
    const std::string command = std::string("\"\"") + exe + "\" --child " + what + " " + side + " \"" + path + "\"\"";
    FILE* pipe = _popen(command.c_str(), "r");
    if (!pipe)
        return false;
    numbers->clear();
    double number;
    while (std::fscanf(pipe, "%lf", &number) == 1)
        numbers->push_back(number);
    return _pclose(pipe) == 0 && !numbers->empty() && (*numbers)[0] == 1;
}

// --- Reporting ----------------------------------------------------------------

// Throughputs in MB/s of the samples.
std::vector<double> Rates(const std::vector<Sample>& samples, double Sample::*seconds, size_t bytes,
                          size_t Sample::*outputBytes)
{
    std::vector<double> rates;
    for (const Sample& sample : samples)
        rates.push_back((outputBytes ? sample.*outputBytes : bytes) / (sample.*seconds) / 1e6);
    return rates;
}

void Compare(const char* what, const std::vector<Sample>& ours, const std::vector<Sample>& peer, double Sample::*seconds,
             size_t bytes, size_t Sample::*outputBytes)
{
    const Figure o = Summarise(Rates(ours, seconds, bytes, outputBytes));
    const Figure p = Summarise(Rates(peer, seconds, bytes, outputBytes));
    std::printf("    %-14s ours %7.1f MB/s (%7.1f-%7.1f)   peer %7.1f MB/s (%7.1f-%7.1f)   ours/peer %.2fx\n", what,
                o.median, o.min, o.max, p.median, p.min, p.max, o.median / p.median);
}

void Report(const char* figure, const std::vector<Sample>& ours, const std::vector<Sample>& peer, size_t size)
{
    std::printf("  %s, median (min-max) of %zu samples per side:\n", figure, ours.size());
    Compare("parse", ours, peer, &Sample::parse, size, nullptr);
    Compare("compact write", ours, peer, &Sample::compact, 0, &Sample::compactBytes);
    Compare("pretty write", ours, peer, &Sample::pretty, 0, &Sample::prettyBytes);
    if (ours[0].compactBytes != peer[0].compactBytes)
        std::printf("    (compact sizes differ: ours %zu, peer %zu)\n", ours[0].compactBytes, peer[0].compactBytes);
}

bool Measure(const char* title, const std::string& text, const std::string& path, int warmRuns, int coldSamples)
{
    const size_t size = text.size();
    std::printf("%s: %.2f MB of text\n", title, size / 1e6);
    bool ok = true;

    // Cold: one process per sample and side; even samples start with ours.
    std::vector<Sample> coldOurs;
    std::vector<Sample> coldPeer;
    std::vector<double> numbers;
    for (int i = 0; i < coldSamples && ok; i++)
    {
        for (int turn = 0; turn < 2 && ok; turn++)
        {
            const bool ours = (i + turn) % 2 == 0;
            // A child that Wine failed to start is tried once more.
            for (int attempt = 0; attempt < 2; attempt++)
            {
                ok = RunSelf("cold", ours ? "ours" : "peer", path, &numbers) && numbers.size() == 6;
                if (ok)
                    break;
            }
            if (!ok)
                break;
            Sample sample;
            sample.parse = numbers[1];
            sample.compact = numbers[2];
            sample.pretty = numbers[3];
            sample.compactBytes = static_cast<size_t>(numbers[4]);
            sample.prettyBytes = static_cast<size_t>(numbers[5]);
            (ours ? coldOurs : coldPeer).push_back(sample);
        }
    }
    if (!ok)
    {
        std::printf("  a cold sample failed\n");
        return false;
    }
    Report("cold (first parse and writes in a fresh process)", coldOurs, coldPeer, size);

    // Warm: the peer's pool lives over one buffer, sized by a first parse and
    // touched by it, that every later parse reuses.
    size_t poolSize;
    {
        rapidjson::Document document;
        document.Parse(text.c_str());
        poolSize = document.GetAllocator().Capacity() + document.GetAllocator().Capacity() / 4 + 65536;
    }
    std::vector<char> poolBuffer(poolSize);
    std::vector<Sample> warmOurs;
    std::vector<Sample> warmPeer;
    OursOnce(text);
    for (int i = 0; i < warmRuns; i++)
    {
        for (int turn = 0; turn < 2; turn++)
        {
            if ((i + turn) % 2 == 0)
            {
                warmOurs.push_back(OursOnce(text));
                ok = warmOurs.back().ok && ok;
            }
            else
            {
                rapidjson::MemoryPoolAllocator<> pool(poolBuffer.data(), poolBuffer.size());
                warmPeer.push_back(PeerOnce(text, &pool));
                ok = warmPeer.back().ok && ok;
            }
        }
    }
    Report("warm (repeated, interleaved, each side's memory reused)", warmOurs, warmPeer, size);

    // Footprint, in a fresh process per side.
    std::vector<double> ours;
    std::vector<double> peer;
    if (!RunSelf("footprint", "ours", path, &ours) || !RunSelf("footprint", "peer", path, &peer) || ours.size() != 3 ||
        peer.size() != 3)
    {
        std::printf("  the footprint could not be measured\n");
        return false;
    }
    std::printf("  footprint (private bytes grown by one parse, mean of 4 trees kept alive): ours %.1f MB = %.2fx the"
                " text (%.0f small blocks), peer %.1f MB = %.2fx\n",
                ours[1] / 1e6, ours[1] / size, ours[2], peer[1] / 1e6, peer[1] / size);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argv[2], argv[3], argv[4]);
    const int warmRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int coldSamples = argc > 2 ? std::max(1, std::atoi(argv[2])) : 6;
    std::printf("Our JSON tree against RapidJSON: parse of in-memory text into a new tree, compact and pretty write"
                " of it to new text in memory; warm: %d interleaved runs per side, cold: %d fresh processes per side"
                " alternating which goes first\n",
                warmRuns, coldSamples);

    char folder[MAX_PATH];
    const DWORD length = GetTempPathA(sizeof(folder), folder);
    if (length == 0 || length >= sizeof(folder))
        return 1;
    const std::string prefix = std::string(folder) + "json_bench_" + std::to_string(GetCurrentProcessId());
    const std::string cataloguePath = prefix + "_catalogue.json";
    const std::string nestedPath = prefix + "_nested.json";
    std::string catalogue;
    {
        const SString text = MakeCatalogue(20000);
        catalogue.assign(text.GetText(), static_cast<size_t>(text.GetLength()));
    }
    const std::string nested = MakeNested(400, JSON_MAX_DEPTH - 12);
    bool ok = WriteWholeFile(cataloguePath, catalogue.data(), catalogue.size()) &&
              WriteWholeFile(nestedPath, nested.data(), nested.size());
    ok = ok && Measure("catalogue, 20,000 products", catalogue, cataloguePath, warmRuns, coldSamples);
    ok = ok && Measure("nested, 400 branches 500 deep", nested, nestedPath, warmRuns, coldSamples);
    DeleteFileA(cataloguePath.c_str());
    DeleteFileA(nestedPath.c_str());
    if (!ok)
    {
        std::printf("a measurement failed\n");
        return 1;
    }
    return 0;
}
