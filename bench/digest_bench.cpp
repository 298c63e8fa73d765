// Digest throughput against the system's own and zlib's, in one run on
// generated data: MD5 and SHA-1 against Windows CNG (BCryptHash), CRC-32
// against zlib's crc32. Each figure is the best of several passes over the
// same 64 MB block; the results are compared so that a fast wrong answer
// cannot pass.

#include "BenchStats.h"
#include "core/SMd5.h"
#include "core/SMem.h"
#include "core/SSha1.h"

// BCryptHash comes with Windows 10; the framework itself targets older
// versions, so only this program asks for the newer declarations.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#undef NTDDI_VERSION
#define NTDDI_VERSION 0x0A000000
#include <windows.h>
#include <bcrypt.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

constexpr int DATA_BYTES = 64 << 20;
constexpr int PASSES = 5;

// MD5 must reach 0.8 of the system's speed, CRC-32 0.8 of zlib's.
constexpr double MD5_TARGET = 0.8;
constexpr double CRC32_TARGET = 0.8;

// Megabytes per second of the best pass.
double Throughput(const std::function<void()>& pass)
{
    double best = 1e30;
    for (int i = 0; i < PASSES; ++i)
        best = std::min(best, bench::TimeSeconds(pass));
    return DATA_BYTES / (1024.0 * 1024.0) / best;
}

SString HexText(const unsigned char* bytes, int n)
{
    SString text;
    for (int i = 0; i < n; ++i) {
        char pair[3];
        snprintf(pair, sizeof(pair), "%02x", bytes[i]);
        text.Append(pair);
    }
    return text;
}

// The system's digest of the block, or empty when CNG refuses.
SString SystemDigest(const wchar_t* algorithm, const unsigned char* data, int n, int digestBytes)
{
    BCRYPT_ALG_HANDLE handle = nullptr;
    if (BCryptOpenAlgorithmProvider(&handle, algorithm, nullptr, 0) < 0)
        return SString();
    unsigned char digest[64];
    NTSTATUS status = BCryptHash(handle, nullptr, 0, const_cast<PUCHAR>(data), ULONG(n), digest, ULONG(digestBytes));
    BCryptCloseAlgorithmProvider(handle, 0);
    return status < 0 ? SString() : HexText(digest, digestBytes);
}

bool Report(const char* name, const char* peer, double ours, double theirs, bool same, double target)
{
    double ratio = ours / theirs;
    bool passed = same && (target <= 0 || ratio >= target);
    printf("%-7s %8.0f MB/s   %-12s %8.0f MB/s   ratio %.2f", name, ours, peer, theirs, ratio);
    if (target > 0)
        printf("  (target %.1f)", target);
    printf("  %s\n", !same ? "RESULTS DIFFER" : passed ? "ok" : "BELOW TARGET");
    return passed;
}

}  // namespace

int main()
{
    SMem mem;
    if (!mem.SetSize(DATA_BYTES)) {
        printf("cannot allocate %d bytes\n", DATA_BYTES);
        return 1;
    }
    // A fixed pseudo-random sequence, so every run digests the same bytes.
    uint32_t state = 0x2545F491u;
    unsigned char* data = mem.GetBuffer();
    for (int i = 0; i < DATA_BYTES; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        data[i] = (unsigned char)state;
    }
    printf("digest_bench: %d MB of generated data, best of %d passes\n", DATA_BYTES >> 20, PASSES);

    SString md5, systemMd5, sha1, systemSha1;
    double md5Ours = Throughput([&] { md5 = SMd5Mem(&mem); });
    double md5System = Throughput([&] { systemMd5 = SystemDigest(BCRYPT_MD5_ALGORITHM, data, DATA_BYTES, 16); });
    double sha1Ours = Throughput([&] { sha1 = SSha1Mem(&mem); });
    double sha1System = Throughput([&] { systemSha1 = SystemDigest(BCRYPT_SHA1_ALGORITHM, data, DATA_BYTES, 20); });
    uint32_t crc = 0;
    uLong zlibCrc = 0;
    double crcOurs = Throughput([&] { mem.GetCrc32(&crc); });
    double crcZlib = Throughput([&] { zlibCrc = crc32(crc32(0, Z_NULL, 0), data, uInt(DATA_BYTES)); });

    bool ok = true;
    ok &= Report("MD5", "CNG", md5Ours, md5System, !md5.IsEmpty() && md5 == systemMd5, MD5_TARGET);
    ok &= Report("SHA-1", "CNG", sha1Ours, sha1System, !sha1.IsEmpty() && sha1 == systemSha1, 0);
    ok &= Report("CRC-32", "zlib", crcOurs, crcZlib, crc == uint32_t(zlibCrc), CRC32_TARGET);
    return ok ? 0 : 1;
}
