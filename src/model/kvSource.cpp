/*
 * Implements the show's fixed set of sources: their stored settings, their per-screen offer flags
 * and the one-line text shown for each. A new list fills every slot from its index (type, value
 * and name). DisableInScreen and EnableInScreen change the screen flags and return sources that no
 * screen uses to that creation state. Building the text and choosing what to offer both ask the
 * installed IkvSourceContext about matrix routers, frames, logos and screen capacity, and they
 * skip those checks when no context is installed.
 */
#include "kvSource.h"

#include "kvInput.h"
#include "kvSourceContext.h"
#include "kvXml.h"

namespace {

// The key strings Screen0_Enabled to Screen5_Enabled are built once, on the first call; screen is
// not range-checked, so callers pass 0 to kScreenCount-1.
const QString& ScreenEnabledKey(int screen) {
  static const std::array<QString, TkvSource::kScreenCount> keys = [] {
    std::array<QString, TkvSource::kScreenCount> result;
    for (int i = 0; i < TkvSource::kScreenCount; ++i) result[i] = QStringLiteral("Screen%1_Enabled").arg(i);
    return result;
  }();
  return keys[static_cast<size_t>(screen)];
}

// A new show offers sources 1-8 as live feeds on inputs 1-8, 9-16 as frames 1-8,
// 17-24 as logos 1-8 and 25-48 as black.
constexpr int kSourcesPerKind = 8;

// Sources form groups of eight by index: index 10 gives 10 / 8 = 1, a frame, and every index from
// 24 up falls to black.
TkvSourceType CreationType(int index) {
  switch (index / kSourcesPerKind) {
    case 0:
      return stLive;
    case 1:
      return stFrame;
    case 2:
      return stLogo;
    default:
      return stBlack;
  }
}

// The number within the group is 1-based: index 10 gives 10 % 8 + 1 = 3, that is frame 3; black
// gets -1.
qint32 CreationValue(int index) { return CreationType(index) == stBlack ? -1 : index % kSourcesPerKind + 1; }

// Index 10 is named Source 11.
QString CreationName(int index) { return QStringLiteral("Source %1").arg(index + 1); }

}  // namespace

// A copy from the same type takes every field, screen flags included, through copy assignment.
void TkvSource::Assign(const TkvListItem& source) {
  if (const auto* other = dynamic_cast<const TkvSource*>(&source))
    *this = *other;
  else
    TkvListItem::Assign(source);
}

bool TkvSource::GetScreenEnabled(int screen) const {
  return screen >= 0 && screen < kScreenCount && fScreenEnabled[static_cast<size_t>(screen)];
}

void TkvSource::SetScreenEnabled(int screen, bool value) {
  if (screen >= 0 && screen < kScreenCount) fScreenEnabled[static_cast<size_t>(screen)] = value;
}

bool TkvSource::GetEnabled() const {
  return std::any_of(fScreenEnabled.begin(), fScreenEnabled.end(), [](bool enabled) { return enabled; });
}

// Both parts are required: a stored matrix id is ignored while no show is open, and GetSourceInfo
// then describes the source as a direct input.
bool TkvSource::UseMatrix() const { return KvShowIsOpen() && fMatrixId != -1; }

// The values come from a default-built source, so the defaults are defined only in the member
// initialisers.
void TkvSource::ResetSettings() {
  const TkvSource defaults;
  fSignalType = defaults.fSignalType;
  fMatrixId = defaults.fMatrixId;
  fExtended = defaults.fExtended;
  fKeyingType = defaults.fKeyingType;
  fKeyingLumaLevel = defaults.fKeyingLumaLevel;
  fKeyingChromaRedLevel = defaults.fKeyingChromaRedLevel;
  fKeyingChromaGreenLevel = defaults.fKeyingChromaGreenLevel;
  fKeyingChromaBluelevel = defaults.fKeyingChromaBluelevel;
  fKeyingTolerance = defaults.fKeyingTolerance;
  fKeyingInvert = defaults.fKeyingInvert;
  fKeyingShadow = defaults.fKeyingShadow;
}

