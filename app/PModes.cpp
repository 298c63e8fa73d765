/*
 * Implements the publisher's command-line modes over files: version extraction from a header or
 * change log, stamping of version and digest strings into JSON files, and curl's upload
 * parameters. Each Make* call loads the object and works out every value first, then sets the
 * members and saves, so an early failure writes nothing.
 */
#include "app/PModes.h"

#include <cstring>

#include "core/SAtomicFile.h"
#include "core/SFile.h"
#include "core/SJsonArray.h"
#include "core/SJsonObj.h"
#include "core/SMd5.h"
#include "core/SMem.h"
#include "core/SPath.h"

namespace {

// Position of the bytes in content at or after start, or -1.
int FindBytes(const SMem& content, int start, const char* bytes, int length)
{
    const unsigned char* data = content.GetBuffer();
    int size = content.GetSize();
    // A null buffer or a pattern longer than what remains ends the scan with -1; with size 12 and
    // length 10 only starts 0, 1 and 2 are tried.
    for (int i = start; data && i + length <= size; ++i) {
        if (memcmp(data + i, bytes, length) == 0)
            return i;
    }
    return -1;
}

SString Bytes(const SMem& content, int start, int end)
{
    SString text;
    text.SetLength(end - start);
    if (end > start)
        memcpy(text.GetBuffer(), content.GetBuffer() + start, end - start);
    return text;
}

bool LoadJsonObject(const char* path, SJsonObj* object)
{
    SMem content;
    if (!content.LoadFile(path))
        return false;
    content.Seek(0);
    SString text = content.ReadString(-1);
    return object->Parse(text);
}

bool SaveJsonObject(const char* path, const SJsonObj& object)
{
    SMem text;
    if (!object.Write(&text, 1, 0))
        return false;
    return SWriteFileAtomic(path, text.GetBuffer(), text.GetSize());
}

SString FileMd5(const char* path)
{
    SFile file;
    if (!file.Open(path, false, false, true))
        return SString();
    return SMd5File(&file);
}

}  // namespace

bool PVersionFromHeader(const SMem& content, SString* version)
{
    int marker = FindBytes(content, 0, "APPVERSION", 10);
    // Each search starts past the previous match, so the quotes must follow the marker: APPVERSION
    // "1.2" gives 1.2.
    int open = marker < 0 ? -1 : FindBytes(content, marker + 10, "\"", 1);
    int close = open < 0 ? -1 : FindBytes(content, open + 1, "\"", 1);
    if (close < 0)
        return false;
    *version = Bytes(content, open + 1, close);
    return true;
}

bool PVersionFromChangelog(const SMem& content, SString* version)
{
    int bullet = FindBytes(content, 0, "\x95 ", 2);
    if (bullet < 0)
        return false;
    int start = bullet + 2;
    int end = FindBytes(content, start, "\n", 1);
    if (end < 0)
        end = content.GetSize();
    // A CR before the LF is dropped, so CR LF files give the same version as LF files.
    if (end > start && content.GetBuffer()[end - 1] == '\r')
        --end;
    SString line = Bytes(content, start, end);
    // After the cut at the first blank only tabs can remain, and the loop removes them: "1.0\tbeta
    // rest" gives "1.0beta".
    int blank = line.Find(" ");
    if (blank >= 0)
        line = line.Left(blank);
    SString kept;
    for (int i = 0; i < line.GetLength(); ++i) {
        char c = line.GetText()[i];
        if (c != ' ' && c != '\t') {
            char one[2] = {c, 0};
            kept.Append(one);
        }
    }
    *version = kept;
    return true;
}

bool PVersionFromSource(const char* path, SString* version)
{
    *version = SString();
    if (!path || !*path)
        return true;
    SMem content;
    if (!content.LoadFile(path))
        return false;
    SString name = SPath(path).GetName();
    bool found = false;
    if (name == "stdafx.h")
        found = PVersionFromHeader(content, version);
    else if (name == "changelog.txt")
        found = PVersionFromChangelog(content, version);
    // A recognised name with its marker but an empty version still fails here.
    return found && !version->IsEmpty();
}

bool PMakeApp(const char* cataloguePath, const char* zipPath, const char* id, const char* sourcePath)
{
    if (!*cataloguePath || !*zipPath || !*id)
        return false;
    SJsonObj catalogue;
    if (!LoadJsonObject(cataloguePath, &catalogue))
        return false;
    // The product is looked up before the version and digest are worked out; when it is missing,
    // the call returns before anything is written.
    SJsonObj* product = catalogue.SetArray("apps")->FindById(id);
    if (!product)
        return false;
    SString version;
    if (!PVersionFromSource(sourcePath, &version))
        return false;
    SString digest = FileMd5(zipPath);
    if (digest.IsEmpty())
        return false;
    // An empty version here means no source was named, so the stored version is kept and only the
    // digest changes.
    if (!version.IsEmpty())
        product->SetString("version", version);
    product->SetString("md5", digest);
    return SaveJsonObject(cataloguePath, catalogue);
}

bool PMakeSetup(const char* setupPath, const char* headerPath)
{
    if (!*setupPath || SPath(headerPath).GetPath().IsEmpty())
        return false;
    SJsonObj setup;
    if (!LoadJsonObject(setupPath, &setup))
        return false;
    SString version;
    SMem header;
    // A header that does not load leaves the version empty and is rejected below; one that loads
    // without a marker is rejected here.
    if (header.LoadFile(headerPath) && !PVersionFromHeader(header, &version))
        return false;
    if (version.IsEmpty())
        return false;
    setup.SetString("version", version);
    return SaveJsonObject(setupPath, setup);
}

bool PMakeZip(const char* cataloguePath, const char* zipPath)
{
    if (!*cataloguePath || !*zipPath)
        return false;
    SJsonObj catalogue;
    if (!LoadJsonObject(cataloguePath, &catalogue))
        return false;
    SString digest = FileMd5(zipPath);
    if (digest.IsEmpty())
        return false;
    catalogue.SetString("zip", digest);
    return SaveJsonObject(cataloguePath, catalogue);
}

SString PUploadParameters(const char* file, const char* url, const char* credentials)
{
    // File a.zip, url U and credentials u:p give: -k U --user u:p -T "a.zip".
    return SString("-k ") + url + " --user " + credentials + " -T \"" + file + "\"";
}
