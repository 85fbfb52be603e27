#include "kvXml.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QXmlStreamReader>
#include <QtNumeric>
#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "kvDataFile.h"

namespace {

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// Text without the characters an XML 1.0 document cannot carry: control characters
// other than tab and line breaks, unpaired surrogates, U+FFFE and U+FFFF.
QString XmlSafe(const QString& text) {
  const auto isBad = [](QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF;
  };
  QString safe;
  bool changed = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const bool bad = pair ? false : (c.isSurrogate() || isBad(c));
    if (bad && !changed) {
      safe = text.left(i);
      changed = true;
    }
    if (changed && !bad) {
      safe += c;
      if (pair) safe += text[i + 1];
    }
    if (pair) ++i;
  }
  return changed ? safe : text;
}

// The strings a data file repeats (its few tag names, and short values such as "True" or
// "0") are made once per document and shared by every node that holds them, instead of
// one copy per node: building a large list is mostly allocating.
class TkvSharedStrings {
 public:
  // Shorter texts are looked up; longer ones are rarely repeated.
  static constexpr qsizetype kMaxSharedLength = 24;

  // A file of many distinct short texts (a list's item names, user names) would grow the
  // table without end: past this many entries new texts are copied, not kept.
  static constexpr std::size_t kMaxSharedStrings = 4096;

  QString Get(QStringView text) {
    if (text.size() > kMaxSharedLength) return text.toString();
    auto found = fStrings.find(Key(text));
    if (found == fStrings.end()) {
      if (fStrings.size() >= kMaxSharedStrings) return text.toString();
      QString copy = text.toString();
      // The key views the characters of the stored copy, which never change.
      const std::u16string_view own = Key(copy);
      found = fStrings.emplace(own, std::move(copy)).first;
    }
    return found->second;
  }

 private:
  static std::u16string_view Key(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.data()), size_t(text.size())};
  }

  std::unordered_map<std::u16string_view, QString> fStrings;
};

// The document is built in one streaming pass that also refuses what no data file of
// ours holds: a document type declaration, or elements nested deeper than kMaxXmlDepth.
// No hostile file makes the builder run long or deep. Only elements and their text are
// kept with their comments, so that saving one item in place leaves the rest as it was
// (blank text never counts).
bool BuildDocument(const QByteArray& bytes, QDomDocument& document, QString* error) {
  QXmlStreamReader reader(bytes);
  TkvSharedStrings strings;
  document = QDomDocument();
  QDomElement current;  // null above the document element
  int depth = 0;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::DTD:
        SetError(error, QStringLiteral("document type declarations are not accepted"));
        return false;
      case QXmlStreamReader::StartElement: {
        if (++depth > kMaxXmlDepth) {
          SetError(error, QStringLiteral("line %1: elements nested deeper than %2")
                              .arg(reader.lineNumber())
                              .arg(kMaxXmlDepth));
          return false;
        }
        QDomElement element = document.createElement(strings.Get(reader.qualifiedName()));
        const QXmlStreamAttributes attributes = reader.attributes();  // const: iterating never copies
        for (const QXmlStreamAttribute& attribute : attributes)
          element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
        if (current.isNull()) document.appendChild(element);
        else current.appendChild(element);
        current = element;
        break;
      }
      case QXmlStreamReader::EndElement:
        --depth;
        current = current.parentNode().toElement();
        break;
      case QXmlStreamReader::Characters:
        if (reader.isWhitespace() || current.isNull()) break;
        if (reader.isCDATA()) current.appendChild(document.createCDATASection(reader.text().toString()));
        else current.appendChild(document.createTextNode(strings.Get(reader.text())));
        break;
      case QXmlStreamReader::Comment:
        if (current.isNull()) document.appendChild(document.createComment(reader.text().toString()));
        else current.appendChild(document.createComment(reader.text().toString()));
        break;
      default:
        break;
    }
  }
  if (reader.hasError()) {
    SetError(error, QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString()));
    return false;
  }
  return true;
}

// Writes the document as QDomDocument::toString(2) does, byte for byte, without its
// text stream: saving a large list is mostly this.
class TkvDocumentWriter {
 public:
  // Declaration: what replaces the document's own XML declaration; none keeps it.
  QString Write(const QDomDocument& document, const QString& declaration = QString()) {
    fDeclaration = declaration;
    fText = declaration;
    for (QDomNode node = document.firstChild(); !node.isNull(); node = node.nextSibling()) WriteNode(node, 0);
    return fText;
  }

 private:
  void Indent(int depth) { fText.append(QString(depth * 2, u' ')); }