void TkvSource::WriteProperties(QDomElement element) const {
  const TkvPropertyNode node(element);
  KvWriteText(node, QStringLiteral("Name"), fName);
  KvWriteEnum(node, QStringLiteral("Type"), fSType);
  KvWriteEnum(node, QStringLiteral("SignalType"), fSignalType);
  KvWriteInt(node, QStringLiteral("MatrixId"), fMatrixId);
  KvWriteInt(node, QStringLiteral("Value"), fValue);
  KvWriteBool(node, QStringLiteral("Extended"), fExtended);
  for (int screen = 0; screen < kScreenCount; ++screen)
    KvWriteBool(node, ScreenEnabledKey(screen), fScreenEnabled[static_cast<size_t>(screen)]);
  KvWriteEnum(node, QStringLiteral("KeyingType"), fKeyingType);
  KvWriteInt(node, QStringLiteral("KeyingLumaLevel"), fKeyingLumaLevel);
  KvWriteInt(node, QStringLiteral("KeyingChromaRedLevel"), fKeyingChromaRedLevel);
  KvWriteInt(node, QStringLiteral("KeyingChromaGreenLevel"), fKeyingChromaGreenLevel);
  KvWriteInt(node, QStringLiteral("KeyingChromaBlueLevel"), fKeyingChromaBluelevel);
  KvWriteInt(node, QStringLiteral("KeyingTolerance"), fKeyingTolerance);
  KvWriteBool(node, QStringLiteral("KeyingInvert"), fKeyingInvert);
  KvWriteInt(node, QStringLiteral("KeyingShadow"), fKeyingShadow);
}

// Each missing key keeps the value of a new source, and a missing screen flag reads as not
// offered.
void TkvSource::ReadObject(const QDomElement& element) {
  const TkvPropertyNode node(element);
  const TkvSource defaults;
  SetName(KvReadText(node, QStringLiteral("Name"), defaults.fName));
  fSType = KvReadEnum(node, QStringLiteral("Type"), defaults.fSType);
  fSignalType = KvReadEnum(node, QStringLiteral("SignalType"), defaults.fSignalType);
  fMatrixId = KvReadInt(node, QStringLiteral("MatrixId"), defaults.fMatrixId);
  fValue = KvReadInt(node, QStringLiteral("Value"), defaults.fValue);
  fExtended = KvReadBool(node, QStringLiteral("Extended"), defaults.fExtended);
  for (int screen = 0; screen < kScreenCount; ++screen)
    fScreenEnabled[static_cast<size_t>(screen)] = KvReadBool(node, ScreenEnabledKey(screen), false);
  fKeyingType = KvReadEnum(node, QStringLiteral("KeyingType"), defaults.fKeyingType);
  fKeyingLumaLevel = KvReadInt(node, QStringLiteral("KeyingLumaLevel"), defaults.fKeyingLumaLevel);
  fKeyingChromaRedLevel = KvReadInt(node, QStringLiteral("KeyingChromaRedLevel"), defaults.fKeyingChromaRedLevel);
  fKeyingChromaGreenLevel =
      KvReadInt(node, QStringLiteral("KeyingChromaGreenLevel"), defaults.fKeyingChromaGreenLevel);
  fKeyingChromaBluelevel = KvReadInt(node, QStringLiteral("KeyingChromaBlueLevel"), defaults.fKeyingChromaBluelevel);
  fKeyingTolerance = KvReadInt(node, QStringLiteral("KeyingTolerance"), defaults.fKeyingTolerance);
  fKeyingInvert = KvReadBool(node, QStringLiteral("KeyingInvert"), defaults.fKeyingInvert);
  fKeyingShadow = KvReadInt(node, QStringLiteral("KeyingShadow"), defaults.fKeyingShadow);
}

TkvSourceList::TkvSourceList() : TkvListOf(QStringLiteral("Sources")) { CreateDefaultItems(); }

// Every field not set here keeps its member default, so a new source is offered on no screen.
std::unique_ptr<TkvListItem> TkvSourceList::CreateDefaultItem(int index) const {
  auto source = std::make_unique<TkvSource>();
  source->SetName(CreationName(index));
  source->fSType = CreationType(index);
  source->fValue = CreationValue(index);
  return source;
}

// Sources 25-48 (index 24 and up) keep whatever type and value they were given, and all others go
// back to their creation type and value. The name and the settings are reset in every case, while
// the screen flags are left alone.
void TkvSourceList::ResetToCreation(int index) {
  TkvSource* source = GetItem(index);
  source->SetName(CreationName(index));
  if (CreationType(index) != stBlack) {
    source->fSType = CreationType(index);
    source->fValue = CreationValue(index);
  }
  source->ResetSettings();
}

