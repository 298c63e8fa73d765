// The product install pipeline, timed stage by stage: download the archive
// from the local HTTPS test service into a file (SNetwork, as the install
// worker does), take its MD5 digest (SDisk::GetFileMd5), extract it into a
// folder (SDisk::ExtractZip). Measured here on the same archive as well: the
// in-memory unpacking (SStream::UnzipAll, a new stream per entry), the zip
// reader's own path into one reused buffer, and its peer, zlib's one-shot
// inflate of every entry into one reused buffer (also with the CRC-32 check
// the reader makes). bench/install_bench.sh runs this program under Wine
// next to curl, md5sum and unzip on the same files and prints the comparison.
//
//   install_bench URL WORK_FOLDER RUNS
//
// Prints one line per stage, "stage seconds bytes" (the median of RUNS runs),
// then "md5 DIGEST".
#include <windows.h>

#include <zlib.h>

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/SDisk.h"
#include "core/SFile.h"
#include "core/SMem.h"
#include "core/SNetwork.h"
#include "core/SZip.h"

namespace
{

double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return double(counter.QuadPart) / double(frequency.QuadPart);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// zlib's one-shot raw inflate of every deflated entry (a copy for stored ones)
// into one reused buffer, with or without the CRC-32 check of the result that
// the zip reader makes; returns the bytes produced, 0 on a failure.
uint64_t InflateEveryEntry(const SMem& archive, std::vector<unsigned char>& output, bool checkCrc)
{
    ZIP_HANDLE* handle = SZipOpenMemory(archive.GetBuffer(), archive.GetSize());
    if (!handle)
        return 0;
    unzFile core = handle->state.core;
    uint64_t produced = 0;
    for (int step = unzGoToFirstFile(core); step == UNZ_OK; step = unzGoToNextFile(core)) {
        unz_file_info64 info;
        int method = 0;
        if (unzGetCurrentFileInfo64(core, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile2(core, &method, nullptr, 1) != UNZ_OK) {
            produced = 0;
            break;
        }
        const unsigned char* data = archive.GetBuffer() + unzGetCurrentFileZStreamPos64(core);
        unzCloseCurrentFile(core);
        if (output.size() < info.uncompressed_size)
            output.resize(info.uncompressed_size);
        if (method == 0) {
            memcpy(output.data(), data, info.uncompressed_size);
        } else {
            z_stream stream = {};
            inflateInit2(&stream, -MAX_WBITS);
            stream.next_in = const_cast<Bytef*>(data);
            stream.avail_in = uInt(info.compressed_size);
            stream.next_out = output.data();
            stream.avail_out = uInt(output.size());
            int status = inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            if (status != Z_STREAM_END || stream.total_out != info.uncompressed_size) {
                produced = 0;
                break;
            }
        }
        if (checkCrc && crc32(0, output.data(), uInt(info.uncompressed_size)) != info.crc) {
            produced = 0;
            break;
        }
        produced += info.uncompressed_size;
    }
    SZipClose(handle);
    return produced;
}

// The zip reader's own path for every entry (positioning, name checks,
// inflate straight into the stream's buffer with the CRC check) into one
// reused memory stream, so that neither allocation nor file writes count;
// returns the bytes read.
uint64_t ReadEveryEntry(const SMem& archive, SMem& sink)
{
    ZIP_HANDLE* handle = SZipOpenMemory(archive.GetBuffer(), archive.GetSize());
    if (!handle)
        return 0;
    uint64_t produced = 0;
    ZIP_ITEM item;
    int code = SZipGetItem(handle, -1, &item);
    for (int index = 0, count = item.index; code == ZIP_OK && index < count; ++index) {
        SString folderPart;
        SString target;
        code = SZipGetItem(handle, index, &item);
        if (code == ZIP_OK)
            code = SZipPrepareEntry(handle, index, item.name, &item, &folderPart, &target);
        if (code != ZIP_OK || item.isFolder)
            continue;
        if (sink.GetSize() < int(item.uncompressedSize))
            sink.SetSize(int(item.uncompressedSize));
        sink.Seek(0);
        code = SZipReadEntry(handle, index, &sink);
        produced += item.uncompressedSize;
    }
    SZipClose(handle);
    return code == ZIP_OK ? produced : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: install_bench URL WORK_FOLDER RUNS\n");
        return 2;
    }
    const char* url = argv[1];
    std::string work = argv[2];
    int runs = std::max(1, atoi(argv[3]));
    std::string archivePath = work + "\\product.zip";
    std::string dest = work + "\\product";

    SDisk disk;
    disk.CreateFolder(work.c_str());
    std::vector<double> download, digest, extract, unpack, reader, inflate, inflateCrc;
    uint64_t archiveBytes = 0;
    uint64_t contentBytes = 0;
    SString md5;
    std::vector<unsigned char> output;
    SMem sink;
    for (int run = 0; run < runs; ++run) {
        disk.DeleteFolder(dest.c_str(), true, true, false);

        double start = Now();
        SFile file;
        SNetwork network;
        bool downloaded = file.Open(archivePath.c_str(), true, true, false) && network.Download(&file, url);
        downloaded = file.Flush() && downloaded;
        file.Close();
        download.push_back(Now() - start);

        start = Now();
        md5 = disk.GetFileMd5(archivePath.c_str());
        digest.push_back(Now() - start);

        start = Now();
        bool extracted = disk.ExtractZip(archivePath.c_str(), dest.c_str());
        extract.push_back(Now() - start);
        if (!downloaded || md5.IsEmpty() || !extracted) {
            fprintf(stderr, "install_bench: the install failed (download %d, md5 '%s', extract %d)\n", downloaded,
                    md5.GetText(), extracted);
            return 1;
        }

        SMem archive;
        archive.LoadFile(archivePath.c_str());
        archiveBytes = uint64_t(archive.GetSize());

        start = Now();
        SArray<SMem*> entries;
        bool unpacked = archive.UnzipAll(&entries);
        unpack.push_back(Now() - start);
        entries.DeleteAll();

        start = Now();
        uint64_t readBytes = ReadEveryEntry(archive, sink);
        reader.push_back(Now() - start);

        start = Now();
        contentBytes = InflateEveryEntry(archive, output, false);
        inflate.push_back(Now() - start);

        start = Now();
        uint64_t checkedBytes = InflateEveryEntry(archive, output, true);
        inflateCrc.push_back(Now() - start);
        if (!unpacked || contentBytes == 0 || readBytes != contentBytes || checkedBytes != contentBytes) {
            fprintf(stderr, "install_bench: the archive does not unpack in memory\n");
            return 1;
        }
    }
    disk.DeleteFolder(dest.c_str(), true, true, false);
    DeleteFileA(archivePath.c_str());

    printf("download %.6f %llu\n", Median(download), (unsigned long long)archiveBytes);
    printf("digest %.6f %llu\n", Median(digest), (unsigned long long)archiveBytes);
    printf("extract %.6f %llu\n", Median(extract), (unsigned long long)contentBytes);
    printf("unzip_memory %.6f %llu\n", Median(unpack), (unsigned long long)contentBytes);
    printf("zip_reader %.6f %llu\n", Median(reader), (unsigned long long)contentBytes);
    printf("zlib_inflate %.6f %llu\n", Median(inflate), (unsigned long long)contentBytes);
    printf("zlib_inflate_crc %.6f %llu\n", Median(inflateCrc), (unsigned long long)contentBytes);
    printf("md5 %s\n", md5.GetText());
    return 0;
}
