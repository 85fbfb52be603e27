#pragma once
// Fakes of the operating-system services for tests: they record what was asked and
// answer what the test says. TkvScopedSystemService installs one for a test's scope.

#include <QMap>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "UtilsNetwork.h"
#include "kvDisplays.h"
#include "kvHardwareInfo.h"
#include "kvIniFile.h"
#include "kvProcess.h"
#include "kvRegistry.h"
#include "kvSystem.h"

// Records every request; by default each program "exists", ends at once with code 0
// and prints nothing.
class TkvFakeProcessStarter : public IkvProcessStarter {
 public:
  TkvProcessResult Run(const TkvProcessRequest& request) override {
    Requests.push_back(request);
    if (Handler) return Handler(request);
    TkvProcessResult result;
    result.Started = true;
    result.Ended = request.Wait;
    result.ExitCode = request.Wait ? 0 : -1;
    return result;
  }

  std::vector<TkvProcessRequest> Requests;
  std::function<TkvProcessResult(const TkvProcessRequest&)> Handler;
};

// Setting an address succeeds unless told otherwise, and the new address is then read back.
class TkvFakeNetwork : public IkvNetwork {
 public:
  QString GetLocalIP() override { return LocalIP; }
  bool SetIpConfig(const QString& address, const QString& mask) override {
    Configured.push_back({address, mask});
    if (Fails) return false;
    LocalIP = address;
    return true;
  }

  QString LocalIP = QStringLiteral("192.168.0.9");
  bool Fails = false;
  std::vector<std::pair<QString, QString>> Configured;  // address, mask
};

class TkvFakeDisplays : public IkvDisplays {
 public:
  struct TCall {
    bool Extended;
    int Width;
    int Height;
  };
  int GetNbDisplayDevices() override { return Count; }
  bool SetExtendedDesktop(bool extended, int width, int height) override {
    Calls.push_back({extended, width, height});
    return false;
  }

  int Count = 1;
  std::vector<TCall> Calls;
};

class TkvFakeHardwareInfo : public IkvHardwareInfo {
 public:
  QString GetHardwareVersionKorva() override { return Identifier; }
  QString Identifier = QStringLiteral("x86 Family 6 Model 15 Stepping 13");
};

// The store in memory, with the same refusals as the file store.
class TkvMemoryRegistry : public IkvRegistry {
 public:
  std::optional<QString> ReadValue(const QString& keyPath, const QString& name) override {
    const auto it = Values.constFind(Key(keyPath, name));
    return it == Values.constEnd() ? std::nullopt : std::optional<QString>(*it);
  }
  bool WriteValue(const QString& keyPath, const QString& name, const QString& value) override {
    if (!TkvIniFile::IsWritable(keyPath, name, value)) return false;
    const QString key = Key(keyPath, name);
    if (!Values.contains(key)) Order.push_back({keyPath.toLower(), name});
    Values.insert(key, value);
    return true;
  }
  bool DeleteValue(const QString& keyPath, const QString& name) override {
    const QString key = Key(keyPath, name);
    Order.removeIf([&](const QPair<QString, QString>& at) { return Key(at.first, at.second) == key; });
    return Values.remove(key) > 0;
  }
  QStringList ValueNames(const QString& keyPath) override {
    QStringList names;
    for (const auto& [path, name] : Order)
      if (path == keyPath.toLower()) names << name;
    return names;
  }

  // "keypath\name" in lower case.
  QMap<QString, QString> Values;

 private:
  // (key path in lower case, name) in the order first written.
  QList<QPair<QString, QString>> Order;

  static QString Key(const QString& keyPath, const QString& name) { return (keyPath + u'\\' + name).toLower(); }
};

// Installs a service for the lifetime of a scope, then restores the default one.
template <class Interface>
class TkvScopedSystemService {
 public:
  explicit TkvScopedSystemService(Interface& service) { KorvaSystem::Install(&service); }
  ~TkvScopedSystemService() { KorvaSystem::Install(static_cast<Interface*>(nullptr)); }
  TkvScopedSystemService(const TkvScopedSystemService&) = delete;
  TkvScopedSystemService& operator=(const TkvScopedSystemService&) = delete;
};