  // Escapes as the tree's own writer does: '>' only after "]]"; in attributes quotes and
  // line breaks and tabs too, in text a carriage return (so that it reads back).
  void AppendEscaped(const QString& value, bool attribute) {
    for (qsizetype i = 0; i < value.size(); ++i) {
      const QChar c = value[i];
      const char16_t u = c.unicode();
      if (c == u'<') fText.append(u"&lt;");
      else if (attribute && c == u'"') fText.append(u"&quot;");
      else if (c == u'&') fText.append(u"&amp;");
      else if (c == u'>' && i >= 2 && value[i - 1] == u']' && value[i - 2] == u']') fText.append(u"&gt;");
      else if (attribute && (u == 0x0A || u == 0x0D || u == 0x09)) fText.append(u"&#x").append(QString::number(u, 16)).append(u';');
      else if (!attribute && u == 0x0D) fText.append(u"&#xd;");
      else fText.append(c);
    }
  }

  void WriteNode(const QDomNode& node, int depth) {
    const QDomNode previous = node.previousSibling();
    const QDomNode next = node.nextSibling();
    switch (node.nodeType()) {
      case QDomNode::ElementNode: {
        const QDomElement element = node.toElement();
        if (!(previous.isText())) Indent(depth);
        fText.append(u'<').append(element.tagName());
        const QDomNamedNodeMap attributes = element.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
          const QDomAttr attribute = attributes.item(i).toAttr();
          fText.append(u' ').append(attribute.name()).append(u"=\"");
          AppendEscaped(attribute.value(), true);
          fText.append(u'"');
        }
        const QDomNode first = element.firstChild();
        if (first.isNull()) {
          fText.append(u"/>");
        } else {
          fText.append(u'>');
          if (!first.isText()) fText.append(u'\n');
          for (QDomNode child = first; !child.isNull(); child = child.nextSibling()) WriteNode(child, depth + 1);
          if (!element.lastChild().isText()) Indent(depth);
          fText.append(u"</").append(element.tagName()).append(u'>');
        }
        if (!next.isText()) fText.append(u'\n');
        break;
      }
      case QDomNode::TextNode:
        AppendEscaped(node.nodeValue(), false);
        break;
      case QDomNode::CDATASectionNode:
        fText.append(u"<![CDATA[").append(QString(node.nodeValue()).replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"))).append(u"]]>");
        break;
      case QDomNode::CommentNode:
        if (!previous.isText()) Indent(depth);
        fText.append(u"<!--").append(node.nodeValue());
        if (node.nodeValue().endsWith(u'-')) fText.append(u' ');
        fText.append(u"-->");
        if (!next.isText()) fText.append(u'\n');
        break;
      case QDomNode::ProcessingInstructionNode:
        if (!fDeclaration.isEmpty() && node.nodeName() == u"xml") break;
        fText.append(u"<?").append(node.nodeName()).append(u' ').append(node.nodeValue()).append(u"?>\n");
        break;
      default: {  // never built by our reader: the tree writes it itself
        QTextStream stream(&fText);
        node.save(stream, 2);
        break;
      }
    }
  }

  QString fDeclaration;
  QString fText;
};

const QByteArray kDeclaration = QByteArrayLiteral("<?xml version=\"1.0\"?>\n");

}  // namespace

QString KvItemName(int index) { return QStringLiteral("Item") + QString::number(index); }

QString KvFileInFolder(const QString& folder, const QString& fileName) {
  if (folder.isEmpty()) return fileName;
  return QDir(folder).filePath(fileName);
}

bool KvLoadDocument(const QString& fileName, QDomDocument& document, QString* error) {
  QByteArray bytes;
  if (!KvReadDataFile(fileName, bytes, error)) return false;
  return KvParseDocument(bytes, document, error);
}

bool KvParseDocument(const QByteArray& bytes, QDomDocument& document, QString* error) {
  if (!BuildDocument(bytes, document, error)) return false;
  if (document.documentElement().isNull()) {
    SetError(error, QStringLiteral("no document element"));
    return false;
  }
  return true;
}

QByteArray KvDocumentBytes(const QDomDocument& document) {
  // Our own declaration replaces the one the document may carry.
  return TkvDocumentWriter().Write(document, QString::fromLatin1(kDeclaration)).toUtf8();
}

bool KvSaveDocument(const QDomDocument& document, const QString& fileName, QString* error) {
  return KvSaveDataFile(fileName, KvDocumentBytes(document), error);
}

QString KvDocumentText(const QDomDocument& document) { return TkvDocumentWriter().Write(document); }

QDomDocument KvNewDocument(const QString& sectionName) {
  QDomDocument document;
  document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\"")));
  QDomElement root = document.createElement(kKorvaRootName);
  document.appendChild(root);
  root.appendChild(document.createElement(sectionName));
  return document;
}

QDomElement KvGetSection(const QDomDocument& document, const QString& sectionName) {
  const QDomElement root = document.documentElement();
  if (root.tagName() != kKorvaRootName) return QDomElement();
  const QDomElement section = root.firstChildElement();
  if (section.isNull() || section.tagName() != sectionName) return QDomElement();
  return section;
}

QDomElement KvGetChild(const QDomElement& parent, const QString& key) { return parent.firstChildElement(key); }

