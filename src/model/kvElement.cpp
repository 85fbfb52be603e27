/*
 * Element model: each element's type sets its own defaults for geometry, mask, border and
 * transitions, and the list assigns types in bulk according to the screen type. Elements are
 * copied whole or with their identity kept, and their properties are written to and read from XML
 * under matching names. A one-line description of each element can be built as plain text or with
 * HTML font tags. Transition durations are stored in tenths of a second and are shown in seconds
 * only in that description.
 */
#include "kvElement.h"

#include "kvXml.h"

namespace {

// The transition part of a description: "[IN: Cut]" or "[IN: Fading 0.5s]", with the
// brackets highlighted.
QString TransitionInfo(const TkvDescriptionColors& colors, const QString& direction, const QString& name,
                       TTransitionType transition, qint32 tenths) {
  // Only the bracket and direction are wrapped in Highlight; Normal is restored before the name. A
  // duration of tenths=15 prints as "1.5s", and cut transitions print no duration.
  QString info = colors.Highlight + QLatin1Char('[') + direction + QLatin1Char(':') + colors.Normal +
                 QLatin1Char(' ') + name;
  // The full stop does not depend on the locale.
  if (transition != trCut && transition != trCleanCut)
    info += QLatin1Char(' ') + QString::number(tenths / 10.0, 'f', 1) + QLatin1Char('s');
  return info + colors.Highlight + QLatin1Char(']') + colors.Normal;
}

}  // namespace

// Uncolored descriptions get default-constructed colors, so TransitionInfo adds no font tags.
TkvDescriptionColors KvDescriptionColors(bool colored) {
  if (!colored) return {};
  return {QStringLiteral("<FONT COLOR=\"#0080FF\">"), QStringLiteral("<FONT COLOR=\"#000000\">")};
}

// Names are HTML-escaped only for colored output, since only that is read as markup.
QString KvDescriptionName(const QString& name, bool colored) { return colored ? name.toHtmlEscaped() : name; }

void TkvElement::Assign(const TkvListItem& source) {
  // A source of TkvElement type is copied by full assignment; any other item passes only its base
  // part to the base Assign.
  if (const auto* other = dynamic_cast<const TkvElement*>(&source))
    *this = *other;
  else
    TkvListItem::Assign(source);
}

// Both durations are in tenths, so 5 is shown as "0.5s".
void TkvElement::SetFadingTransitions() {
  fTransitionIn = trFading;
  fTransitionOut = trFading;
  fTransitionDurationIn = 5;
  fTransitionDurationOut = 5;
}

void TkvElement::SetElementType(TKorvaElementType value) {
  // Re-selecting the current type returns early, so the user's edits stay; only a real change
  // resets that type's defaults. Logo keeps its transitions, and Undefined changes nothing but the
  // type.
  if (value == fElementType) return;
  fElementType = value;
  switch (value) {
    case aetBackground:
      SetFadingTransitions();
      fInlay = false;
      break;
    case aetTitle:
      SetFadingTransitions();
      fShadowSize = 0;
      fShadowPosition = 0;
      fShadowIntensity = 0;
      break;
    case aetPip:
      SetFadingTransitions();
      fHPos = 10;
      fVPos = 10;
      fHSize = 64;
      fVSize = 64;
      fMaskHPos = 0;
      fMaskVPos = 0;
      fMaskHSize = 255;
      fMaskVSize = 255;
      fBorderType = boNone;
      fBorderSizeH = 0;
      fBorderSizeV = 0;
      fBorderAlpha = 0;
      fBorderColor = 0;
      fBorderPosition = aebpBottomRight;
      break;
    case aetLogo:
      fHPos = 10;
      fVPos = 10;
      fTransparency = 0;
      break;
    case aetLayer:
      SetFadingTransitions();
      fExtendFlying = false;
      fHPos = 0;
      fVPos = 0;
      fHSize = 320;
      fVSize = 200;
      fMaskHPos = 32768;
      fMaskVPos = 32768;
      fMaskHSize = 0;
      fMaskVSize = 0;
      fBorderType = boNone;
      fBorderSizeH = 10;
      fBorderSizeV = 10;
      fBorderAlpha = 0;
      fBorderColor = 60;
      fBorderPosition = aebpBottomRight;
      fTransparency = 0;
      break;
    case aetUndefined:
      break;
  }
}

