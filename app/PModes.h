#pragma once

#include "core/SString.h"

class SMem;

// The publisher's command-line modes. Each Make* call reads a JSON file whole,
// stamps string values into it in memory (a member keeps its place, a missing
// one is appended) and writes it back whole, indent 1 (TAB, CR LF), through an
// atomic replace: any failure before the write leaves the file unchanged.

// The version of a header: the bytes between the first two double quotes that
// follow the first "APPVERSION". False when the marker or a quote is missing.
bool PVersionFromHeader(const SMem& content, SString* version);
// The version of a change log: the rest of the line after the first bullet
// (bytes 0x95 0x20), up to LF or CR LF, cut at its first blank, with every
// blank and tab removed. False when there is no bullet.
bool PVersionFromChangelog(const SMem& content, SString* version);
// The version source of -makeApp, chosen by its file name (the name SPath
// gives, after the last backslash or slash, compared exactly): "stdafx.h" is
// read as a header, "changelog.txt" as a change log. An empty path means no
// source: an empty version and true. A source that gives no version (it does
// not load, has another name, lacks its marker or names an empty version) is
// false: a release must never go out with the old version unnoticed.
bool PVersionFromSource(const char* path, SString* version);

// -makeApp CATALOGUE ZIP ID [SOURCE]: the "apps" entry of ID gets "version"
// (from the source, when one is named) and "md5", the digest of ZIP.
bool PMakeApp(const char* cataloguePath, const char* zipPath, const char* id, const char* sourcePath);
// -makeSetup SETUP HEADER: the top-level "version" from the header.
bool PMakeSetup(const char* setupPath, const char* headerPath);
// -makeZip CATALOGUE ZIP: the top-level "zip", the digest of ZIP.
bool PMakeZip(const char* cataloguePath, const char* zipPath);

// curl's parameters for -upload: -k URL --user USER:PASS -T "FILE" (only the
// file is quoted).
SString PUploadParameters(const char* file, const char* url, const char* credentials);
// Where -upload finds curl.
#define APP_CURL_PATH "c:\\program files\\curl\\curl.exe"
// -upload FILE URL USER:PASS: runs curl with those parameters and waits for it
// to end; true when it started (curl's own exit code is not looked at).
bool PUpload(const char* file, const char* url, const char* credentials);

// The modes as the entry point runs them: each reads its own arguments
// (SString::FromArg, 1 = the first after the switch) and returns true on
// success.
bool MakeApp();
bool MakeSetup();
bool MakeZip();
bool Upload();
