/*
 * Turns control lines into operations on a list of simulated units, and every answer is one line
 * starting "ok" or "error". Execute splits the line at spaces and handles the whole-simulator
 * commands itself (add, wall, list, remove, quit). It looks up the unit named in every other
 * command and hands it to a per-command method. Device definitions become TSimUnitSettings through
 * ParseDeviceDefinition, or ParseRouterDefinition for matrix routers, and both finish in
 * ParseAddress, which admits only loopback addresses. fUnits owns the units; fSettleMs is given to
 * each tern2 unit when it is added and again on every SetSettleTime. The free helpers at the end
 * escape and unescape bytes for control text and format clock stamps.
 */
#include "SimControl.h"

#include <QRegularExpression>
#include <cctype>
#include <cstdio>

#include "ConnectionSettings.h"

namespace {

// With no text the answer is a bare "ok". Callers tell success from failure by the "ok" or "error"
// prefix.
QString Ok(const QString& text = QString()) { return text.isEmpty() ? QStringLiteral("ok") : QStringLiteral("ok ") + text; }
QString Error(const QString& text) { return QStringLiteral("error ") + text; }

// Accepts on/true/1 and off/false/0 in any case. On failure it returns false and leaves value
// unchanged.
bool ParseOnOff(const QString& word, bool& value) {
  const QString lower = word.toLower();
  if (lower == QLatin1String("on") || lower == QLatin1String("true") || lower == QLatin1String("1")) {
    value = true;
    return true;
  }
  if (lower == QLatin1String("off") || lower == QLatin1String("false") || lower == QLatin1String("0")) {
    value = false;
    return true;
  }
  return false;
}

// Base 10 only: "", "-1", "0x10" and anything above max are refused. Example: ParseNumber("70000",
// 65535, v) fails and leaves v as it was.
bool ParseNumber(const QString& text, quint32 max, quint32& value) {
  bool ok = false;
  const qulonglong number = text.toULongLong(&ok, 10);
  if (!ok || number > max) return false;
  value = static_cast<quint32>(number);
  return true;
}

// Device names are used in control lines and logs: a short word.
bool IsValidName(const QString& name) {
  // 1 to 32 characters with no ':' and no blank, so a name survives both the colon-split
  // definitions and the space-split control lines.
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.-]{1,32}$"));
  return pattern.match(name).hasMatch();
}

// A definition's fields after FAMILY:TRANSPORT: plain ones (address, port) in order, and
// key=value options with the key in lower case.
struct TDefinitionOption {
  QString Key, Value;
};
// Skips parts[0] and parts[1], the family and the transport. A field containing '=' is an option
// split at its first '=', so "link=/a=b" gives key "link" and value "/a=b". Positional fields keep
// their order. Repeated options are all kept, and since callers apply them in order, the last one
// wins.
void SplitDefinitionFields(const QStringList& parts, QStringList& positional, QList<TDefinitionOption>& options) {
  for (int i = 2; i < parts.size(); ++i) {
    const QString& part = parts[i];
    const qsizetype equals = part.indexOf(QLatin1Char('='));
    if (equals < 0)
      positional << part;
    else
      options.push_back({part.left(equals).toLower(), part.mid(equals + 1)});
  }
}

}  // namespace

// Declared here because ParseDeviceDefinition calls it before its definition.
static bool ParseAddress(const QString& transport, const QStringList& positional, int ordinal,
                         TSimUnitSettings& settings, QString* error);

TSimControl::~TSimControl() = default;

