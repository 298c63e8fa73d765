// A product install through the install worker (PThreadUpdate: download into
// a temporary file through its progress observer, MD5 check, emptying the
// product folder, extraction, deletion of the temporary file), against the
// bare pipeline of install_bench (SNetwork into a file, SDisk::GetFileMd5,
// SDisk::ExtractZip) on the same archive. The two alternate within every run
// (their order swapped from run to run), each starting from a missing
// product folder. The worker's stages are read from the reports it posts to
// a window of this thread: the end of the download (the progress report
// "installing"), the end of the extraction (the catalogue report to the main
// window), the end of the thread.
//
//   install_update_bench URL WORK_FOLDER RUNS
//
// Prints "stage median min max bytes" per stage (seconds), then "md5 DIGEST".
// bench/install_bench.sh runs it after install_bench.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppCodes.h"
#include "app/PThreadUpdate.h"
#include "app/PWorkerReport.h"
#include "core/SDisk.h"
#include "core/SFile.h"
#include "core/SNetwork.h"
#include "gui/SInit.h"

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

struct Stage
{
    const char* name;
    std::vector<double> seconds;
    unsigned long long bytes;
};

void Print(const Stage& stage)
{
    std::vector<double> sorted = stage.seconds;
    std::sort(sorted.begin(), sorted.end());
    printf("%s %.6f %.6f %.6f %llu\n", stage.name, sorted[sorted.size() / 2], sorted.front(), sorted.back(),
           stage.bytes);
}

unsigned long long FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The bare pipeline; false when a step failed.
bool RunPipeline(const char* url, const std::string& archive, const std::string& dest, SString* md5,
                 double* download, double* digest, double* extract)
{
    SDisk disk;
    double start = Now();
    bool downloaded;
    {
        SFile file;
        SNetwork network;
        downloaded = file.Open(archive.c_str(), true, true, false) && network.Download(&file, url);
        downloaded = file.Flush() && downloaded;
    }
    double downloadEnd = Now();
    *md5 = disk.GetFileMd5(archive.c_str());
    double digestEnd = Now();
    bool extracted = disk.ExtractZip(archive.c_str(), dest.c_str());
    double extractEnd = Now();
    *download = downloadEnd - start;
    *digest = digestEnd - downloadEnd;
    *extract = extractEnd - digestEnd;
    return downloaded && !md5->IsEmpty() && extracted;
}

// The times of the worker's reports, taken as they arrive.
struct WorkerTimes
{
    double downloaded;
    double installed;
};

WorkerTimes* g_times = nullptr;

LRESULT CALLBACK ReportProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == APP_MSG_WORKER && g_times) {
        if (wParam == INSTALL_PROGRESS_INSTALL && g_times->downloaded == 0)
            g_times->downloaded = Now();
        else if (wParam == APP_WORKER_CATALOGUE)
            g_times->installed = Now();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The worker's run; false when it did not complete.
bool RunWorker(HWND reports, const char* url, const std::string& userFolder, const std::string& dest,
               const SString& md5, double* download, double* install, double* finish, int* result)
{
    PThreadUpdate worker;
    worker.isUpdate = false;
    worker.destFolder = dest.c_str();
    worker.productId = "BENCH001";
    worker.productMd5 = md5;
    worker.productVersion = "1.0";
    worker.userFolder = userFolder.c_str();
    worker.productUrl = url;
    worker.reportWindow = reports;
    worker.mainWindow = reports;

    WorkerTimes times = {};
    g_times = &times;
    double start = Now();
    if (!worker.Start())
        return false;
    // The reports are taken as they come, as the busy dialog would.
    while (worker.IsRunning()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLPOSTMESSAGE);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
    double end = Now();
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    g_times = nullptr;
    *result = worker.result;
    if (worker.result != 0 || !worker.completed || times.downloaded == 0 || times.installed == 0)
        return false;
    *download = times.downloaded - start;
    *install = times.installed - times.downloaded;
    *finish = end - times.installed;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: install_update_bench URL WORK_FOLDER RUNS\n");
        return 2;
    }
    const char* url = argv[1];
    // The worker installs only into a folder directly below the user folder.
    std::string userFolder = std::string(argv[2]) + "\\";
    int runs = std::max(1, atoi(argv[3]));
    std::string archive = userFolder + "product.zip";
    std::string pipelineDest = userFolder + "pipeline";
    std::string workerDest = userFolder + "Product\\";

    // The framework's thread registry, which every worker joins while it runs.
    SInit(nullptr, 0, "KANDRELIUB", nullptr, 12.0f);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ReportProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "InstallUpdateBenchReports";
    RegisterClassA(&windowClass);
    HWND reports = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   windowClass.hInstance, nullptr);

    SDisk disk;
    disk.CreateFolder(userFolder.c_str());
    // A first pipeline run, not timed: the digest the worker checks, and a
    // warm service and file cache for both.
    SString md5;
    double unused[3];
    if (!RunPipeline(url, archive, pipelineDest, &md5, &unused[0], &unused[1], &unused[2])) {
        fprintf(stderr, "install_update_bench: the pipeline failed\n");
        return 1;
    }
    unsigned long long archiveBytes = FileSize(archive);

    Stage download = {"pipeline_download", {}, archiveBytes};
    Stage digest = {"pipeline_md5", {}, archiveBytes};
    Stage extract = {"pipeline_extract", {}, archiveBytes};
    Stage pipelineTotal = {"pipeline_total", {}, archiveBytes};
    Stage workerDownload = {"worker_download", {}, archiveBytes};
    Stage workerInstall = {"worker_md5_empty_extract", {}, archiveBytes};
    Stage workerFinish = {"worker_temp_delete_end", {}, archiveBytes};
    Stage workerTotal = {"worker_total", {}, archiveBytes};
    for (int run = 0; run < runs; ++run) {
        for (int turn = 0; turn < 2; ++turn) {
            bool pipelineTurn = (turn == 0) == (run % 2 == 0);
            if (pipelineTurn) {
                disk.DeleteFolder(pipelineDest.c_str(), true, true, false);
                double d, m, e;
                if (!RunPipeline(url, archive, pipelineDest, &md5, &d, &m, &e)) {
                    fprintf(stderr, "install_update_bench: the pipeline failed\n");
                    return 1;
                }
                download.seconds.push_back(d);
                digest.seconds.push_back(m);
                extract.seconds.push_back(e);
                pipelineTotal.seconds.push_back(d + m + e);
            } else {
                disk.DeleteFolder(workerDest.c_str(), true, true, false);
                double d, i, f;
                int result = 0;
                if (!RunWorker(reports, url, userFolder, workerDest, md5, &d, &i, &f, &result)) {
                    fprintf(stderr, "install_update_bench: the worker failed (result %d)\n", result);
                    return 1;
                }
                workerDownload.seconds.push_back(d);
                workerInstall.seconds.push_back(i);
                workerFinish.seconds.push_back(f);
                workerTotal.seconds.push_back(d + i + f);
            }
        }
    }
    disk.DeleteFolder(pipelineDest.c_str(), true, true, false);
    disk.DeleteFolder(workerDest.c_str(), true, true, false);
    DeleteFileA(archive.c_str());
    DestroyWindow(reports);
    SExit();

    for (const Stage* stage : {&download, &digest, &extract, &pipelineTotal, &workerDownload, &workerInstall,
                               &workerFinish, &workerTotal})
        Print(*stage);
    printf("md5 %s\n", md5.GetText());
    return 0;
}
