/*
 * Gives the rest of the program one shared instance of each operating-system service. Each service
 * sits in its own slot. A call returns the installed object when there is one; otherwise it
 * returns a default that is built on the first call and then kept for the life of the program.
 * Installing nullptr brings the kept default back, and the default is not rebuilt. Three of the
 * defaults are configured from one copy of the settings file, which is read once.
 */
#include "kvSystem.h"

#include <memory>

#include "UtilsNetwork.h"
#include "kvDisplays.h"
#include "kvHardwareInfo.h"
#include "kvProcess.h"
#include "kvProgramSettings.h"
#include "kvRegistry.h"

namespace {

const TkvProgramSettings& DefaultSettings() {
  // Read on the first call only; the network, display and registry defaults all share this one
  // copy.
  static const TkvProgramSettings settings = TkvProgramSettings::FromDefaultFile();
  return settings;
}

// One installable service: the installed one, else a default made on first use.
template <class Service>
class TServiceSlot {
 public:
  template <class MakeDefault>
  Service& Get(MakeDefault make) {
    // While a service is installed, the default is neither built nor touched.
    if (fInstalled) return *fInstalled;
    // Built at most once, so after Install(nullptr) the same default object comes back.
    if (!fDefault) fDefault = make();
    return *fDefault;
  }
  // Only the pointer is kept, so the caller must keep the service alive for as long as it stays
  // installed.
  void Install(Service* service) { fInstalled = service; }

 private:
  Service* fInstalled = nullptr;
  std::unique_ptr<Service> fDefault;
};

TServiceSlot<IkvProcessStarter> gProcesses;
TServiceSlot<IkvNetwork> gNetwork;
TServiceSlot<IkvDisplays> gDisplays;
TServiceSlot<IkvHardwareInfo> gHardware;
TServiceSlot<IkvRegistry> gRegistry;

}  // namespace

namespace KorvaSystem {

IkvProcessStarter& Processes() {
  return gProcesses.Get([] { return std::make_unique<TkvProcessStarter>(); });
}
IkvNetwork& Network() {
  return gNetwork.Get([] { return std::make_unique<TkvLinuxNetwork>(DefaultSettings()); });
}
IkvDisplays& Displays() {
  return gDisplays.Get([] { return std::make_unique<TkvLinuxDisplays>(DefaultSettings()); });
}
IkvHardwareInfo& Hardware() {
  return gHardware.Get([] { return std::make_unique<TkvLinuxHardwareInfo>(); });
}
IkvRegistry& Registry() {
  // The registry path is taken once, when the default is built; later Install calls do not change
  // it.
  return gRegistry.Get([] { return std::make_unique<TkvIniRegistry>(DefaultSettings().RegistryPath()); });
}

void Install(IkvProcessStarter* service) { gProcesses.Install(service); }
void Install(IkvNetwork* service) { gNetwork.Install(service); }
void Install(IkvDisplays* service) { gDisplays.Install(service); }
void Install(IkvHardwareInfo* service) { gHardware.Install(service); }
void Install(IkvRegistry* service) { gRegistry.Install(service); }

}  // namespace KorvaSystem

// These plain functions ask KorvaSystem at each call, so they reach whichever service is installed
// at that moment.
QString GetLocalIP() { return KorvaSystem::Network().GetLocalIP(); }
bool SetIpConfig(const QString& address, const QString& mask) { return KorvaSystem::Network().SetIpConfig(address, mask); }
int GetNbDisplayDevices() { return KorvaSystem::Displays().GetNbDisplayDevices(); }
bool SetExtendedDesktop(bool extended, int width, int height) {
  return KorvaSystem::Displays().SetExtendedDesktop(extended, width, height);
}
QString GetHardwareVersionKorva() { return KorvaSystem::Hardware().GetHardwareVersionKorva(); }
