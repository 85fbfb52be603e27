#pragma once
// TMatrixMultiDriver: the matrix routers of one show, with their file "Matrices.xml". It owns
// the routers: adding one opens it at once, removing one closes it. The screens switch
// through SwitchSource: the router a source names by id routes the source's input to the
// matrix output that feeds the screen's input, and the caller waits the model's switching
// time before it drives the switcher.
//
// Main thread only. Event handlers must not remove routers (the list is walked around them).

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "MatrixDevice.h"

class TLogCommander;
class TLogUnit;

// The vendor class of the model, opened by nobody yet.
std::unique_ptr<TMatrixDevice> CreateMatrixDevice(const QString& name, TMatrixSupported model, int id,
                                                  const QString& remoteAddress, int remotePort,
                                                  TLogCommander* logCommander = nullptr);

class TMatrixMultiDriver : public QObject {
 public:
  using TNotifyEvent = std::function<void(TMatrixDevice* sender)>;

  static inline const QString kLogUnitPrefix = QStringLiteral("MatrixMultidriver");
  static inline const QString kFileName = QStringLiteral("Matrices.xml");

  // The log unit is "MatrixMultidriver" + Suffix (the show passes an empty suffix); without a
  // commander nothing logs.
  explicit TMatrixMultiDriver(const QString& suffix = QString(), TLogCommander* logCommander = nullptr);
  ~TMatrixMultiDriver() override;

  // Creates the model's vendor class, opens it and makes it the current item. Returns it.
  TMatrixDevice* AddMatrix(const QString& name, TMatrixSupported model, int id, const QString& remoteAddress,
                           int remotePort);
  // Closes and frees the router at Index; the current item becomes -1. Out of range: logged only.
  void RemoveMatrix(int index);
  // Removes every router.
  void Clear();

  int GetCount() const { return static_cast<int>(fItems.size()); }
  // nullptr for an index out of range.
  TMatrixDevice* GetItem(int index) const;
  int GetItemIndex() const { return fItemIndex; }
  // Accepts -1..Count-1; anything else is ignored.
  void SetItemIndex(int index);
  TMatrixDevice* GetCurrent() const { return GetItem(fItemIndex); }
  // The first router with that id: its index or -1, itself or nullptr.
  int GetMatrixIndexById(int id) const;
  TMatrixDevice* GetMatrixById(int id) const;

  // "[Ready] Main router (Extron Matrix Switcher 16x16)"; empty for an invalid index.
  QString GetMatrixInfo(int index) const;

  // Routes a source through its router: the router with MatrixId connects MatrixInput to
  // MatrixOutput. Returns the model's switching time in ms to wait before the switcher is
  // driven, or 0 when nothing was switched (no such router, or a link it refuses).
  quint32 SwitchSource(int matrixId, int matrixInput, int matrixOutput);

  // The routers' addresses, for the check that no two devices share one.
  QStringList GetRemoteAddresses() const;

  // Connection changes of any router, with the router as sender.
  void SetOnMultiDriverConnectionChange(TNotifyEvent handler) { fOnMultiDriverConnectionChange = std::move(handler); }

  // Root "SLT", one "Devices" element, one "Item<i>" per router in list order. Nothing for
  // an empty name; otherwise stores the path and replaces the file atomically.
  bool SaveToFile(const QString& fileName);
  // False at once for a missing file. Otherwise stores the path and empties the list first;
  // false when the root is not "SLT" or has no element children. Each child at position i
  // is read, when named "Item<i>", into a fresh router with the defaults, then added (and so
  // opened); a misnamed child adds a router with the defaults.
  bool LoadFromFile(const QString& fileName);
  QString GetFilePathName() const { return fFilePathName; }

  TLogUnit* GetLogger() const { return Logger; }

 private:
  void OnMatrixConnectionChange(TMatrixDevice* matrix);
  void Log(const QString& tag, const QString& text) const;

  QString fFilePathName;
  int fItemIndex = -1;
  TLogCommander* fLogCommander;
  TLogUnit* Logger = nullptr;
  std::vector<std::unique_ptr<TMatrixDevice>> fItems;
  TNotifyEvent fOnMultiDriverConnectionChange;
};