QString TSimControl::HelpText() {
  return QStringLiteral(
      "commands (one answer line each: \"ok ...\" or \"error ...\"):\n"
      "  add FAMILY:TRANSPORT[:ADDRESS[:PORT]][:model=N][:name=NAME][:link=PATH][:echo=off][:silent=on]\n"
      "      FAMILY tern|pavo|tern2; TRANSPORT tcp|udp|pty; ADDRESS 127.x.x.x; PORT default 10500\n"
      "  add matrix:tcp[:ADDRESS[:PORT]]:model=MODEL[:id=N][:name=NAME][:silent=on]\n"
      "      a matrix router; MODEL a member name (Extron_Matrix_Switcher_3216) or its number 0..14, id 0..99\n"
      "      (default 1). The Tern-series model (0) is a Tern unit: its crosspoints are ICHNM and ICHNP.\n"
      "      A router answers each command it understands with one line ending in CR LF: \"PONG MODEL\"\n"
      "      to the ping, \"ROUTE INi OUTo\" to a route, \"OK [UID1]\" / \"OK [SEL0]\"; \"state NAME\" lists\n"
      "      its crosspoints (the input on each output, 0 for none). get, set, model, echo and readback\n"
      "      are for switchers; reboot clears the crosspoints\n"
      "  wall N[:ADDRESS[:PORT]][:name=PREFIX][:model=N]\n"
      "      N tern2 tcp units (at most 128 in all) on consecutive addresses from ADDRESS (127.0.1.1),\n"
      "      named PREFIX1..PREFIXN (w1..wN)\n"
      "  timing NAME OPERATION MS  how long a tern2 unit takes: mode, copy, layercopy, take, capture,\n"
      "                         settle (take-unavailable after each preset-memory write; 0 by default)\n"
      "  remove NAME            list               state NAME           quit\n"
      "  get NAME VAR[i,j]      the value the device holds (VAR: name or row number)\n"
      "  set NAME VAR[i,j] N    the device changes a value itself and reports it\n"
      "  model NAME CODE        the model code the device reports in DEV\n"
      "  silent NAME on|off     read and drop everything, answer nothing\n"
      "  echo NAME on|off       answer sets or not (queries are always answered)\n"
      "  close NAME             close the connections (TCP FIN; UDP forgets its peer)\n"
      "  reset NAME             reset the TCP connections (RST)\n"
      "  listen NAME on|off     accept TCP connections or refuse them\n"
      "  reboot NAME            values back to defaults, connections dropped\n"
      "  readback NAME          send the whole read-back unasked\n"
      "  send NAME TEXT         raw bytes; escapes \\r \\n \\t \\\\ \\0 \\xNN\n"
      "  junk NAME [TEXT]       a line no variable answers to\n"
      "  received NAME [stamped] [clear]  the bytes the device received, oldest first, escaped \\r \\n \\xNN;\n"
      "                         stamped: each read as \"MS.US BYTES\" (monotonic clock, as the console\n"
      "                         simulator's log; blanks in BYTES as \\x20), pairs separated by blanks;\n"
      "                         clear empties the record after answering (it keeps the newest 65536)\n"
      "  flood NAME BYTES       unterminated bytes (at most 1048576)");
}

bool TSimControl::ParseDeviceDefinition(const QString& definition, int ordinal, TSimUnitSettings& settings, QString* error) {
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  const QStringList parts = definition.split(QLatin1Char(':'));
  if (parts.size() < 2) return fail(QStringLiteral("a device is FAMILY:TRANSPORT[:ADDRESS[:PORT]][:key=value...]"));
  // Matrix routers are recognised before the family lookup, because "matrix" is not a switcher
  // family.
  if (parts[0].compare(QLatin1String("matrix"), Qt::CaseInsensitive) == 0)
    return ParseRouterDefinition(parts, ordinal, settings, error);
  const std::optional<TSimFamily> family = TSimProtocol::FamilyFromName(parts[0]);
  if (!family) return fail(QStringLiteral("unknown family \"%1\" (tern, pavo or tern2)").arg(parts[0]));
  settings.Family = *family;
  settings.ModelCode = TSimProtocol::Of(*family).DefaultModelCode();
  settings.Name = QStringLiteral("d%1").arg(ordinal);

  // "rs232" is taken as another word for pty.
  const QString transport = parts[1].toLower();
  if (transport == QLatin1String("tcp"))
    settings.Transport = TSimTransportKind::Tcp;
  else if (transport == QLatin1String("udp"))
    settings.Transport = TSimTransportKind::Udp;
  else if (transport == QLatin1String("pty") || transport == QLatin1String("rs232"))
    settings.Transport = TSimTransportKind::Pty;
  else
    return fail(QStringLiteral("unknown transport \"%1\" (tcp, udp or pty)").arg(parts[1]));

  QStringList positional;
  QList<TDefinitionOption> options;
  SplitDefinitionFields(parts, positional, options);
  // The transport comes from parts[1] and is already known here, so link= is checked against it
  // wherever it appears among the options.
  for (const auto& [key, value] : options) {
    quint32 number = 0;
    if (key == QLatin1String("model")) {
      if (!ParseNumber(value, 65535, number)) return fail(QStringLiteral("model is a number 0..65535"));
      settings.ModelCode = static_cast<quint16>(number);
    } else if (key == QLatin1String("name")) {
      if (!IsValidName(value)) return fail(QStringLiteral("a name is 1 to 32 letters, digits, '_', '.' or '-'"));
      settings.Name = value;
    } else if (key == QLatin1String("link")) {
      if (settings.Transport != TSimTransportKind::Pty) return fail(QStringLiteral("link= is for pty devices"));
      settings.LinkPath = value;
    } else if (key == QLatin1String("echo") || key == QLatin1String("silent")) {
      bool flag = false;
      if (!ParseOnOff(value, flag)) return fail(QStringLiteral("%1 is on or off").arg(key));
      (key == QLatin1String("echo") ? settings.Echo : settings.Silent) = flag;
    } else {
      return fail(QStringLiteral("unknown option \"%1\"").arg(key));
    }
  }

  // A pty device takes no address or port; the link path is optional.
  if (settings.Transport == TSimTransportKind::Pty) {
    if (!positional.isEmpty()) return fail(QStringLiteral("a pty device takes no address"));
    return true;
  }
  // At most two positional fields: the address and the port.
  if (positional.size() > 2) return fail(QStringLiteral("too many fields in \"%1\"").arg(definition));
  return ParseAddress(transport, positional, ordinal, settings, error);
}

