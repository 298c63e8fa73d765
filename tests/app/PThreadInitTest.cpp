#include "app/PThreadInit.h"

#include <gtest/gtest.h>

#include "app/AppCodes.h"
#include "tests/app/ServiceFixture.h"

namespace {

class PThreadInitTest : public ServiceTest
{
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        if (IsSkipped())
            return;
        m_dbJsn = m_work + "\\db.jsn";
        m_dbZip = m_work + "\\db.zip";
        m_archive = StoredZip({{Name("A") + ".png", "not decoded here"}});
        Serve(Name("zip"), m_archive);
    }

    // A catalogue naming the served archive.
    std::string Catalogue(const char* version = "1.1.1") const
    {
        return std::string("{\"version\":\"") + version + "\",\"zip\":\"" + Md5(m_archive) +
               "\",\"apps\":[{\"id\":\"A1\",\"name\":\"A\"}]}";
    }

    // Runs the worker to its end with the loaded catalogue given; returns the
    // codes it posted.
    std::vector<int> Run(const std::string& loaded, const std::string& catalogueName)
    {
        PThreadInit worker;
        EXPECT_TRUE(worker.catalogue.Parse(loaded.c_str()));
        worker.dbJsnPath = m_dbJsn.c_str();
        worker.dbZipPath = m_dbZip.c_str();
        worker.catalogueUrl = Url(catalogueName).c_str();
        worker.thumbnailsUrl = Url(Name("zip")).c_str();
        worker.target = m_reports.Handle();
        EXPECT_TRUE(worker.Start());
        worker.Wait(60000);
        EXPECT_FALSE(worker.IsRunning());
        return m_reports.Codes();
    }

    std::string m_dbJsn;
    std::string m_dbZip;
    std::string m_archive;
    ReportWindow m_reports;
};

using Codes = std::vector<int>;

TEST_F(PThreadInitTest, FirstStartStoresBothFilesAsDownloaded)
{
    // Spacing of the service's own, kept byte for byte.
    std::string served = "{ \"version\": \"1.1.1\",\r\n \"zip\": \"" + Md5(m_archive) + "\", \"apps\": [] }";
    Serve(Name("cat"), served);
    EXPECT_EQ((Codes{APP_WORKER_CATALOGUE, APP_WORKER_CLIENT_CURRENT}), Run("{}", Name("cat")));
    EXPECT_EQ(served, ReadWholeFile(m_dbJsn));
    EXPECT_EQ(m_archive, ReadWholeFile(m_dbZip));
}

struct ChangeCase
{
    const char* loaded;
    const char* served;
    bool stored;
};

class PThreadInitChangeTest : public PThreadInitTest, public ::testing::WithParamInterface<ChangeCase>
{
};

// Only another compact text counts as a new catalogue.
TEST_P(PThreadInitChangeTest, StoredOnlyWhenTheCompactTextDiffers)
{
    const ChangeCase& row = GetParam();
    ASSERT_TRUE(WriteWholeFile(m_dbZip, m_archive));
    ASSERT_TRUE(WriteWholeFile(m_dbJsn, "old"));
    std::string zip = Md5(m_archive);
    auto fill = [&](const char* pattern) {
        std::string text = pattern;
        text.replace(text.find("ZIP"), 3, zip);
        return text;
    };
    Serve(Name("cat"), fill(row.served));
    Codes expected = row.stored ? Codes{APP_WORKER_CATALOGUE, APP_WORKER_CLIENT_CURRENT}
                                : Codes{APP_WORKER_CLIENT_CURRENT};
    EXPECT_EQ(expected, Run(fill(row.loaded), Name("cat")));
    EXPECT_EQ(row.stored ? fill(row.served) : std::string("old"), ReadWholeFile(m_dbJsn));
    EXPECT_EQ(0, Requests(Name("zip"))) << "the local archive is current";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PThreadInitChangeTest,
    ::testing::Values(
        ChangeCase{R"({"version":"1.1.1","zip":"ZIP","apps":[]})", "{\r\n\t\"version\" : \"1.1.1\",\r\n\t\"zip\":\"ZIP\",  \"apps\": [ ]\r\n}", false},
        ChangeCase{R"({"version":"1.1.1","zip":"ZIP","apps":[]})", R"({"zip":"ZIP","version":"1.1.1","apps":[]})", true},
        ChangeCase{R"({"version":"1.1.1","zip":"ZIP","apps":[]})", R"({"version":"1.1.1","zip":"ZIP","apps":[{}]})", true}));

