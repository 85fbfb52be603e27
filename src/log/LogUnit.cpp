#include "LogUnit.h"

#include <QDateTime>
#include <QLocale>

#include "LogCommander.h"
#include "kvClock.h"

namespace {

const QString kDumpTag = QStringLiteral("Dump");
const QString kIterationsTag = QStringLiteral("Iterations");
const QString kDumpSeparator(47, QLatin1Char('-'));

// Characters that may not appear in a log file name (the files travel on FAT keys).
bool IsReplacedInFileName(QChar c) {
  switch (c.unicode()) {
    case ' ': case '"': case '*': case '.': case '/': case ':':
    case '<': case '>': case '?': case '\\': case '|':
      return true;
    default:
      return c.category() == QChar::Other_Control;
  }
}

QString LogFileName(const QString& source, const QString& activationTime, quint32 tick) {
  QString name = QStringLiteral("Log_") + source + QLatin1Char('_') + activationTime + QLatin1Char('_') +
                 QString::number(tick);
  for (QChar& c : name)
    if (IsReplacedInFileName(c)) c = QLatin1Char('_');
  return name + QStringLiteral(".txt");
}

bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Appends one field of a record line. Line breaks are removed, a run of them standing
// for one blank unless a bracket follows; every other control character is escaped,
// so that text received from a device can never break or forge a line of the file.
// A field is always followed by "]", so a break at its end never leaves a blank.
void AppendCleanField(QByteArray& out, const QString& text) {
  // constData, not utf16: the latter copies literal strings to terminate them.
  const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype length = text.size();
  qsizetype i = 0;
  bool ascii = true;
  for (; i < length && !IsControl(chars[i]); ++i) ascii = ascii && chars[i] < 0x80;
  if (i == length) {  // the usual case: nothing to clean
    if (ascii) {
      const qsizetype start = out.size();
      out.resize(start + length);
      char* bytes = out.data() + start;
      for (qsizetype k = 0; k < length; ++k) bytes[k] = static_cast<char>(chars[k]);
    } else {
      out += text.toUtf8();
    }
    return;
  }
  QString clean = text.left(i);
  while (i < length) {
    const char16_t c = chars[i];
    if (c == u'\r' || c == u'\n') {
      while (i < length && (chars[i] == u'\r' || chars[i] == u'\n')) ++i;
      if (i < length && chars[i] != u'[' && chars[i] != u']') clean += QLatin1Char(' ');
      continue;
    }
    if (IsControl(c))
      clean += QStringLiteral("\\x%1").arg(static_cast<uint>(c), 2, 16, QLatin1Char('0'));
    else
      clean += QChar(c);
    ++i;
  }
  out += clean.toUtf8();
}

// The file text: one line per record, "[Tick][Tag][Data]", ended by CR LF, as UTF-8.
QByteArray FormatRecords(const std::vector<TLogRecord>& records, qint32 sizeRecords) {
  QByteArray out;
  // a line adds at most 18 bytes of brackets, tick and line end to its 8 accounted ones
  out.reserve(sizeRecords + static_cast<qsizetype>(records.size()) * 10);
  for (const TLogRecord& record : records) {
    out += '[';
    out += QByteArray::number(record.Tick);
    out += "][";
    AppendCleanField(out, record.Tag);
    out += "][";
    AppendCleanField(out, record.Data);
    out += "]\r\n";
  }
  return out;
}

}  // namespace

TLogUnit::TLogUnit(TLogCommander* commander, const QString& name, bool activated, qint32 maxRAM, quint32 maxDumpTime)
    : MyCommander(commander), sourceName(name), maxRAM(maxRAM), maxDumpTime(maxDumpTime) {
  SetActivated(activated);
}

TLogUnit::~TLogUnit() = default;