// For example, the Pip defaults give "<type>/10/10/64/64", where <type> is the enum value written
// as an int.
QString TkvElement::GetTag() const {
  return QStringLiteral("%1/%2/%3/%4/%5")
      .arg(static_cast<int>(fElementType))
      .arg(fHPos)
      .arg(fVPos)
      .arg(fHSize)
      .arg(fVSize);
}

// The whole source is assigned first, and then name, type, frozen and selected state are restored.
// This copies settings without changing the element's identity.
void TkvElement::CopyFrom(const TkvElement& source) {
  const QString name = fName;
  const TKorvaElementType type = fElementType;
  const bool freezed = fFreezed;
  const bool selected = fSelected;
  *this = source;
  fName = name;
  fElementType = type;
  fFreezed = freezed;
  fSelected = selected;
}

// Every property name here must match the one used in ReadObject, or the value falls back to its
// read default.
void TkvElement::WriteProperties(QDomElement element) const {
  const TkvPropertyNode node(element);
  KvWriteText(node, QStringLiteral("Name"), fName);
  KvWriteEnum(node, QStringLiteral("ElementType"), fElementType);
  KvWriteEnum(node, QStringLiteral("TransitionIn"), fTransitionIn);
  KvWriteEnum(node, QStringLiteral("TransitionOut"), fTransitionOut);
  KvWriteInt(node, QStringLiteral("TransitionDurationIn"), fTransitionDurationIn);
  KvWriteInt(node, QStringLiteral("TransitionDurationOut"), fTransitionDurationOut);
  KvWriteBool(node, QStringLiteral("ExtendFlying"), fExtendFlying);
  KvWriteInt(node, QStringLiteral("HPos"), fHPos);
  KvWriteInt(node, QStringLiteral("VPos"), fVPos);
  KvWriteInt(node, QStringLiteral("HSize"), fHSize);
  KvWriteInt(node, QStringLiteral("VSize"), fVSize);
  KvWriteInt(node, QStringLiteral("MaskHPos"), fMaskHPos);
  KvWriteInt(node, QStringLiteral("MaskVPos"), fMaskVPos);
  KvWriteInt(node, QStringLiteral("MaskHSize"), fMaskHSize);
  KvWriteInt(node, QStringLiteral("MaskVSize"), fMaskVSize);
  KvWriteEnum(node, QStringLiteral("BorderType"), fBorderType);
  KvWriteInt(node, QStringLiteral("BorderSizeH"), fBorderSizeH);
  KvWriteInt(node, QStringLiteral("BorderSizeV"), fBorderSizeV);
  KvWriteInt(node, QStringLiteral("BorderAlpha"), fBorderAlpha);
  KvWriteInt(node, QStringLiteral("BorderColor"), fBorderColor);
  KvWriteEnum(node, QStringLiteral("BorderPosition"), fBorderPosition);
  KvWriteInt(node, QStringLiteral("ShadowSize"), fShadowSize);
  KvWriteInt(node, QStringLiteral("ShadowPosition"), fShadowPosition);
  KvWriteInt(node, QStringLiteral("ShadowIntensity"), fShadowIntensity);
  KvWriteInt(node, QStringLiteral("Transparency"), fTransparency);
  KvWriteBool(node, QStringLiteral("Inlay"), fInlay);
}

