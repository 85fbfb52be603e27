#include "kvXml.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QtNumeric>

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

// Blank text between child elements is layout, not content; dropping it keeps a file
// that is read and rewritten many times from growing.
void DropLayoutBlanks(QDomElement element) {
  if (element.firstChildElement().isNull()) return;  // a value: its blanks are its text
  QDomNode child = element.firstChild();
  while (!child.isNull()) {
    const QDomNode next = child.nextSibling();
    if (child.isText() && child.nodeValue().trimmed().isEmpty()) element.removeChild(child);
    child = next;
  }
}

// Builds the document node by node from a streaming reader, which lets us refuse
// a document type declaration before any entity of it is used.
bool ParseInto(QXmlStreamReader& reader, QDomDocument& document, QString* error) {
  document = QDomDocument();
  QDomElement current;  // null while at document level
  const auto appendNode = [&](const QDomNode& node) {
    if (current.isNull())
      document.appendChild(node);
    else
      current.appendChild(node);
  };
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::DTD:
        SetError(error, QStringLiteral("document type declarations are not accepted"));
        return false;
      case QXmlStreamReader::StartElement: {
        QDomElement element = document.createElement(reader.qualifiedName().toString());
        for (const QXmlStreamAttribute& attribute : reader.attributes())
          element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
        appendNode(element);
        current = element;
        break;
      }
      case QXmlStreamReader::EndElement:
        DropLayoutBlanks(current);
        current = current.parentNode().toElement();
        break;
      case QXmlStreamReader::Characters:
        if (!current.isNull()) current.appendChild(document.createTextNode(reader.text().toString()));
        break;
      case QXmlStreamReader::Comment:
        appendNode(document.createComment(reader.text().toString()));
        break;
      default:  // declaration, processing instructions, end of document
        break;
    }
  }
  if (reader.hasError()) {
    SetError(error, QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString()));
    return false;
  }
  if (document.documentElement().isNull()) {
    SetError(error, QStringLiteral("no document element"));
    return false;
  }
  return true;
}

}  // namespace

QString KvItemName(int index) { return QStringLiteral("Item") + QString::number(index); }

QString KvFileInFolder(const QString& folder, const QString& fileName) {
  if (folder.isEmpty()) return fileName;
  return QDir(folder).filePath(fileName);
}

bool KvLoadDocument(const QString& fileName, QDomDocument& document, QString* error) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    SetError(error, file.errorString());
    return false;
  }
  QXmlStreamReader reader(&file);
  reader.setNamespaceProcessing(false);
  return ParseInto(reader, document, error);
}

bool KvSaveDocument(const QDomDocument& document, const QString& fileName, QString* error) {
  QByteArray bytes;
  const QDomNode first = document.firstChild();
  if (!first.isProcessingInstruction() || first.nodeName() != QLatin1String("xml"))
    bytes = QByteArrayLiteral("<?xml version=\"1.0\"?>\n");
  bytes += document.toByteArray(2);
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    SetError(error, file.errorString());
    return false;
  }
  return true;
}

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

void KvWriteText(QDomElement node, const QString& key, const QString& value) {
  QDomElement child = node.firstChildElement(key);
  if (child.isNull()) {
    child = node.ownerDocument().createElement(key);
    node.appendChild(child);
  } else {
    while (child.hasChildNodes()) child.removeChild(child.firstChild());
  }
  const QString safe = XmlSafe(value);
  if (!safe.isEmpty()) child.appendChild(node.ownerDocument().createTextNode(safe));
}

void KvWriteInt(QDomElement node, const QString& key, qint64 value) { KvWriteText(node, key, QString::number(value)); }

void KvWriteBool(QDomElement node, const QString& key, bool value) { KvWriteText(node, key, KvBoolToStr(value)); }

void KvWriteIntegerList(QDomElement node, const QString& key, const TIntegerList& list) {
  KvWriteText(node, key, list.ExportToStr());
}

std::optional<QString> KvReadValue(const QDomElement& node, const QString& key) {
  const QDomElement child = node.firstChildElement(key);
  if (child.isNull()) return std::nullopt;
  return child.text();
}

QString KvReadText(const QDomElement& node, const QString& key, const QString& defaultValue) {
  return KvReadValue(node, key).value_or(defaultValue);
}

qint32 KvReadInt(const QDomElement& node, const QString& key, qint32 defaultValue) {
  const std::optional<QString> text = KvReadValue(node, key);
  if (!text) return defaultValue;
  return KvStrToInt(*text).value_or(defaultValue);
}

qint32 KvReadIntInRange(const QDomElement& node, const QString& key, qint32 min, qint32 max, qint32 defaultValue) {
  const qint32 value = KvReadInt(node, key, defaultValue);
  return value >= min && value <= max ? value : defaultValue;
}

quint32 KvReadUInt(const QDomElement& node, const QString& key, quint32 defaultValue) {
  const std::optional<QString> text = KvReadValue(node, key);
  if (!text) return defaultValue;
  return KvStrToUInt(*text).value_or(defaultValue);
}

bool KvReadBool(const QDomElement& node, const QString& key, bool defaultValue) {
  const std::optional<QString> text = KvReadValue(node, key);
  if (!text) return defaultValue;
  return KvStrToBool(*text).value_or(defaultValue);
}

void KvReadIntegerList(const QDomElement& node, const QString& key, TIntegerList& list) {
  list.Clear();
  if (const std::optional<QString> text = KvReadValue(node, key)) list.ImportFromStr(*text);
}