int KvCountChildren(const QDomElement& parent) {
  int count = 0;
  for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) ++count;
  return count;
}

std::optional<qint32> KvStrToInt(QStringView text) {
  const QStringView trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  bool ok = false;
  const qint32 value = trimmed.toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

std::optional<quint32> KvStrToUInt(QStringView text) {
  const QStringView trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed.front() == u'-') return std::nullopt;
  bool ok = false;
  const quint32 value = trimmed.toUInt(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

std::optional<bool> KvStrToBool(QStringView text) {
  const QStringView trimmed = text.trimmed();
  bool isNumber = false;
  const double number = trimmed.toDouble(&isNumber);
  if (isNumber && qIsFinite(number)) return number != 0.0;
  if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  return std::nullopt;
}

QString KvBoolToStr(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// The first child element of each name, in document order, and where the last
// look-up ended: items read and write their keys in file order, so the next key is
// usually the next entry.
struct TkvPropertyNode::TIndex {
  bool Built = false;
  std::vector<std::pair<QString, QDomElement>> Children;
  size_t Cursor = 0;
};

TkvPropertyNode::TkvPropertyNode(QDomElement node) : fNode(std::move(node)), fIndex(std::make_shared<TIndex>()) {}

QDomElement TkvPropertyNode::Find(const QString& key) const {
  TIndex& index = *fIndex;
  if (!index.Built) {
    index.Built = true;
    for (QDomElement child = fNode.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
      QString name = child.tagName();
      const bool seen = std::any_of(index.Children.begin(), index.Children.end(),
                                    [&](const auto& entry) { return entry.first == name; });
      if (!seen) index.Children.emplace_back(std::move(name), child);
    }
  }
  const size_t count = index.Children.size();
  for (size_t step = 0; step < count; ++step) {
    const size_t at = (index.Cursor + step) % count;
    if (index.Children[at].first == key) {
      index.Cursor = at + 1;
      return index.Children[at].second;
    }
  }
  return QDomElement();
}

std::optional<QString> TkvPropertyNode::Value(const QString& key) const {
  const QDomElement child = Find(key);
  if (child.isNull()) return std::nullopt;
  return child.text();
}

void TkvPropertyNode::SetText(const QString& key, const QString& text) const {
  QDomDocument document = fNode.ownerDocument();
  QDomElement child = Find(key);
  if (child.isNull()) {
    child = document.createElement(key);
    QDomElement(fNode).appendChild(child);
    fIndex->Children.emplace_back(key, child);
    fIndex->Cursor = fIndex->Children.size();
  } else {
    while (child.hasChildNodes()) child.removeChild(child.firstChild());
  }
  const QString safe = XmlSafe(text);
  if (!safe.isEmpty()) child.appendChild(document.createTextNode(safe));
}

void KvWriteText(const TkvPropertyNode& node, const QString& key, const QString& value) { node.SetText(key, value); }

void KvWriteInt(const TkvPropertyNode& node, const QString& key, qint64 value) {
  node.SetText(key, QString::number(value));
}

void KvWriteBool(const TkvPropertyNode& node, const QString& key, bool value) {
  node.SetText(key, KvBoolToStr(value));
}

void KvWriteIntegerList(const TkvPropertyNode& node, const QString& key, const TIntegerList& list) {
  node.SetText(key, list.ExportToStr());
}

std::optional<QString> KvReadValue(const TkvPropertyNode& node, const QString& key) { return node.Value(key); }

QString KvReadText(const TkvPropertyNode& node, const QString& key, const QString& defaultValue) {
  return KvReadValue(node, key).value_or(defaultValue);
}

qint32 KvReadInt(const TkvPropertyNode& node, const QString& key, qint32 defaultValue) {
  const std::optional<QString> text = KvReadValue(node, key);
  if (!text) return defaultValue;
  return KvStrToInt(*text).value_or(defaultValue);
}

qint32 KvReadIntInRange(const TkvPropertyNode& node, const QString& key, qint32 min, qint32 max,
                        qint32 defaultValue) {
  const qint32 value = KvReadInt(node, key, defaultValue);
  return value >= min && value <= max ? value : defaultValue;
}

quint32 KvReadUInt(const TkvPropertyNode& node, const QString& key, quint32 defaultValue) {
  const std::optional<QString> text = KvReadValue(node, key);
  if (!text) return defaultValue;
  return KvStrToUInt(*text).value_or(defaultValue);
}

bool KvReadBool(const TkvPropertyNode& node, const QString& key, bool defaultValue) {
  const std::optional<QString> text = KvReadValue(node, key);
  if (!text) return defaultValue;
  return KvStrToBool(*text).value_or(defaultValue);
}

void KvReadIntegerList(const TkvPropertyNode& node, const QString& key, TIntegerList& list) {
  list.Clear();
  if (const std::optional<QString> text = KvReadValue(node, key)) list.ImportFromStr(*text);
}