// Fields are set directly rather than through SetElementType, so stored geometry is not
// overwritten by type defaults. A missing property takes the default given here; BorderPosition
// falls back to aebpTopLeft, not to the aebpBottomRight that the type defaults use.
void TkvElement::ReadObject(const QDomElement& element) {
  const TkvPropertyNode node(element);
  SetName(KvReadText(node, QStringLiteral("Name"), QStringLiteral("Element")));
  fElementType = KvReadEnum(node, QStringLiteral("ElementType"), aetUndefined);
  fTransitionIn = KvReadEnum(node, QStringLiteral("TransitionIn"), trCut);
  fTransitionOut = KvReadEnum(node, QStringLiteral("TransitionOut"), trCut);
  fTransitionDurationIn = KvReadInt(node, QStringLiteral("TransitionDurationIn"), 0);
  fTransitionDurationOut = KvReadInt(node, QStringLiteral("TransitionDurationOut"), 0);
  fExtendFlying = KvReadBool(node, QStringLiteral("ExtendFlying"), false);
  fHPos = KvReadInt(node, QStringLiteral("HPos"), 0);
  fVPos = KvReadInt(node, QStringLiteral("VPos"), 0);
  fHSize = KvReadInt(node, QStringLiteral("HSize"), 0);
  fVSize = KvReadInt(node, QStringLiteral("VSize"), 0);
  fMaskHPos = KvReadInt(node, QStringLiteral("MaskHPos"), 0);
  fMaskVPos = KvReadInt(node, QStringLiteral("MaskVPos"), 0);
  fMaskHSize = KvReadInt(node, QStringLiteral("MaskHSize"), 0);
  fMaskVSize = KvReadInt(node, QStringLiteral("MaskVSize"), 0);
  fBorderType = KvReadEnum(node, QStringLiteral("BorderType"), boNone);
  fBorderSizeH = KvReadInt(node, QStringLiteral("BorderSizeH"), 0);
  fBorderSizeV = KvReadInt(node, QStringLiteral("BorderSizeV"), 0);
  fBorderAlpha = KvReadInt(node, QStringLiteral("BorderAlpha"), 0);
  fBorderColor = KvReadInt(node, QStringLiteral("BorderColor"), 0);
  fBorderPosition = KvReadEnum(node, QStringLiteral("BorderPosition"), aebpTopLeft);
  fShadowSize = KvReadInt(node, QStringLiteral("ShadowSize"), 0);
  fShadowPosition = KvReadInt(node, QStringLiteral("ShadowPosition"), 0);
  fShadowIntensity = KvReadInt(node, QStringLiteral("ShadowIntensity"), 0);
  fTransparency = KvReadInt(node, QStringLiteral("Transparency"), 0);
  fInlay = KvReadBool(node, QStringLiteral("Inlay"), false);
}

// "Elements" goes to TkvListOf, and the items are filled at once through CreateDefaultItem.
TkvElementList::TkvElementList() : TkvListOf(QStringLiteral("Elements")) { CreateDefaultItems(); }

// Names are 1-based: index 0 becomes "Element 1".
std::unique_ptr<TkvListItem> TkvElementList::CreateDefaultItem(int index) const {
  auto element = std::make_unique<TkvElement>();
  element->SetName(QStringLiteral("Element %1").arg(index + 1));
  return element;
}

// For Tern, each bank of 26 holds backgrounds at 0–6, titles at 7–12, pips at 13–22 and logos at
// 23–25. So i=33 gives inBank 7, a title, and i=49 gives inBank 23, a logo. Because SetElementType
// skips an unchanged type, items that already have their type keep their settings.
void TkvElementList::Reset(TKorvaScreenType screenType) {
  for (int i = 0; i < Count(); ++i) {
    TKorvaElementType type = aetLayer;
    if (screenType == astPavo) {
      type = aetBackground;
    } else if (screenType == astTern) {
      // Two identical banks of 26.
      const int inBank = i % 26;
      type = inBank < 7 ? aetBackground : inBank < 13 ? aetTitle : inBank < 23 ? aetPip : aetLogo;
    }
    GetItem(i)->SetElementType(type);
  }
}

QString TkvElementList::GetElementInfo(bool colored, int index) const {
  // An index that GetItem does not resolve yields an empty description.
  const TkvElement* element = GetItem(index);
  if (!element) return QString();
  const TkvDescriptionColors colors = KvDescriptionColors(colored);
  // The number is 1-based, so index 2 shows as "#3".
  const QString head = QStringLiteral("%1 #%2").arg(kElementTypeNames[element->GetElementType()]).arg(index + 1);
  // These are lambdas, so each transition text is built only for the types that show it.
  const auto transitionIn = [&] {
    return TransitionInfo(colors, QStringLiteral("IN"), kTransitionInNames[element->GetTransitionIn()],
                          element->GetTransitionIn(), element->GetTransitionDurationIn());
  };
  const auto transitionOut = [&] {
    return TransitionInfo(colors, QStringLiteral("OUT"), kTransitionOutNames[element->GetTransitionOut()],
                          element->GetTransitionOut(), element->GetTransitionDurationOut());
  };
  // Backgrounds show only the IN transition; logos and undefined elements show only the head.
  switch (element->GetElementType()) {
    case aetBackground:
      return head + QLatin1Char(' ') + transitionIn();
    case aetTitle:
    case aetPip:
    case aetLayer:
      return head + QLatin1Char(' ') + transitionIn() + transitionOut();
    default:
      return head;
  }
}
