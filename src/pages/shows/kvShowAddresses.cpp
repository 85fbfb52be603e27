/*
 * Forwards the address checks' queries to the library's open show, looked up again on each call,
 * and answers with empty lists while no show is open.
 */
#include "kvShowAddresses.h"

#include "kvShowLibrary.h"

QStringList TkvOpenShowAddresses::ScreenDeviceAddresses(int screen) const {
  const TkvOpenShow* show = fLibrary.GetOpenShow();
  return show ? show->ScreenDeviceAddresses(screen) : QStringList();
}

QStringList TkvOpenShowAddresses::MatrixAddresses() const {
  const TkvOpenShow* show = fLibrary.GetOpenShow();
  return show ? show->MatrixAddresses() : QStringList();
}
