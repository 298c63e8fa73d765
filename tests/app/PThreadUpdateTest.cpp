/*
 * Runs the install and update worker end to end against the local download service. Each test
 * serves an archive built by StoredZip under its own name, fills a PThreadUpdate through Prepare,
 * then starts it and waits for it through Run. The checks cover the returned code, the completed
 * flag, the files left in the product folder, the codes posted to the two report windows, and that
 * the temporary folder is empty. Put seeds the product folder beforehand. Folder lists it in
 * sorted order so that whole listings can be compared. Faults set on the served name drive the
 * failure cases.
 */
#include "app/PThreadUpdate.h"

#include <gtest/gtest.h>

#include <wininet.h>

#include <algorithm>

#include "app/AppCodes.h"
#include "tests/app/ServiceFixture.h"

namespace {

using Files = std::vector<std::string>;

// Keeps the user folder and the product folder beneath it, plus the two windows the worker reports
// to.
class PThreadUpdateTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // A skipped base SetUp leaves m_work unset, so the folders must not be built from it.
        if (IsSkipped())
            return;
        m_user = m_work + "\\user\\";
        CreateDirectoryA(m_user.c_str(), nullptr);
        // The product folder is not created here; a test that never calls Put starts without one,
        // which CorruptArchiveInstallLeavesNoFolder relies on.
        m_folder = m_user + "Game\\";
    }

    // Serves the archive under this test's product name and fills the worker
    // for it; md5 is the archive's unless given.
    void Prepare(PThreadUpdate* worker, const std::string& archive, bool isUpdate, const char* md5 = nullptr)
    {
        Serve(Name("P"), archive);
        worker->isUpdate = isUpdate;
        worker->userFolder = m_user.c_str();
        worker->destFolder = m_folder.c_str();
        worker->productId = Name("P").c_str();
        worker->productMd5 = md5 ? md5 : Md5(archive).c_str();
        worker->productVersion = "1.0";
        worker->productUrl = Url(Name("P")).c_str();
        // Progress codes go to the busy window, and the completion code goes to the main window.
        worker->reportWindow = m_busy.Handle();
        worker->mainWindow = m_main.Handle();
    }

    int Run(PThreadUpdate* worker)
    {
        EXPECT_TRUE(worker->Start());
        // Waits at most 60 s; a worker still running then fails the next check rather than hanging
        // the test.
        worker->Wait(60000);
        EXPECT_FALSE(worker->IsRunning());
        return worker->result;
    }

    Files Folder() const
    {
        Files files;
        // Drops the trailing backslash because ListFiles appends its own separator before the
        // wildcard.
        ListFiles(m_folder.substr(0, m_folder.size() - 1), "", &files);
        // The sort is byte-wise and case-sensitive, so "data\\level.dat" comes before "game.exe".
        std::sort(files.begin(), files.end());
        return files;
    }

    void Put(const std::string& relative, const std::string& content)
    {
        std::string path = m_folder + relative;
        for (size_t at = path.find('\\', m_user.size()); at != std::string::npos; at = path.find('\\', at + 1))
            CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
        ASSERT_TRUE(WriteWholeFile(path, content));
    }

    std::string m_user;
    std::string m_folder;
    ReportWindow m_busy;
    ReportWindow m_main;
};

TEST_F(PThreadUpdateTest, InstallExtractsAndReports)
{
    Put("stale.txt", "left from before");
    PThreadUpdate worker;
    Prepare(&worker, StoredZip({{"game.exe", "MZ"}, {"data/level.dat", "level"}}), false);
    // The cache outlives a test run: an entry from an earlier one goes.
    DeleteUrlCacheEntryA(worker.productUrl);
    EXPECT_EQ(0, Run(&worker));
    DWORD size = 0;
    // With a zero-sized buffer, the lookup fails with ERROR_INSUFFICIENT_BUFFER only when an entry
    // exists. GetLastError is read only after a failed call.
    EXPECT_FALSE(GetUrlCacheEntryInfoA(worker.productUrl, nullptr, &size) ||
                 GetLastError() == ERROR_INSUFFICIENT_BUFFER)
        << "no copy of the archive stays in WinINet's cache";
    EXPECT_TRUE(worker.completed);
    // stale.txt is gone because an install empties the folder before extracting.
    EXPECT_EQ((Files{"data\\level.dat", "game.exe"}), Folder());
    EXPECT_EQ("level", ReadWholeFile(m_folder + "data\\level.dat"));
    // Exactly one completion code is expected on the main window.
    EXPECT_EQ(std::vector<int>{APP_WORKER_CATALOGUE}, m_main.Codes());
    std::vector<int> busy = m_busy.Codes();
    ASSERT_FALSE(busy.empty());
    EXPECT_EQ(INSTALL_PROGRESS_INSTALL, busy.back());
    EXPECT_EQ(Files{}, TempFiles());
}

