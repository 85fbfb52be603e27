/*
 * Both functions read the running program's own file and search it for the first 20-byte note
 * header: little-endian 32-bit words 6, 8 and 1, then the name padded to eight bytes. Here 6 is
 * the name's length with its terminator and 8 is the size of the four 16-bit numbers.
 * ProgramWithVersion returns a copy with those numbers overwritten, and OwnVersion returns the
 * numbers it read. Without the file or the header they give an empty array or zeros.
 */
#pragma once
// Program files with a chosen version note, made from the running test program: its
// note ("Korva", type 1, four 16-bit numbers) is found and rewritten.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QtEndian>
#include <array>

inline QByteArray ProgramWithVersion(const std::array<quint16, 4>& version) {
  QFile self(QCoreApplication::applicationFilePath());
  if (!self.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = self.readAll();
  QByteArray header(12, '\0');
  qToLittleEndian<quint32>(6, header.data());
  qToLittleEndian<quint32>(8, header.data() + 4);
  qToLittleEndian<quint32>(1, header.data() + 8);
  header += QByteArray("Korva\0\0\0", 8);
  const qsizetype at = bytes.indexOf(header);
  if (at < 0) return {};
  for (int i = 0; i < 4; ++i) qToLittleEndian<quint16>(version[i], bytes.data() + at + header.size() + 2 * i);
  return bytes;
}

inline std::array<quint16, 4> OwnVersion() {
  QFile self(QCoreApplication::applicationFilePath());
  std::array<quint16, 4> version{};
  if (!self.open(QIODevice::ReadOnly)) return version;
  const QByteArray bytes = self.readAll();
  QByteArray header(12, '\0');
  qToLittleEndian<quint32>(6, header.data());
  qToLittleEndian<quint32>(8, header.data() + 4);
  qToLittleEndian<quint32>(1, header.data() + 8);
  header += QByteArray("Korva\0\0\0", 8);
  const qsizetype at = bytes.indexOf(header);
  if (at < 0) return version;
  for (int i = 0; i < 4; ++i) version[i] = qFromLittleEndian<quint16>(bytes.constData() + at + header.size() + 2 * i);
  return version;
}
