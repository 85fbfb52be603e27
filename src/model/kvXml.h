#pragma once
// The XML conventions shared by every file of the console (show lists, setup, device
// groups):
//  - skeleton: <?xml version="1.0"?>, document element "Korva", a section element as
//    its first child, one element per item named "Item" + index, one child per property;
//  - values: integers in decimal, booleans "True"/"False", enumerations by member name,
//    texts as they are, integer lists "/" + each value + "/";
//  - writing a property sets the text of the node's child of that key, creating it
//    when missing; reading takes each key separately and falls back to the key's
//    default on any error, so a partly broken file still loads;
//  - only element children count: comments and blank text between elements are ignored;
//  - files are replaced atomically, and documents declaring a DTD are refused (no
//    entity expansion from outside input).

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>

#include "IntegerList.h"
#include "kvEnum.h"

inline const QString kKorvaRootName = QStringLiteral("Korva");

// "Item" followed by the index in decimal.
QString KvItemName(int index);

// The file in a folder; a folder with or without a trailing separator is the same folder.
QString KvFileInFolder(const QString& folder, const QString& fileName);

// --- Documents -------------------------------------------------------------------

// Deepest element nesting a data file may have (the files use four levels).
inline constexpr int kMaxXmlDepth = 64;

// Reads a file into a document. False, with the reason in *error, when the file is
// missing or unreadable, is not a regular file or larger than kMaxDataFileSize, is not
// well-formed, nests deeper than kMaxXmlDepth, has no document element or declares a
// document type. Comments are kept so that an in-place rewrite leaves them.
bool KvLoadDocument(const QString& fileName, QDomDocument& document, QString* error = nullptr);

// The same for the bytes of a file already read.
bool KvParseDocument(const QByteArray& bytes, QDomDocument& document, QString* error = nullptr);

// Writes the document (with its XML declaration) through a temporary file that then
// replaces FileName, so a failed or interrupted save leaves the old file whole. A
// FileName that is a symbolic link or not a regular file is never written.
bool KvSaveDocument(const QDomDocument& document, const QString& fileName, QString* error = nullptr);
// The bytes KvSaveDocument writes for the document.
QByteArray KvDocumentBytes(const QDomDocument& document);
// The document as text, exactly as QDomDocument::toString(2) writes it (files written
// before keep their bytes), several times faster.
QString KvDocumentText(const QDomDocument& document);

// A new document: declaration, "Korva" and an empty section element.
QDomDocument KvNewDocument(const QString& sectionName);

// The section element when the document element is "Korva" and its first element
// child is named SectionName; a null element for any other (foreign) document.
QDomElement KvGetSection(const QDomDocument& document, const QString& sectionName);

// The first element child of that name (null when none), and the count of element children.
QDomElement KvGetChild(const QDomElement& parent, const QString& key);
int KvCountChildren(const QDomElement& parent);

// --- Value codecs ----------------------------------------------------------------

// A 32-bit decimal integer with an optional sign; blanks around it are allowed. Empty,
// non-decimal or out-of-range texts do not convert.
std::optional<qint32> KvStrToInt(QStringView text);
std::optional<quint32> KvStrToUInt(QStringView text);
// The run-time library's booleans: "True"/"False" in any letter case, or a number
// (0 is false, any other number true).
std::optional<bool> KvStrToBool(QStringView text);
QString KvBoolToStr(bool value);

// --- Properties of one node -------------------------------------------------------

// The properties (key elements) of one item node. It indexes the node's element
// children once, so reading or writing all keys of an item costs one pass instead of
// one search per key. Copies share the index. A QDomElement converts to it, so the
// functions below also take a plain element (indexed for that one call). While a
// property node is in use, change its element only through it.
class TkvPropertyNode {
 public:
  TkvPropertyNode(QDomElement node);  // NOLINT: implicit on purpose
  const QDomElement& Element() const { return fNode; }
  // The text of the first child named Key; none when there is no such child.
  std::optional<QString> Value(const QString& key) const;
  // Sets the text of the first child named Key, creating the child when missing.
  void SetText(const QString& key, const QString& text) const;

 private:
  struct TIndex;
  QDomElement Find(const QString& key) const;

  QDomElement fNode;
  std::shared_ptr<TIndex> fIndex;
};

// --- Writing properties ----------------------------------------------------------

// Sets the text of Node's child Key, creating the child when it is missing. Characters
// that XML 1.0 cannot hold (control characters other than tab and line breaks) are
// left out, so that the file always reads back.
void KvWriteText(const TkvPropertyNode& node, const QString& key, const QString& value);
void KvWriteInt(const TkvPropertyNode& node, const QString& key, qint64 value);
void KvWriteBool(const TkvPropertyNode& node, const QString& key, bool value);
void KvWriteIntegerList(const TkvPropertyNode& node, const QString& key, const TIntegerList& list);
template <typename E>
void KvWriteEnum(const TkvPropertyNode& node, const QString& key, E value) {
  KvWriteText(node, key, KvEnumName(value));
}

// --- Reading properties: the default on a missing key or a value that does not convert

std::optional<QString> KvReadValue(const TkvPropertyNode& node, const QString& key);
QString KvReadText(const TkvPropertyNode& node, const QString& key, const QString& defaultValue);
qint32 KvReadInt(const TkvPropertyNode& node, const QString& key, qint32 defaultValue);
// As KvReadInt; a value outside Min..Max also gives the default.
qint32 KvReadIntInRange(const TkvPropertyNode& node, const QString& key, qint32 min, qint32 max,
                        qint32 defaultValue);
quint32 KvReadUInt(const TkvPropertyNode& node, const QString& key, quint32 defaultValue);
bool KvReadBool(const TkvPropertyNode& node, const QString& key, bool defaultValue);
// Fills List from the key; the list is left empty when the key is missing or broken.
void KvReadIntegerList(const TkvPropertyNode& node, const QString& key, TIntegerList& list);
template <typename E>
E KvReadEnum(const TkvPropertyNode& node, const QString& key, E defaultValue) {
  const std::optional<QString> text = KvReadValue(node, key);
  if (!text) return defaultValue;
  return KvEnumFromName<E>(QStringView(*text).trimmed()).value_or(defaultValue);
}
