#pragma once
// TkvElement, TkvElementList: a screen's 52 elements. An element is one visual part of
// the picture (background, title, picture-in-picture, logo, or on third-family screens
// a generic layer) with its geometry and transitions; presets switch elements on and
// give them sources.

#include <QString>

#include "kvEnum.h"
#include "kvList.h"
#include "kvTypes.h"

#define KV_TRANSITION_TYPE(X)                                                                                  \
  X(trCut) X(trCleanCut) X(trFading) X(trSlideLeftToRight) X(trSlideRightToLeft) X(trSlideBottomToUp)           \
  X(trSlideUpToBottom) X(trHWipeLeftToRight) X(trHWipeRightToLeft) X(trHWipeToCenter) X(trHWipeFromCenter)     \
  X(trVWipeUp) X(trVWipeDown) X(trVWipeToCenter) X(trVWipeFromCenter) X(trHVWipeToCenter) X(trHVWipeFromCenter)
KV_ENUM(TTransitionType, KV_TRANSITION_TYPE)

#define KV_BORDER_TYPE(X) X(boNone) X(boShadow) X(boSmooth) X(boEdge) X(boSmoothEdge)
KV_ENUM(TBorderType, KV_BORDER_TYPE)

#define KV_ELEMENT_BORDER_POSITION(X) X(aebpTopLeft) X(aebpTopRight) X(aebpBottomRight) X(aebpBottomLeft)
KV_ENUM(TKorvaElementBorderPosition, KV_ELEMENT_BORDER_POSITION)

// Display texts (HTML: the ampersands are entities).
inline constexpr TkvEnumTexts<TKorvaElementType> kElementTypeNames{
    {"Undefined", "Background", "Title", "PIP", "Logo", "Element"}};
inline constexpr TkvEnumTexts<TTransitionType> kTransitionInNames{
    {"Cut", "Clean Cut", "Fading", "Slide (right)", "Slide (left)", "Slide (up)", "Slide (down)", "Wipe (right)",
     "Wipe (left)", "Wipe (H.In)", "Wipe (H.Out)", "Wipe (up)", "Wipe (down)", "Wipe (V.In)", "Wipe (V.Out)",
     "Wipe (H&amp;V.In)", "Wipe (H&amp;V.Out)"}};
// A wipe towards the centre brings the picture in but takes it out the other way.
inline constexpr TkvEnumTexts<TTransitionType> kTransitionOutNames{
    {"Cut", "Clean Cut", "Fading", "Slide (right)", "Slide (left)", "Slide (up)", "Slide (down)", "Wipe (right)",
     "Wipe (left)", "Wipe (H.Out)", "Wipe (H.In)", "Wipe (up)", "Wipe (down)", "Wipe (V.Out)", "Wipe (V.In)",
     "Wipe (H&amp;V.Out)", "Wipe (H&amp;V.In)"}};
static_assert(kElementTypeNames.Complete() && kTransitionInNames.Complete() && kTransitionOutNames.Complete());

// The colours of the element and preset descriptions: markup when Colored, else empty.
struct TkvDescriptionColors {
  QString Highlight;
  QString Normal;
};
TkvDescriptionColors KvDescriptionColors(bool colored);
// A name to insert into a description: HTML-escaped when the description is coloured
// (rich text), as it is otherwise.
QString KvDescriptionName(const QString& name, bool colored);

class TkvElement : public TkvListItem {
 public:
  TkvElement() : TkvListItem(QStringLiteral("Element")) {}
  void Assign(const TkvListItem& source) override;
  void ReadObject(const QDomElement& node) override;

  // Changing the type gives the element that type's starting values; setting the
  // same type again changes nothing.
  void SetElementType(TKorvaElementType value);
  TKorvaElementType GetElementType() const { return fElementType; }
  // "type/HPos/VPos/HSize/VSize": equal tags mean the same type and rectangle.
  QString GetTag() const;
  // Copies every setting except the name, the type and the freeze state.
  void CopyFrom(const TkvElement& source);

