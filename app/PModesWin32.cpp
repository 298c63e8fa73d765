/*
 * Binds each command-line mode to its positional arguments, 1 being the first after the switch,
 * and runs the upload through curl.
 */
#include "app/PModes.h"

#include "core/SDisk.h"

bool MakeApp()
{
    return PMakeApp(SString::FromArg(1), SString::FromArg(2), SString::FromArg(3), SString::FromArg(4));
}

bool MakeSetup()
{
    return PMakeSetup(SString::FromArg(1), SString::FromArg(2));
}

bool MakeZip()
{
    return PMakeZip(SString::FromArg(1), SString::FromArg(2));
}

bool PUpload(const char* file, const char* url, const char* credentials)
{
    // Empty arguments return before curl is started.
    if (!*file || !*url || !*credentials)
        return false;
    SDisk disk;
    return disk.Execute(APP_CURL_PATH, PUploadParameters(file, url, credentials), true);
}

bool Upload()
{
    return PUpload(SString::FromArg(1), SString::FromArg(2), SString::FromArg(3));
}
