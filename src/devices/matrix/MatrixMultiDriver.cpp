/*
 * Keeps the show's routers as owned vendor objects in a vector, made by a factory that picks the
 * class from the model's vendor. Adding a router sets its connection handler, opens it and makes
 * it current; removing one clears the handler, closes it and frees it later. Connection changes
 * reach a single multi-driver handler. SwitchSource finds a router by id and returns its model's
 * switching time. The XML file is written as SLT/Devices/Item<i> and read back through a default
 * router per child, whose values then go to AddMatrix, so loading opens every router.
 */
#include "MatrixMultiDriver.h"

#include <QDomDocument>
#include <QFileInfo>

#include "AltinexMatrix.h"
#include "ExtronMatrix.h"
#include "LogCommander.h"
#include "LogUnit.h"
#include "PureLinkMatrix.h"
#include "SierraMatrix.h"
#include "TernMatrix.h"
#include "kvXml.h"

namespace {
const QString kRootName = QStringLiteral("SLT");
const QString kDevicesName = QStringLiteral("Devices");
}  // namespace

std::unique_ptr<TMatrixDevice> CreateMatrixDevice(const QString& name, TMatrixSupported model, int id,
                                                  const QString& remoteAddress, int remotePort,
                                                  TLogCommander* logCommander) {
  // A vendor value that matches no case falls through to the Tern class below, so the factory
  // always returns a router.
  switch (MatrixModel(model).Vendor) {
    case mtTern: return std::make_unique<TTernMatrix>(name, model, id, remoteAddress, remotePort, logCommander);
    case mtAltinex: return std::make_unique<TAltinexMatrix>(name, model, id, remoteAddress, remotePort, logCommander);
    case mtExtron: return std::make_unique<TExtronMatrix>(name, model, id, remoteAddress, remotePort, logCommander);
    case mtPureLink: return std::make_unique<TPurelinkMatrix>(name, model, id, remoteAddress, remotePort, logCommander);
    case mtSierra: return std::make_unique<TSierraMatrix>(name, model, id, remoteAddress, remotePort, logCommander);
  }
  return std::make_unique<TTernMatrix>(name, model, id, remoteAddress, remotePort, logCommander);
}

TMatrixMultiDriver::TMatrixMultiDriver(const QString& suffix, TLogCommander* logCommander)
    : fLogCommander(logCommander) {
  // Without a commander Logger stays nullptr, and routers later get no commander either.
  if (fLogCommander) Logger = fLogCommander->CreateLogUnit(kLogUnitPrefix + suffix, true);
}

TMatrixMultiDriver::~TMatrixMultiDriver() {
  // Handlers are cleared first so that no router calls back into this object while the list is
  // destroyed.
  for (const auto& matrix : fItems) matrix->SetOnDeviceConnectionChange(nullptr);
  fItems.clear();
  // The unit is deleted only when this object created it.
  if (fLogCommander && Logger) fLogCommander->DeleteLogUnit(Logger);
}

void TMatrixMultiDriver::Log(const QString& tag, const QString& text) const { KvLog(Logger, tag, text); }

TMatrixDevice* TMatrixMultiDriver::AddMatrix(const QString& name, TMatrixSupported model, int id,
                                             const QString& remoteAddress, int remotePort) {
  Log(QStringLiteral("AddMatrix()"),
      QStringLiteral("Adding matrix %1 (%2 | %3)").arg(name, MatrixDisplayName(model), remoteAddress));
  std::unique_ptr<TMatrixDevice> matrix =
      CreateMatrixDevice(name, model, id, remoteAddress, remotePort, Logger ? fLogCommander : nullptr);
  TMatrixDevice* added = matrix.get();
  // The lambda captures this; RemoveMatrix and the destructor clear it before a router leaves the
  // list.
  added->SetOnDeviceConnectionChange([this](TMatrixDevice* sender) { OnMatrixConnectionChange(sender); });
  fItems.push_back(std::move(matrix));
  // Opened only after it is in the list with its handler set.
  added->GetDriver()->Open();
  // The newest router becomes current: after a third add the index is 2.
  fItemIndex = GetCount() - 1;
  return added;
}

void TMatrixMultiDriver::RemoveMatrix(int index) {
  // Logged before the range check, so a refused index is logged too.
  Log(QStringLiteral("RemoveMatrix()"), QStringLiteral("Removing matrix n°%1").arg(index));
  if (index < 0 || index >= GetCount()) return;
  // Ownership moves out before the erase, so the router outlives its slot.
  std::unique_ptr<TMatrixDevice> matrix = std::move(fItems[static_cast<std::size_t>(index)]);
  fItems.erase(fItems.begin() + index);
  // Later positions shift down, so no index stays valid as current.
  fItemIndex = -1;
  matrix->SetOnDeviceConnectionChange(nullptr);
  // An already closed driver is not closed again.
  if (matrix->GetDriver()->GetConnectionInfo() != ciClosed) matrix->GetDriver()->Close();
  // An outer frame (a handler of this very router) may still be running: free it later.
  matrix.release()->deleteLater();
}

void TMatrixMultiDriver::Clear() {
  while (GetCount() > 0) RemoveMatrix(GetCount() - 1);
}

