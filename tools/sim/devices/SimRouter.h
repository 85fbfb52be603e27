#pragma once
// A simulated matrix router (all vendors but the Tern series, which the Tern unit plays): it
// splits the unterminated stream by its vendor's framing, keeps its crosspoints, and answers
// each command it understands with one line of its own ending in CR LF:
//   ping      "PONG <model member name>"
//   route     "ROUTE IN<input> OUT<output>"
//   other     "OK <command>"        (the Altinex "[UID1]" and "[SEL0]")
// Commands it does not understand, routes outside its limits and PureLink commands for
// another id are counted as refused and not answered. A command never grows past
// kMaxCommand bytes: the bytes are skipped and the splitter looks for the next start.

#include <QByteArray>
#include <QString>
#include <vector>

#include "MatrixConsts.h"

class TSimCommandReader;

class TSimRouter {
 public:
  static constexpr int kMaxCommand = 64;

  TSimRouter(TMatrixSupported model, int id);

  TMatrixSupported Model() const { return fModel; }
  int Id() const { return fId; }

  // Appends the peer's bytes to what its reader holds, runs every complete command and
  // returns the answers.
  QByteArray Receive(TSimCommandReader& reader, QByteArrayView bytes);

  // The input routed to each output (1-based), 0 for none: "3,0,0,12".
  QString CrosspointsText() const;
  int InputOf(int output) const;
  void Reset();

  qint64 Commands() const { return fCommands; }
  qint64 Refused() const { return fRefused; }

 private:
  // One complete command as framed (delimiters included); the answer or nothing.
  QByteArray Execute(const QByteArray& command);
  QByteArray Route(int input, int output);

  TMatrixSupported fModel;
  TMatrixType fVendor;
  int fId;
  std::vector<int> fCrosspoints;
  qint64 fCommands = 0;
  qint64 fRefused = 0;
};
