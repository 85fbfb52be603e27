#pragma once
// The version of a program file, read from its ELF note section ".note.korva.version"
// (note name "Korva", type 1, four 16-bit numbers) that every program of the project
// carries. The file is only read, never run, and every offset in it is checked against
// its size, so a foreign or damaged file from a USB key just gives false.

#include <QString>
#include <QtGlobal>

// False for a file that cannot be read, is not ELF or has no version note.
bool GetApplicationVersion(const QString& fileName, quint16& v1, quint16& v2, quint16& v3, quint16& v4);