TMatrixDevice* TMatrixMultiDriver::GetItem(int index) const {
  // With two routers, index 2 or -1 gives nullptr.
  return index >= 0 && index < GetCount() ? fItems[static_cast<std::size_t>(index)].get() : nullptr;
}

void TMatrixMultiDriver::SetItemIndex(int index) {
  // -1 means no current router.
  if (index >= -1 && index < GetCount()) fItemIndex = index;
}

int TMatrixMultiDriver::GetMatrixIndexById(int id) const {
  // Linear search: with duplicate ids the later routers are never found.
  for (int i = 0; i < GetCount(); ++i)
    if (fItems[static_cast<std::size_t>(i)]->GetId() == id) return i;
  return -1;
}

TMatrixDevice* TMatrixMultiDriver::GetMatrixById(int id) const { return GetItem(GetMatrixIndexById(id)); }

QString TMatrixMultiDriver::GetMatrixInfo(int index) const {
  const TMatrixDevice* matrix = GetItem(index);
  if (!matrix) return QString();
  return QStringLiteral("[%1] %2 (%3)")
      .arg(MatrixConnectionInfoText(matrix->GetDriver()->GetConnectionInfo()), matrix->GetName(),
           MatrixDisplayName(matrix->GetMType()));
}

quint32 TMatrixMultiDriver::SwitchSource(int matrixId, int matrixInput, int matrixOutput) {
  TMatrixDevice* matrix = GetMatrixById(matrixId);
  if (!matrix) {
    Log(QStringLiteral("SwitchSource()"), QStringLiteral("no matrix with id %1").arg(matrixId));
    return 0;
  }
  if (!matrix->SetInputToOutput(TMatrixLink{matrixInput, matrixOutput})) return 0;
  // Only a link the router accepted returns the model's time.
  return matrix->Model().Limit.tempoSwitch;
}

QStringList TMatrixMultiDriver::GetRemoteAddresses() const {
  QStringList addresses;
  // List order, duplicates kept, so a shared address appears twice.
  for (const auto& matrix : fItems) addresses << matrix->GetDriver()->GetIPRemoteAddress();
  return addresses;
}

void TMatrixMultiDriver::OnMatrixConnectionChange(TMatrixDevice* matrix) {
  if (fOnMultiDriverConnectionChange) fOnMultiDriverConnectionChange(matrix);
}

bool TMatrixMultiDriver::SaveToFile(const QString& fileName) {
  // The path is stored before the write, so it is kept even when the save fails.
  if (fileName.isEmpty()) return false;
  fFilePathName = fileName;
  QDomDocument document;
  document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\"")));
  QDomElement root = document.createElement(kRootName);
  document.appendChild(root);
  QDomElement devices = document.createElement(kDevicesName);
  root.appendChild(devices);
  // Items are named by their current position, so a list saved after a removal is renumbered.
  for (int i = 0; i < GetCount(); ++i) fItems[static_cast<std::size_t>(i)]->WriteObject(KvItemName(i), devices);
  QString error;
  if (KvSaveDocument(document, fileName, &error)) return true;
  Log(QStringLiteral("SaveToFile()"), fileName + QStringLiteral(" not written: ") + error);
  return false;
}

bool TMatrixMultiDriver::LoadFromFile(const QString& fileName) {
  // A missing file leaves the list untouched. Past this point the list is cleared before parsing,
  // so any later failure leaves it empty.
  if (!QFileInfo(fileName).isFile()) return false;
  fFilePathName = fileName;
  Clear();
  QDomDocument document;
  QString error;
  if (!KvLoadDocument(fileName, document, &error)) {
    Log(QStringLiteral("LoadFromFile()"), fileName + QStringLiteral(" not read: ") + error);
    return false;
  }
  const QDomElement root = document.documentElement();
  if (root.tagName() != kRootName || root.firstChildElement().isNull()) {
    Log(QStringLiteral("LoadFromFile()"), fileName + QStringLiteral(" is not a matrix file"));
    return false;
  }
  QDomElement parent = root.firstChildElement();
  // When the first child is not Devices, the root's own children are taken as the items.
  if (parent.tagName() != kDevicesName) parent = root;
  int position = 0;
  // Position counts every element child, misnamed ones included: Item0, Foo, Item2 reads Item0, a
  // default router, then Item2.
  for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement(), ++position) {
    // A fresh router for each child: a misnamed one must not repeat the previous router.
    TMatrixDevice read;
    // Only a child named for its position is read; any other keeps the defaults.
    if (child.tagName() == KvItemName(position))
      read.ReadObject(child, Logger);
    else
      Log(QStringLiteral("LoadFromFile()"),
          QStringLiteral("element %1 at position %2 is not %3: a router with the defaults")
              .arg(child.tagName())
              .arg(position)
              .arg(KvItemName(position)));
    // The base router only holds the values and is never opened; AddMatrix builds and opens the
    // vendor class.
    AddMatrix(read.GetName(), read.GetMType(), read.GetId(), read.GetDriver()->GetIPRemoteAddress(),
              read.GetDriver()->GetIPRemotePort());
  }
  // True even when no router was read correctly.
  return true;
}
