#pragma once
// The operating-system services of the program, one of each, reachable from everywhere
// like the clock. By default they are the Linux implementations configured by the
// program settings file; a test installs a fake (kvFakeSystem.h) for its scope.

#include <QString>

class IkvProcessStarter;
class IkvNetwork;
class IkvDisplays;
class IkvHardwareInfo;
class IkvRegistry;

namespace KorvaSystem {

IkvProcessStarter& Processes();
IkvNetwork& Network();
IkvDisplays& Displays();
IkvHardwareInfo& Hardware();
IkvRegistry& Registry();

// Installs a service (not owned); nullptr restores the default one.
void Install(IkvProcessStarter* service);
void Install(IkvNetwork* service);
void Install(IkvDisplays* service);
void Install(IkvHardwareInfo* service);
void Install(IkvRegistry* service);

}  // namespace KorvaSystem

// The core's names for the services.
QString GetLocalIP();
bool SetIpConfig(const QString& address, const QString& mask = QString());
int GetNbDisplayDevices();
bool SetExtendedDesktop(bool extended, int width, int height);
QString GetHardwareVersionKorva();
