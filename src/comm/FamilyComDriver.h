#pragma once
// TFamilyComDriver: the handshake that the first-generation switcher families share. The
// supervisor pings with a query of DEV (the device answers with its model code); a model
// the family drives is asked for everything with the family's read-back request, and the
// read-back is complete when DIESE reads 0 again. A device that reports a model the family
// does not drive is disconnected and stays closed until it is opened again; a device that
// answers 0 is not identified yet and keeps being pinged. Each family gives its table, the
// rows of DEV and DIESE, its read-back request and which models it drives.
//
// Main thread only.

#include <QByteArray>
#include <span>

#include "ComDriver.h"

class TFamilyComDriver : public TComDriver {
 public:
  struct TFamilyProtocol {
    std::span<const TVarDescriptor> Table;
    int DevVar;
    int DieseVar;
    QByteArray QueryAllVarsRequest;
  };

 protected:
  TFamilyComDriver(const TFamilyProtocol& protocol, TLogCommander* logCommander, QObject* parent);

  void SendConnectionRequest() override;
  bool IsConnectionAcknowledged() override;
  void NotifyDisconnection() override;
  void QueryAllVars() override;
  bool QueryAllVarsDone() override;
  bool IsConnectionAnswered() override { return GetVar(fDevVar) != 0; }
  bool IsQueryAllVarsReported() override { return GetVar(fDieseVar) == 0; }

 private:
  int fDevVar;
  int fDieseVar;
  QByteArray fQueryAllVarsRequest;
};
