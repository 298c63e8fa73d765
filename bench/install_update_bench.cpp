// A product install through the install worker (PThreadUpdate: download into
// a temporary file through its progress observer, MD5 check, emptying the
// product folder, extraction, deletion of the temporary file), against the
// bare pipeline of install_bench (SNetwork into a file, SDisk::GetFileMd5,
// SDisk::ExtractZip) on the same archive. The two alternate within every run,
// the one named FIRST first in the first run and the order swapped from run
// to run, each starting from a missing product folder and archive. The worker's stages are read from the reports it posts to
// a window of this thread: the end of the download (the progress report
// "installing"), the end of the extraction (the catalogue report to the main
// window), the end of the thread.
//
//   install_update_bench URL WORK_FOLDER RUNS MD5 pipeline|worker
//
// MD5 is the archive's digest, which the worker checks. Prints
// "phase stage seconds" per stage of every run, phase "cold" for the first
// run (the first in the process) and "warm" for the others, then the
// pipeline's "md5 DIGEST". bench/install_bench.sh runs it after install_bench.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BenchStats.h"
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
    return std::chrono::duration<double>(bench::Clock::now().time_since_epoch()).count();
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
    if (argc < 6 || (strcmp(argv[5], "pipeline") != 0 && strcmp(argv[5], "worker") != 0)) {
        fprintf(stderr, "usage: install_update_bench URL WORK_FOLDER RUNS MD5 pipeline|worker\n");
        return 2;
    }
    const char* url = argv[1];
    // The worker installs only into a folder directly below the user folder.
    std::string userFolder = std::string(argv[2]) + "\\";
    int runs = std::max(1, atoi(argv[3]));
    const SString expectedMd5 = argv[4];
    const int pipelineSide = strcmp(argv[5], "pipeline") == 0 ? 0 : 1;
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
    SString md5;
    bool ok = true;
    bench::Alternate(runs, [&](int side, int run) {
        if (!ok)
            return;
        const char* phase = run == 0 ? "cold" : "warm";
        if (side == pipelineSide) {
            disk.DeleteFolder(pipelineDest.c_str(), true, true, false);
            double d, m, e;
            ok = RunPipeline(url, archive, pipelineDest, &md5, &d, &m, &e);
            DeleteFileA(archive.c_str());
            if (!ok) {
                fprintf(stderr, "install_update_bench: the pipeline failed\n");
                return;
            }
            printf("%s pipeline_download %.6f\n%s pipeline_md5 %.6f\n%s pipeline_extract %.6f\n"
                   "%s pipeline_total %.6f\n",
                   phase, d, phase, m, phase, e, phase, d + m + e);
        } else {
            disk.DeleteFolder(workerDest.c_str(), true, true, false);
            double d = 0, i = 0, f = 0;
            int result = 0;
            ok = RunWorker(reports, url, userFolder, workerDest, expectedMd5, &d, &i, &f, &result);
            if (!ok) {
                fprintf(stderr, "install_update_bench: the worker failed (result %d)\n", result);
                return;
            }
            printf("%s worker_download %.6f\n%s worker_md5_empty_extract %.6f\n%s worker_temp_delete_end %.6f\n"
                   "%s worker_total %.6f\n",
                   phase, d, phase, i, phase, f, phase, d + i + f);
        }
    });
    disk.DeleteFolder(pipelineDest.c_str(), true, true, false);
    disk.DeleteFolder(workerDest.c_str(), true, true, false);
    DestroyWindow(reports);
    SExit();
    if (!ok)
        return 1;
    printf("md5 %s\n", md5.GetText());
    return 0;
}
