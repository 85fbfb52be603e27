#pragma once
// The matrix mode of korva-probe: connects to one router through the console's own router
// class, prints every write and every reception, and routes the given links once the
// router is ready. The syntax is fixed, as for the other modes:
//
//   korva-probe matrix tcp:IP[:PORT] --model MODEL [--id N] [--route INPUT:OUTPUT]...
//               [--wait SECONDS] [--watch SECONDS]
//
// Everything is checked before the probe touches the network.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "ConnectionSettings.h"
#include "MatrixDevice.h"

class QTimer;

struct TProbeMatrixOptions {
  TConnectionSettings Address;
  TMatrixSupported Model = BrellinCo_Tern;
  int Id = 1;
  std::vector<TMatrixLink> Routes;  // routed in this order
  qint64 WaitMs = 10000;
  qint64 WatchMs = 1000;
  bool Help = false;
};

// Arguments after "matrix"; false with the reason for anything else than the line above.
bool ParseProbeMatrixArguments(const QStringList& arguments, TProbeMatrixOptions& options, QString& error);
QString ProbeMatrixUsage();
// "\r", "\n" and "\xNN" for every byte that is not printable ASCII (the backslash included).
QString EscapeProbeBytes(QByteArrayView bytes);

class TProbeMatrixSession : public QObject {
 public:
  using TLinePrinter = std::function<void(const QString& line)>;

  TProbeMatrixSession(const TProbeMatrixOptions& options, TLinePrinter out, TLinePrinter err,
                      std::function<void(int status)> finished);
  ~TProbeMatrixSession() override;

  void Start();

 private:
  void OnConnectionChange();
  void SendRoutes();
  void CheckRoutesLeft();
  void Finish(int status, const QString& message = QString());

  TProbeMatrixOptions fOptions;
  TLinePrinter fOut, fErr;
  std::function<void(int)> fFinished;
  std::unique_ptr<TMatrixDevice> fMatrix;
  QTimer* fWaitTimer;
  QTimer* fPollTimer;
  bool fRoutesSent = false;
  bool fWatching = false;
  bool fFinishedOnce = false;
};
