#pragma once

#include "core/SDisk.h"
#include "core/SString.h"

class SStream;

// What SNetwork::OnProgress tells the download to do with a piece.
enum
{
    NETWORK_PROGRESS_WRITE = 0,  // write the piece and go on (also any unknown answer)
    NETWORK_PROGRESS_ABORT = 1,  // stop the download
    NETWORK_PROGRESS_SKIP = 2,   // go on without writing the piece
};

// Completion codes handed to SNetwork::OnDone. There is no code 3.
enum
{
    NETWORK_DONE_OK = 0,        // the whole body arrived, or a local file of that name was copied
    NETWORK_DONE_NOSTREAM = 1,  // no destination stream
    NETWORK_DONE_SESSION = 2,   // the WinINet session did not open
    NETWORK_DONE_NOURL = 4,     // the URL did not open (nor names a non-empty local file), or the
                                // server answered with a status other than 2xx
    NETWORK_DONE_READ = 5,      // reads kept failing, the body ended before its announced length,
                                // the destination did not take a piece, or OnProgress aborted
};

// HTTP and HTTPS GET of one URL through WinINet into a stream, with progress
// and completion reported through virtual operations that a subclass
// overrides. Every request bypasses the cache, sends no cookies and carries the
// user agent "Firefox/91.0". Blocks the calling thread; meant for workers, and
// the hooks run on that thread. An object can run any number of downloads one
// after another.
class SNetwork
{
public:
    SNetwork();

    // --- Virtual operations, in this order ---------------------------------
    virtual ~SNetwork();
    // Once per piece of at most PIECE_SIZE bytes, before it is written: the
    // size the server announced (0 when none), the bytes received before this
    // piece (skipped pieces included), the piece and the destination.
    virtual int OnProgress(int64_t totalSize, int64_t received, int length, const void* piece, SStream* destination);
    // Exactly once, just before Download returns.
    virtual void OnDone(int code);
    // Spare hooks for subclasses; the framework never calls them.
    virtual int Hook3();
    virtual void Hook4();

    // GETs the URL into the destination at its position; true exactly when
    // OnDone received NETWORK_DONE_OK. When the URL does not open but names
    // an existing local file, that file is copied instead (without progress
    // reports); only a whole copy succeeds. Only a 2xx answer counts as the
    // file: an error page is never written. Data written before a failure
    // stays in the destination; no copy stays in WinINet's cache.
    bool Download(SStream* destination, const char* url);

    static constexpr int PIECE_SIZE = 1024;
    // WinINet is asked for up to this much at a time, which then goes to
    // OnProgress and the destination piece by piece. Every read call has a
    // fixed cost; under Wine each also writes what it returns to the
    // request's temporary file (the download asks WinINet for one), so 1 KB
    // calls took a quarter of a download's time.
    static constexpr int READ_SIZE = 65536;
    // Consecutive failed reads that end a download, and recoveries from
    // failed reads that end it.
    static constexpr int MAX_FAILED_READS = 10;
    static constexpr int MAX_RECOVERIES = 5;

protected:
    SDisk m_disk;
    SString m_agent;

private:
    int Finish(int code);
};
