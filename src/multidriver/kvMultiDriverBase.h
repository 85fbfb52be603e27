#pragma once
// TkvMultiDriverBase: what the three family multi-drivers do alike, written once over the
// family's device class. It owns the device objects, keeps the device filter (one mask
// entry per device), adds and removes devices with their placements, reports device
// information and connection settings, opens and closes every connection on activation,
// re-raises device events to the screen, logs, reads and writes "Devices.xml", and gives
// family code the walks it needs: over the concerned devices, the *all*/*any*/*first*
// folds, and an all-or-nothing send that range-checks every value before the first leaves.
//
// The family is described by a traits class (see TTern2Family in Tern2MultiDriver.h):
//   using TDevice;                          the device class (GetName/SetName, WriteObject,
//                                           ReadObject, GetWaitingStatus/SetWaitingStatus,
//                                           GetPlacement/SetPlacement when kHasPlacement)
//   static constexpr bool kHasPlacement;    devices have a place in the screen
//   static constexpr int kMaxDevices;
//   static const QString kLogUnitPrefix, kAddingText, kGettingText, kDeletingText;
//   CreateDevice(TLogCommander*) -> std::unique_ptr<TDevice>
//   ComDriver(TDevice&) -> the object holding the connection settings (Get/SetConType,
//                          ComPort, IPLocalPort, IPRemoteAddress, IPRemotePort)
//   GetConnectionInfo(const TDevice&), ConnectionInfoText(TConnectionInfo), ModelName(const TDevice&)
//   OpenConnection(TDevice&), CloseConnection(TDevice&), CheckSupported(TDevice&)
//   SetOnConnectionChange(TDevice&, std::function<void()>)  (nullptr unhooks)
//
// Main thread only.

#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>
#include <QObject>
#include <QString>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ConnectionSettings.h"
#include "KvMultiDriver.h"
#include "LogCommander.h"
#include "LogUnit.h"
#include "kvXml.h"

class TComDriver;

// The 16-bit words one operation is about to send, with where each goes. Nothing leaves
// until every word has been checked, so a value that does not fit leaves the whole wall
// as it was instead of half-changed.
class TkvSendPlan {
 public:
  using TSend = std::function<void(quint16 word)>;

  static constexpr qint64 kWordMax = 65535;
  static bool FitsWord(qint64 value) { return value >= 0 && value <= kWordMax; }

  // Value is the converted value; Send receives it as a word once the plan is checked.
  void Add(int deviceIndex, qint64 value, TSend send);
  bool Empty() const { return fWords.empty(); }
  int Count() const { return int(fWords.size()); }
  // Throws EMultiDriverRangeError, naming the operation, the device and the value, for
  // the first value that does not fit.
  void Check(const QString& operation) const;
  // Sends every word, in the order they were added.
  void Send() const;

 private:
  struct TWord {
    int deviceIndex;
    qint64 value;
    TSend send;
  };
  std::vector<TWord> fWords;
};

// The names of the device-group file.
inline const QString kDevicesFileRootName = QStringLiteral("SLT");
inline const QString kDevicesFileSectionName = QStringLiteral("Devices");

