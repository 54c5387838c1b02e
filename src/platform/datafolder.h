// Where a program keeps its files for one user: the data folder of the desktop's conventions,
// the making of a folder path, and the first use of a file there, tried at start-up.
#pragma once

#include <string>
#include <string_view>

// $XDG_DATA_HOME/App, or HOME/.local/share/App when XDG_DATA_HOME is unset or not an absolute
// path (HOME from the environment, else from the user database, whichever names a folder that
// exists). Empty when there is no usable home at all, and in the browser, whose page keeps the
// current folder's table in its own storage.
std::string UserDataFolder(std::string_view App);

// Makes Folder and every missing folder above it, for the user alone (mode 0700). 0, or the
// error number of the first folder on the way that is neither there nor made: the EACCES of a
// read-only folder, not the ENOENT of the folders that could then not be made below it.
int MakeFolders(const std::string& Folder);

// Folder, its links followed, may keep the player's files: it is the player's own and neither
// group nor others may write it, so nobody else can put a file or a link there or take one away
// (ssh asks the same of its folder). False also when it cannot be looked at.
bool PlayersOwnFolder(const std::string& Folder);

// The first use of a file, tried without the runtime's error report: the file Name leads to (its
// links followed as a replacement follows them) is opened for reading and closed again, or, where
// nothing stands there yet, made with Bytes, complete before it has its name; a file that another
// program makes there meanwhile is left as it is. 0, or the error number of what failed
// (NotRegularFile, UntrustedLink and EISDIR as the error report has them).
int TryFirstUse(const std::string& Name, std::string_view Bytes);

// True when a directory entry of that name exists, of whatever kind (a symbolic link that leads
// nowhere counts).
bool EntryExists(const std::string& Name);
