/*
 * Keeps the settings of a screen's input connectors, turns them into a source signal type for each
 * screen family, reads and writes them as XML, and tracks which source each input carries.
 * TkvInputList creates eight inputs named "Input 1" to "Input 8" and resets their settings by
 * position. At run time the take engine fills the next assignments, finds inputs by source and,
 * after a take, calls SwapNResetNextSourcesToActual. Reading and writing cover only the stored
 * settings; the actual and next assignments stay out of the file.
 */
#include "kvInput.h"

#include "kvSourceContext.h"
#include "kvXml.h"

namespace {

// Inputs 1-4 of a new screen take digital computer signals.
constexpr int kDigitalInputs = 4;

// The video signal of a standard: the auto member of its group plus the standard.
TkvSourceSignalType WithStandard(TkvSourceSignalType autoMember, int standard) {
  // The standard's ordinal is added to the auto member's ordinal, so each auto member must be
  // followed by its standards in the order of the input standard enumerations. Example: aissPAL
  // (2) with SDTV_Composite_Auto gives the member two places after SDTV_Composite_Auto.
  return static_cast<TkvSourceSignalType>(static_cast<int>(autoMember) + standard);
}

}  // namespace

void TkvInput::Assign(const TkvListItem& source) {
  // A plain member-wise copy, so the run-time actual and next assignments are copied along with
  // the settings; any other item type goes to the base Assign.
  if (const auto* other = dynamic_cast<const TkvInput*>(&source))
    *this = *other;
  else
    TkvListItem::Assign(source);
}

// A MatrixId of -1 means no router; while no show is open, a set id is ignored as well.
bool TkvInput::UseMatrix() const { return KvShowIsOpen() && fMatrixId != -1; }

TkvSourceSignalType TkvInput::ConvertToSourceSignalType(TKorvaScreenType screenType) const {
  // First-family screens use the Tern fields, second-family screens use SignalType and
  // SignalStandard, and every other family gets PC_RGB_HVC_TTLANA.
  switch (screenType) {
    case astTern:
      switch (fTernSignalType) {
        case rgbiSDTV_Comp:
          return WithStandard(SDTV_Composite_Auto, fTernSignalStandard);
        case rgbiSDTV_YC:
          return WithStandard(SDTV_YC_Auto, fTernSignalStandard);
        case rgbiSDTV_YUV:
          return SDTV_YUV;
        case rgbiSDTV_RGBS_T:
          return SDTV_RGB_STTL;
        case rgbiSDTV_RGBS_A:
          return SDTV_RGB_SANA;
        case rgbiSDTV_RGsB:
          return SDTV_RGB_SOG;
        case rgbiSDTV_SDI1:
        case rgbiSDTV_SDI2:
          return SDTV_SDI;
        case rgbiHDTV:
          return HDTV_YUV;
        case rgbiHDTV_SDI1:
        case rgbiHDTV_SDI2:
          return HDTV_SDI;
        case rgbiComputer_SOG:
          return PC_RGB_SOG;
        case rgbiComputer_DVI:
          return PC_DVI;
        // Covers rgbiComputer_HV, the one member not listed, and any value outside the
        // enumeration.
        default:
          return PC_RGB_HVC_TTLANA;
      }
    case astTern2:
      switch (fSignalType) {
        case aistSDTV_Composite:
          return WithStandard(SDTV_Composite_Auto, fSignalStandard);
        case aistSDTV_YC:
          return WithStandard(SDTV_YC_Auto, fSignalStandard);
        case aistVideo_RGBs_TTL_Ana:
          return VIDEO_RGBS_TTL_ANA;
        case aistVideo_RGB_SOG:
          return VIDEO_RGB_SOG;
        case aistVideo_YUV:
          return VIDEO_YUV;
        case aistComputer_SOG:
          return PC_RGB_SOG;
        case aistComputer_HV_TTL_Ana:
          return PC_RGB_HVC_TTLANA;
        case aistComputer_BW:
          return PC_BW;
        case aistVideo_DVID_RGB:
          return VIDEO_DVI_RGB;
        case aistVideo_DVID_YUV:
          return VIDEO_DVI_YUV;
        case aistComputer_DVID_RGB_FULL:
          return PC_DVI;
        case aistComputer_DVID_RGB:
          return PC_DVI_RGB;
        case aistVideo_SDI:
          return VIDEO_SDI;
        case aistComputer_HV:
          return PC_HV;
        case aistComputer_TTL:
          return PC_TTL;
        case aistComputer_Ana:
          return PC_ANA;
        case aistVideo_RGBs_TTL:
          return VIDEO_RGBS_TTL;
        case aistVideo_RGBs_Ana:
          return VIDEO_RGBS_ANA;
      }
      // All eighteen members are handled above, so only an out-of-range value gets here; the
      // return also keeps control from falling into the outer default.
      return PC_RGB_HVC_TTLANA;
    default:
      return PC_RGB_HVC_TTLANA;
  }
}

