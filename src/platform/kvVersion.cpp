/*
 * Reads a program's four version numbers by parsing the ELF section headers by hand. TElfFile
 * reads the identification bytes, then the header, then the section table, then the section-name
 * table, and last the note section. Each step reads only the block it needs, and that block is
 * wrapped in TElfBytes, which range-checks every read. Every count and size is capped before it is
 * used. GetApplicationVersion opens only regular files and copies the numbers out only on success.
 */
#include "kvVersion.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <optional>

namespace {

// Matched against each section's name in the section-name table.
const QByteArray kSectionName = QByteArrayLiteral(".note.korva.version");
// Compared together with its terminating NUL, so the note name is 6 bytes long.
const QByteArray kNoteName = QByteArrayLiteral("Korva");
constexpr quint32 kNoteType = 1;
// The ELF SHT_NOBITS type: such a section has no bytes in the file, so it is refused.
constexpr quint32 kShtNoBits = 8;
// The ELF SHN_XINDEX marker: the real index of the name table is then kept in section 0's link
// field.
constexpr quint32 kShnXIndex = 0xFFFF;
// Real programs have a few dozen sections and a small name table; anything far larger
// is not a file we made.
constexpr qint64 kMaxTableBytes = 16 * 1024 * 1024;
// The note section is small; anything larger than this cap is refused.
constexpr qint64 kMaxNoteSectionBytes = 64 * 1024;

// Reads integers of the file's byte order out of a block, with bounds checks.
class TElfBytes {
 public:
  TElfBytes(QByteArray data, bool bigEndian) : fData(std::move(data)), fBigEndian(bigEndian) {}

  qint64 Size() const { return fData.size(); }
  bool Has(qint64 offset, qint64 length) const {
    // Compared against the space left after offset, so no sum can overflow. Example: size 10,
    // offset 8, length 4 gives 4 > 2, so false.
    return offset >= 0 && length >= 0 && offset <= Size() && length <= Size() - offset;
  }
  // Only widths 2, 4 and 8 are read; any other width gives nothing.
  std::optional<quint64> Read(qint64 offset, int width) const {
    if (!Has(offset, width)) return std::nullopt;
    const uchar* p = reinterpret_cast<const uchar*>(fData.constData()) + offset;
    switch (width) {
      case 2: return fBigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
      case 4: return fBigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
      case 8: return fBigEndian ? qFromBigEndian<quint64>(p) : qFromLittleEndian<quint64>(p);
      default: return std::nullopt;
    }
  }
  // Out of range gives an empty view; FindVersionNote checks Has before calling this.
  QByteArrayView Bytes(qint64 offset, qint64 length) const {
    return Has(offset, length) ? QByteArrayView(fData).sliced(offset, length) : QByteArrayView();
  }
  // The NUL-terminated text at offset, or nothing when it runs past the end.
  std::optional<QByteArrayView> Text(qint64 offset) const {
    if (!Has(offset, 1)) return std::nullopt;
    // The search starts at offset, so a text with no NUL before the end of the block gives
    // nothing.
    const qsizetype end = fData.indexOf('\0', offset);
    if (end < 0) return std::nullopt;
    return QByteArrayView(fData).sliced(offset, end - offset);
  }

 private:
  QByteArray fData;
  bool fBigEndian;
};

// The layout of the header fields we need, per ELF class.
struct TElfLayout {
  // Offsets of the ELF header fields inside the file header, plus the header's own size.
  int HeaderSize, ShOff, ShEntSize, ShNum, ShStrNdx;
  int AddrWidth;  // width of offsets and sizes
  // Size of one section-table entry, and the offsets of its fields inside that entry.
  int SectionSize, SecName, SecType, SecOffset, SecSize, SecLink;
};
// Standard ELF offsets. For example, the section-table offset sits at byte 32 and is 4 bytes wide
// in ELF32, but sits at byte 40 and is 8 bytes wide in ELF64.
constexpr TElfLayout kElf32 = {52, 32, 46, 48, 50, 4, 40, 0, 4, 16, 20, 24};
constexpr TElfLayout kElf64 = {64, 40, 58, 60, 62, 8, 64, 0, 4, 24, 32, 40};

class TElfFile {
 public:
  explicit TElfFile(QFile& file) : fFile(file) {}

