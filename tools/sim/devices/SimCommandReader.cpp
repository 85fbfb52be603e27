#include "SimCommandReader.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Line ends and blanks separate commands typed on a terminal; they are not junk.
bool IsSeparator(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == '\0'; }

}  // namespace

std::vector<TSimCommand> TSimCommandReader::Feed(QByteArrayView bytes) {
  fPending.append(bytes);
  std::vector<TSimCommand> commands;
  int pos = 0;
  while (pos < fPending.size()) {
    if (IsSeparator(fPending[pos])) {
      ++pos;
      continue;
    }
    TSimCommand command;
    int next = pos;
    const TStep step = ReadOne(next, command);
    if (step == TStep::NeedMore) break;
    if (step == TStep::Skip) {
      fSkipped += next - pos;
      pos = next;
      continue;
    }
    commands.push_back(std::move(command));
    pos = next;
  }
  fPending.remove(0, pos);
  if (fPending.size() > kMaxPending) {  // an endless partial command: nothing in it can be kept
    fSkipped += fPending.size();
    fPending.clear();
  }
  return commands;
}

// Reads the command that starts at pos. On Command and Skip, pos moves past what was read;
// on NeedMore it stays, and the text waits for more bytes.
TSimCommandReader::TStep TSimCommandReader::ReadOne(int& pos, TSimCommand& command) const {
  const int size = static_cast<int>(fPending.size());
  int at = pos;
  while (at < size && IsDigit(fPending[at])) {
    const int start = at;
    quint64 number = 0;
    while (at < size && IsDigit(fPending[at]) && at - start < kMaxDigits + 1) {
      number = number * 10 + static_cast<quint64>(fPending[at] - '0');
      ++at;
    }
    if (at - start > kMaxDigits) {  // no value or index is that long
      pos = at;
      return TStep::Skip;
    }
    if (at == size) return TStep::NeedMore;
    command.Numbers.push_back(static_cast<quint32>(number));
    if (static_cast<int>(command.Numbers.size()) > kMaxNumbers) {
      pos = at;
      return TStep::Skip;
    }
    if (!fProtocol->IsSecondGeneration() || fPending[at] != ',') break;
    if (at + 1 == size) return TStep::NeedMore;
    if (!IsDigit(fPending[at + 1])) {  // "5,X": a comma leads to no number
      pos = at + 1;
      return TStep::Skip;
    }
    ++at;
  }
  if (at == size) return TStep::NeedMore;
  const TSimCodeMatch match = fProtocol->MatchRequest(QByteArrayView(fPending).sliced(at));
  switch (match.Kind) {
    case TSimCodeMatch::Partial:
      return TStep::NeedMore;
    case TSimCodeMatch::None:
      pos = at + 1;  // drop the numbers and the byte that starts no code
      return TStep::Skip;
    case TSimCodeMatch::Full:
      break;
  }
  command.Row = match.Row;
  pos = at + match.Length;
  return TStep::Command;
}
