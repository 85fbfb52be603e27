#pragma once
// What the family tests need to know of each device family: its driver and device object,
// the variables the shared tests look at, and how its devices report. A behaviour the
// families share is one typed test over these traits.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <string>
#include <vector>

#include "PavoConsts.h"
#include "PavoDevice.h"
#include "Tern2Device.h"
#include "TernConsts.h"
#include "TernDevice.h"

// --- the first generation (Tern, Pavo): one handshake, one device-object shape ------------

struct TTernFamily {
  using Driver = TTernComDriver;
  using Device = TTernDevice;
  static constexpr const char* kName = "Tern";
  static constexpr int kDev = TTernComDriver::kDevVar;
  static constexpr int kDiese = TTernComDriver::kDieseVar;
  static constexpr int kPreviewChannel = TernVarIndex(TTernVar::ICHP);
  static std::vector<int> SupportedModels() { return {27, 36}; }
  static constexpr int kUnsupportedModel = 40;  // model index 0, not 0 itself
  // What the driver sends to start the read-back.
  static constexpr const char* kReadBackRequest = "#";
  // The preview-channel report, and a channel each model can report.
  static QByteArray PreviewReport(int channel) { return "ch" + QByteArray::number(channel); }
  static int PreviewChannelFor(int model) { return model % 8; }
  static constexpr int kFirstPreviewChannel = 0;
  // A waiting status, the reports that end it, and the device events they raise.
  static constexpr TDeviceWaiting kEventsWaiting = dwPIPIn;
  static QByteArray EventsReport() { return "TBA16383\r\nTBA16383\r\n"; }
  static QStringList EventsRaised() {
    return {"before 133=16383", "received 133", "changed 133 0",
            "before 133=16383", "received 133", "connection ciClosing"};
  }
  // The device element: its default name and its keys in order.
  static constexpr const char* kDefaultName = "TernDevice";
  static QStringList Keys();
  // Settings of the family's own, set for a round trip and checked on the copy.
  static void SetOwnSettings(TTernDevice& device);
  static void ExpectOwnSettings(const TTernDevice& copy);
};

struct TPavoFamily {
  using Driver = TPavoComDriver;
  using Device = TPavoDevice;
  static constexpr const char* kName = "Pavo";
  static constexpr int kDev = TPavoComDriver::kDevVar;
  static constexpr int kDiese = TPavoComDriver::kDieseVar;
  static constexpr int kPreviewChannel = PavoVarIndex(TPavoVar::ICHP);
  static std::vector<int> SupportedModels() { return {43, 70}; }
  static constexpr int kUnsupportedModel = 44;
  static constexpr const char* kReadBackRequest = "1#";
  static QByteArray PreviewReport(int channel) { return "cc" + QByteArray::number(channel); }
  static int PreviewChannelFor(int model) { return model % 7 + 1; }
  static constexpr int kFirstPreviewChannel = 1;
  static constexpr TDeviceWaiting kEventsWaiting = dwTakeAvailable;
  static QByteArray EventsReport() { return "TV1\r\n"; }
  static QStringList EventsRaised() {
    return {"before 210=1", "received 210", "changed 210 0", "connection ciClosing"};
  }
  static constexpr const char* kDefaultName = "PavoDevice";
  static QStringList Keys() { return {"Name", "ConnectionType", "Port", "LocalPort", "RemotePort", "RemoteAddress"}; }
  static void SetOwnSettings(TPavoDevice&) {}
  static void ExpectOwnSettings(const TPavoDevice&) {}
};

// --- the connection part of a device object, for all three families -----------------------

// The object that holds a device's connection settings.
inline TTernComDriver* Connection(const TTernDevice& device) { return device.GetDriver(); }
inline TPavoComDriver* Connection(const TPavoDevice& device) { return device.GetDriver(); }
inline TDeviceComDriver* Connection(const TTern2Device& device) { return device.GetDriver()->GetComDriver(); }

struct TTern2Family {
  using Device = TTern2Device;
  static constexpr const char* kName = "Tern2";
  static constexpr const char* kDefaultName = "Tern2Device";
  static QStringList Keys();
  static void SetOwnSettings(TTern2Device& device);
  static void ExpectOwnSettings(const TTern2Device& copy);
};

inline QStringList TTernFamily::Keys() {
  QStringList names{"Name",      "ConnectionType", "Port",     "LocalPort", "RemotePort", "RemoteAddress",
                    "Placement", "BlackStart",     "BlackEnd", "RedLevel",  "GreenLevel", "BlueLevel"};
  for (int curve = 0; curve < 4; ++curve)
    for (int point = 0; point < 2; ++point)
      names << QString("TernSEBCurve%1_CV%2_X").arg(curve).arg(point)
            << QString("TernSEBCurve%1_CV%2_Y").arg(curve).arg(point);
  return names;
}

inline void TTernFamily::SetOwnSettings(TTernDevice& device) {
  device.SetPlacement(1);
  device.SetBlackStart(100);
  device.SetBlackEnd(200);
  device.SetRedLevel(3);
  device.SetGreenLevel(4);
  device.SetBlueLevel(5);
  device.SEBCurves[2].CV[0] = {10, 20};
}

inline void TTernFamily::ExpectOwnSettings(const TTernDevice& copy) { EXPECT_EQ(copy.SEBCurves[2].CV[0].Y, 20); }

inline QStringList TTern2Family::Keys() {
  QStringList names{"Name", "ConnectionType", "Port", "LocalPort", "RemotePort", "RemoteAddress", "Placement"};
  for (int side = 0; side < 2; ++side)
    for (const char* key : {"BlackSize_", "BlackRLevel_", "BlackGLevel_", "BlackBLevel_"})
      names << QString("%1%2").arg(key).arg(side);
  for (int curve = 0; curve < 4; ++curve)
    for (int point = 0; point < 2; ++point)
      for (const char* axis : {"X", "Y"}) names << QString("Tern2SEBCurve%1_CV%2_%3").arg(curve).arg(point).arg(axis);
  return names;
}

inline void TTern2Family::SetOwnSettings(TTern2Device& device) {
  device.SetPlacement(2);
  for (int side = 0; side < 2; ++side) {
    device.SetBlackSize(side, 10 + side);
    device.SetBlackRLevel(side, 20 + side);
    device.SetBlackGLevel(side, 30 + side);
    device.SetBlackBLevel(side, 40 + side);
  }
  for (int curve = 0; curve < 4; ++curve) device.SEBCurves[std::size_t(curve)].CV[1] = {100 + curve, 200 - curve};
}

inline void TTern2Family::ExpectOwnSettings(const TTern2Device& copy) { EXPECT_EQ(copy.SEBCurves[3].CV[1].Y, 197); }

// Typed-test names: the family's name instead of a bare number.
struct TFamilyName {
  template <class TFamily>
  static std::string GetName(int) {
    return TFamily::kName;
  }
};

using TFirstGenerationFamilies = ::testing::Types<TTernFamily, TPavoFamily>;
using TAllFamilies = ::testing::Types<TTernFamily, TPavoFamily, TTern2Family>;
