// The product install pipeline, timed stage by stage: download the archive
// from the local HTTPS test service into a file (SNetwork, as the install
// worker does), take its MD5 digest (SDisk::GetFileMd5), extract it into a
// folder (SDisk::ExtractZip). Measured here on the same archive as well: the
// in-memory unpacking (SStream::UnzipAll, a new stream per entry), the zip
// reader's own path into one reused buffer, and its peer, zlib's one-shot
// inflate of every entry into one reused buffer (also with the CRC-32 check
// the reader makes); the reader and zlib alternate which goes first.
// bench/install_bench.sh drives this program under Wine and runs curl,
// md5sum, unzip and bsdtar on the same files between its runs.
//
//   install_bench URL WORK_FOLDER
//
// Reads commands from standard input, one a line: "run" makes one run and
// prints one line per stage, "stage seconds bytes", then "md5 DIGEST" and
// "end"; the end of the input ends the program. The first run is the first
// in the process (cold), later ones repeat it (warm).
#include <windows.h>

#include <zlib.h>

#include <minizip/unzip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "core/SDisk.h"
#include "core/SFile.h"
#include "core/SMem.h"
#include "core/SNetwork.h"
#include "core/SZip.h"

namespace
{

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

// One run of every stage, printed; false when a stage failed.
bool Run(int run, const char* url, const std::string& work, std::vector<unsigned char>& output, SMem& sink)
{
    const std::string archivePath = work + "\\product.zip";
    const std::string dest = work + "\\product";
    SDisk disk;
    disk.DeleteFolder(dest.c_str(), true, true, false);

    bool downloaded = false;
    const double download = bench::TimeSeconds([&] {
        SFile file;
        SNetwork network;
        downloaded = file.Open(archivePath.c_str(), true, true, false) && network.Download(&file, url);
        downloaded = file.Flush() && downloaded;
        file.Close();
    });
    SString md5;
    const double digest = bench::TimeSeconds([&] { md5 = disk.GetFileMd5(archivePath.c_str()); });
    bool extracted = false;
    const double extract =
        bench::TimeSeconds([&] { extracted = disk.ExtractZip(archivePath.c_str(), dest.c_str()); });
    if (!downloaded || md5.IsEmpty() || !extracted) {
        fprintf(stderr, "install_bench: the install failed (download %d, md5 '%s', extract %d)\n", downloaded,
                md5.GetText(), extracted);
        return false;
    }

    SMem archive;
    archive.LoadFile(archivePath.c_str());
    const uint64_t archiveBytes = uint64_t(archive.GetSize());
    bool unpacked = false;
    const double unpack = bench::TimeSeconds([&] {
        SArray<SMem*> entries;
        unpacked = archive.UnzipAll(&entries);
        entries.DeleteAll();
    });
    uint64_t readBytes = 0;
    uint64_t contentBytes = 0;
    uint64_t checkedBytes = 0;
    double reader = 0.0;
    double inflate = 0.0;
    double inflateCrc = 0.0;
    // The reader and its peers take turns at going first.
    const auto readerTurn = [&] { reader = bench::TimeSeconds([&] { readBytes = ReadEveryEntry(archive, sink); }); };
    const auto zlibTurn = [&] {
        inflate = bench::TimeSeconds([&] { contentBytes = InflateEveryEntry(archive, output, false); });
        inflateCrc = bench::TimeSeconds([&] { checkedBytes = InflateEveryEntry(archive, output, true); });
    };
    bench::Alternate(1, [&](int side, int) {
        if ((side == 0) == (run % 2 == 0))
            readerTurn();
        else
            zlibTurn();
    });
    disk.DeleteFolder(dest.c_str(), true, true, false);
    DeleteFileA(archivePath.c_str());
    if (!unpacked || contentBytes == 0 || readBytes != contentBytes || checkedBytes != contentBytes) {
        fprintf(stderr, "install_bench: the archive does not unpack in memory\n");
        return false;
    }

    printf("download %.6f %llu\n", download, (unsigned long long)archiveBytes);
    printf("digest %.6f %llu\n", digest, (unsigned long long)archiveBytes);
    printf("extract %.6f %llu\n", extract, (unsigned long long)contentBytes);
    printf("unzip_memory %.6f %llu\n", unpack, (unsigned long long)contentBytes);
    printf("zip_reader %.6f %llu\n", reader, (unsigned long long)contentBytes);
    printf("zlib_inflate %.6f %llu\n", inflate, (unsigned long long)contentBytes);
    printf("zlib_inflate_crc %.6f %llu\n", inflateCrc, (unsigned long long)contentBytes);
    printf("md5 %s\n", md5.GetText());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: install_bench URL WORK_FOLDER (commands on standard input)\n");
        return 2;
    }
    const char* url = argv[1];
    const std::string work = argv[2];
    SDisk().CreateFolder(work.c_str());
    std::vector<unsigned char> output;
    SMem sink;
    char command[64];
    for (int run = 0; fgets(command, sizeof(command), stdin); ++run) {
        if (strncmp(command, "run", 3) != 0) {
            fprintf(stderr, "install_bench: unknown command %s", command);
            return 2;
        }
        if (!Run(run, url, work, output, sink))
            return 1;
        printf("end\n");
        fflush(stdout);
    }
    return 0;
}
