#pragma once

// Replaces the file at path whole, so that the file holds either its old
// content or all of the new, never a part: the bytes go to path + ".tmp" in
// the same folder, are flushed to the disk, and the temporary file is then
// moved over the target (on Windows retried for about a second while another
// handle holds the target open). A failed save leaves an existing file as it
// was and removes the temporary file. False for an empty path, a negative
// size, null data with a positive size, and when writing or the move fails.
bool SWriteFileAtomic(const char* path, const void* data, int size);

// Moves the file source to target, replacing a file that is there; on
// Windows the move is written through to the disk before it returns, retried
// while another handle holds the target. False when it cannot.
bool SMoveFileReplacing(const char* source, const char* target);