struct VersionCase
{
    const char* version;
    int code;
};

class PThreadInitVersionTest : public PThreadInitTest, public ::testing::WithParamInterface<VersionCase>
{
};

TEST_P(PThreadInitVersionTest, ClientVersionComparedByteForByte)
{
    ASSERT_TRUE(WriteWholeFile(m_dbZip, m_archive));
    std::string catalogue = Catalogue(GetParam().version);
    Serve(Name("cat"), catalogue);
    EXPECT_EQ((Codes{GetParam().code}), Run(catalogue, Name("cat")));
}

INSTANTIATE_TEST_SUITE_P(Rows, PThreadInitVersionTest,
                         ::testing::Values(VersionCase{"1.1.1", APP_WORKER_CLIENT_CURRENT},
                                           VersionCase{"1.1.10", APP_WORKER_CLIENT_UPDATE},
                                           VersionCase{"1.1.1 ", APP_WORKER_CLIENT_UPDATE},
                                           VersionCase{"1.2.0", APP_WORKER_CLIENT_UPDATE},
                                           VersionCase{"", APP_WORKER_CLIENT_UPDATE}));

// An archive whose digest is not the catalogue's is not stored, and is no
// reason to reload.
TEST_F(PThreadInitTest, ArchiveWithAnotherDigestIsNotStored)
{
    ASSERT_TRUE(WriteWholeFile(m_dbZip, "old archive"));
    std::string catalogue = "{\"version\":\"1.1.1\",\"zip\":\"" + Md5("something else") + "\",\"apps\":[]}";
    Serve(Name("cat"), catalogue);
    EXPECT_EQ((Codes{APP_WORKER_CLIENT_CURRENT}), Run(catalogue, Name("cat")));
    EXPECT_EQ(1, Requests(Name("zip")));
    EXPECT_EQ("old archive", ReadWholeFile(m_dbZip));
}

// Without a digest to check an archive against, none is fetched.
TEST_F(PThreadInitTest, NoArchiveFetchedWithoutAValidDigest)
{
    for (const char* zip : {"", "ABCDEF0123456789ABCDEF0123456789", "xyz"}) {
        std::string catalogue = std::string("{\"version\":\"1.1.1\",\"zip\":\"") + zip + "\",\"apps\":[]}";
        Serve(Name("cat"), catalogue);
        m_reports.reports.clear();
        EXPECT_EQ((Codes{APP_WORKER_CLIENT_CURRENT}), Run(catalogue, Name("cat"))) << zip;
    }
    EXPECT_EQ(0, Requests(Name("zip")));
    EXPECT_FALSE(PathExists(m_dbZip));
}

TEST_F(PThreadInitTest, ArchiveDownloadFailureStillReportsTheCatalogue)
{
    SetFault(Name("zip"), "404");
    std::string catalogue = Catalogue();
    Serve(Name("cat"), catalogue);
    EXPECT_EQ((Codes{APP_WORKER_CATALOGUE, APP_WORKER_CLIENT_CURRENT}), Run("{}", Name("cat")));
    EXPECT_EQ(catalogue, ReadWholeFile(m_dbJsn));
    EXPECT_FALSE(PathExists(m_dbZip));
}

// Answers that are no catalogue: nothing stored, nothing posted (so no newer
// client is offered while the catalogue cannot be had).
TEST_F(PThreadInitTest, NotACatalogueIsIgnored)
{
    ASSERT_TRUE(WriteWholeFile(m_dbJsn, "old"));
    for (const char* served : {"{}", R"({"version":"1.1.1"})", R"({"apps":[]})", R"({"version":2,"apps":[]})",
                               R"({"version":"1.1.1","apps":{}})", "[]", "<html>maintenance</html>", ""}) {
        Serve(Name("cat"), served);
        EXPECT_EQ(Codes{}, Run("{}", Name("cat"))) << served;
    }
    EXPECT_EQ("old", ReadWholeFile(m_dbJsn));
}