// The address takes the grammar of the console's own tools: TRANSPORT:IP[:PORT].
static bool ParseAddress(const QString& transport, const QStringList& positional, int ordinal,
                         TSimUnitSettings& settings, QString* error) {
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  QString endpoint = transport + QLatin1Char(':') + positional.value(0, QStringLiteral("127.0.0.%1").arg(std::min(ordinal + 1, 254)));
  if (positional.size() == 2) endpoint += QLatin1Char(':') + positional[1];
  // A comma anywhere in the endpoint is refused, with the message that a simulated device has no
  // local port.
  if (endpoint.contains(QLatin1Char(','))) return fail(QStringLiteral("a simulated device has no local port"));
  TConnectionSettings connection;
  QString parseError;
  if (!TConnectionSettings::Parse(endpoint, connection, parseError)) return fail(parseError);
  // Only loopback: a simulated device must never answer for a real one.
  settings.Address = QHostAddress(connection.GetRemoteAddress());
  // The loopback check runs on the parsed address, after TConnectionSettings has accepted the
  // endpoint's grammar.
  if (!settings.Address.isLoopback())
    return fail(QStringLiteral("\"%1\" is not a loopback address (127.x.x.x)").arg(connection.GetRemoteAddress()));
  // Without a port field, settings.Port is left as it was.
  if (positional.size() == 2) settings.Port = static_cast<quint16>(connection.GetRemotePort());
  return true;
}

// "matrix:tcp[:ADDRESS[:PORT]]:model=MODEL[:id=N][:name=NAME][:silent=on]". The Tern-series
// model is a Tern unit, which speaks what that router receives.
bool TSimControl::ParseRouterDefinition(const QStringList& parts, int ordinal, TSimUnitSettings& settings,
                                        QString* error) {
  auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  // Only tcp, in any case.
  if (parts[1].compare(QLatin1String("tcp"), Qt::CaseInsensitive) != 0)
    return fail(QStringLiteral("a matrix router is reached by tcp"));
  settings.Transport = TSimTransportKind::Tcp;
  settings.Name = QStringLiteral("d%1").arg(ordinal);
  std::optional<TMatrixSupported> model;
  QStringList positional;
  QList<TDefinitionOption> options;
  SplitDefinitionFields(parts, positional, options);
  for (const auto& [key, value] : options) {
    quint32 number = 0;
    if (key == QLatin1String("model")) {
      // The value is a member name or its number; whatever MatrixModelFromText refuses is an
      // error.
      model = MatrixModelFromText(value);
      if (!model) return fail(QStringLiteral("model is a matrix member name or a number 0..%1").arg(MatrixModels.size() - 1));
    } else if (key == QLatin1String("id")) {
      if (!ParseNumber(value, 99, number)) return fail(QStringLiteral("id is 0..99"));
      settings.RouterId = static_cast<int>(number);
    } else if (key == QLatin1String("name")) {
      if (!IsValidName(value)) return fail(QStringLiteral("a name is 1 to 32 letters, digits, '_', '.' or '-'"));
      settings.Name = value;
    } else if (key == QLatin1String("silent")) {
      // ParseOnOff writes the flag straight into settings.Silent.
      if (!ParseOnOff(value, settings.Silent)) return fail(QStringLiteral("silent is on or off"));
    } else {
      return fail(QStringLiteral("unknown option \"%1\" for a matrix router").arg(key));
    }
  }
  // The model is checked after the loop, so model= may stand anywhere among the options.
  if (!model) return fail(QStringLiteral("a matrix router needs model=MODEL"));
  if (positional.size() > 2) return fail(QStringLiteral("too many fields in \"%1\"").arg(parts.join(QLatin1Char(':'))));
  // A Tern-vendor model becomes a plain Tern unit with RouterModel -1. Every other model keeps the
  // Tern family only to fill the field, and RouterModel holds the model's index.
  if (MatrixModel(*model).Vendor == mtTern) {
    settings.Family = TSimFamily::Tern;
    settings.ModelCode = TSimProtocol::Of(TSimFamily::Tern).DefaultModelCode();
    settings.RouterModel = -1;
  } else {
    settings.Family = TSimFamily::Tern;  // the transport's reader is unused: the router frames the stream
    settings.RouterModel = static_cast<int>(*model);
  }
  // Routers are always TCP, so the address is parsed with the tcp grammar whatever case parts[1]
  // used.
  return ParseAddress(QStringLiteral("tcp"), positional, ordinal, settings, error);
}