// One failure scenario: a label, install or update, the fault set on the served name (or none),
// whether Prepare gets a non-matching digest, and the expected result code.
struct FailureCase
{
    const char* what;
    bool isUpdate;
    const char* fault;
    bool wrongDigest;
    int result;
};

class PThreadUpdateFailureTest : public PThreadUpdateTest, public ::testing::WithParamInterface<FailureCase>
{
};

// A failed download or a wrong digest never touches the product folder.
TEST_P(PThreadUpdateFailureTest, FolderUntouched)
{
    const FailureCase& row = GetParam();
    Put("game.exe", "old");
    Put("slot.sav", "save");
    PThreadUpdate worker;
    std::string archive = StoredZip({{"game.exe", "new"}});
    // The fixed digest is not the archive's, so the check after the download fails.
    Prepare(&worker, archive, row.isUpdate, row.wrongDigest ? "0123456789abcdef0123456789abcdef" : nullptr);
    if (row.fault)
        SetFault(Name("P"), row.fault);
    EXPECT_EQ(row.result, Run(&worker)) << row.what;
    EXPECT_FALSE(worker.completed);
    // The pre-seeded game.exe and save must both remain with their old content.
    EXPECT_EQ((Files{"game.exe", "slot.sav"}), Folder()) << row.what;
    EXPECT_EQ("old", ReadWholeFile(m_folder + "game.exe"));
    // A failed run posts nothing to the main window.
    EXPECT_EQ(std::vector<int>{}, m_main.Codes());
    EXPECT_EQ(Files{}, TempFiles()) << row.what;
}

// Download faults yield INSTALL_RESULT_DOWNLOAD for install and update alike, while a digest
// mismatch yields INSTALL_RESULT_INSTALL or INSTALL_RESULT_UPDATE depending on isUpdate.
INSTANTIATE_TEST_SUITE_P(
    Rows, PThreadUpdateFailureTest,
    ::testing::Values(FailureCase{"404", false, "404", false, INSTALL_RESULT_DOWNLOAD},
                      FailureCase{"500", true, "500", false, INSTALL_RESULT_DOWNLOAD},
                      FailureCase{"cut body", true, "cut", false, INSTALL_RESULT_DOWNLOAD},
                      FailureCase{"install, other digest", false, nullptr, true, INSTALL_RESULT_INSTALL},
                      FailureCase{"update, other digest", true, nullptr, true, INSTALL_RESULT_UPDATE},
                      FailureCase{"install, other bytes", false, "bytes:504b0304", false, INSTALL_RESULT_INSTALL}));

TEST_F(PThreadUpdateTest, CorruptArchiveInstallLeavesNoFolder)
{
    std::string corrupt = "PK\x03\x04 this is no archive";
    PThreadUpdate worker;
    Prepare(&worker, corrupt, false);
    EXPECT_EQ(INSTALL_RESULT_EXTRACT, Run(&worker));
    EXPECT_FALSE(worker.completed);
    // Nothing was seeded, so a failed extraction must not leave a product folder behind.
    EXPECT_FALSE(PathExists(m_folder));
    EXPECT_EQ(Files{}, TempFiles());
}

TEST_F(PThreadUpdateTest, CorruptArchiveUpdateKeepsTheSaves)
{
    Put("game.exe", "old");
    Put("saves\\one.sav", "1");
    std::string corrupt = "PK\x03\x04 this is no archive";
    PThreadUpdate worker;
    Prepare(&worker, corrupt, true);
    EXPECT_EQ(INSTALL_RESULT_EXTRACT, Run(&worker));
    // The update removed game.exe before extraction failed, yet the save survives.
    EXPECT_EQ((Files{"saves\\one.sav"}), Folder());
}

