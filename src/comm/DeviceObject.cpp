/*
 * Writes and reads the head of a device element through one property node: the name first, then
 * the connection settings. Also logs the end of a waiting status.
 */
#include "DeviceObject.h"

#include <QDomDocument>

#include "LogUnit.h"

TkvPropertyNode WriteDeviceHead(const QString& nodeName, QDomElement node, const QString& name,
                                const TConnectionSettings& connection) {
  QDomElement element = node;
  if (!nodeName.isEmpty()) {
    // appendChild puts the new child after any existing children of Node.
    element = node.ownerDocument().createElement(nodeName);
    node.appendChild(element);
  }
  const TkvPropertyNode target(element);  // indexed once for all the keys
  KvWriteText(target, "Name", name);
  connection.WriteToXml(target);
  return target;
}

void ReadDeviceHead(const TkvPropertyNode& node, const QString& defaultName, QString& name,
                    TConnectionSettings& connection) {
  name = KvReadText(node, "Name", defaultName);
  connection.ReadFromXml(node);
}

void LogWaitingEnded(TLogUnit* logger, TDeviceWaiting status) {
  KvLog(logger, "WaitingStatus", DeviceWaitingName(status) + " ended");
}