// A linear search by exact, case-sensitive name. Add refuses duplicate names, so the first match
// is the only one.
TSimUnit* TSimControl::Unit(const QString& name) const {
  for (const auto& unit : fUnits)
    if (unit->Name() == name) return unit.get();
  return nullptr;
}

QString TSimControl::Execute(const QString& rawLine) {
  const QString line = rawLine.trimmed();
  // Runs of spaces count as one separator, but tabs do not separate words.
  const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) return Error(QStringLiteral("empty command"));
  // Command words match in any case; device names must match exactly.
  const QString command = words[0].toLower();

  if (command == QLatin1String("help"))
    return Ok(QStringLiteral("commands: add remove list state get set model silent echo close reset listen reboot "
                             "readback send junk flood received wall timing quit (korva-sim devices --help explains them)"));
  if (command == QLatin1String("quit") || command == QLatin1String("exit")) {
    // The signal fires before the answer is returned. RunDeviceSim queues the quit, so "ok bye" is
    // still printed.
    emit QuitRequested();
    return Ok(QStringLiteral("bye"));
  }
  if (command == QLatin1String("add")) {
    if (words.size() != 2) return Error(QStringLiteral("add takes one device definition"));
    return Add(words[1]);
  }
  if (command == QLatin1String("wall")) {
    if (words.size() != 2) return Error(QStringLiteral("wall takes one definition: N[:ADDRESS[:PORT]][:name=PREFIX][:model=N]"));
    return AddWall(words[1]);
  }
  if (command == QLatin1String("list")) {
    QStringList summaries;
    for (const auto& unit : fUnits) summaries << unit->Summary();
    return Ok(summaries.join(QStringLiteral("; ")));
  }
  if (command == QLatin1String("remove")) return Remove(words);

  // Every command in this list needs a device name as its second word.
  static const QStringList kDeviceCommands = {"state", "get",   "set",    "model",  "silent",   "echo", "close",
                                               "reset", "listen", "reboot", "readback", "send",  "junk", "flood", "received", "timing"};
  if (!kDeviceCommands.contains(command)) return Error(QStringLiteral("unknown command \"%1\" (help lists them)").arg(words[0]));
  if (words.size() < 2) return Error(QStringLiteral("%1 needs a device name").arg(command));
  TSimUnit* unit = Unit(words[1]);
  if (!unit) return Error(QStringLiteral("no device named \"%1\"").arg(words[1]));

  if (command == QLatin1String("state")) return Ok(unit->StateLine());
  static const QStringList kSwitcherCommands = {"get", "set", "model", "echo", "readback"};
  // Routers answer state, timing, connection and send commands, but not the ones that read or
  // change switcher variables.
  if (unit->Router() && kSwitcherCommands.contains(command))
    return Error(QStringLiteral("%1 is for switchers, %2 is a matrix router").arg(command, unit->Name()));
  if (command == QLatin1String("get")) return Get(*unit, words);
  if (command == QLatin1String("received")) return Received(*unit, words);
  if (command == QLatin1String("timing")) return Timing(*unit, words);
  if (command == QLatin1String("set")) return Set(*unit, words);
  if (command == QLatin1String("model") || command == QLatin1String("silent") || command == QLatin1String("echo"))
    return Switch(*unit, command, words);
  if (command == QLatin1String("close") || command == QLatin1String("reset") || command == QLatin1String("listen") ||
      command == QLatin1String("reboot") || command == QLatin1String("readback"))
    return Connection(*unit, command, words);
  if (command == QLatin1String("send") || command == QLatin1String("junk") || command == QLatin1String("flood")) {
    // The text is everything after the name, spaces included.
    static const QRegularExpression head(QStringLiteral("^\\S+\\s+\\S+\\s?"));
    const QString rest = line.mid(head.match(line).capturedLength());
    return Send(*unit, command, rest);
  }
  return Error(QStringLiteral("unknown command \"%1\"").arg(words[0]));
}

