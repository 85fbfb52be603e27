#pragma once
// TkvInput, TkvInputList: a screen's 8 inputs: how the switchers' input connectors are
// set up and, at run time, which source each input carries on program (actual) and
// for the next take (next).

#include <QString>

#include "kvList.h"
#include "kvSource.h"
#include "kvTypes.h"

#define KV_INPUT_PLUG(X) X(aipAnalog) X(aipDVI) X(aipSDI)
KV_ENUM(TKorvaInputPlug, KV_INPUT_PLUG)

#define KV_INPUT_SIGNAL_TYPE(X)                                                                                 \
  X(aistSDTV_Composite) X(aistSDTV_YC) X(aistVideo_RGBs_TTL_Ana) X(aistVideo_RGB_SOG) X(aistVideo_YUV)          \
  X(aistComputer_SOG) X(aistComputer_HV_TTL_Ana) X(aistComputer_BW) X(aistVideo_DVID_RGB) X(aistVideo_DVID_YUV) \
  X(aistComputer_DVID_RGB_FULL) X(aistComputer_DVID_RGB) X(aistVideo_SDI) X(aistComputer_HV) X(aistComputer_TTL) \
  X(aistComputer_Ana) X(aistVideo_RGBs_TTL) X(aistVideo_RGBs_Ana)
KV_ENUM(TKorvaInputSignalType, KV_INPUT_SIGNAL_TYPE)

#define KV_INPUT_SIGNAL_STANDARD(X) X(aissAuto) X(aissNTSC) X(aissPAL) X(aissSECAM) X(aissBW)
KV_ENUM(TKorvaInputSignalStandard, KV_INPUT_SIGNAL_STANDARD)

#define KV_EDID_FORMAT(X)                                                                                      \
  X(aefComputer_VGA) X(aefComputer_SVGA) X(aefComputer_WVGA) X(aefComputer_XGA) X(aefComputer_800p)            \
  X(aefComputer_720p) X(aefComputer_WXGA) X(aefComputer_960p) X(aefComputer_SXGA) X(aefComputer_SWXGA)         \
  X(aefComputer_SWXGAP) X(aefComputer_DILA43) X(aefComputer_SXGAP) X(aefComputer_900p) X(aefComputer_UXGA)     \
  X(aefComputer_WSXGAP) X(aefComputer_1080p) X(aefComputer_WUXGA) X(aefComputer_2K) X(aefCustom)
KV_ENUM(TKorvaEDIDFormat, KV_EDID_FORMAT)

#define KV_EDID_RATE(X) X(aer50Hz) X(aer60Hz) X(aer72Hz) X(aer75Hz)
KV_ENUM(TKorvaEDIDRate, KV_EDID_RATE)

// Signal type of a first-family input.
#define KV_TERN_PRGBI(X)                                                                                    \
  X(rgbiSDTV_Comp) X(rgbiSDTV_YC) X(rgbiSDTV_YUV) X(rgbiSDTV_RGBS_T) X(rgbiSDTV_RGsB) X(rgbiSDTV_RGBS_A)   \
  X(rgbiSDTV_SDI1) X(rgbiComputer_SOG) X(rgbiComputer_HV) X(rgbiComputer_DVI) X(rgbiHDTV) X(rgbiHDTV_SDI1) \
  X(rgbiHDTV_SDI2) X(rgbiSDTV_SDI2)
KV_ENUM(TTernPRGBI, KV_TERN_PRGBI)

#define KV_TERN_PISTD(X) X(istdAUTO) X(istdNTSC) X(istdPAL) X(istdSECAM) X(istdBW)
KV_ENUM(TTernPISTD, KV_TERN_PISTD)

class TkvInput : public TkvListItem {
 public:
  TkvInput() : TkvListItem(QStringLiteral("Input")) {}
  void Assign(const TkvListItem& source) override;
  void ReadObject(const QDomElement& node) override;

  // A show is open and a matrix router output feeds the input.
  bool UseMatrix() const;
  // What the input carries, in the terms of a source's signal type.
  TkvSourceSignalType ConvertToSourceSignalType(TKorvaScreenType screenType) const;