QString TkvSourceList::GetSourceInfo(int index) const {
  const TkvSource* source = GetItem(index);
  if (!source) return QString();
  const QString typeName = kSourceTypeNames[source->fSType];
  const IkvSourceContext* context = KvSourceContext();
  switch (source->fSType) {
    case stLive: {
      QString info;
      // UseMatrix returning true implies an installed context, so the context is not null in the
      // next branch.
      if (!source->UseMatrix()) {
        info = QStringLiteral("%1 #%2").arg(typeName).arg(source->fValue);
      } else if (const std::optional<QString> matrix = context->GetMatrixName(source->fMatrixId)) {
        info = QStringLiteral("%1 from %2 #%3").arg(typeName, *matrix, QString::number(source->fValue));
      } else {
        // For example, "Live Feed from Unknown Matrix #4 - Source not valid" appears when the
        // router id is not in the show.
        info = QStringLiteral("%1 from %2 #%3 - Source not valid")
                   .arg(typeName, QStringLiteral("Unknown Matrix"))
                   .arg(source->fValue);
      }
      // An example suffix is "Live Feed #3 + LumaKey".
      if (source->fKeyingType != sktNone) info += QStringLiteral(" + ") + kSourceKeyingNames[source->fKeyingType];
      return info;
    }
    case stFrame:
    case stLogo: {
      QString info = QStringLiteral("%1 #%2").arg(typeName).arg(source->fValue);
      if (context) {
        const std::optional<bool> valid = source->fSType == stFrame
                                              ? context->GetCurrentScreenFrameValid(source->fValue)
                                              : context->GetCurrentScreenLogoValid(source->fValue);
        // Only a definite false marks the source; with no current or initialised screen the
        // optional is empty and nothing is added.
        if (valid == false) info += QStringLiteral(" - Source not valid");
      }
      return info;
    }
    default:
      return QStringLiteral("Black");
  }
}

// The reset follows right after the flag is cleared within the same pass, so every source left
// with no screen, including one that already had none, is reset.
void TkvSourceList::DisableInScreen(int screen) {
  if (screen < 0 || screen >= TkvSource::kScreenCount) return;
  for (int i = 0; i < Count(); ++i) {
    TkvSource* source = GetItem(i);
    source->SetScreenEnabled(screen, false);
    if (!source->GetEnabled()) ResetToCreation(i);
  }
}

void TkvSourceList::EnableInScreen(int screen) {
  if (screen < 0 || screen >= TkvSource::kScreenCount) return;
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->GetScreenEnabled(screen)) return;  // the screen is already set up
  const IkvSourceContext* context = KvSourceContext();
  const std::optional<TkvScreenCapacity> capacity = context ? context->GetScreenCapacity(screen) : std::nullopt;
  // With no context, or no such screen, nothing changes.
  if (!capacity) return;

  // This returns true when any of the screen's inputs is fed by that matrix, and false when there
  // is no input list.
  const auto screenInputsFedBy = [&](qint32 matrixId) {
    if (!capacity->Inputs) return false;
    for (int input = 0; input < capacity->Inputs->Count(); ++input)
      if (capacity->Inputs->GetItem(input)->GetMatrixId() == matrixId) return true;
    return false;
  };
  for (int i = 0; i < Count(); ++i) {
    TkvSource* source = GetItem(i);
    bool offered = false;
    switch (source->fSType) {
      case stBlack:
        offered = capacity->ScreenType != astPavo;
        break;
      case stLive:
        // A matrix-fed live source needs a screen input on that router. A direct one needs its
        // input number within the device count: value 5 with MaxVideoInputs 4 is not offered.
        offered = source->fMatrixId != -1 ? screenInputsFedBy(source->fMatrixId)
                                           : source->fValue <= capacity->MaxVideoInputs;
        break;
      case stFrame:
        offered = source->fValue <= capacity->MaxFrames;
        break;
      case stLogo:
        offered = source->fValue <= capacity->MaxLogos;
        break;
    }
    // Flags are only ever set here, never cleared; sources that do not fit stay off for this
    // screen.
    if (offered) source->SetScreenEnabled(screen, true);
  }
}