// The ordinal fAdded + 1 counts units ever added, so default names and addresses are not reused
// after a remove. Example: add, add, remove d1, add gives "d3" at 127.0.0.4. A unit that fails to
// start is destroyed here and never enters fUnits.
QString TSimControl::Add(const QString& definition) {
  if (UnitCount() >= kMaxUnits) return Error(QStringLiteral("at most %1 devices").arg(kMaxUnits));
  TSimUnitSettings settings;
  QString error;
  if (!ParseDeviceDefinition(definition, fAdded + 1, settings, &error)) return Error(error);
  if (Unit(settings.Name)) return Error(QStringLiteral("a device is already named \"%1\"").arg(settings.Name));
  auto unit = std::make_unique<TSimUnit>(settings);
  if (!unit->Start(&error)) return Error(error);
  // New tern2 units take the settle time currently set for all of them.
  if (unit->Tern2()) unit->Tern2()->SetDuration(QStringLiteral("settle"), fSettleMs);
  ++fAdded;
  // Traffic goes to LogTraffic; notes go to stderr, and only in verbose mode.
  connect(unit.get(), &TSimUnit::Traffic, this, &TSimControl::LogTraffic);
  connect(unit.get(), &TSimUnit::Note, this, [this](const QString& name, const QString& text) {
    if (fVerbose) std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(text));
  });
  const QString summary = unit->Summary();
  fUnits.push_back(std::move(unit));
  return Ok(QStringLiteral("added ") + summary);
}

// Closes the unit's peers and cuts its signals to this object before it goes, so no traffic is
// logged from a unit that is being removed.
QString TSimControl::Remove(const QStringList& words) {
  if (words.size() != 2) return Error(QStringLiteral("remove takes a device name"));
  for (auto it = fUnits.begin(); it != fUnits.end(); ++it) {
    if ((*it)->Name() != words[1]) continue;
    (*it)->Transport().ClosePeers();
    (*it)->disconnect(this);
    // A transport may be inside one of its own handlers when the control line arrives
    // through a nested path; the event loop frees it once that has returned.
    it->release()->deleteLater();
    // release() has already handed the unit to deleteLater, so erasing the now-empty pointer does
    // not destroy it.
    fUnits.erase(it);
    return Ok(QStringLiteral("removed ") + words[1]);
  }
  return Error(QStringLiteral("no device named \"%1\"").arg(words[1]));
}

// The variable is a row number or a row name, looked up first as given and then in upper case.
// Example: "abc[2, 3]" gives the name "abc" and the indices 2 and 3, and ElementOf turns row and
// indices into one element. "5" is row 5; "abc[]" gives no indices.
bool TSimControl::ParseVariable(const TSimUnit& unit, const QString& text, int& row, int& element, QString* error) const {
  static const QRegularExpression pattern(QStringLiteral("^([A-Za-z0-9_]+)(?:\\[([0-9,\\s]*)\\])?$"));
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) {
    if (error) *error = QStringLiteral("variable is NAME or NAME[i,j] or a row number");
    return false;
  }
  const TSimProtocol& protocol = unit.Device().Protocol();
  const QString name = match.captured(1);
  bool isNumber = false;
  row = name.toInt(&isNumber);
  if (!isNumber) {
    row = protocol.RowOfName(name.toLatin1());
    if (row < 0) row = protocol.RowOfName(name.toUpper().toLatin1());
  }
  // Rows run from 0 to RowCount() - 1, whether they were given by number or found by name.
  if (row < 0 || row >= protocol.RowCount()) {
    if (error) *error = QStringLiteral("no variable \"%1\" in the %2 table").arg(name, protocol.FamilyName());
    return false;
  }
  std::vector<int> indices;
  const QString list = match.captured(2).trimmed();
  if (!list.isEmpty()) {
    for (const QString& part : list.split(QLatin1Char(','))) {
      quint32 index = 0;
      // Each index is 0..65535. An empty part, as in "1,,2", is refused.
      if (!ParseNumber(part.trimmed(), 65535, index)) {
        if (error) *error = QStringLiteral("an index is a number");
        return false;
      }
      indices.push_back(static_cast<int>(index));
    }
  }
  // ElementOf decides whether the number of indices fits the row; a negative result means it
  // refused, and it fills error.
  element = unit.Device().ElementOf(row, indices, error);
  return element >= 0;
}

