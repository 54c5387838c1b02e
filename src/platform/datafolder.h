// Where a program keeps its files for one user: the data folder of the desktop's conventions,
// and the making of a folder path on first use.
#pragma once

#include <string>
#include <string_view>

// $XDG_DATA_HOME/App, or HOME/.local/share/App when XDG_DATA_HOME is unset or not an absolute
// path (HOME from the environment, else from the user database, whichever names a folder that
// exists). Empty when there is no usable home at all, and in the browser, whose page keeps the
// current folder's table in its own storage.
std::string UserDataFolder(std::string_view App);

// Makes Folder and every missing folder above it, for the user alone (mode 0700). Whether it
// worked shows when a file is made there: that failure names the file.
void MakeFolders(const std::string& Folder);

// True when a directory entry of that name exists, of whatever kind (a symbolic link that leads
// nowhere counts).
bool EntryExists(const std::string& Name);
