/*
 * Declares one output's settings and the fixed list of three outputs. Each enumeration is written
 * once as an X-macro list of names handed to KV_ENUM with its type name. The enumerated fields and
 * the qint32 Tern fields sit side by side in TkvOutput with in-class defaults, which are also what
 * reading falls back to and what a reset restores. TkvOutputList fixes the count at three and
 * names each position.
 */
#pragma once
// TkvOutput, TkvOutputList: a screen's 3 outputs (main, preview, recording). The
// enumerated settings apply to third-family screens, the Tern... integers to
// first-family screens.

#include <QString>

#include "kvEnum.h"
#include "kvList.h"

// Each KV_ list applies the X it is given to every name in order, so KV_ENUM can expand one list
// as often as it needs; the static_assert after the reference list pins two of those positions.
#define KV_OUTPUT_FORMAT(X)                                                                                       \
  X(aofSDTV_PAL) X(aofSDTV_NTSC) X(aofEDTV_480p) X(aofEDTV_576p) X(aofHDTV_720p) X(aofHDTV_1035i) X(aofHDTV_1080i) \
  X(aofHDTV_1080p) X(aofHDTV_1080sF) X(aofComputer_VGA) X(aofComputer_SVGA) X(aofComputer_WVGA) X(aofComputer_XGA) \
  X(aofComputer_720p) X(aofComputer_WXGA) X(aofComputer_WXGA2) X(aofComputer_SXGA) X(aofComputer_SWXGA)           \
  X(aofComputer_SWXGAP) X(aofComputer_SXGAP) X(aofComputer_900p) X(aofComputer_UXGA) X(aofComputer_WSXGAP)        \
  X(aofComputer_1080p) X(aofComputer_WUXGA) X(aofComputer_2K) X(aofComputer_1080p_SHARP)                          \
  X(aofComputer_1080p_SHARP2) X(aofComputer_1080p_HDTV)
KV_ENUM(TKorvaOutputFormat, KV_OUTPUT_FORMAT)

#define KV_OUTPUT_RATE(X)                                                                                     \
  X(aorCustom) X(aor23_97Hz) X(aor24Hz) X(aor25Hz) X(aor29_97Hz) X(aor30Hz) X(aor50Hz) X(aor59_94Hz) X(aor60Hz) \
  X(aor72Hz) X(aor75Hz)
KV_ENUM(TKorvaOutputRate, KV_OUTPUT_RATE)

#define KV_OUTPUT_SIGNAL_TYPE_ANALOG(X) X(aostaRGBs) X(aostaRGsB) X(aostaRGB_HV) X(aostaYUV)
KV_ENUM(TKorvaOutputSignalTypeAnalog, KV_OUTPUT_SIGNAL_TYPE_ANALOG)

#define KV_OUTPUT_SIGNAL_TYPE_DIGITAL(X) X(aostdRGB_0_255) X(aostdRGB_16_235) X(aostdYUV)
KV_ENUM(TKorvaOutputSignalTypeDigital, KV_OUTPUT_SIGNAL_TYPE_DIGITAL)

#define KV_RECORDING_MODE(X)                                                                         \
  X(armCurrentOut1) X(armCurrentOut2) X(armCurrentOutsH) X(armCurrentOutsV) X(armNextOut1) X(armNextOut2) \
  X(armCurrentOut1NextOut1H) X(armCurrentOut1NextOut1V) X(armCurrentOutsNextOut1) X(armCurrentOutsNextOut2) \
  X(armCurrentOutsNextOuts)
KV_ENUM(TKorvaRecordingMode, KV_RECORDING_MODE)

#define KV_OUTPUT_REFERENCE(X)                                                                                 \
  X(aorInternal) X(aorInputGLK_SDTV) X(aorInputGLK_HDTV) X(aorInput1Analog) X(aorInput1DVI) X(aorInput1SDI)     \
  X(aorInput2Analog) X(aorInput2DVI) X(aorInput2SDI) X(aorInput3Analog) X(aorInput3DVI) X(aorInput3SDI)        \
  X(aorInput4Analog) X(aorInput4DVI) X(aorInput4SDI) X(aorInput5Analog) X(aorInput5DVI) X(aorInput5SDI)        \
  X(aorInput6Analog) X(aorInput6DVI) X(aorInput6SDI) X(aorInput7Analog) X(aorInput7DVI) X(aorInput7SDI)        \
  X(aorInput8Analog) X(aorInput8DVI) X(aorInput8SDI)
KV_ENUM(TKorvaOutputReference, KV_OUTPUT_REFERENCE)
static_assert(aorInput1Analog == 3 && aorInput8SDI == 26);

