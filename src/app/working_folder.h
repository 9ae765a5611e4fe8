#pragma once

#include <QString>

// Where the files a working folder needs (language files, Tesseract configuration, pictures, the
// empty and demo translations) are copied from.
struct ShippedFiles {
  // Empty: nothing is copied, the working folder is used as it is.
  QString folder;
  // An installation keeps them side by side (share/varnolet: lang/, empty.tr); a runnable
  // folder keeps them where a working folder wants them (data/lang/, tr/empty.tr).
  bool installedLayout = false;
};

// The folder the program works in (its data/ and tr/) and what fills it.
struct WorkingFolder {
  QString path;
  ShippedFiles shipped;
};

// What the choice depends on; main reads it from the process and the installation.
struct WorkingFolderFacts {
  QString dataDirOption;  // --data-dir; empty when not given
  QString installedData;  // InstalledDataFolder(); empty when not installed
  QString programFolder;
  QString currentFolder;
  QString userDataHome;  // $XDG_DATA_HOME, by default ~/.local/share
};

// --data-dir wins. An installed program works in userDataHome/varnolet. Any other program works
// in the current folder when it holds data/ and tr/ (the build's runnable folder, a test's
// folder), else in its own folder when that holds them (a portable copy started from elsewhere),
// else in the current folder. The folders given or made for the program are filled from the
// installation, or from the program's own folder when it is not installed.
WorkingFolder ChooseWorkingFolder(const WorkingFolderFacts& facts);

// Makes the folder with data/ and tr/ and copies in every shipped file it lacks; a folder without
// shipped files is left as it is. A file that is there already is never replaced: it may be the
// user's. False, with the reason, when a folder cannot be made or a file cannot be copied.
bool PrepareWorkingFolder(const WorkingFolder& folder, QString* problem);