// A text of the family tables.
inline QString MultiDriverText(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
// The entry of a display-text table; "" outside it.
template <std::size_t N>
QString MultiDriverTableText(const std::array<std::string_view, N>& table, int index) {
  return index >= 0 && std::size_t(index) < N ? MultiDriverText(table[std::size_t(index)]) : QString();
}

// The serial port number of a "Port" text: decimal only, 1..256; anything else reads as
// the default port 2.
inline int ComPortNumberFromText(const QString& text) { return TConnectionSettings::SerialPortFromText(text); }

// The device and connection code of a family traits class, written once: every device object
// is made with the log commander, answers its driver's connection info and raises one
// connection-change event.
template <class TDeviceT>
struct TkvFamilyConnection {
  using TDevice = TDeviceT;
  static std::unique_ptr<TDeviceT> CreateDevice(TLogCommander* logCommander) {
    return std::make_unique<TDeviceT>(logCommander);
  }
  static TConnectionInfo GetConnectionInfo(const TDeviceT& device) { return device.GetDriver()->GetConnectionInfo(); }
  static void SetOnConnectionChange(TDeviceT& device, std::function<void()> handler) {
    if (handler)
      device.SetOnDeviceConnectionChange([handler = std::move(handler)](auto*) { handler(); });
    else
      device.SetOnDeviceConnectionChange(nullptr);
  }
};

// The first-generation families (their device objects own a TComDriver).
template <class TDeviceT>
struct TkvComDriverFamilyConnection : TkvFamilyConnection<TDeviceT> {
  static TComDriver* ComDriver(TDeviceT& device) { return device.GetDriver(); }
  static void OpenConnection(TDeviceT& device) { device.GetDriver()->Open(); }
  static void CloseConnection(TDeviceT& device) { device.GetDriver()->Close(); }
  static bool CheckSupported(TDeviceT& device) {
    return device.GetDriver()->DevSupported(device.GetDriver()->GetDeviceType());
  }
};

template <class TFamily>
class TkvMultiDriverBase : public TkvMultiDriver {
 public:
  using TDevice = typename TFamily::TDevice;

  static constexpr int kMaxPlacement = 15;

  // Without a commander the group does not log (and its devices neither).
  TkvMultiDriverBase() = default;
  // A log unit named after the family and the screen ("Tern2Multidriver_" + screen name).
  TkvMultiDriverBase(const QString& screenName, TLogCommander* logCommander) : fLogCommander(logCommander) {
    if (fLogCommander) Logger = fLogCommander->CreateLogUnit(TFamily::kLogUnitPrefix + screenName, true);
  }
  ~TkvMultiDriverBase() override {
    ClearDevices();
    if (fLogCommander && Logger) fLogCommander->DeleteLogUnit(Logger);
  }
  TkvMultiDriverBase(const TkvMultiDriverBase&) = delete;
  TkvMultiDriverBase& operator=(const TkvMultiDriverBase&) = delete;

  int GetCount() const { return int(fDevices.size()); }
  // The device at a list position; nullptr out of range.
  TDevice* GetItem(int index) {
    KvLog(Logger, QStringLiteral("GetItem()"), TFamily::kGettingText + QString::number(index));
    return ValidIndex(index) ? fDevices[std::size_t(index)].get() : nullptr;
  }
  const std::vector<bool>& GetDevicesMask() const { return fDevicesMask; }
  TLogUnit* GetLogger() const { return Logger; }
  QString GetFilePathName() const override { return fFilePathName; }

  // --- Activation and the device list --------------------------------------------------

  bool GetActivated() override { return fActivated; }
  void SetActivated(bool value) override {
    if (value == fActivated) return;
    fActivated = value;
    if (fActivated)
      ConnectAllDevices();
    else
      DisconnectAllDevices();
  }

  void AddDevice() override {
    KvLog(Logger, QStringLiteral("AddDevice()"), TFamily::kAddingText + QString::number(GetCount()));
    std::unique_ptr<TDevice> device = TFamily::CreateDevice(Logger ? fLogCommander : nullptr);
    device->SetName(QStringLiteral("%1%2").arg(TDevice::kDefaultName).arg(GetCount() + 1));
    if constexpr (TFamily::kHasPlacement) device->SetPlacement(GetFirstFreePlacement());
    TDevice* raw = device.get();
    TFamily::SetOnConnectionChange(*raw, [this, raw] { OnDeviceConnectionChange(raw); });
    HookDeviceEvents(*raw);
    fDevices.push_back(std::move(device));
    fDevicesMask.resize(fDevices.size(), false);
  }

  void RemoveDevice(int deviceIndex) override {
    if (!ValidIndex(deviceIndex)) return;
    KvLog(Logger, QStringLiteral("RemoveDevice()"), TFamily::kDeletingText + QString::number(deviceIndex));
    TDevice& device = *fDevices[std::size_t(deviceIndex)];
    // The group no longer answers for this device: a late event must not reach us.
    TFamily::SetOnConnectionChange(device, nullptr);
    UnhookDeviceEvents(device);
    TFamily::CloseConnection(device);
    if constexpr (TFamily::kHasPlacement) SetPlacementOnRemoval(device.GetPlacement());
    fDevices.erase(fDevices.begin() + deviceIndex);
    fDevicesMask.erase(fDevicesMask.begin() + deviceIndex);
  }

  int GetNbDevices() override { return GetCount(); }
  int GetMaxDevices() override { return TFamily::kMaxDevices; }

  QString GetDeviceInfo(int deviceIndex) override {
    const TDevice* device = Device(deviceIndex);
    if (!device) return QString();
    return QStringLiteral("[%1] %2 (%3)")
        .arg(TFamily::ConnectionInfoText(TFamily::GetConnectionInfo(*device)), device->GetName(),
             TFamily::ModelName(*device));
  }
  QString GetDeviceName(int deviceIndex) override {
    const TDevice* device = Device(deviceIndex);
    return device ? device->GetName() : TDevice::kDefaultName;
  }
  QString GetDeviceIP(int deviceIndex) override {
    TDevice* device = Device(deviceIndex);
    return device ? TFamily::ComDriver(*device)->GetIPRemoteAddress() : TConnectionSettings::kDefaultRemoteAddress;
  }
  void GetDeviceConnectionSettings(int deviceIndex, TConnectionType& connectionType, int& comPort, int& localPort,
                                   QString& ipAddress, int& remotePort) override {
    // An index outside the list answers the settings of a new device.
    TDevice* device = Device(deviceIndex);
    const TConnectionSettings settings =
        device ? TConnectionSettings::From(*TFamily::ComDriver(*device)) : TConnectionSettings();
    connectionType = settings.GetConnectionType();
    comPort = settings.GetSerialPort();
    localPort = settings.GetLocalPort();
    ipAddress = settings.GetRemoteAddress();
    remotePort = settings.GetRemotePort();
  }
  void SetDeviceName(int deviceIndex, const QString& name) override {
    if (TDevice* device = Device(deviceIndex)) device->SetName(name);
  }
  void SetDeviceIP(int deviceIndex, const QString& ipAddress) override {
    if (TDevice* device = Device(deviceIndex)) TFamily::ComDriver(*device)->SetIPRemoteAddress(ipAddress);
  }
  void SetDeviceConnectionSettings(int deviceIndex, TConnectionType connectionType, int comPort, int localPort,
                                   const QString& ipAddress, int remotePort) override {
    TDevice* device = Device(deviceIndex);
    if (!device) return;
    TConnectionSettings settings;
    settings.SetConnectionType(connectionType);
    settings.SetSerialPort(comPort);
    settings.SetLocalPort(localPort);
    settings.SetRemoteAddress(ipAddress);
    settings.SetRemotePort(remotePort);
    // Settings that could never open are refused whole: the device keeps the ones it has.
    QString reason;
    if (!settings.IsValid(&reason)) {
      KvLog(Logger, QStringLiteral("SetDeviceConnectionSettings()"),
            QStringLiteral("device %1 keeps its settings: %2").arg(deviceIndex).arg(reason));
      return;
    }
    settings.ApplyTo(*TFamily::ComDriver(*device));
  }

  // --- Placement (families whose devices have a place in the screen) --------------------

  int GetDevicePlacement(int deviceIndex) override {
    if constexpr (TFamily::kHasPlacement) {
      if (const TDevice* device = Device(deviceIndex)) return device->GetPlacement();
    }
    return -1;
  }
  void SetDevicePlacement(int deviceIndex, int placement) override {
    if constexpr (TFamily::kHasPlacement) {
      TDevice* device = Device(deviceIndex);
      if (device && placement >= 0 && placement <= kMaxPlacement) device->SetPlacement(placement);
    }
  }

  // --- The device filter ----------------------------------------------------------------

  void FilterDeviceNone() override { fDevicesMask.assign(fDevices.size(), true); }
  void FilterDeviceAll() override { fDevicesMask.assign(fDevices.size(), false); }
  void FilterDeviceByIndex(int deviceIndex) override {
    FilterDeviceAll();
    if (ValidIndex(deviceIndex)) fDevicesMask[std::size_t(deviceIndex)] = true;
  }

  // --- Checks shared by the families -------------------------------------------------------

  bool CheckDevicesSupported(bool filtered) override {
    const bool result = CheckAll(filtered, [](TDevice& device) { return TFamily::CheckSupported(device); });
    LogCheck(QStringLiteral("CheckDevicesSupported()"), result);
    return result;
  }
  bool CheckDevicesReady(bool filtered) override {
    const bool result =
        CheckAll(filtered, [](TDevice& device) { return TFamily::GetConnectionInfo(device) == ciReady; });
    LogCheck(QStringLiteral("CheckDevicesReady()"), result);
    return result;
  }
  bool CheckDevicesWaiting(bool filtered) override {
    return CheckAny(filtered, [](TDevice& device) { return device.GetWaitingStatus() != dwNothing; });
  }
  void SetDevicesWaiting(bool filtered, TDeviceWaiting waiting) override {
    ForEachDevice(filtered, [waiting](TDevice& device, int) { device.SetWaitingStatus(waiting); });
  }

  // --- The device-group file ----------------------------------------------------------------

  // The file is read and checked in full before the device list is touched.
  bool LoadFromFile(const QString& fileName) override {
    if (fileName.isEmpty() || !QFileInfo::exists(fileName)) return false;
    QDomDocument document;
    QString error;
    if (!KvLoadDocument(fileName, document, &error)) {
      KvLog(Logger, QStringLiteral("LoadFromFile()"), fileName + QStringLiteral(" not read: ") + error);
      return false;
    }
    const QDomElement root = document.documentElement();
    QDomElement items = root.firstChildElement();
    if (root.tagName() != kDevicesFileRootName || items.isNull()) {
      KvLog(Logger, QStringLiteral("LoadFromFile()"), fileName + QStringLiteral(" is not a device-group file"));
      return false;
    }
    // Older files hold the items straight under the root.
    if (items.tagName() != kDevicesFileSectionName) items = root;

    fFilePathName = fileName;
    ClearDevices();
    int index = 0;
    for (QDomElement node = items.firstChildElement(); !node.isNull(); node = node.nextSiblingElement(), ++index) {
      AddDevice();
      // A misnamed item still makes a device, which keeps its defaults.
      if (node.tagName() == KvItemName(index)) fDevices.back()->ReadObject(node);
    }
    return true;
  }

  bool SaveToFile(const QString& fileName) override {
    if (fileName.isEmpty()) return false;
    fFilePathName = fileName;
    QDomDocument document;
    document.appendChild(
        document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\"")));
    QDomElement root = document.createElement(kDevicesFileRootName);
    document.appendChild(root);
    QDomElement items = document.createElement(kDevicesFileSectionName);
    root.appendChild(items);
    for (int i = 0; i < GetCount(); ++i) fDevices[std::size_t(i)]->WriteObject(KvItemName(i), items);
    QString error;
    if (!KvSaveDocument(document, fileName, &error)) {
      KvLog(Logger, QStringLiteral("SaveToFile()"), fileName + QStringLiteral(" not written: ") + error);
      return false;
    }
    return true;
  }

  // --- Connection ---------------------------------------------------------------------------

  void ConnectAllDevices() {
    if (fDevices.empty()) return;
    KvLog(Logger, QStringLiteral("ConnectAllDevices()"), QString());
    for (auto& device : fDevices)
      if (TFamily::GetConnectionInfo(*device) != ciOpening) TFamily::OpenConnection(*device);
  }
  void DisconnectAllDevices() {
    if (fDevices.empty()) return;
    KvLog(Logger, QStringLiteral("DisconnectAllDevices()"), QString());
    for (auto& device : fDevices)
      if (TFamily::GetConnectionInfo(*device) != ciClosing) TFamily::CloseConnection(*device);
  }

  // --- Placement bookkeeping ----------------------------------------------------------------

  // The smallest placement no device holds.
  int GetFirstFreePlacement() const {
    for (int placement = 0;; ++placement) {
      bool used = false;
      for (const auto& device : fDevices) used = used || device->GetPlacement() == placement;
      if (!used) return placement;
    }
  }
  // Keeps placements contiguous from 0 once the device placed at Placement is gone. A
  // device that was not placed (-1) leaves the others where they are.
  void SetPlacementOnRemoval(int placement) {
    if (placement < 0) return;
    for (auto& device : fDevices)
      if (device->GetPlacement() > placement) device->SetPlacement(device->GetPlacement() - 1);
  }

 protected:
  bool ValidIndex(int deviceIndex) const { return deviceIndex >= 0 && deviceIndex < GetCount(); }
  TDevice* Device(int deviceIndex) const {
    return ValidIndex(deviceIndex) ? fDevices[std::size_t(deviceIndex)].get() : nullptr;
  }
  bool Concerned(bool filtered, int deviceIndex) const {
    return !filtered || fDevicesMask[std::size_t(deviceIndex)];
  }

  // Calls Action(device, index) for every concerned device, in list order.
  template <class TAction>
  void ForEachDevice(bool filtered, TAction action) {
    for (int i = 0; i < GetCount(); ++i)
      if (Concerned(filtered, i)) action(*fDevices[std::size_t(i)], i);
  }
  // *all*: true unless a concerned device fails the test (true with none).
  template <class TTest>
  bool CheckAll(bool filtered, TTest test) {
    for (int i = 0; i < GetCount(); ++i)
      if (Concerned(filtered, i) && !test(*fDevices[std::size_t(i)])) return false;
    return true;
  }
  // *any*: true when a concerned device passes the test (false with none).
  template <class TTest>
  bool CheckAny(bool filtered, TTest test) {
    for (int i = 0; i < GetCount(); ++i)
      if (Concerned(filtered, i) && test(*fDevices[std::size_t(i)])) return true;
    return false;
  }
  // *first*: the first selected device when filtered, else device 0; nullptr when none.
  TDevice* FirstDevice(bool filtered) const {
    for (int i = 0; i < GetCount(); ++i)
      if (Concerned(filtered, i)) return fDevices[std::size_t(i)].get();
    return nullptr;
  }

  // FilterDeviceAll, then selects the devices that pass the test.
  template <class TTest>
  void FilterDevicesWhere(TTest test) {
    FilterDeviceAll();
    for (int i = 0; i < GetCount(); ++i) fDevicesMask[std::size_t(i)] = test(*fDevices[std::size_t(i)]);
  }
  // The smallest capacity Capacity(device) over the devices that are ready, from Start.
  template <class TCapacity>
  int MinOverReadyDevices(int start, TCapacity capacity) const {
    int result = start;
    for (const auto& device : fDevices)
      if (TFamily::GetConnectionInfo(*device) == ciReady) result = std::min(result, int(capacity(*device)));
    return result;
  }

  // *each*, all or nothing: Prepare(device, index, plan) adds the converted values each
  // concerned device is to receive; when one does not fit a word the range error is
  // logged and thrown before any device has received anything.
  template <class TPrepare>
  void SendToDevices(bool filtered, const QString& operation, TPrepare prepare) {
    TkvSendPlan plan;
    ForEachDevice(filtered, [&](TDevice& device, int index) { prepare(device, index, plan); });
    SendPlan(operation, plan);
  }
  // The same for the one device of a per-device setter; an invalid index sends nothing.
  template <class TPrepare>
  void SendToDevice(int deviceIndex, const QString& operation, TPrepare prepare) {
    TDevice* device = Device(deviceIndex);
    if (!device) return;
    TkvSendPlan plan;
    prepare(*device, deviceIndex, plan);
    SendPlan(operation, plan);
  }
  void SendPlan(const QString& operation, const TkvSendPlan& plan) {
    try {
      plan.Check(operation);
    } catch (const EMultiDriverRangeError& error) {
      KvLog(Logger, QStringLiteral("RangeError"), error.Message());
      throw;
    }
    plan.Send();
  }

  void LogCheck(const QString& name, bool result) const {
    if (!fDevices.empty()) KvLog(Logger, name, KvBoolToStr(result));
  }

  // Family hooks for the device's variable events (AddDevice) and their release
  // (RemoveDevice). Families raise RaiseMultiDriverEvent for the variables the screen shows.
  virtual void HookDeviceEvents(TDevice& device) {}
  virtual void UnhookDeviceEvents(TDevice& device) {}

  void OnDeviceConnectionChange(TDevice* device) { RaiseMultiDriverConnectionChange(device); }

  void ClearDevices() {
    while (!fDevices.empty()) {
      TDevice& device = *fDevices.back();
      TFamily::SetOnConnectionChange(device, nullptr);
      UnhookDeviceEvents(device);
      fDevices.pop_back();
    }
    fDevicesMask.clear();
  }

  TLogUnit* Logger = nullptr;

 private:
  TLogCommander* fLogCommander = nullptr;
  QString fFilePathName;
  bool fActivated = false;
  std::vector<std::unique_ptr<TDevice>> fDevices;
  std::vector<bool> fDevicesMask;
};
