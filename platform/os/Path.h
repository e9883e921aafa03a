// Path rules of the port. Names written for the classic platform reach the file system through
// NativePath: "\" and "/" both separate, and a drive prefix ("c:", any letter, any case) stands
// for one root folder, DriveRoot(), which is "/" unless PROJECT1_DRIVE_ROOT names another.
#pragma once

#include <string>

namespace os {

bool IsPathSeparator(char c);

// The folder a drive prefix maps to, without a trailing separator ("" for "/").
std::string DriveRoot();

// "c:\Skins\a.vkz" -> DriveRoot() + "/Skins/a.vkz"; "dir\file" -> "dir/file". Repeated
// separators are kept (the file system ignores them). An empty name stays empty.
std::string NativePath(const std::string& name);

// The running executable's full path and its folder with a trailing "/".
std::string ExecutablePath();
std::string ExecutableFolder();

// The folder part of a name with its trailing separator ("" when there is none), and the part
// after the last separator; both separators count.
std::string FolderOf(const std::string& name);
std::string FileNameOf(const std::string& name);

}  // namespace os