// Reads the device's value without sending anything to its peers.
QString TSimControl::Get(TSimUnit& unit, const QStringList& words) {
  if (words.size() != 3) return Error(QStringLiteral("get NAME VAR[i,j]"));
  int row = -1;
  int element = -1;
  QString error;
  if (!ParseVariable(unit, words[2], row, element, &error)) return Error(error);
  return Ok(QString::number(unit.Device().ElementValue(row, element)));
}

// The device builds the report for the change. A silent unit does not send it, but the answer
// shows the escaped report either way.
QString TSimControl::Set(TSimUnit& unit, const QStringList& words) {
  if (words.size() != 4) return Error(QStringLiteral("set NAME VAR[i,j] VALUE"));
  int row = -1;
  int element = -1;
  QString error;
  if (!ParseVariable(unit, words[2], row, element, &error)) return Error(error);
  quint32 value = 0;
  if (!ParseNumber(words[3], 65535, value)) return Error(QStringLiteral("value is 0..65535"));
  const QByteArray report = unit.Device().ChangeValue(row, element, static_cast<quint16>(value));
  if (!unit.Silent()) unit.SendOwn(report);
  return Ok(QStringLiteral("reported ") + EscapeBytes(report));
}

// model changes the code the device reports, silent belongs to the unit, and echo belongs to the
// device.
QString TSimControl::Switch(TSimUnit& unit, const QString& what, const QStringList& words) {
  if (words.size() != 3) return Error(QStringLiteral("%1 NAME %2").arg(what, what == QLatin1String("model") ? "CODE" : "on|off"));
  if (what == QLatin1String("model")) {
    quint32 code = 0;
    if (!ParseNumber(words[2], 65535, code)) return Error(QStringLiteral("model is 0..65535"));
    unit.Device().SetModelCode(static_cast<quint16>(code));
    return Ok(QStringLiteral("%1 model=%2").arg(unit.Name()).arg(code));
  }
  bool value = false;
  if (!ParseOnOff(words[2], value)) return Error(QStringLiteral("%1 is on or off").arg(what));
  if (what == QLatin1String("silent"))
    unit.SetSilent(value);
  else
    unit.Device().SetEcho(value);
  return Ok(QStringLiteral("%1 %2=%3").arg(unit.Name(), what, value ? "on" : "off"));
}

// The peer count is taken before closing or resetting, because the transport's count changes once
// the peers are gone.
QString TSimControl::Connection(TSimUnit& unit, const QString& command, const QStringList& words) {
  TSimTransport& transport = unit.Transport();
  if (command == QLatin1String("close")) {
    const int peers = transport.PeerCount();
    transport.ClosePeers();
    return Ok(QStringLiteral("%1 closed %2").arg(unit.Name()).arg(peers));
  }
  if (command == QLatin1String("reset")) {
    const int peers = transport.PeerCount();
    // ResetPeers returns false for transports other than TCP.
    if (!transport.ResetPeers()) return Error(QStringLiteral("only TCP connections can be reset"));
    return Ok(QStringLiteral("%1 reset %2").arg(unit.Name()).arg(peers));
  }
  if (command == QLatin1String("listen")) {
    bool value = false;
    // The word count is checked before ParseOnOff reads words[2], so a short line cannot index
    // past the end.
    if (words.size() != 3 || !ParseOnOff(words[2], value)) return Error(QStringLiteral("listen NAME on|off"));
    QString error;
    if (transport.Kind() != TSimTransportKind::Tcp) return Error(QStringLiteral("only TCP devices listen"));
    if (!transport.SetListening(value, &error)) return Error(error);
    return Ok(QStringLiteral("%1 listen=%2").arg(unit.Name(), value ? "on" : "off"));
  }
  if (command == QLatin1String("reboot")) {
    unit.Reboot();
    return Ok(QStringLiteral("%1 rebooted").arg(unit.Name()));
  }
  // The only command left here is readback: the device's whole read-back is sent unasked.
  const QByteArray all = unit.Device().ReadBack();  // readback
  unit.SendOwn(all);
  return Ok(QStringLiteral("%1 sent %2 bytes").arg(unit.Name()).arg(all.size()));
}

