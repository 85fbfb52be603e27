#pragma once
// TkvTally, TkvTallyList: a screen's 4 tallies, each a trigger handed to the devices.

#include <QString>

#include "kvList.h"

class TkvTally : public TkvListItem {
 public:
  TkvTally() : TkvListItem(QStringLiteral("Tally")) {}
  void Assign(const TkvListItem& source) override;
  void ReadObject(const QDomElement& node) override;

  qint32 GetTrigger() const { return fTrigger; }
  void SetTrigger(qint32 value) { fTrigger = value; }

 protected:
  void WriteProperties(QDomElement node) const override;

 private:
  qint32 fTrigger = 0;
};

class TkvTallyList : public TkvListOf<TkvTally> {
 public:
  static constexpr int kTallyCount = 4;

  TkvTallyList();
  // Every trigger back to 0.
  void Reset();

 protected:
  int GetFixedCount() const override { return kTallyCount; }
  std::unique_ptr<TkvListItem> CreateDefaultItem(int index) const override;
};