qint32 TkvInput::GetAssignedSource(TKorvaPresetStatus status) const {
  switch (status) {
    case apsActual:
      return actualSourceIndex;
    case apsNext:
      return nextSourceIndex;
    default:
      return -1;
  }
}

// Any status other than apsActual and apsNext is ignored.
void TkvInput::SetAssignedSource(TKorvaPresetStatus status, qint32 sourceIndex) {
  if (status == apsActual) actualSourceIndex = sourceIndex;
  if (status == apsNext) nextSourceIndex = sourceIndex;
}

// Inputs 0 to 3 get a DVI plug and a full-range DVI-D computer signal, the rest keep the
// constructor's analog plug and aistComputer_HV. Example: index 3 is digital, index 4 is analog.
void TkvInput::ResetSettings(int index) {
  const TkvInput defaults;
  const bool digital = index < kDigitalInputs;
  fPlug = digital ? aipDVI : defaults.fPlug;
  fSignalType = digital ? aistComputer_DVID_RGB_FULL : defaults.fSignalType;
  fSignalStandard = defaults.fSignalStandard;
  fEDIDFormat = defaults.fEDIDFormat;
  fEDIDRate = defaults.fEDIDRate;
  fTernSignalType = defaults.fTernSignalType;
  fTernSignalStandard = defaults.fTernSignalStandard;
  fVCRMode = defaults.fVCRMode;
  fSynchronized = defaults.fSynchronized;
  fLoadHSync = defaults.fLoadHSync;
  fMatrixId = defaults.fMatrixId;
  fMatrixOuput = defaults.fMatrixOuput;
}

// The key is "MatrixOutput" even though the field is spelled fMatrixOuput; the assignments are
// never written.
void TkvInput::WriteProperties(QDomElement element) const {
  const TkvPropertyNode node(element);
  KvWriteText(node, QStringLiteral("Name"), fName);
  KvWriteEnum(node, QStringLiteral("Plug"), fPlug);
  KvWriteEnum(node, QStringLiteral("SignalType"), fSignalType);
  KvWriteEnum(node, QStringLiteral("SignalStandard"), fSignalStandard);
  KvWriteEnum(node, QStringLiteral("EDIDFormat"), fEDIDFormat);
  KvWriteEnum(node, QStringLiteral("EDIDRate"), fEDIDRate);
  KvWriteEnum(node, QStringLiteral("TernSignalType"), fTernSignalType);
  KvWriteEnum(node, QStringLiteral("TernSignalStandard"), fTernSignalStandard);
  KvWriteBool(node, QStringLiteral("VCRMode"), fVCRMode);
  KvWriteBool(node, QStringLiteral("Synchronized"), fSynchronized);
  KvWriteBool(node, QStringLiteral("LoadHSync"), fLoadHSync);
  KvWriteInt(node, QStringLiteral("MatrixId"), fMatrixId);
  KvWriteInt(node, QStringLiteral("MatrixOutput"), fMatrixOuput);
}