// flood sends count 'Z' bytes (1..kMaxFloodBytes); junk sends its text, "JUNK?!" by default,
// followed by CR LF; send sends exactly the decoded text, with no line end added.
QString TSimControl::Send(TSimUnit& unit, const QString& command, const QString& rest) {
  QByteArray bytes;
  if (command == QLatin1String("flood")) {
    quint32 count = 0;
    if (!ParseNumber(rest.trimmed(), kMaxFloodBytes, count) || count == 0)
      return Error(QStringLiteral("flood NAME BYTES (1..%1)").arg(kMaxFloodBytes));
    // Letters that begin no answer line and never a line end: the console must trim them.
    bytes.fill('Z', count);
  } else if (command == QLatin1String("junk")) {
    if (!DecodeEscapes(rest.isEmpty() ? QStringLiteral("JUNK?!") : rest, bytes))
      return Error(QStringLiteral("broken escape in the text"));
    bytes += "\r\n";
  } else {
    if (rest.isEmpty()) return Error(QStringLiteral("send NAME TEXT"));
    if (!DecodeEscapes(rest, bytes)) return Error(QStringLiteral("broken escape in the text"));
  }
  unit.SendOwn(bytes);
  return Ok(QStringLiteral("%1 sent %2 bytes").arg(unit.Name()).arg(bytes.size()));
}

QString TSimControl::AddWall(const QString& definition) {
  const QStringList parts = definition.split(QLatin1Char(':'));
  quint32 count = 0;
  // split always returns at least one part, so parts[0] exists even for an empty definition.
  if (!ParseNumber(parts[0], kMaxUnits, count) || count == 0)
    return Error(QStringLiteral("a wall has 1 to %1 units").arg(kMaxUnits));
  if (UnitCount() + int(count) > kMaxUnits) return Error(QStringLiteral("at most %1 devices").arg(kMaxUnits));
  QString address = QStringLiteral("127.0.1.1"), port, prefix = QStringLiteral("w"), model;
  QStringList positional;
  for (int i = 1; i < parts.size(); ++i) {
    if (parts[i].startsWith(QLatin1String("name=")))
      prefix = parts[i].mid(5);
    else if (parts[i].startsWith(QLatin1String("model=")))
      model = parts[i];
    else
      positional << parts[i];
  }
  if (positional.size() > 2) return Error(QStringLiteral("too many fields in \"%1\"").arg(definition));
  if (!positional.isEmpty()) address = positional[0];
  if (positional.size() == 2) port = positional[1];
  const QHostAddress first(address);
  if (first.protocol() != QAbstractSocket::IPv4Protocol || !first.isLoopback() ||
      !first.isInSubnet(QHostAddress(QStringLiteral("127.0.0.0")), 8) ||
      ((first.toIPv4Address() + count - 1) >> 24) != 127)
    return Error(QStringLiteral("\"%1\" is not a loopback address with room for %2 units").arg(address).arg(count));

  QStringList added;
  for (quint32 k = 0; k < count; ++k) {
    QString unit = QStringLiteral("tern2:tcp:") + QHostAddress(first.toIPv4Address() + k).toString();
    if (!port.isEmpty()) unit += QLatin1Char(':') + port;
    unit += QStringLiteral(":name=%1%2").arg(prefix).arg(k + 1);
    if (!model.isEmpty()) unit += QLatin1Char(':') + model;
    const QString answer = Add(unit);
    // Add checks each name built from the prefix; the first failure removes the units added so far
    // and returns that failure's answer.
    if (!answer.startsWith(QLatin1String("ok"))) {
      // All or nothing: the units added so far go again.
      for (const QString& name : added) Remove({QStringLiteral("remove"), name});
      return answer;
    }
    added << QStringLiteral("%1%2").arg(prefix).arg(k + 1);
  }
  return Ok(QStringLiteral("wall %1 units %2..%3").arg(count).arg(added.first(), added.last()));
}

// The range is 0..kMaxDurationMs. The value is stored for units added later and applied at once to
// every tern2 unit already present.
bool TSimControl::SetSettleTime(int ms) {
  if (ms < 0 || ms > TSimTern2Unit::kMaxDurationMs) return false;
  fSettleMs = ms;
  for (const auto& unit : fUnits)
    if (unit->Tern2()) unit->Tern2()->SetDuration(QStringLiteral("settle"), ms);
  return true;
}

// SetDuration returns false for an operation name it does not know, and that gets the same usage
// error as a bad number.
QString TSimControl::Timing(TSimUnit& unit, const QStringList& words) {
  if (!unit.Tern2()) return Error(QStringLiteral("timing is for tern2 units"));
  quint32 ms = 0;
  if (words.size() != 4 || !ParseNumber(words[3], TSimTern2Unit::kMaxDurationMs, ms) ||
      !unit.Tern2()->SetDuration(words[2], int(ms)))
    return Error(QStringLiteral("timing NAME mode|copy|layercopy|take|capture|settle MS (0..%1)").arg(TSimTern2Unit::kMaxDurationMs));
  return Ok();
}

