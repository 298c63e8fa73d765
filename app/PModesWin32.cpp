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

bool Upload()
{
    SString file = SString::FromArg(1);
    SString url = SString::FromArg(2);
    SString credentials = SString::FromArg(3);
    if (file.IsEmpty() || url.IsEmpty() || credentials.IsEmpty())
        return false;
    SDisk disk;
    // curl's own exit code is not looked at: started is done.
    return disk.Execute(APP_CURL_PATH, PUploadParameters(file, url, credentials), true);
}
