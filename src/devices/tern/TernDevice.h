#pragma once
// TTernDevice: one Tern switcher/scaler as a screen's Tern multi-driver sees it. It owns
// the driver and keeps the device's settings (name, connection, place in the screen,
// soft-edge black levels and curves), which show elements occupy its two picture-in-
// picture and two logo layers, and the waiting status with which the multi-driver follows
// a running operation: the multi-driver sets it when it starts the operation, and the
// device's variable changes end it.
//
// Main thread only. Event handlers may close the driver; they must not delete the device
// (use deleteLater).

#include <QString>
#include <array>

#include "DeviceObject.h"
#include "TernComDriver.h"
#include "TernConsts.h"
#include "kvEvent.h"

class TLogCommander;

class TTernDevice : public TComDeviceObject<TTernComDriver> {
 public:
  static inline const QString kDefaultName = QStringLiteral("TernDevice");
  // Input channels 1..8 carry sources; 0 is black.
  static constexpr int kChannelCount = 8;

  explicit TTernDevice(TLogCommander* logCommander = nullptr);
  explicit TTernDevice(const QString& name, TLogCommander* logCommander = nullptr);

  // The device's position in the screen, -1 when it is not placed.
  int GetPlacement() const { return fPlacement; }
  void SetPlacement(int value) { fPlacement = value; }

  // Soft-edge black levels: stored settings, which the multi-driver sends.
  int GetBlackStart() const { return fBlackStart; }
  void SetBlackStart(int value) { fBlackStart = value; }
  int GetBlackEnd() const { return fBlackEnd; }
  void SetBlackEnd(int value) { fBlackEnd = value; }
  int GetRedLevel() const { return fRedLevel; }
  void SetRedLevel(int value) { fRedLevel = value; }
  int GetGreenLevel() const { return fGreenLevel; }
  void SetGreenLevel(int value) { fGreenLevel = value; }
  int GetBlueLevel() const { return fBlueLevel; }
  void SetBlueLevel(int value) { fBlueLevel = value; }

  // The four soft-edge curves.
  std::array<TTernSEBCurve, 4> SEBCurves;

  // Which show elements (ids) occupy the PIP and logo layers, -1 for none: bookkeeping of
  // the multi-driver, never sent.
  int GetFirstPIP() const { return fFirstPIP; }
  void SetFirstPIP(int value) { fFirstPIP = value; }
  int GetSecondPIP() const { return fSecondPIP; }
  void SetSecondPIP(int value) { fSecondPIP = value; }
  int GetFirstLogo() const { return fFirstLogo; }
  void SetFirstLogo(int value) { fFirstLogo = value; }
  int GetSecondLogo() const { return fSecondLogo; }
  void SetSecondLogo(int value) { fSecondLogo = value; }
  // The input channel (1..8) the preview scaler is expected to switch to; -1 for none.
  int GetWaitingVoie() const { return fWaitingVoie; }
  void SetWaitingVoie(int value) { fWaitingVoie = value; }
  // The running transition is driven by the T-bar.
  bool GetEffectByTBar() const { return fEffectByTBar; }
  void SetEffectByTBar(bool value) { fEffectByTBar = value; }

  // PIPs, logos and the awaited channel -1, waiting status dwNothing, no T-bar effect.
  void Reset();

  // --- look-ups in the device's variables -------------------------------------------------

  // The source assigned to input channel 1..8 (CHN1SRC..CHN8SRC); -1 for any other channel.
  int GetSourceOnChannel(int channel) const;
  // True when the source is on the channel of the main (ICHM) or the preview (ICHP) scaler.
  bool CheckSourceOnScalers(int source) const;

  // --- persistence ------------------------------------------------------------------------

  // Adds a child named NodeName to Node and writes the settings into it, one child element
  // each; an empty NodeName writes into Node itself.
  void WriteObject(const QString& nodeName, QDomElement node) const;
  // Reads each setting separately: a missing or broken one takes its default.
  void ReadObject(const QDomElement& node);

 private:
  bool WaitingEndedBy(int varIndex) override;

  int fPlacement = -1;
  int fBlackStart = 0;
  int fBlackEnd = 0;
  int fRedLevel = 0;
  int fGreenLevel = 0;
  int fBlueLevel = 0;
  int fFirstPIP = -1;
  int fSecondPIP = -1;
  int fFirstLogo = -1;
  int fSecondLogo = -1;
  int fWaitingVoie = -1;
  bool fEffectByTBar = false;
};