// Optional words after the name: "stamped" only as the third word, then "clear" once. Example:
// "received d1 stamped clear" is accepted; "received d1 clear stamped" and "received d1 clear
// clear" are refused.
QString TSimControl::Received(TSimUnit& unit, const QStringList& words) {
  bool stamped = false;
  bool clear = false;
  for (qsizetype k = 2; k < words.size(); ++k) {
    const bool isStamped = words[k].compare(QLatin1String("stamped"), Qt::CaseInsensitive) == 0;
    const bool isClear = words[k].compare(QLatin1String("clear"), Qt::CaseInsensitive) == 0;
    // "stamped" first, each word once.
    if ((isStamped && (k != 2 || stamped)) || (isClear && clear) || (!isStamped && !isClear))
      return Error(QStringLiteral("received NAME [stamped] [clear]"));
    stamped = stamped || isStamped;
    clear = clear || isClear;
  }
  QString text;
  if (stamped) {
    // "<ms.us> <bytes> <ms.us> <bytes> ...": blanks in the bytes are escaped, so the line
    // splits into pairs at its blanks.
    QStringList pieces;
    // Each arrival is escaped up to kMaxRecordedBytes, then its blanks are escaped too, so the
    // blanks left in the line separate stamp and bytes.
    for (const TSimUnit::TArrival& arrival : unit.ReceivedArrivals())
      pieces << StampText(arrival.TimeUs)
             << EscapeBytes(arrival.Bytes, static_cast<int>(TSimUnit::kMaxRecordedBytes))
                    .replace(QLatin1Char(' '), QStringLiteral("\\x20"));
    text = pieces.join(QLatin1Char(' '));
  } else {
    text = EscapeBytes(unit.Received(), static_cast<int>(TSimUnit::kMaxRecordedBytes));
  }
  // Cleared only after the text is built, so this answer still holds what is being cleared.
  if (clear) unit.ClearReceived();
  return Ok(text);
}

// Microseconds as milliseconds with three decimals: 1234567 becomes "1234.567", and 5 becomes
// "0.005".
QString StampText(qint64 timeUs) {
  return QStringLiteral("%1.%2").arg(timeUs / 1000).arg(timeUs % 1000, 3, 10, QLatin1Char('0'));
}

void TSimControl::LogTraffic(const QString& unit, bool received, const QByteArray& bytes) const {
  if (!fVerbose) return;
  std::fprintf(stderr, "%s %s %s\n", qPrintable(unit), received ? "<" : ">", qPrintable(EscapeBytes(bytes)));
}

// The text goes to Latin-1 first, so a character outside Latin-1 does not come through as itself.
// A trailing backslash or an escape not in the list makes the whole text fail. Example: "a\x41\r"
// decodes to the bytes 'a', 'A', CR.
bool DecodeEscapes(const QString& text, QByteArray& bytes) {
  const QByteArray in = text.toLatin1();
  bytes.clear();
  for (qsizetype i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c != '\\') {
      bytes += c;
      continue;
    }
    if (++i >= in.size()) return false;
    switch (in[i]) {
      case 'r': bytes += '\r'; break;
      case 'n': bytes += '\n'; break;
      case 't': bytes += '\t'; break;
      case '0': bytes += '\0'; break;
      case '\\': bytes += '\\'; break;
      case 'x': {
        // \x needs exactly two hex digits after it; fewer at the end of the text, or a non-hex
        // digit, fails.
        if (i + 2 >= in.size() || !std::isxdigit(static_cast<unsigned char>(in[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(in[i + 2])))
          return false;
        bytes += static_cast<char>(in.mid(i + 1, 2).toInt(nullptr, 16));
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

// \r, \n and the backslash get their named escapes; other control bytes and bytes 0x7F and up
// become \xNN, so tab and NUL appear as \x09 and \x00, which DecodeEscapes reads back. Only the
// first limit bytes are shown. Example: "ab\ncd" with limit 3 gives "ab\n... (5 bytes)".
QString EscapeBytes(QByteArrayView bytes, int limit) {
  QString out;
  const qsizetype shown = std::min<qsizetype>(bytes.size(), limit);
  for (qsizetype i = 0; i < shown; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r')
      out += QStringLiteral("\\r");
    else if (c == '\n')
      out += QStringLiteral("\\n");
    else if (c == '\\')
      out += QStringLiteral("\\\\");
    else if (c < 0x20 || c >= 0x7F)
      out += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
    else
      out += QLatin1Char(static_cast<char>(c));
  }
  // The suffix gives the full size, so a cut answer still tells how much was received.
  if (shown < bytes.size()) out += QStringLiteral("... (%1 bytes)").arg(bytes.size());
  return out;
}
