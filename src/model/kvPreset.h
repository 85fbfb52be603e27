#pragma once
// TkvPreset, TkvPresetList: a screen's 90 presets. A preset is one complete look of the
// screen: which of the 52 elements take part, which source feeds each of them, and the
// stacking order of its live and logo elements.

#include <QString>
#include <array>

#include "IntegerList.h"
#include "kvElement.h"
#include "kvEnum.h"
#include "kvList.h"
#include "kvTypes.h"

class TkvSource;
class TkvSourceList;

// Run-time state of an element within a preset.
#define KV_ELEMENT_STATE(X) X(esError) X(esDisable) X(esEnable) X(esUsed)
KV_ENUM(TElementState, KV_ELEMENT_STATE)

struct TElementStatus {
  TElementState state = esDisable;
  QString msg;
};

class TkvPreset : public TkvListItem {
 public:
  static constexpr int kElementCount = TkvElementList::kElementCount;
  static constexpr int kSourceDigits = 2;  // per element: the source index + 1, "00" = none

  TkvPreset();
  void Assign(const TkvListItem& source) override;
  void ReadObject(const QDomElement& node) override;

  // Elements 0..51; out of range reads false and writes nothing.
  bool GetElementInPreset(int element) const;
  void SetElementInPreset(int element, bool value);
  // The source index (0-based) of the element; -1 for none or an element out of range.
  qint32 GetSourceNumber(int element) const;
  // Ignored for an element out of range or a source outside -1..98.
  void SetSourceNumber(int element, qint32 source);
  int GetElementCount() const;
  // The lowest element index in the preset, or -1.
  int GetFirstElementIndex() const;
  // The lowest element index above After (-1..50) in the preset, or -1.
  int GetNextElementIndex(int after) const;
  // The source of the element in the open show; none without a show or source.
  TkvSource* GetElementSrc(int element) const;
  // How many of the preset's elements use that source.
  int CheckSourceUsed(qint32 source) const;
  // How many different sources of the preset's elements come from that matrix router.
  int GetNbSourcesFromMatrix(qint32 matrixId) const;
  // Copies duration, current element and offset, both strings and both depth lists.
  void CopyFrom(const TkvPreset& source);
  // Back to an empty preset named "Preset" + (Index + 1).
  void Clear(int index);
  // Rebuilds an empty depth list of a preset with PIPs or layers: the highest element
  // first, live layers before PIPs. True when a list was rebuilt with content.
  bool RebuildDepthLists(const TkvElementList& elements, const TkvSourceList* sources);

  const QString& GetElementInPresetString() const { return fElementInPresetString; }
  const QString& GetSourceNumberString() const { return fSourceNumberString; }
  qint32 GetCurrentElementIndex() const { return fCurrentElementIndex; }
  void SetCurrentElementIndex(qint32 value) { fCurrentElementIndex = value; }
  qint32 GetCurrentElementOffset() const { return fCurrentElementOffset; }
  void SetCurrentElementOffset(qint32 value) { fCurrentElementOffset = value; }
  TKorvaPresetStatus GetPresetStatus() const { return fPresetStatus; }
  void SetPresetStatus(TKorvaPresetStatus value) { fPresetStatus = value; }
  quint32 GetDuration() const { return fDuration; }
  void SetDuration(quint32 value) { fDuration = value; }
  TIntegerList& GetLiveElementDepth() { return fLiveElementDepth; }
  const TIntegerList& GetLiveElementDepth() const { return fLiveElementDepth; }
  TIntegerList& GetLogoElementDepth() { return fLogoElementDepth; }
  const TIntegerList& GetLogoElementDepth() const { return fLogoElementDepth; }

  // Run-time check result per element.
  std::array<TElementStatus, kElementCount> ElementStatus;

 protected:
  void WriteProperties(QDomElement node) const override;

 private:
  QString fElementInPresetString;  // "1" or "0" per element
  QString fSourceNumberString;     // two digits per element
  qint32 fCurrentElementIndex = -1;
  qint32 fCurrentElementOffset = 0;
  TKorvaPresetStatus fPresetStatus = apsUndefined;
  quint32 fDuration = 0;
  TIntegerList fLiveElementDepth{false, false};
  TIntegerList fLogoElementDepth{false, false};
};

class TkvPresetList : public TkvListOf<TkvPreset> {
 public:
  static constexpr int kPresetCount = 90;

  TkvPresetList();
  // Clears that preset (ignored out of range); without argument, every preset.
  void Reset(int index);
  void Reset();
  // After a show is loaded: rebuilds the empty depth lists and rewrites the presets
  // that got one in the list's file. Returns how many presets were rebuilt.
  int RebuildDepthLists(const TkvElementList& elements, const TkvSourceList* sources);

 protected:
  int GetFixedCount() const override { return kPresetCount; }
  std::unique_ptr<TkvListItem> CreateDefaultItem(int index) const override;
};
