#pragma once
// File names and simple file operations. The path delimiter here is "/", but names that come
// from scripts were written for Windows, so "\" is accepted as a delimiter too wherever a name
// is taken apart.

#include "platform/rtl/types.h"

namespace orv {

constexpr char16_t PathDelim = u'/';

// True for "/" and "\".
bool IsPathDelimiter(const String& name, int64_t index);  // 1-based index

// "dir/sub/" of "dir/sub/file.txt" (the delimiter kept); "" without a folder.
String ExtractFilePath(const String& name);
// "dir/sub" of "dir/sub/file.txt"; the root keeps its delimiter ("/" of "/file").
String ExtractFileDir(const String& name);
String ExtractFileName(const String& name);
// ".txt" of "dir/file.txt", including the dot; "" when the name part has no dot.
String ExtractFileExt(const String& name);
// The extension replaced (or added); ext includes its dot, "" removes the extension.
String ChangeFileExt(const String& name, const String& ext);
String IncludeTrailingPathDelimiter(const String& name);
// Removes one trailing delimiter.
String ExcludeTrailingPathDelimiter(const String& name);
// "\" turned into "/".
String NormalizePathDelimiters(const String& name);
// An absolute name with "." and ".." resolved against the current folder; a trailing delimiter
// is kept.
String ExpandFileName(const String& name);

// An existing regular file (a folder is not a file).
bool FileExists(const String& name);
bool DirectoryExists(const String& name);
// Creates the folder and every missing parent; false when that fails. An empty name raises
// EInOutError "Unable to create directory".
bool ForceDirectories(const String& dir);
bool CreateDir(const String& dir);
bool RemoveDir(const String& dir);
bool DeleteFile(const String& name);
// Fails when newName exists already (an existing file is never replaced).
bool RenameFile(const String& oldName, const String& newName);
String GetCurrentDir();
bool SetCurrentDir(const String& dir);
// Size in bytes, -1 when the file does not exist.
int64_t FileSize(const String& name);

// The name of the existing file or folder meant by `name`: the name itself when it exists,
// else the one whose folders and name match it without regard to case (scripts name files as
// on Windows; here names are case-sensitive). Among several such matches the first in ordinal
// order wins. "" when nothing matches.
String FindFileNoCase(const String& name);

}  // namespace orv
