/*
 * Checks how service addresses are built: which host strings are accepted, the address each
 * service code yields, when the KANDREL_SERVICE_HOST variable replaces the built-in host, and the
 * pinned client version. HostVariable sets the variable for one scope and restores it on
 * destruction, so tests that share the process do not see each other's host.
 */
#include "app/PAddress.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/AppCodes.h"
#include "app/AppConfig.h"

namespace {

// Sets KANDREL_SERVICE_HOST for one test and restores it afterwards.
class HostVariable
{
public:
    // The old value is copied before Set runs, because the pointer getenv returned may not survive
    // a change to the environment.
    explicit HostVariable(const char* value)
    {
        const char* old = getenv("KANDREL_SERVICE_HOST");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        Set(value);
    }
    // Puts back the earlier value, or removes the variable when it was unset before.
    ~HostVariable() { Set(m_had ? m_old.c_str() : nullptr); }

private:
    static void Set(const char* value)
    {
#ifdef _WIN32
        // With _putenv, "NAME=" removes the variable, so on Windows a null value and an empty
        // value both leave it unset.
        _putenv((std::string("KANDREL_SERVICE_HOST=") + (value ? value : "")).c_str());
#else
        if (value)
            setenv("KANDREL_SERVICE_HOST", value, 1);
        else
            unsetenv("KANDREL_SERVICE_HOST");
#endif
    }
    // Tells an unset variable apart from one set to an empty string.
    bool m_had;
    std::string m_old;
};

TEST(PAddressTest, ServiceHostForm)
{
    for (const char* host : {"localhost", "localhost:47443", "a.b-c.example", "x:1", "127.0.0.1"})
        EXPECT_TRUE(PIsValidServiceHost(host)) << host;
    // Rejected: an empty host, a missing host or port, a second colon, a non-digit port, and
    // characters that would change what the address means, such as a space, slash, '@', a scheme,
    // a backslash or '?'.
    for (const char* host : {"", ":80", "host:", "host:80:81", "host:8a", "ho st", "host/x", "user@host",
                             "https://host", "host\\x", "host?x"})
        EXPECT_FALSE(PIsValidServiceHost(host)) << host;
    EXPECT_FALSE(PIsValidServiceHost(nullptr));
}

TEST(PAddressTest, EveryAddress)
{
    HostVariable host("example.test:8443");
    EXPECT_STREQ("https://example.test:8443/download/Rb7qLmW2?api=1", PServiceAddress(SERVICE_CATALOGUE));
    EXPECT_STREQ("https://example.test:8443/download/Kx4pTn9D?api=1", PServiceAddress(SERVICE_THUMBNAILS));
    EXPECT_STREQ("https://example.test:8443/download/ORBIT001?api=1", PServiceAddress(SERVICE_PRODUCT, "ORBIT001"));
    EXPECT_STREQ("https://example.test:8443/store/ORBIT001", PServiceAddress(SERVICE_PAGE, "ORBIT001"));
    EXPECT_STREQ("https://example.test:8443/download/kandrel", PServiceAddress(SERVICE_CLIENT));
}

TEST(PAddressTest, ProductAddressesNeedAValidId)
{
    HostVariable host("example.test");
    for (const char* id : {"", "../db", "a b", "x?y=1"}) {
        // An id that is empty or holds path or query characters yields an empty address, as do a
        // missing id and the unknown code 99.
        EXPECT_STREQ("", PServiceAddress(SERVICE_PRODUCT, id)) << id;
        EXPECT_STREQ("", PServiceAddress(SERVICE_PAGE, id)) << id;
    }
    EXPECT_STREQ("", PServiceAddress(SERVICE_PRODUCT));
    EXPECT_STREQ("", PServiceAddress(99));
}

TEST(PAddressTest, EnvironmentHostReplacesTheBuiltInOneOnlyWhenValid)
{
    {
        HostVariable host("");
        // Both an empty value and one with path characters fall back to APP_SERVICE_HOST.
        EXPECT_STREQ(APP_SERVICE_HOST, PServiceHost());
    }
    {
        HostVariable host("evil.test/path?");
        EXPECT_STREQ(APP_SERVICE_HOST, PServiceHost());
    }
    {
        HostVariable host("localhost:5000");
        // A valid override is used only when the build enables APP_SERVICE_HOST_FROM_ENV.
        EXPECT_STREQ(APP_SERVICE_HOST_FROM_ENV ? "localhost:5000" : APP_SERVICE_HOST, PServiceHost());
    }
}

TEST(PAddressTest, ClientVersion)
{
    EXPECT_STREQ("1.1.1", APP_CLIENT_VERSION);
}

}  // namespace
