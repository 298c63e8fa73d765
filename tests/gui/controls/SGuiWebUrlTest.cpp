/*
 * Checks SWebUrlOpensInShell against a table: only http or https addresses with a host open,
 * whatever the letter case. Other schemes, Windows paths, a bare scheme, a single slash, line
 * breaks, empty text and null do not.
 */
#include "gui/controls/SGuiWebUrl.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct UrlCase
{
    const char* url;
    bool opens;
};

class WebUrlShell : public testing::TestWithParam<UrlCase>
{
};
}  // namespace

TEST_P(WebUrlShell, OnlyWebAddressesGoToTheShell)
{
    EXPECT_EQ(SWebUrlOpensInShell(GetParam().url), GetParam().opens);
}

// Each row pairs an address with the expected answer; the null row checks that a null pointer
// gives false.
INSTANTIATE_TEST_SUITE_P(Table, WebUrlShell,
                         testing::Values(UrlCase{"https://localhost/x", true}, UrlCase{"http://example.test/", true},
                                         UrlCase{"HTTPS://LOCALHOST/", true}, UrlCase{"https://", false},
                                         UrlCase{"file:///c:/x.exe", false}, UrlCase{"c:\\windows\\notepad.exe", false},
                                         UrlCase{"javascript:alert(1)", false}, UrlCase{"about:blank", false},
                                         UrlCase{"httpx://host/", false}, UrlCase{"http:/host", false},
                                         UrlCase{"https://host/\r\nx", false}, UrlCase{"", false},
                                         UrlCase{nullptr, false}));
