#pragma once

#include <QString>

// Where the parts of the program lie, seen from the folder of the running program file. In the
// build and in a portable copy everything lies beside the program; an installed program keeps
// its helper programs and its shipped data in folders of their own, found by paths relative to
// its own folder, so an installation works wherever its prefix is.

// The helper program `name`: beside the program when it is there, else in the installed helper
// folder (libexec/varnolet).
QString HelperProgramPath(const QString& programFolder, const QString& name);

// The shipped data of an installed program (share/varnolet); empty when the program in
// `programFolder` was not started from an installed location.
QString InstalledDataFolder(const QString& programFolder);
