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
        if (m_disk.FileExists(url)) {
            SFile file;
            if (file.Open(url, false, false, true) && destination->WriteFrom(&file) > 0)
                code = NETWORK_DONE_OK;
        }
        return Finish(code) == NETWORK_DONE_OK;
    }

    // WinINet hands over an error page like any body: only a 2xx answer is
    // the file. A request without a status (not HTTP) goes on.
    DWORD status = 0;
    int code = NETWORK_DONE_OK;
    if (QueryNumber(request, HTTP_QUERY_STATUS_CODE, &status) && (status < 200 || status > 299))
        code = NETWORK_DONE_NOURL;

    DWORD totalSize = 0;
    if (!QueryNumber(request, HTTP_QUERY_CONTENT_LENGTH, &totalSize))
        totalSize = 0;

    unsigned char* block = new unsigned char[READ_SIZE];
    DWORD received = 0;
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
            int action = OnProgress(int64_t(totalSize), int64_t(received), int(pieceLength), piece, destination);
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
    InternetCloseHandle(request);
    InternetCloseHandle(session);
    return Finish(code) == NETWORK_DONE_OK;
}
