/*
 * Applies the loader's commands to one image at a time: begin resets, data records grow fImage,
 * the end record marks completion, and FIRMWARE_END judges the image and reports through the out
 * parameters.
 */
#include "ConsoleSimFirmware.h"

bool TConsoleSimFirmware::Handles(quint8 code) const {
  return code == kSimFirmwareBegin || code == kSimFirmwareEnd ||
         (fLoading && (code == kIntelHexDataRecord || code == kIntelHexEndRecord));
}

QString TConsoleSimFirmware::Execute(const TIntelHexCommand& command, bool& ended, bool& accepted,
                                     QByteArray& version, QByteArray& checksum) {
  ended = false;
  accepted = false;
  switch (command.CommandType) {
    case kSimFirmwareBegin:
      fLoading = true;
      fFailed = false;
      fEndSeen = false;
      fImage.clear();
      return {};
    case kIntelHexDataRecord:
      // Each record must start where the image ends, come before the end record and keep the image
      // within the limit: with 32 bytes kept, only Address 32 is taken. Any failure spoils the
      // whole load.
      if (fEndSeen || command.Address != fImage.size() || fImage.size() + command.Data.size() > kSimFirmwareMaxBytes) {
        fFailed = true;
        return QStringLiteral("record out of order");
      }
      fImage += command.Data;
      return {};
    case kIntelHexEndRecord:
      fEndSeen = true;
      return {};
    case kSimFirmwareEnd: {
      if (!fLoading) return QStringLiteral("no firmware load running");
      fLoading = false;
      ended = true;
      quint16 sum = 0;
      // The sum wraps at 16 bits: a byte total of 0x10005 becomes 0x0005.
      for (const char byte : fImage) sum = quint16(sum + quint8(byte));
      // The expected sum must be exactly two data bytes; any other length refuses the load.
      const bool sumMatches = command.Data.size() == 2 && IntelHexExtractWord(command.Data, 0) == sum;
      accepted = !fRefuse && !fFailed && fEndSeen && fImage.size() >= 2 && sumMatches;
      if (!accepted) return QStringLiteral("firmware refused, the old one kept");
      version = fImage.left(2);
      // High byte first: sum 0x5A3C gives the bytes 5A 3C.
      checksum = QByteArray(1, char(sum >> 8)) + QByteArray(1, char(sum & 0xFF));
      ++fLoadsTaken;
      return {};
    }
    default:
      return QStringLiteral("unknown command");
  }
}