  TTransitionType GetTransitionIn() const { return fTransitionIn; }
  void SetTransitionIn(TTransitionType value) { fTransitionIn = value; }
  TTransitionType GetTransitionOut() const { return fTransitionOut; }
  void SetTransitionOut(TTransitionType value) { fTransitionOut = value; }
  // Tenths of a second.
  qint32 GetTransitionDurationIn() const { return fTransitionDurationIn; }
  void SetTransitionDurationIn(qint32 value) { fTransitionDurationIn = value; }
  qint32 GetTransitionDurationOut() const { return fTransitionDurationOut; }
  void SetTransitionDurationOut(qint32 value) { fTransitionDurationOut = value; }
  bool GetExtendFlying() const { return fExtendFlying; }
  void SetExtendFlying(bool value) { fExtendFlying = value; }
  qint32 GetHPos() const { return fHPos; }
  void SetHPos(qint32 value) { fHPos = value; }
  qint32 GetVPos() const { return fVPos; }
  void SetVPos(qint32 value) { fVPos = value; }
  qint32 GetHSize() const { return fHSize; }
  void SetHSize(qint32 value) { fHSize = value; }
  qint32 GetVSize() const { return fVSize; }
  void SetVSize(qint32 value) { fVSize = value; }
  qint32 GetMaskHPos() const { return fMaskHPos; }
  void SetMaskHPos(qint32 value) { fMaskHPos = value; }
  qint32 GetMaskVPos() const { return fMaskVPos; }
  void SetMaskVPos(qint32 value) { fMaskVPos = value; }
  qint32 GetMaskHSize() const { return fMaskHSize; }
  void SetMaskHSize(qint32 value) { fMaskHSize = value; }
  qint32 GetMaskVSize() const { return fMaskVSize; }
  void SetMaskVSize(qint32 value) { fMaskVSize = value; }
  TBorderType GetBorderType() const { return fBorderType; }
  void SetBorderType(TBorderType value) { fBorderType = value; }
  qint32 GetBorderSizeH() const { return fBorderSizeH; }
  void SetBorderSizeH(qint32 value) { fBorderSizeH = value; }
  qint32 GetBorderSizeV() const { return fBorderSizeV; }
  void SetBorderSizeV(qint32 value) { fBorderSizeV = value; }
  qint32 GetBorderAlpha() const { return fBorderAlpha; }
  void SetBorderAlpha(qint32 value) { fBorderAlpha = value; }
  qint32 GetBorderColor() const { return fBorderColor; }
  void SetBorderColor(qint32 value) { fBorderColor = value; }
  TKorvaElementBorderPosition GetBorderPosition() const { return fBorderPosition; }
  void SetBorderPosition(TKorvaElementBorderPosition value) { fBorderPosition = value; }
  qint32 GetShadowSize() const { return fShadowSize; }
  void SetShadowSize(qint32 value) { fShadowSize = value; }
  qint32 GetShadowPosition() const { return fShadowPosition; }
  void SetShadowPosition(qint32 value) { fShadowPosition = value; }
  qint32 GetShadowIntensity() const { return fShadowIntensity; }
  void SetShadowIntensity(qint32 value) { fShadowIntensity = value; }
  qint32 GetTransparency() const { return fTransparency; }
  void SetTransparency(qint32 value) { fTransparency = value; }
  bool GetInlay() const { return fInlay; }
  void SetInlay(bool value) { fInlay = value; }
  // The element's live source is frozen on program; run-time state, not stored.
  bool GetFreezed() const { return fFreezed; }
  void SetFreezed(bool value) { fFreezed = value; }

 protected:
  void WriteProperties(QDomElement node) const override;

 private:
  void SetFadingTransitions();

  TKorvaElementType fElementType = aetUndefined;
  TTransitionType fTransitionIn = trCut;
  TTransitionType fTransitionOut = trCut;
  qint32 fTransitionDurationIn = 0;
  qint32 fTransitionDurationOut = 0;
  bool fExtendFlying = false;
  qint32 fHPos = 0;
  qint32 fVPos = 0;
  qint32 fHSize = 0;
  qint32 fVSize = 0;
  qint32 fMaskHPos = 0;
  qint32 fMaskVPos = 0;
  qint32 fMaskHSize = 0;
  qint32 fMaskVSize = 0;
  TBorderType fBorderType = boNone;
  qint32 fBorderSizeH = 0;
  qint32 fBorderSizeV = 0;
  qint32 fBorderAlpha = 0;
  qint32 fBorderColor = 0;
  TKorvaElementBorderPosition fBorderPosition = aebpTopLeft;
  qint32 fShadowSize = 0;
  qint32 fShadowPosition = 0;
  qint32 fShadowIntensity = 0;
  qint32 fTransparency = 0;
  bool fInlay = false;
  bool fFreezed = false;
};

class TkvElementList : public TkvListOf<TkvElement> {
 public:
  static constexpr int kElementCount = 52;

  TkvElementList();

  // Gives every element the type the family uses (starting values only where the
  // type changes): first family two banks of 7 backgrounds, 6 titles, 10 PIPs and
  // 3 logos; second family all backgrounds; third family all layers.
  void Reset(TKorvaScreenType screenType);
  // The line that describes element Index in lists; empty for an index out of range.
  QString GetElementInfo(bool colored, int index) const;

 protected:
  int GetFixedCount() const override { return kElementCount; }
  std::unique_ptr<TkvListItem> CreateDefaultItem(int index) const override;
};
