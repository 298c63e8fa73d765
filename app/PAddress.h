#pragma once

#include "core/SString.h"

// What an address of the download service names.
enum
{
    SERVICE_CATALOGUE = 0,   // the catalogue, db.jsn
    SERVICE_THUMBNAILS = 1,  // the thumbnail archive, db.zip
    SERVICE_PRODUCT = 2,     // a product's zip archive (needs the product id)
    SERVICE_PAGE = 3,        // a product's page (needs the product id)
    SERVICE_CLIENT = 4,      // the page of the newest client
};

// True for "host[:port]" as the service host may be given: letters, digits,
// '.' and '-' (at least one), then optionally ':' and at least one digit.
bool PIsValidServiceHost(const char* host);

// The host every address uses: the environment variable KANDREL_SERVICE_HOST
// when the build lets it replace the compiled-in host and it is set, not
// empty and valid; otherwise the compiled-in host.
SString PServiceHost();

// The one place that builds the service's addresses: "https://" + host + "/"
// + the path of what. The product paths take the product id, which must pass
// PIsValidProductId; otherwise, and for an unknown what, the address is empty.
// Workers receive finished addresses from their owner, never the host.
SString PServiceAddress(int what, const char* productId = nullptr);