  bool ReadVersion(quint16 (&version)[4]) {
    const QByteArray ident = fFile.read(16);
    if (ident.size() != 16 || !ident.startsWith("\x7F" "ELF")) return false;
    // ELF class: 1 means 32-bit and 2 means 64-bit.
    if (ident[4] != 1 && ident[4] != 2) return false;
    // Byte order: 1 means little-endian and 2 means big-endian.
    if (ident[5] != 1 && ident[5] != 2) return false;
    fLayout = ident[4] == 1 ? &kElf32 : &kElf64;
    // Must be set before any Block call, because each block takes the byte order when it is built.
    fBigEndian = ident[5] == 2;

    const auto header = Block(0, fLayout->HeaderSize);
    if (!header) return false;
    const auto shoff = header->Read(fLayout->ShOff, fLayout->AddrWidth);
    const auto shentsize = header->Read(fLayout->ShEntSize, 2);
    auto shnum = header->Read(fLayout->ShNum, 2);
    auto shstrndx = header->Read(fLayout->ShStrNdx, 2);
    if (!shoff || !shentsize || !shnum || !shstrndx) return false;
    // An offset of 0 means the file has no section table. An entry smaller than the layout would
    // let field reads run past the entry.
    if (*shoff == 0 || *shentsize < quint64(fLayout->SectionSize)) return false;

    // Files with many sections keep the real count and name index in section 0.
    const auto first = Block(*shoff, *shentsize);
    if (!first) return false;
    // A count of 0 means the real count is in section 0's size field.
    if (*shnum == 0) shnum = first->Read(fLayout->SecSize, fLayout->AddrWidth);
    if (*shstrndx == kShnXIndex) shstrndx = first->Read(fLayout->SecLink, 4);
    // The name-table index must point inside the table.
    if (!shnum || !shstrndx || *shnum == 0 || *shstrndx >= *shnum) return false;
    // The count is bounded by division before the multiplication below, so the table stays within
    // 16 MiB and the product cannot overflow. With 64-byte entries the limit is 262144 sections.
    if (*shnum > quint64(kMaxTableBytes) / *shentsize) return false;

    const auto table = Block(*shoff, *shnum * *shentsize);
    if (!table) return false;
    // The name table's entry lies inside the table because shstrndx < shnum.
    const auto names = SectionData(*table, *shstrndx * *shentsize, kMaxTableBytes);
    if (!names) return false;

    // Starts at 1, because section 0 is the null entry.
    for (quint64 index = 1; index < *shnum; ++index) {
      const qint64 entry = qint64(index * *shentsize);
      const auto nameOffset = table->Read(entry + fLayout->SecName, 4);
      if (!nameOffset) return false;
      const auto name = names->Text(qint64(*nameOffset));
      // The first section with the matching name decides the result, even when it holds no version
      // note.
      if (!name || *name != kSectionName) continue;
      const auto notes = SectionData(*table, entry, kMaxNoteSectionBytes);
      return notes && FindVersionNote(*notes, version);
    }
    return false;
  }

 private:
  // size bytes of the file from offset, when the file has them.
  std::optional<TElfBytes> Block(quint64 offset, quint64 size) {
    // Same overflow-free bounds test as Has, against the file size.
    if (offset > quint64(fFile.size()) || size > quint64(fFile.size()) - offset) return std::nullopt;
    if (!fFile.seek(qint64(offset))) return std::nullopt;
    QByteArray data = fFile.read(qint64(size));
    if (data.size() != qint64(size)) return std::nullopt;
    return TElfBytes(std::move(data), fBigEndian);
  }

  std::optional<TElfBytes> SectionData(const TElfBytes& table, qint64 entry, qint64 maxSize) {
    const auto type = table.Read(entry + fLayout->SecType, 4);
    const auto offset = table.Read(entry + fLayout->SecOffset, fLayout->AddrWidth);
    const auto size = table.Read(entry + fLayout->SecSize, fLayout->AddrWidth);
    // A section with no file bytes, or one larger than maxSize, gives nothing.
    if (!type || !offset || !size || *type == kShtNoBits || *size > quint64(maxSize)) return std::nullopt;
    return Block(*offset, *size);
  }

  // Rounds up to a multiple of 4, so 17 becomes 20 and 20 stays 20.
  static qint64 Align4(qint64 value) { return (value + 3) & ~qint64(3); }

  static bool FindVersionNote(const TElfBytes& notes, quint16 (&version)[4]) {
    qint64 at = 0;
    // Each note starts with three 4-byte words: name size, description size and type. The Has test
    // here covers all three reads.
    while (notes.Has(at, 12)) {
      const quint64 nameSize = *notes.Read(at, 4);
      const quint64 descSize = *notes.Read(at + 4, 4);
      const quint64 type = *notes.Read(at + 8, 4);
      const qint64 name = at + 12;
      if (!notes.Has(name, qint64(nameSize))) return false;
      // The description starts after the name, padded to 4. Example: a note at 0 with the 6-byte
      // name gives name at 12 and description at Align4(18) = 20.
      const qint64 desc = Align4(name + qint64(nameSize));
      if (!notes.Has(desc, qint64(descSize))) return false;
      const QByteArrayView noteName = notes.Bytes(name, qint64(nameSize));
      // At least 8 bytes are needed to hold four 16-bit numbers.
      if (type == kNoteType && descSize >= 8 && noteName == QByteArrayView(kNoteName.constData(), kNoteName.size() + 1)) {
        // Each read lies within descSize, which was checked above to be at least 8 bytes.
        for (int i = 0; i < 4; ++i) version[i] = quint16(*notes.Read(desc + 2 * i, 2));
        return true;
      }
      // The next note starts after the description, padded to 4.
      at = Align4(desc + qint64(descSize));
    }
    return false;
  }

  QFile& fFile;
  const TElfLayout* fLayout = nullptr;
  bool fBigEndian = false;
};

}  // namespace

bool GetApplicationVersion(const QString& fileName, quint16& v1, quint16& v2, quint16& v3, quint16& v4) {
  // Regular files only: opening a pipe or a device could block.
  if (!QFileInfo(fileName).isFile()) return false;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // The outputs are written only when the whole parse succeeds.
  quint16 version[4] = {};
  if (!TElfFile(file).ReadVersion(version)) return false;
  v1 = version[0];
  v2 = version[1];
  v3 = version[2];
  v4 = version[3];
  return true;
}
