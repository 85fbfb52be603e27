#include "SimRouter.h"

#include <QRegularExpression>

#include "SimCommandReader.h"

namespace {

// Where a framed command starts and ends for a vendor. Returns the length of the complete
// command at the start of text (delimiters included), 0 when more bytes are needed.
struct TFraming {
  QByteArray Start;  // empty: any byte but a separator starts a command
  QByteArray End;
};

TFraming FramingOf(TMatrixType vendor) {
  switch (vendor) {
    case mtAltinex: return {"[", "]"};
    case mtPureLink: return {"!", "*"};
    case mtSierra: return {"**", "!!"};
    case mtExtron:
    case mtTern: break;
  }
  return {QByteArray(), QByteArray()};  // Extron: "...!" or a line up to LF
}

bool IsSeparator(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\0'; }

// A decimal field of at most three digits, as the commands carry; -1 otherwise.
int Field(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok && text.size() <= 3 ? value : -1;
}

}  // namespace

TSimRouter::TSimRouter(TMatrixSupported model, int id)
    : fModel(model), fVendor(MatrixModel(model).Vendor), fId(id),
      fCrosspoints(MatrixModel(model).Limit.maxOutputs, 0) {}

void TSimRouter::Reset() { std::fill(fCrosspoints.begin(), fCrosspoints.end(), 0); }

int TSimRouter::InputOf(int output) const {
  return output >= 1 && output <= static_cast<int>(fCrosspoints.size()) ? fCrosspoints[static_cast<size_t>(output - 1)] : -1;
}

QString TSimRouter::CrosspointsText() const {
  QStringList inputs;
  for (int input : fCrosspoints) inputs << QString::number(input);
  return inputs.join(QLatin1Char(','));
}

QByteArray TSimRouter::Receive(TSimCommandReader& reader, QByteArrayView bytes) {
  QByteArray& pending = reader.FramePending();
  QByteArray answers;
  const TFraming framing = FramingOf(fVendor);
  for (const char c : bytes) {
    if (pending.isEmpty()) {
      // Between commands: separators are nothing, anything that cannot start one is junk.
      if (IsSeparator(c)) continue;
      if (!framing.Start.isEmpty() && c != framing.Start.front()) {
        reader.CountSkipped(1);
        continue;
      }
    }
    pending.append(c);
    if (!framing.Start.isEmpty() && pending.size() <= framing.Start.size()) {
      if (!framing.Start.startsWith(pending)) {  // "*" not followed by "*": junk
        reader.CountSkipped(pending.size());
        pending.clear();
      }
      continue;
    }
    QByteArray command;
    if (framing.End.isEmpty()) {
      // Extron: a tie ends at "!" (its LF is then a separator); "S" and the rest at LF.
      if (c == '!') {
        command = pending;
      } else if (c == '\n') {
        command = pending.chopped(1);
        if (command.endsWith('\r')) command.chop(1);
      }
    } else if (pending.endsWith(framing.End) && pending.size() >= framing.Start.size() + framing.End.size()) {
      command = pending;
    }
    if (!command.isNull()) {
      pending.clear();
      answers += Execute(command);
    } else if (pending.size() > kMaxCommand) {
      reader.CountSkipped(pending.size());
      pending.clear();
    }
  }
  return answers;
}

QByteArray TSimRouter::Route(int input, int output) {
  const TMatrixLimit& limit = MatrixModel(fModel).Limit;
  if (input < 1 || input > limit.maxInputs || output < 1 || output > limit.maxOutputs) {
    ++fRefused;
    return QByteArray();
  }
  fCrosspoints[static_cast<size_t>(output - 1)] = input;
  return "ROUTE IN" + QByteArray::number(input) + " OUT" + QByteArray::number(output) + "\r\n";
}

QByteArray TSimRouter::Execute(const QByteArray& command) {
  ++fCommands;
  const QByteArray pong = "PONG " + MatrixMemberName(fModel).toLatin1() + "\r\n";
  const QString text = QString::fromLatin1(command);
  QRegularExpressionMatch match;
  switch (fVendor) {
    case mtAltinex: {
      if (command == "[VERN]") return pong;
      if (command == "[UID1]" || command == "[SEL0]") return "OK " + command + "\r\n";
      static const QRegularExpression route(QStringLiteral("^\\[I(\\d{2})O(\\d{2})\\]$"));
      if ((match = route.match(text)).hasMatch()) return Route(Field(match.captured(1)), Field(match.captured(2)));
      break;
    }
    case mtExtron: {
      if (command == "S") return pong;
      static const QRegularExpression route(QStringLiteral("^(\\d{1,3})\\*(\\d{1,3})!$"));
      if ((match = route.match(text)).hasMatch()) return Route(Field(match.captured(1)), Field(match.captured(2)));
      break;
    }
    case mtPureLink: {
      // Fixed fields: "!01", the id, then "30" (ping) or "0101", input, output.
      static const QRegularExpression addressed(QStringLiteral("^!01(\\d{2})(30|0101(\\d{2})(\\d{2}))\\*$"));
      if (!(match = addressed.match(text)).hasMatch()) break;
      if (Field(match.captured(1)) != fId) break;  // for another router on the line
      if (match.captured(2) == QLatin1String("30")) return pong;
      return Route(Field(match.captured(3)), Field(match.captured(4)));
    }
    case mtSierra: {
      if (command == "**!!") return pong;
      static const QRegularExpression route(QStringLiteral("^\\*\\*Y(\\d{1,3}),(\\d{1,3})!!$"));
      if ((match = route.match(text)).hasMatch()) return Route(Field(match.captured(2)), Field(match.captured(1)));
      break;
    }
    case mtTern: break;
  }
  ++fRefused;
  return QByteArray();
}