#define KV_OUTPUT_REFERENCE_FACTOR(X) X(aorf05) X(aorf1) X(aorf2) X(aorf3)
KV_ENUM(TKorvaOutputReferenceFactor, KV_OUTPUT_REFERENCE_FACTOR)

class TkvOutput : public TkvListItem {
 public:
  // Every output starts named "Output"; the list renames each position, and ReadObject falls back
  // to this name.
  TkvOutput() : TkvListItem(QStringLiteral("Output")) {}
  void Assign(const TkvListItem& source) override;
  void ReadObject(const QDomElement& node) override;

  // The setters store any value as given; nothing in this class checks it against the screen
  // family.
  TKorvaOutputFormat GetFormat() const { return fFormat; }
  void SetFormat(TKorvaOutputFormat value) { fFormat = value; }
  TKorvaOutputRate GetRate() const { return fRate; }
  void SetRate(TKorvaOutputRate value) { fRate = value; }
  TKorvaOutputSignalTypeAnalog GetSignalTypeAnalog() const { return fSignalTypeAnalog; }
  void SetSignalTypeAnalog(TKorvaOutputSignalTypeAnalog value) { fSignalTypeAnalog = value; }
  TKorvaOutputSignalTypeDigital GetSignalTypeDigital() const { return fSignalTypeDigital; }
  void SetSignalTypeDigital(TKorvaOutputSignalTypeDigital value) { fSignalTypeDigital = value; }
  TKorvaRecordingMode GetRecordingMode() const { return fRecordingMode; }
  void SetRecordingMode(TKorvaRecordingMode value) { fRecordingMode = value; }
  TKorvaOutputReference GetReference() const { return fReference; }
  void SetReference(TKorvaOutputReference value) { fReference = value; }
  TKorvaOutputReferenceFactor GetReferenceFactor() const { return fReferenceFactor; }
  void SetReferenceFactor(TKorvaOutputReferenceFactor value) { fReferenceFactor = value; }
  // First-family format-rate code.
  qint32 GetTernFormatRate() const { return fTernFormatRate; }
  void SetTernFormatRate(qint32 value) { fTernFormatRate = value; }
  qint32 GetTernReference() const { return fTernReference; }
  void SetTernReference(qint32 value) { fTernReference = value; }
  qint32 GetTernSynchroType() const { return fTernSynchroType; }
  void SetTernSynchroType(qint32 value) { fTernSynchroType = value; }
  qint32 GetTernAspectRatio() const { return fTernAspectRatio; }
  void SetTernAspectRatio(qint32 value) { fTernAspectRatio = value; }

 protected:
  // Writes the name and all eleven settings under the keys ReadObject reads.
  void WriteProperties(QDomElement node) const override;

 private:
  // Lets TkvOutputList::Reset call the private ResetSettings.
  friend class TkvOutputList;
  // Every setting back to its in-class default while the name stays; the selection flag is cleared
  // as well.
  void ResetSettings();

  // These initializers are the settings of a new output, the fallback for every property
  // ReadObject cannot read, and what ResetSettings restores.
  TKorvaOutputFormat fFormat = aofComputer_XGA;
  TKorvaOutputRate fRate = aor60Hz;
  TKorvaOutputSignalTypeAnalog fSignalTypeAnalog = aostaRGB_HV;
  TKorvaOutputSignalTypeDigital fSignalTypeDigital = aostdRGB_0_255;
  TKorvaRecordingMode fRecordingMode = armCurrentOut1;
  // aorInternal is 0 and the inputs follow three per input in the order analog, DVI, SDI, so input
  // n's analog reference is 3n: input 1 analog is 3 and input 8 SDI is 3·8+2 = 26, the two values
  // the static_assert checks.
  TKorvaOutputReference fReference = aorInternal;
  TKorvaOutputReferenceFactor fReferenceFactor = aorf1;
  qint32 fTernFormatRate = 5;
  qint32 fTernReference = 0;
  qint32 fTernSynchroType = 0;
  qint32 fTernAspectRatio = 0;
};

// A fixed-size list: GetFixedCount makes it hold exactly kOutputCount items, each named by
// CreateDefaultItem.
class TkvOutputList : public TkvListOf<TkvOutput> {
 public:
  static constexpr int kOutputCount = 3;
  // The third output records; its recording mode is the one the devices get.
  static constexpr int kRecordingOutput = 2;

  // Creates the three default outputs at once.
  TkvOutputList();
  // Every output back to the default settings; names stay.
  void Reset();

 protected:
  int GetFixedCount() const override { return kOutputCount; }
  std::unique_ptr<TkvListItem> CreateDefaultItem(int index) const override;
};
