#pragma once
// TkvSource, TkvSourceList: the show's 48 sources, shared by its six screens. A source
// is what an element shows: black, a live feed (a device input, possibly routed
// through a matrix router), a stored frame or a stored logo.

#include <QString>
#include <array>

#include "kvList.h"
#include "kvTypes.h"

#define KV_SOURCE_SIGNAL_TYPE(X)                                                                         \
  X(SDTV_Composite_Auto) X(SDTV_Composite_NTSC) X(SDTV_Composite_PAL) X(SDTV_Composite_SECAM)           \
  X(SDTV_Composite_BW) X(SDTV_YC_Auto) X(SDTV_YC_NTSC) X(STDV_YC_PAL) X(SDTV_YC_SECAM) X(SDTV_YC_BW)    \
  X(SDTV_YUV) X(SDTV_RGB_STTL) X(SDTV_RGB_SANA) X(SDTV_RGB_SOG) X(SDTV_SDI) X(HDTV_YUV) X(HDTV_SDI)     \
  X(PC_RGB_HVC_TTLANA) X(PC_RGB_SOG) X(PC_DVI) X(VIDEO_RGBS_TTL_ANA) X(VIDEO_RGB_SOG) X(VIDEO_YUV)      \
  X(PC_BW) X(VIDEO_DVI_RGB) X(VIDEO_DVI_YUV) X(PC_DVI_RGB) X(VIDEO_SDI) X(PC_HV) X(PC_TTL) X(PC_ANA)    \
  X(VIDEO_RGBS_TTL) X(VIDEO_RGBS_ANA)
KV_ENUM(TkvSourceSignalType, KV_SOURCE_SIGNAL_TYPE)

#define KV_SOURCE_KEYING_TYPE(X) X(sktNone) X(sktLuma) X(sktChroma) X(sktDSKLuma) X(sktDSKChroma)
KV_ENUM(TkvSourceKeyingType, KV_SOURCE_KEYING_TYPE)

// Display texts. In the signal names a doubled ampersand shows as one.
inline constexpr TkvEnumTexts<TkvSourceType> kSourceTypeNames{{"Black", "Live Feed", "Frame", "Logo"}};
inline constexpr TkvEnumTexts<TkvSourceKeyingType> kSourceKeyingNames{
    {"None", "LumaKey", "ChromaKey", "LumaKey + Titling", "ChromaKey + Titling"}};
inline constexpr TkvEnumTexts<TkvSourceSignalType> kSourceSignalTypeNames{{
    "SDTV Composite Auto PAL/SECAM/NTSC", "SDTV Composite NTSC", "SDTV Composite PAL", "SDTV Composite SECAM",
    "SDTV Composite Black&&White 50/60Hz", "SDTV Y/C Auto PAL/SECAM/NTSC", "SDTV Y/C NTSC", "SDTV Y/C PAL",
    "SDTV Y/C SECAM", "SDTV Y/C Black&&White 50/60Hz", "SDTV YUV", "SDTV RGB / S TTL", "SDTV RGB / S ana.",
    "SDTV RGB / S.O.G.", "SDTV SDI", "HDTV YUV", "HDTV SDI", "Computer RGB / H&&V,C TTL,ana.",
    "Computer RGB / S.O.G.", "Computer DVI", "Video RGB / S TTL,ana.", "Video RGB / S.O.G.", "Video YUV",
    "Computer B&&W", "Video DVI-D RGB (16-235)", "Video DVI-D YUV", "Computer DVI-D RGB (16-235)", "Video SDI",
    "Computer H&&V", "Computer TTL", "Computer ana.", "Video RGB / S TTL", "Video RGB / S ana."}};
static_assert(kSourceTypeNames.Complete() && kSourceKeyingNames.Complete() && kSourceSignalTypeNames.Complete());

class TkvSource : public TkvListItem {
 public:
  static constexpr int kScreenCount = 6;

  TkvSource() : TkvListItem(QStringLiteral("Source")) {}
  void Assign(const TkvListItem& source) override;
  void ReadObject(const QDomElement& node) override;

