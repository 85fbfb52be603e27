/*
 * Builds a tar archive in memory from a list of entry descriptions, using libarchive's restricted
 * pax format and a write callback that appends each output chunk to a QByteArray. TTarEntry
 * carries the path, kind, content, link target and permission bits of one entry. MakeTar turns
 * each entry into a header and writes a data block only for regular files that have content.
 */
#pragma once
// Tar archives made in memory for the package tests, with any kind of entry (links,
// FIFOs, absolute paths) that a hostile package could hold. Needs libarchive.

#include <archive.h>
#include <archive_entry.h>

#include <QByteArray>
#include <QString>
#include <vector>

struct TTarEntry {
  // Each kind maps to a libarchive file type in MakeTar; HardLink is written as a regular-file
  // header that names its target.
  enum TKind { File, Folder, SymLink, HardLink, Fifo, CharDevice };
  TTarEntry(QString path, TKind kind = File, QByteArray content = {}, QString linkTarget = {}, int mode = 0644)
      : Path(std::move(path)), Kind(kind), Content(std::move(content)), LinkTarget(std::move(linkTarget)), Mode(mode) {}
  QString Path;
  TKind Kind = File;
  QByteArray Content;
  QString LinkTarget;
  int Mode = 0644;
};

inline QByteArray MakeTar(const std::vector<TTarEntry>& entries) {
  QByteArray output;
  archive* writer = archive_write_new();
  archive_write_set_format_pax_restricted(writer);
  // Keeps libarchive from padding the last block out to a full record, so the output is not
  // rounded up to the default block size.
  archive_write_set_bytes_in_last_block(writer, 1);
  archive_write_open(
      writer, &output, nullptr,
      [](archive*, void* data, const void* buffer, size_t length) -> la_ssize_t {
        static_cast<QByteArray*>(data)->append(static_cast<const char*>(buffer), static_cast<qsizetype>(length));
        return static_cast<la_ssize_t>(length);
      },
      nullptr);
  for (const TTarEntry& item : entries) {
    archive_entry* entry = archive_entry_new();
    const QByteArray path = item.Path.toUtf8();
    archive_entry_set_pathname(entry, path.constData());
    archive_entry_set_perm(entry, item.Mode);
    switch (item.Kind) {
      case TTarEntry::File:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, item.Content.size());
        break;
      case TTarEntry::Folder:
        archive_entry_set_filetype(entry, AE_IFDIR);
        break;
      case TTarEntry::SymLink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, item.LinkTarget.toUtf8().constData());
        break;
      case TTarEntry::HardLink:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_hardlink(entry, item.LinkTarget.toUtf8().constData());
        break;
      case TTarEntry::Fifo:
        archive_entry_set_filetype(entry, AE_IFIFO);
        break;
      case TTarEntry::CharDevice:
        archive_entry_set_filetype(entry, AE_IFCHR);
        break;
    }
    archive_write_header(writer, entry);
    // An empty file needs no data after its size-zero header.
    if (item.Kind == TTarEntry::File && !item.Content.isEmpty())
      archive_write_data(writer, item.Content.constData(), static_cast<size_t>(item.Content.size()));
    archive_entry_free(entry);
  }
  archive_write_close(writer);
  archive_write_free(writer);
  return output;
}