void TLogUnit::AddToLog(const QString& tag, const QString& data) {
  if (!Activated) return;
  // Logging must never throw into the component that logs.
  try {
    const qint64 now = KorvaClock::NowMs();
    lastTaskMs = now;
    lastTaskTick = static_cast<quint32>(now);
    if (!logRecords.empty()) {
      if (maxRAM < sizeRecords)
        DumpLog(QStringLiteral("Unit : No more RAM available"));
      else if (logRecords.back().TimeMs - logRecords.front().TimeMs > static_cast<qint64>(maxDumpTime))
        DumpLog(QStringLiteral("Unit : On Time"));
    }
    if (!logRecords.empty() && logRecords.back().Tag == tag && logRecords.back().Data == data) {
      ++LogCloneRecordIterations;
      LogCloneRecordLastMs = now;
      LogCloneRecordLastTick = static_cast<quint32>(now);
      return;
    }
    FlushRepetitions();
    AppendRecord(now, tag, data);
  } catch (...) {
    ClearRecords();
    if (MyCommander) MyCommander->CountFailedWrite(QStringLiteral("record of ") + sourceName + QStringLiteral(" lost"));
  }
}

void TLogUnit::DumpLog(const QString& message) {
  if (!Activated) return;  // a deactivated unit keeps its records for a later dump
  try {
    const qint64 now = KorvaClock::NowMs();
    lastTaskMs = now;
    lastTaskTick = static_cast<quint32>(now);
    FlushRepetitions();
    if (logRecords.empty()) return;

    AppendRecord(now, kDumpTag, kDumpSeparator);
    AppendRecord(now, kDumpTag, dumpInfo);
    AppendRecord(now, kDumpTag, message);
    AppendRecord(now, kDumpTag, QStringLiteral("Number of records = ") + QString::number(logRecords.size() - 2));
    AppendRecord(now, kDumpTag,
                 QStringLiteral("Memory used ~= ") + QString::number(sizeRecords) + QStringLiteral(" bytes"));
    AppendRecord(now, kDumpTag,
                 QStringLiteral("TimeLaps = ") + QString::number(logRecords.back().TimeMs - logRecords.front().TimeMs) +
                     QStringLiteral(" ms"));
    AppendRecord(now, kDumpTag, kDumpSeparator);

    const QString name = LogFileName(sourceName, activationTime, static_cast<quint32>(now));
    const QByteArray text = FormatRecords(logRecords, sizeRecords);
    ClearRecords();
    if (MyCommander) MyCommander->CreateLogFile(name, text);
  } catch (...) {
    ClearRecords();  // a dump that cannot be written is dropped, never retried forever
    if (MyCommander) MyCommander->CountFailedWrite(QStringLiteral("dump of ") + sourceName + QStringLiteral(" lost"));
  }
}

void TLogUnit::SetActivated(bool value) {
  Activated = value;
  if (!value) return;
  const QLocale locale = QLocale::system();
  const QDateTime local = QDateTime::currentDateTime();
  activationTime = locale.toString(local.date(), locale.dateFormat(QLocale::ShortFormat)) + QLatin1Char('_') +
                   locale.toString(local.time(), locale.timeFormat(QLocale::LongFormat));
}

void TLogUnit::SetSource(const QString& name) {
  DumpLog(QStringLiteral("Unit : Changing Source to ") + name);
  sourceName = name;
}

void TLogUnit::FlushRepetitions() {
  if (LogCloneRecordIterations <= 0) return;
  AppendRecord(LogCloneRecordLastMs, kIterationsTag, QString::number(LogCloneRecordIterations));
  LogCloneRecordIterations = 0;
  LogCloneRecordLastTick = 0;
  LogCloneRecordLastMs = 0;
}

void TLogUnit::AppendRecord(qint64 timeMs, const QString& tag, const QString& data) {
  logRecords.push_back({static_cast<quint32>(timeMs), tag, data, timeMs});
  sizeRecords += static_cast<qint32>(tag.size() + data.size() + 8);
}

void TLogUnit::ClearRecords() {
  logRecords.clear();
  sizeRecords = 0;
  LogCloneRecordIterations = 0;
  LogCloneRecordLastTick = 0;
  LogCloneRecordLastMs = 0;
}