// A fresh default input supplies the fallback for every property; the name goes through SetName,
// and the assignments are left as they are.
void TkvInput::ReadObject(const QDomElement& element) {
  const TkvPropertyNode node(element);
  const TkvInput defaults;
  SetName(KvReadText(node, QStringLiteral("Name"), defaults.fName));
  fPlug = KvReadEnum(node, QStringLiteral("Plug"), defaults.fPlug);
  fSignalType = KvReadEnum(node, QStringLiteral("SignalType"), defaults.fSignalType);
  fSignalStandard = KvReadEnum(node, QStringLiteral("SignalStandard"), defaults.fSignalStandard);
  fEDIDFormat = KvReadEnum(node, QStringLiteral("EDIDFormat"), defaults.fEDIDFormat);
  fEDIDRate = KvReadEnum(node, QStringLiteral("EDIDRate"), defaults.fEDIDRate);
  fTernSignalType = KvReadEnum(node, QStringLiteral("TernSignalType"), defaults.fTernSignalType);
  fTernSignalStandard = KvReadEnum(node, QStringLiteral("TernSignalStandard"), defaults.fTernSignalStandard);
  fVCRMode = KvReadBool(node, QStringLiteral("VCRMode"), defaults.fVCRMode);
  fSynchronized = KvReadBool(node, QStringLiteral("Synchronized"), defaults.fSynchronized);
  fLoadHSync = KvReadBool(node, QStringLiteral("LoadHSync"), defaults.fLoadHSync);
  fMatrixId = KvReadInt(node, QStringLiteral("MatrixId"), defaults.fMatrixId);
  fMatrixOuput = KvReadInt(node, QStringLiteral("MatrixOutput"), defaults.fMatrixOuput);
}

// CreateDefaultItems fills the list up to GetFixedCount, so there are always eight inputs.
TkvInputList::TkvInputList() : TkvListOf(QStringLiteral("Inputs")) { CreateDefaultItems(); }

std::unique_ptr<TkvListItem> TkvInputList::CreateDefaultItem(int index) const {
  auto input = std::make_unique<TkvInput>();
  // Display numbers are 1-based: index 0 becomes "Input 1".
  input->SetName(QStringLiteral("Input %1").arg(index + 1));
  input->ResetSettings(index);
  return input;
}

void TkvInputList::Reset() {
  for (int i = 0; i < Count(); ++i) GetItem(i)->ResetSettings(i);
}

// The status check comes first because an unset slot holds -1; without it, apsUndefined would
// match the first input for a source index of -1.
int TkvInputList::GetSourceInput(TKorvaPresetStatus status, qint32 sourceIndex) const {
  if (status != apsActual && status != apsNext) return -1;
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->GetAssignedSource(status) == sourceIndex) return i;
  return -1;
}

void TkvInputList::ResetSourceAssignment(TKorvaPresetStatus status, qint32 sourceIndex) {
  // The range check stops -1 (no source) from counting as a source; when no input carries the
  // source, GetSourceInput returns -1 and GetItem yields null.
  if (sourceIndex < 0 || sourceIndex >= TkvSourceList::kSourceCount) return;
  if (TkvInput* input = GetItem(GetSourceInput(status, sourceIndex))) input->SetAssignedSource(status, -1);
}

void TkvInputList::ResetSourcesAssignment(TKorvaPresetStatus status) {
  for (int i = 0; i < Count(); ++i) GetItem(i)->SetAssignedSource(status, -1);
}

void TkvInputList::SwapNResetNextSourcesToActual() {
  for (int i = 0; i < Count(); ++i) {
    TkvInput* input = GetItem(i);
    // Next is copied before it is cleared; swapping the two lines would lose the take.
    input->actualSourceIndex = input->nextSourceIndex;
    input->nextSourceIndex = -1;
  }
}

// Any status other than apsActual reports the next assignments. An input with no show source list,
// a negative index or an index of kSourceCount or more shows its 1-based number instead of a name.
// Example: "Actual Sources on Inputs : Cam / (2) /".
QString TkvInputList::GetSourcesInfo(TKorvaPresetStatus status) const {
  QString info = status == apsActual ? QStringLiteral("Actual Sources on Inputs :")
                                     : QStringLiteral("Next Sources on Inputs :");
  const IkvSourceContext* context = KvSourceContext();
  const TkvSourceList* sources = context ? context->GetShowSources() : nullptr;
  for (int i = 0; i < Count(); ++i) {
    const qint32 sourceIndex = GetItem(i)->GetAssignedSource(status == apsActual ? apsActual : apsNext);
    const TkvSource* source = sources && sourceIndex < TkvSourceList::kSourceCount ? sources->GetItem(sourceIndex)
                                                                                  : nullptr;
    if (source)
      info += QStringLiteral(" %1 /").arg(source->GetName());
    else
      info += QStringLiteral(" (%1) /").arg(i + 1);
  }
  return info;
}