TEST_F(PThreadInitTest, ServiceFailuresPostNothing)
{
    Serve(Name("cat"), Catalogue());
    SetFault(Name("cat"), "404");
    EXPECT_EQ(Codes{}, Run("{}", Name("cat")));
    SetFault(Name("cat"), "cut");
    EXPECT_EQ(Codes{}, Run("{}", Name("cat")));
    EXPECT_EQ(Codes{}, Run("{}", Name("missing")));

    // Nothing listens on port 1.
    PThreadInit worker;
    worker.dbJsnPath = m_dbJsn.c_str();
    worker.dbZipPath = m_dbZip.c_str();
    worker.catalogueUrl = "https://localhost:1/download/Rb7qLmW2?api=1";
    worker.target = m_reports.Handle();
    ASSERT_TRUE(worker.Start());
    worker.Wait(60000);
    EXPECT_EQ(Codes{}, m_reports.Codes());
    EXPECT_FALSE(PathExists(m_dbJsn));
}

// A stop during a slow archive download ends the run soon, posts nothing,
// and leaves both files whole: the catalogue as stored, the old archive.
TEST_F(PThreadInitTest, StopDuringTheArchiveDownloadLeavesFilesWhole)
{
    std::string big(2 << 20, 'x');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 31 + i / 977);
    m_archive = StoredZip({{"BIG.png", big}});
    Serve(Name("zip"), m_archive);
    SetFault(Name("zip"), "rate:100000");
    ASSERT_TRUE(WriteWholeFile(m_dbZip, "old archive"));
    std::string catalogue = Catalogue();
    Serve(Name("cat"), catalogue);

    PThreadInit worker;
    worker.dbJsnPath = m_dbJsn.c_str();
    worker.dbZipPath = m_dbZip.c_str();
    worker.catalogueUrl = Url(Name("cat")).c_str();
    worker.thumbnailsUrl = Url(Name("zip")).c_str();
    worker.target = m_reports.Handle();
    ASSERT_TRUE(worker.Start());
    // The catalogue is stored just before the archive is asked for (the
    // service logs a request only once it has answered it).
    for (int i = 0; i < 400 && !PathExists(m_dbJsn); ++i)
        Sleep(50);
    ASSERT_TRUE(PathExists(m_dbJsn));
    Sleep(500);
    // The whole archive takes 20 s at this rate.
    EXPECT_TRUE(worker.StopAndWait(10000));
    EXPECT_EQ(Codes{}, m_reports.Codes());
    EXPECT_EQ(catalogue, ReadWholeFile(m_dbJsn));
    EXPECT_EQ("old archive", ReadWholeFile(m_dbZip));
    EXPECT_EQ(0, Requests(Name("zip"))) << "the archive was still on its way";
}

// A download that receives nothing cannot see the stop request: the owner's
// bounded wait runs out and the run is left alone. Once bytes flow again it
// ends at the first piece, having stored and posted nothing.
TEST_F(PThreadInitTest, StalledRunEndsWhenTheServiceGoesOn)
{
    Serve(Name("cat"), Catalogue());
    SetFault(Name("cat"), "stall");

    PThreadInit worker;
    worker.dbJsnPath = m_dbJsn.c_str();
    worker.dbZipPath = m_dbZip.c_str();
    worker.catalogueUrl = Url(Name("cat")).c_str();
    worker.thumbnailsUrl = Url(Name("zip")).c_str();
    worker.target = m_reports.Handle();
    ASSERT_TRUE(worker.Start());
    Sleep(500);
    EXPECT_FALSE(worker.StopAndWait(1000));
    EXPECT_TRUE(worker.IsRunning());

    SetFault(Name("cat"), nullptr);
    worker.Wait(30000);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(Codes{}, m_reports.Codes());
    EXPECT_FALSE(PathExists(m_dbJsn));
    EXPECT_FALSE(PathExists(m_dbZip));
}

}  // namespace
