#pragma once
// A Tern2 group whose sets are recorded instead of sent, with helpers to give its device
// objects the variable values a unit would have reported.

#include <QString>
#include <QStringList>
#include <ostream>
#include <vector>

#include "Tern2Conversions.h"
#include "Tern2MultiDriver.h"
#include "TestSupport.h"

// Records every set as "D<index> NAME[i,j]=value", in the order the group sends them.
class TRecordingTern2MultiDriver : public TTern2MultiDriver {
 public:
  explicit TRecordingTern2MultiDriver(int devices = 0) {
    for (int i = 0; i < devices; ++i) AddDevice();
  }
  QStringList sent;
  QStringList Take() { return std::exchange(sent, {}); }

  TTern2Device& Unit(int index) { return *GetItem(index); }
  // A value as the unit reported it.
  void Set(int index, TTern2Var var, const TListIndex& listIndex, int value) {
    Unit(index).GetDriver()->SetVar(Tern2VarIndex(var), listIndex, quint16(value));
  }
  // The unit shows the source on live layer 1 of its program memory, through Input (0..7)
  // on Plug.
  void CarrySource(int index, int source, int input, int plug) {
    Set(index, TTern2Var::PE_SOURCENUM, {0, 1}, source + 1);
    Set(index, TTern2Var::PE_INPUTNUM, {0, 1}, input + 1);
    Set(index, TTern2Var::P_PLUGNUM, {0, input}, plug);
  }

 protected:
  void SendDeviceVar(TTern2Device&, int deviceIndex, TTern2Var var, const TListIndex& listIndex,
                     quint16 value) override {
    QStringList indices;
    for (int i : listIndex) indices << QString::number(i);
    const QString name = QString::fromLatin1(Tern2VarRow(var).Name.data(), qsizetype(Tern2VarRow(var).Name.size()));
    sent << QStringLiteral("D%1 %2%3=%4")
                .arg(deviceIndex)
                .arg(name, listIndex.empty() ? QString() : "[" + indices.join(',') + "]")
                .arg(value);
  }
};

// One bookkeeping record.
inline TElementInfo Element(int id, const QString& tag, int source = -1, int input = -1) {
  return TElementInfo{id, tag, source, input};
}
