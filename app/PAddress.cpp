/*
 * Checks a "host[:port]" string and builds the download service's https addresses. The host comes
 * from the environment when the build allows it and the value passes PIsValidServiceHost;
 * otherwise the compiled-in host is used. Each kind of address adds a fixed path. The product
 * paths insert the id only after PIsValidProductId accepts it, and an unknown kind or a refused id
 * gives an empty address.
 */
#include "app/PAddress.h"

#include <cstdlib>

#include "app/AppConfig.h"
#include "app/PCatalogueRules.h"

bool PIsValidServiceHost(const char* host)
{
    if (!host)
        return false;
    const char* p = host;
    int nameLength = 0;
    // Scans the name up to ':' or the end, and any character outside letters, digits, '.' and '-'
    // fails. For "a.b:80" the name length is 3 and the scan stops at ':'.
    for (; *p && *p != ':'; ++p, ++nameLength) {
        char c = *p;
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-';
        if (!allowed)
            return false;
    }
    if (nameLength == 0)
        return false;
    // With no ':' the string is a bare name, which is accepted.
    if (*p == 0)
        return true;
    // Steps past the ':'. The rest must be digits only, at least one, so "host:", "host:8x" and
    // "a:b:c" all fail.
    ++p;
    int digits = 0;
    for (; *p; ++p, ++digits) {
        if (*p < '0' || *p > '9')
            return false;
    }
    return digits > 0;
}

SString PServiceHost()
{
#if APP_SERVICE_HOST_FROM_ENV
    const char* fromEnvironment = getenv("KANDREL_SERVICE_HOST");
    // An empty or invalid value is ignored and the compiled-in host is used, so a bad setting
    // never yields a malformed address.
    if (fromEnvironment && *fromEnvironment && PIsValidServiceHost(fromEnvironment))
        return SString(fromEnvironment);
#endif
    return SString(APP_SERVICE_HOST);
}

SString PServiceAddress(int what, const char* productId)
{
    SString path;
    switch (what) {
    case SERVICE_CATALOGUE:
        path = "download/Rb7qLmW2?api=1";
        break;
    case SERVICE_THUMBNAILS:
        path = "download/Kx4pTn9D?api=1";
        break;
    case SERVICE_PRODUCT:
    case SERVICE_PAGE:
        if (!PIsValidProductId(productId))
            return SString();
        path = what == SERVICE_PRODUCT ? SString("download/") + productId + "?api=1" : SString("store/") + productId;
        break;
    case SERVICE_CLIENT:
        path = "download/kandrel";
        break;
    default:
        return SString();
    }
    return SString("https://") + PServiceHost() + "/" + path;
}