// An update replaces everything but the saves, at any depth and in any
// letter case, and an archive that ships a save of the same name does not
// overwrite the player's.
TEST_F(PThreadUpdateTest, UpdateKeepsEverySave)
{
    Put("game.exe", "old");
    Put("old.dat", "gone");
    Put("slot1.sav", "player 1");
    Put("profiles\\deep\\SLOT2.SAV", "player 2");
    Put("empty\\x.tmp", "gone");
    PThreadUpdate worker;
    Prepare(&worker, StoredZip({{"game.exe", "new"}, {"slot1.sav", "shipped"}, {"profiles/deep/Slot2.Sav", "shipped"},
                                {"fresh.sav", "shipped"}, {"new.dat", "new"}}),
            true);
    EXPECT_EQ(0, Run(&worker));
    EXPECT_TRUE(worker.completed);
    // old.dat and empty\\x.tmp are removed; the shipped fresh.sav is added because no save of that
    // name existed.
    EXPECT_EQ((Files{"fresh.sav", "game.exe", "new.dat", "profiles\\deep\\SLOT2.SAV", "slot1.sav"}), Folder());
    EXPECT_EQ("new", ReadWholeFile(m_folder + "game.exe"));
    EXPECT_EQ("player 1", ReadWholeFile(m_folder + "slot1.sav"));
    EXPECT_EQ("player 2", ReadWholeFile(m_folder + "profiles\\deep\\SLOT2.SAV"));
    EXPECT_EQ("shipped", ReadWholeFile(m_folder + "fresh.sav"));
}

TEST_F(PThreadUpdateTest, InstallReplacesSavesToo)
{
    Put("slot1.sav", "player 1");
    PThreadUpdate worker;
    Prepare(&worker, StoredZip({{"slot1.sav", "shipped"}}), false);
    EXPECT_EQ(0, Run(&worker));
    // Unlike an update, an install overwrites the player's save with the shipped one.
    EXPECT_EQ("shipped", ReadWholeFile(m_folder + "slot1.sav"));
}

// Installing over a product that runs and holds a data file open ends it:
// its executable is deleted first, which ends the process and frees the file.
TEST_F(PThreadUpdateTest, InstallOverARunningProductEndsIt)
{
    Put("data.dat", "in use");
    std::string product = WindowsPath(KANDREL_TEST_PRODUCT);
    ASSERT_TRUE(CopyFileA(product.c_str(), (m_folder + "game.exe").c_str(), FALSE));
    std::string command = "\"" + m_folder + "game.exe\" hold \"" + m_folder + "data.dat\" 60000";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    // Wait until it holds the file: then no one else may open it for writing.
    auto held = [&] {
        // Share mode 0 makes this open fail while the product holds the file.
        HANDLE file = CreateFileA((m_folder + "data.dat").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return true;
        CloseHandle(file);
        return false;
    };
    // Polls for at most 200 × 25 ms, that is 5 s.
    for (int i = 0; i < 200 && !held(); ++i)
        Sleep(25);
    ASSERT_TRUE(held());

    PThreadUpdate worker;
    Prepare(&worker, StoredZip({{"game.exe", "MZ new"}}), false);
    EXPECT_EQ(0, Run(&worker));
    // The process must end within 10 s of the install.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 10000));
    EXPECT_EQ((Files{"game.exe"}), Folder());
    // Ends the process in case it outlived a failed expectation, so it cannot keep files locked.
    TerminateProcess(process.hProcess, 0);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}

// A file that cannot be deleted (held open here) fails the install's
// emptying of the folder.
TEST_F(PThreadUpdateTest, FolderThatCannotBeEmptied)
{
    Put("locked.dat", "busy");
    // Sharing read only, without delete, makes deleting this file fail while the handle is open.
    HANDLE locked = CreateFileA((m_folder + "locked.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, locked);
    PThreadUpdate worker;
    Prepare(&worker, StoredZip({{"game.exe", "MZ"}}), false);
    EXPECT_EQ(INSTALL_RESULT_FOLDER, Run(&worker));
    // The handle closes only after the run, so it is open during the worker's attempt to empty the
    // folder.
    CloseHandle(locked);
    EXPECT_FALSE(worker.completed);
    EXPECT_EQ(Files{}, TempFiles());
}

TEST_F(PThreadUpdateTest, HostileEntryNamesStayInside)
{
    PThreadUpdate worker;
    Prepare(&worker,
            StoredZip({{"../evil1.txt", "x"}, {"..\\evil2.txt", "x"}, {"a/../../evil3.txt", "x"}, {"/evil4.txt", "x"},
                       {"C:evil5.txt", "x"}}),
            false);
    // The result is not checked; only where the files land matters.
    Run(&worker);
    Files outside;
    // Lists the whole work folder, including the temporary folder, so any file outside the product
    // folder fails.
    ListFiles(m_work, "", &outside);
    for (const std::string& file : outside)
        EXPECT_EQ(0u, file.find("user\\Game\\")) << file;
}

// A server that announces no size: 0 % throughout, then "installing".
TEST_F(PThreadUpdateTest, ProgressWithoutAnnouncedSize)
{
    std::string big(300000, 'p');
    PThreadUpdate worker;
    Prepare(&worker, StoredZip({{"big.dat", big}}), false);
    SetFault(Name("P"), "chunked");
    EXPECT_EQ(0, Run(&worker));
    // Reports fill only when messages are dispatched, so pumping is needed before reading them
    // directly.
    m_busy.Pump();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{INSTALL_PROGRESS_DOWNLOAD, 0}, {INSTALL_PROGRESS_INSTALL, 0}}),
              m_busy.reports);
}

