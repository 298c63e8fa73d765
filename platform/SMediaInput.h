#pragma once

struct AVFormatContext;
struct AVIOContext;
class SFile;

// A demuxer reading through an SFile that the caller opened, so that paths in
// the active code page work (FFmpeg's own file input expects UTF-8). Both
// the sound and the video player keep their file, input and format fields
// and open and close them here.

// Makes the custom input over file and opens the demuxer on it; name is
// only what FFmpeg reports. False leaves both pointers null.
bool SOpenMediaInput(SFile* file, const char* name, AVIOContext** input, AVFormatContext** format);
// Closes the demuxer and frees the input with the buffer it holds now
// (FFmpeg may have replaced the one it was given); both pointers end null.
void SCloseMediaInput(AVIOContext** input, AVFormatContext** format);