  // The source (0-based index in the show's list) assigned for that status; -1 for
  // none and for apsUndefined.
  qint32 GetAssignedSource(TKorvaPresetStatus status) const;
  void SetAssignedSource(TKorvaPresetStatus status, qint32 sourceIndex);

  TKorvaInputPlug GetPlug() const { return fPlug; }
  void SetPlug(TKorvaInputPlug value) { fPlug = value; }
  TKorvaInputSignalType GetSignalType() const { return fSignalType; }
  void SetSignalType(TKorvaInputSignalType value) { fSignalType = value; }
  TKorvaInputSignalStandard GetSignalStandard() const { return fSignalStandard; }
  void SetSignalStandard(TKorvaInputSignalStandard value) { fSignalStandard = value; }
  TKorvaEDIDFormat GetEDIDFormat() const { return fEDIDFormat; }
  void SetEDIDFormat(TKorvaEDIDFormat value) { fEDIDFormat = value; }
  TKorvaEDIDRate GetEDIDRate() const { return fEDIDRate; }
  void SetEDIDRate(TKorvaEDIDRate value) { fEDIDRate = value; }
  TTernPRGBI GetTernSignalType() const { return fTernSignalType; }
  void SetTernSignalType(TTernPRGBI value) { fTernSignalType = value; }
  TTernPISTD GetTernSignalStandard() const { return fTernSignalStandard; }
  void SetTernSignalStandard(TTernPISTD value) { fTernSignalStandard = value; }
  bool GetVCRMode() const { return fVCRMode; }
  void SetVCRMode(bool value) { fVCRMode = value; }
  bool GetSynchronized() const { return fSynchronized; }
  void SetSynchronized(bool value) { fSynchronized = value; }
  bool GetLoadHSync() const { return fLoadHSync; }
  void SetLoadHSync(bool value) { fLoadHSync = value; }
  qint32 GetMatrixId() const { return fMatrixId; }
  void SetMatrixId(qint32 value) { fMatrixId = value; }
  qint32 GetMatrixOuput() const { return fMatrixOuput; }
  void SetMatrixOuput(qint32 value) { fMatrixOuput = value; }

  // Run-time state of the take engine, never stored.
  qint32 actualSourceIndex = -1;  // source now on this input on program
  qint32 nextSourceIndex = -1;    // source assigned for the next take

 protected:
  void WriteProperties(QDomElement node) const override;

 private:
  friend class TkvInputList;
  // Back to the creation settings of input number Index (assignments untouched).
  void ResetSettings(int index);

  TKorvaInputPlug fPlug = aipAnalog;
  TKorvaInputSignalType fSignalType = aistComputer_HV;
  TKorvaInputSignalStandard fSignalStandard = aissAuto;
  TKorvaEDIDFormat fEDIDFormat = aefCustom;
  TKorvaEDIDRate fEDIDRate = aer60Hz;
  TTernPRGBI fTernSignalType = rgbiComputer_HV;
  TTernPISTD fTernSignalStandard = istdAUTO;
  bool fVCRMode = false;
  bool fSynchronized = false;
  bool fLoadHSync = false;
  qint32 fMatrixId = -1;
  qint32 fMatrixOuput = -1;  // spelled so; stored as "MatrixOutput"
};

class TkvInputList : public TkvListOf<TkvInput> {
 public:
  static constexpr int kInputCount = 8;

  TkvInputList();

  // Every input back to its creation settings; names and source assignments stay.
  void Reset();
  // The first input whose actual or next source is SourceIndex; -1 when none.
  int GetSourceInput(TKorvaPresetStatus status, qint32 sourceIndex) const;
  // Frees the input that carries source 0..47 for that status, if any.
  void ResetSourceAssignment(TKorvaPresetStatus status, qint32 sourceIndex);
  void ResetSourcesAssignment(TKorvaPresetStatus status);
  // After a take: every next source becomes the actual one; next sources are cleared.
  void SwapNResetNextSourcesToActual();
  // Which source each input carries, for diagnostics.
  QString GetSourcesInfo(TKorvaPresetStatus status) const;

 protected:
  int GetFixedCount() const override { return kInputCount; }
  std::unique_ptr<TkvListItem> CreateDefaultItem(int index) const override;
};