TEST_F(PThreadUpdateTest, ProgressWithAnnouncedSizeClimbsToTheEnd)
{
    std::string big(300000, 'p');
    PThreadUpdate worker;
    Prepare(&worker, StoredZip({{"big.dat", big}}), false);
    EXPECT_EQ(0, Run(&worker));
    // One report per percentage: 300 pieces give 0 to 99 once each.
    m_busy.Pump();
    // 100 download reports plus one install report.
    ASSERT_EQ(101u, m_busy.reports.size());
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(std::make_pair(int(INSTALL_PROGRESS_DOWNLOAD), i), m_busy.reports[i]);
    EXPECT_EQ(INSTALL_PROGRESS_INSTALL, m_busy.reports.back().first);
}

TEST_F(PThreadUpdateTest, StopDuringTheDownloadEndsSoon)
{
    Put("game.exe", "old");
    std::string big(2 << 20, 'x');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 13 + i / 511);
    PThreadUpdate worker;
    Prepare(&worker, StoredZip({{"big.dat", big}}), false);
    SetFault(Name("P"), "rate:100000");
    ASSERT_TRUE(worker.Start());
    // Waits at most 20 s for the first progress report, proving the download started before the
    // stop.
    for (int i = 0; i < 400 && m_busy.Codes().empty(); ++i)
        Sleep(50);
    ASSERT_FALSE(m_busy.Codes().empty()) << "the download has begun";
    worker.RequestStop();
    // The whole archive takes 20 s at this rate.
    worker.Wait(10000);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(INSTALL_RESULT_DOWNLOAD, worker.result);
    // An install stopped during the download leaves the existing folder as it was.
    EXPECT_EQ((Files{"game.exe"}), Folder());
    EXPECT_EQ(Files{}, TempFiles());
}

// Only a direct child of the user folder is ever emptied or deleted.
TEST_F(PThreadUpdateTest, FolderOutsideTheUserFolderIsRefused)
{
    // The user folder itself, its parent, a grandchild, a sibling outside the user folder, and the
    // product folder without its trailing backslash.
    for (std::string folder : {m_user, m_user + "..\\", m_user + "a\\b\\", m_work + "\\Game\\", m_user + "Game"}) {
        PThreadUpdate worker;
        Prepare(&worker, StoredZip({{"game.exe", "MZ"}}), false);
        worker.destFolder = folder.c_str();
        EXPECT_EQ(INSTALL_RESULT_INSTALL, Run(&worker)) << folder;
    }
    // No request was logged, so the folder is refused before anything is downloaded.
    EXPECT_EQ(0, Requests(Name("P")));
}

}  // namespace
