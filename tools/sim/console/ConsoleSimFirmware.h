#pragma once
// The simulated console's firmware loader. The rehearsal firmware updater sends
//   FIRMWARE_BEGIN (code 90), the image as Intel HEX records (type 00 data, 01 end),
//   FIRMWARE_END (code 91) with the image's 16-bit byte sum, high byte first.
// The new firmware is taken only when every record checked (the link refuses a bad
// frame with NACK, which ends the load), the data addresses follow on from 0, the end
// record arrived and the sum matches; then VERSION answers the image's first two bytes,
// CHECKSUM its sum, and the console waits for INIT as after power-up. Otherwise (or when
// told to refuse) it keeps its firmware. FIRMWARE_END is answered with FIRMWARE_END,
// data 01 (taken) or 00 (kept the old one), before its acknowledgement.
// Neither korva nor setup speaks this exchange: it is the simulator's own.

#include <QByteArray>
#include <QString>

#include "IntelHex.h"

inline constexpr quint8 kSimFirmwareBegin = 90;
inline constexpr quint8 kSimFirmwareEnd = 91;
inline constexpr quint8 kIntelHexDataRecord = 0;
inline constexpr quint8 kIntelHexEndRecord = 1;
// The largest image the loader keeps.
inline constexpr int kSimFirmwareMaxBytes = 1024 * 1024;

class TConsoleSimFirmware {
 public:
  // The loader's commands: begin, end and the records while a load runs.
  bool Handles(quint8 code) const;
  // Carries out one; an empty text when applied, else why it was ignored. accepted is
  // set on FIRMWARE_END: true when the new image was taken (version, checksum filled).
  QString Execute(const TIntelHexCommand& command, bool& ended, bool& accepted, QByteArray& version,
                  QByteArray& checksum);
  // A garbled frame during a load spoils it.
  void SpoilLoad() { fFailed = fLoading || fFailed; }

  // Every load is refused (rehearsing a failed update).
  void SetRefuse(bool refuse) { fRefuse = refuse; }
  bool GetRefuse() const { return fRefuse; }
  bool GetLoading() const { return fLoading; }
  int GetLoadsTaken() const { return fLoadsTaken; }

 private:
  bool fRefuse = false;
  bool fLoading = false;
  bool fFailed = false;
  bool fEndSeen = false;
  QByteArray fImage;
  int fLoadsTaken = 0;
};
