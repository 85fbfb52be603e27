#pragma once
// File and folder helpers shared by the application and the updater.

#include <QString>

// Full path of the running program file.
QString GetApplicationFileName();
// The program file's folder, without trailing delimiter.
QString GetApplicationDirectory();

// One spelling per folder: "/data/Users/" and "/data/Users" both give "/data/Users"
// (no trailing separator except for the root itself). A relative folder is taken
// relative to baseFolder when one is given. Empty stays empty.
QString NormaliseFolder(const QString& folder, const QString& baseFolder = QString());

// Deletes a folder with all its files and sub-folders. Symbolic links are removed as
// links, never followed (a link to a folder does not empty the folder it points to).
// True when nothing is left at the path (also when there was nothing).
bool RemoveFullDir(const QString& folder);

// Copies a folder tree into target (created with its parents; existing files are
// replaced). Only regular files and folders are copied: symbolic links, devices, pipes
// and sockets are skipped, so a tree on a USB key cannot make the copy read or write
// outside it. A source that is itself a link, or a target inside the source, is
// refused. True when every regular file and folder was copied.
bool CopyFullDir(const QString& source, const QString& target);