  // Screens 0..5; out of range reads false and writes nothing.
  bool GetScreenEnabled(int screen) const;
  void SetScreenEnabled(int screen, bool value);
  // Offered on at least one screen.
  bool GetEnabled() const;
  // A show is open and a matrix router feeds the source.
  bool UseMatrix() const;

  TkvSourceType GetSType() const { return fSType; }
  void SetSType(TkvSourceType value) { fSType = value; }
  TkvSourceSignalType GetSignalType() const { return fSignalType; }
  void SetSignalType(TkvSourceSignalType value) { fSignalType = value; }
  qint32 GetMatrixId() const { return fMatrixId; }
  void SetMatrixId(qint32 value) { fMatrixId = value; }
  // Live: device input (or matrix input) number; frame: frame number; logo: logo number; all 1-based.
  qint32 GetValue() const { return fValue; }
  void SetValue(qint32 value) { fValue = value; }
  bool GetExtended() const { return fExtended; }
  void SetExtended(bool value) { fExtended = value; }
  TkvSourceKeyingType GetKeyingType() const { return fKeyingType; }
  void SetKeyingType(TkvSourceKeyingType value) { fKeyingType = value; }
  qint32 GetKeyingLumaLevel() const { return fKeyingLumaLevel; }
  void SetKeyingLumaLevel(qint32 value) { fKeyingLumaLevel = value; }
  qint32 GetKeyingChromaRedLevel() const { return fKeyingChromaRedLevel; }
  void SetKeyingChromaRedLevel(qint32 value) { fKeyingChromaRedLevel = value; }
  qint32 GetKeyingChromaGreenLevel() const { return fKeyingChromaGreenLevel; }
  void SetKeyingChromaGreenLevel(qint32 value) { fKeyingChromaGreenLevel = value; }
  qint32 GetKeyingChromaBluelevel() const { return fKeyingChromaBluelevel; }
  void SetKeyingChromaBluelevel(qint32 value) { fKeyingChromaBluelevel = value; }
  qint32 GetKeyingTolerance() const { return fKeyingTolerance; }
  void SetKeyingTolerance(qint32 value) { fKeyingTolerance = value; }
  bool GetKeyingInvert() const { return fKeyingInvert; }
  void SetKeyingInvert(bool value) { fKeyingInvert = value; }
  qint32 GetKeyingShadow() const { return fKeyingShadow; }
  void SetKeyingShadow(qint32 value) { fKeyingShadow = value; }

 protected:
  void WriteProperties(QDomElement node) const override;

 private:
  friend class TkvSourceList;
  // Back to the settings of a new source (name, type, value and screens excepted).
  void ResetSettings();

  TkvSourceType fSType = stBlack;
  TkvSourceSignalType fSignalType = PC_RGB_HVC_TTLANA;
  qint32 fMatrixId = -1;
  qint32 fValue = -1;
  bool fExtended = true;
  std::array<bool, kScreenCount> fScreenEnabled{};
  TkvSourceKeyingType fKeyingType = sktNone;
  qint32 fKeyingLumaLevel = 0;
  qint32 fKeyingChromaRedLevel = 0;
  qint32 fKeyingChromaGreenLevel = 255;
  qint32 fKeyingChromaBluelevel = 0;
  qint32 fKeyingTolerance = 16;
  bool fKeyingInvert = false;
  qint32 fKeyingShadow = 0;
};

class TkvSourceList : public TkvListOf<TkvSource> {
 public:
  static constexpr int kSourceCount = 48;

  TkvSourceList();

  // The one-line description used in lists and on the console; empty for an index
  // out of range.
  QString GetSourceInfo(int index) const;
  // Clears the screen's flag on every source; a source then offered on no screen at
  // all goes back to its creation state (sources 25-48 keep their type and value).
  void DisableInScreen(int screen);
  // On a screen that offers no source yet, offers every source its devices can show.
  void EnableInScreen(int screen);

 protected:
  int GetFixedCount() const override { return kSourceCount; }
  std::unique_ptr<TkvListItem> CreateDefaultItem(int index) const override;

 private:
  void ResetToCreation(int index);
};
