#include "core/SNetwork.h"

#include <windows.h>
#include <wininet.h>

#include <cstring>

#include "core/SFile.h"
#include "core/SStream.h"

SNetwork::SNetwork() : m_agent("Firefox/91.0")
{
}

SNetwork::~SNetwork()
{
}

int SNetwork::OnProgress(int64_t, int64_t, int, const void*, SStream*)
{
    return NETWORK_PROGRESS_WRITE;
}

void SNetwork::OnDone(int)
{
}

int SNetwork::Hook3()
{
    return 0;
}

void SNetwork::Hook4()
{
}

int SNetwork::Finish(int code)
{
    OnDone(code);
    return code;
}

namespace {

// A 32-bit number from the response headers; false when the server sent none.
bool QueryNumber(HINTERNET request, DWORD query, DWORD* value)
{
    DWORD size = sizeof(*value);
    return HttpQueryInfoA(request, query | HTTP_QUERY_FLAG_NUMBER, value, &size, nullptr) != FALSE;
}

// The body length the server announced; 0 when it sent none or something
// that is not a length. Asked as text: the numeric query holds 32 bits, and
// a product archive may be larger.
int64_t QueryContentLength(HINTERNET request)
{
    char text[32];
    DWORD size = sizeof(text);
    if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr))
        return 0;
    const char* c = text;
    while (*c == ' ')
        ++c;
    int64_t length = 0;
    for (; *c >= '0' && *c <= '9'; ++c) {
        if (length > (INT64_MAX - 9) / 10)
            return 0;
        length = length * 10 + (*c - '0');
    }
    while (*c == ' ')
        ++c;
    return *c == 0 ? length : 0;
}

// The address the request was made for, as WinINet names its cache entry.
SString RequestUrl(HINTERNET request, const char* url)
{
    DWORD size = 0;
    InternetQueryOptionA(request, INTERNET_OPTION_URL, nullptr, &size);
    SString text;
    if (size > 1) {
        text.SetLength(int(size));
        if (InternetQueryOptionA(request, INTERNET_OPTION_URL, text.GetBuffer(), &size)) {
            text.SetLength(int(strlen(text.GetText())));
            return text;
        }
    }
    return SString(url);
}

// The file WinINet keeps the request's body in (the request asks for one);
// empty when it has none.
SString RequestFile(HINTERNET request)
{
    char path[MAX_PATH + 1] = {};
    DWORD size = sizeof(path);
    if (!InternetQueryOptionA(request, INTERNET_OPTION_DATAFILE_NAME, path, &size))
        return SString();
    return SString(path);
}

}  // namespace

bool SNetwork::Download(SStream* destination, const char* url)
{
    if (!destination)
        return Finish(NETWORK_DONE_NOSTREAM) == NETWORK_DONE_OK;
    if (!url)
        url = "";

    HINTERNET session = InternetOpenA(m_agent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!session)
        return Finish(NETWORK_DONE_SESSION) == NETWORK_DONE_OK;

    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_COOKIES |
                  INTERNET_FLAG_NO_UI | INTERNET_FLAG_NEED_FILE;
    if (strncmp(url, "https://", 8) == 0)
        flags |= INTERNET_FLAG_SECURE;

    HINTERNET request = InternetOpenUrlA(session, url, nullptr, 0, flags, 0);
    if (!request) {
        InternetCloseHandle(session);
        int code = NETWORK_DONE_NOURL;
        SFile file;
        if (m_disk.FileExists(url) && file.Open(url, false, false, true) && file.GetSize64() > 0) {
            // Only the whole file counts: a destination that takes less (a
            // full disk) leaves a partial copy.
            int64_t size = file.GetSize64();
            code = destination->WriteFrom(&file) == size ? NETWORK_DONE_OK : NETWORK_DONE_READ;
        }
        return Finish(code) == NETWORK_DONE_OK;
    }

    // WinINet hands over an error page like any body: only a 2xx answer is
    // the file. A request without a status (not HTTP) goes on.
    DWORD status = 0;
    int code = NETWORK_DONE_OK;
    if (QueryNumber(request, HTTP_QUERY_STATUS_CODE, &status) && (status < 200 || status > 299))
        code = NETWORK_DONE_NOURL;

    const int64_t totalSize = QueryContentLength(request);

    unsigned char* block = new unsigned char[READ_SIZE];
    int64_t received = 0;
    int failures = 0;
    int recoveries = 0;
    while (code == NETWORK_DONE_OK) {
        DWORD length = 0;
        if (!InternetReadFile(request, block, READ_SIZE, &length)) {
            if (++failures >= MAX_FAILED_READS)
                code = NETWORK_DONE_READ;
            continue;
        }
        if (failures > 0) {
            failures = 0;
            if (++recoveries >= MAX_RECOVERIES) {
                code = NETWORK_DONE_READ;
                break;
            }
        }
        if (length == 0) {
            // A connection that drops mid-body also ends the reads quietly.
            if (received < totalSize)
                code = NETWORK_DONE_READ;
            break;
        }
        for (DWORD offset = 0; offset < length;) {
            DWORD pieceLength = length - offset < DWORD(PIECE_SIZE) ? length - offset : DWORD(PIECE_SIZE);
            const unsigned char* piece = block + offset;
            int action = OnProgress(totalSize, received, int(pieceLength), piece, destination);
            if (action == NETWORK_PROGRESS_ABORT) {
                code = NETWORK_DONE_READ;
                break;
            }
            // A destination that takes less (a full disk) must not end as a
            // complete download.
            if (action != NETWORK_PROGRESS_SKIP &&
                destination->WriteRaw(piece, int(pieceLength)) != int(pieceLength)) {
                code = NETWORK_DONE_READ;
                break;
            }
            received += pieceLength;
            offset += pieceLength;
        }
    }
    delete[] block;
    // The request asks for a file (the reads go through one), which WinINet
    // keeps in its cache even though nothing is to be written there: every
    // download would otherwise stay on disk a second time. An answer that was
    // not read to its end (an error page, an abort) never gets an entry under
    // Wine, whose file then stays behind unless it is deleted by name. The
    // file goes first, while its name is still this request's own.
    SString cacheUrl = RequestUrl(request, url);
    SString cacheFile = RequestFile(request);
    InternetCloseHandle(request);
    InternetCloseHandle(session);
    if (!cacheFile.IsEmpty())
        DeleteFileA(cacheFile);
    DeleteUrlCacheEntryA(cacheUrl);
    return Finish(code) == NETWORK_DONE_OK;
}
