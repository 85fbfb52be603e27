#include "ProbeArguments.h"

#include <QRegularExpression>


namespace {

// Decimal digits only, within 0..max.
std::optional<int> ParseDecimal(const QString& text, int max) {
  // At most six digits, so toInt cannot overflow, and signs or spaces never match; "70000" against
  // a max of 65535 gives nullopt.
  static const QRegularExpression digits("^[0-9]{1,6}$");
  if (!digits.match(text).hasMatch()) return std::nullopt;
  const int value = text.toInt();
  if (value > max) return std::nullopt;
  return value;
}

// Seconds as a non-negative decimal number ("2", "0.5"), at most one day.
std::optional<qint64> ParseSeconds(const QString& text) {
  // Up to five integer digits and three decimals: "0.5" gives 500 ms, "86400" gives exactly the
  // one-day limit, "86401" is refused.
  static const QRegularExpression number("^[0-9]{1,5}(\\.[0-9]{1,3})?$");
  if (!number.match(text).hasMatch()) return std::nullopt;
  // Rounding to the nearest millisecond absorbs floating-point error, so "0.001" gives 1 ms.
  const qint64 ms = qRound64(text.toDouble() * 1000.0);
  if (ms > kProbeMaxSecondsMs) return std::nullopt;
  return ms;
}

std::optional<TProbeFamily> ParseFamily(const QString& text) {
  if (text == QLatin1String("tern")) return TProbeFamily::Tern;
  if (text == QLatin1String("pavo")) return TProbeFamily::Pavo;
  if (text == QLatin1String("tern2")) return TProbeFamily::Tern2;
  return std::nullopt;
}

}  // namespace

QString ProbeFamilyName(TProbeFamily family) {
  switch (family) {
    case TProbeFamily::Tern: return QStringLiteral("tern");
    case TProbeFamily::Pavo: return QStringLiteral("pavo");
    case TProbeFamily::Tern2: return QStringLiteral("tern2");
  }
  // Reached only for a value outside the enum; gives an empty name.
  return QString();
}

QString ProbeUsage() {
  return QStringLiteral(
      "usage: korva-probe FAMILY ADDRESS [--wait SECONDS] [--dump] [--get NAME[i,j]]...\n"
      "                   [--set NAME[i,j]=VALUE]... [--watch SECONDS]\n"
      "  FAMILY   tern | pavo | tern2 | matrix   (korva-probe matrix --help gives the matrix mode's options)\n"
      "  ADDRESS  tcp:IP[:PORT] | udp:IP[:PORT][,LOCALPORT] | serial:N     (ports default to 10500)\n"
      "  --wait SECONDS   how long the device may take to become ready (default 10)\n"
      "  --dump           print every variable once the device is ready\n"
      "  --get NAME[i,j]  print one variable, or one element of an array variable\n"
      "  --set NAME[i,j]=VALUE  send a value once the device is ready, in the given order\n"
      "  --watch SECONDS  then print every change for that long\n"
      "output, one line each:\n"
      "  state <connection state>   at every change of the connection state\n"
      "  model <code> <model name>  when the device has identified itself\n"
      "  <NAME> = <value>, <NAME>[<i>,<j>] = <value>   for --dump, --get and every change while watching\n"
      "exit status: 0 done; 1 not ready within --wait; 2 bad arguments\n");
}

bool ParseProbeVariable(const QString& text, TProbeVariableRef& variable) {
  // A name starts with a letter or underscore and has at most 32 characters, followed by 1 to 4
  // indices of up to five digits each: "Gain[2,3]" gives Name "Gain" and Element {2,3}.
  static const QRegularExpression pattern("^([A-Za-z_][A-Za-z0-9_]{0,31})(?:\\[([0-9]{1,5}(?:,[0-9]{1,5}){0,3})\\])?$");
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) return false;
  variable.Name = match.captured(1);
  variable.Text = text;
  // Cleared so a reused reference without brackets means the whole variable, not indices from an
  // earlier parse.
  variable.Element.reset();
  if (match.hasCaptured(2) && !match.captured(2).isEmpty()) {
    std::vector<int> indices;
    for (const QString& part : match.captured(2).split(QLatin1Char(','))) indices.push_back(part.toInt());
    variable.Element = indices;
  }
  return true;
}

bool ParseProbeArguments(const QStringList& arguments, TProbeOptions& options, QString& error) {
  // Reset first so defaults apply to options not on this command line.
  options = TProbeOptions();
  QStringList positional;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    // Advances i past the value it takes, so the loop does not see the value as an argument; fails
    // when the option is last.
    auto value = [&](QString& out) {
      if (i + 1 >= arguments.size()) {
        error = argument + QStringLiteral(" needs a value");
        return false;
      }
      out = arguments[++i];
      return true;
    };
    QString text;
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
      options.Help = true;
      // --help succeeds at once, ignoring everything after it; arguments before it have already
      // been checked.
      return true;
    } else if (argument == QLatin1String("--dump")) {
      options.Dump = true;
    } else if (argument == QLatin1String("--wait") || argument == QLatin1String("--watch")) {
      if (!value(text)) return false;
      const std::optional<qint64> ms = ParseSeconds(text);
      if (!ms) {
        error = QStringLiteral("%1 \"%2\" is not a number of seconds 0..86400").arg(argument, text);
        return false;
      }
      (argument == QLatin1String("--wait") ? options.WaitMs : options.WatchMs) = *ms;
    } else if (argument == QLatin1String("--get")) {
      if (!value(text)) return false;
      TProbeVariableRef variable;
      if (!ParseProbeVariable(text, variable)) {
        error = QStringLiteral("--get \"%1\" is not NAME or NAME[i,j]").arg(text);
        return false;
      }
      options.Gets.push_back(variable);
    } else if (argument == QLatin1String("--set")) {
      if (!value(text)) return false;
      // Variable names cannot hold '=', so the last '=' splits "A[1]=5" into "A[1]" and 5; with no
      // '=', number is empty and the name is never parsed.
      const qsizetype equals = text.lastIndexOf(QLatin1Char('='));
      TProbeSet set;
      const std::optional<int> number = equals < 0 ? std::nullopt : ParseDecimal(text.mid(equals + 1), 65535);
      if (!number || !ParseProbeVariable(text.left(equals), set.Variable)) {
        error = QStringLiteral("--set \"%1\" is not NAME=VALUE or NAME[i,j]=VALUE with a VALUE of 0..65535").arg(text);
        return false;
      }
      set.Value = quint16(*number);
      options.Sets.push_back(set);
    } else if (argument.startsWith(QLatin1Char('-'))) {
      error = QStringLiteral("unknown option \"%1\"").arg(argument);
      return false;
    } else {
      positional << argument;
    }
  }
  if (positional.size() != 2) {
    error = positional.size() < 2 ? QStringLiteral("FAMILY and ADDRESS are needed")
                                  : QStringLiteral("unexpected argument \"%1\"").arg(positional[2]);
    return false;
  }
  const std::optional<TProbeFamily> family = ParseFamily(positional[0]);
  if (!family) {
    error = QStringLiteral("unknown family \"%1\" (tern, pavo or tern2)").arg(positional[0]);
    return false;
  }
  options.Family = *family;
  // The address parser sets its own error and decides the result.
  return TConnectionSettings::Parse(positional[1], options.Address, error);
}
