#pragma once
// TFormCoder: the coder panel. A narrow window slides in from the right edge of the display
// and shows four tuners, one for each of the console's coders 1 to 4. While an element is
// programmed on the live page, the programming frame gives each coder a caption, a range, a
// step and a value; turning a coder changes the value and the frame hears of it through one
// callback. The panel slides out by itself 750 ms after the last coder activity. While it
// is shown it is the active page and the page under it takes no touch.

#include <QPointer>
#include <array>
#include <functional>

#include "AnimationSlide.h"
#include "kvEvent.h"
#include "kvForm.h"

class IkvLiveShowPage;
class QLabel;
class TkvTunerCoder;

class TFormCoder : public TkvForm {
  Q_OBJECT
 public:
  static constexpr int kPanelWidth = 200;
  static constexpr int kCoderCount = 4;
  static constexpr qint64 kIdleDurationMs = 750;
  static constexpr TKeyLight kCoderLight{0x0000, 0x2AAA};

  explicit TFormCoder(QWidget* parent = nullptr);

  // The live page whose waits hold the idle slide-out back (none: nothing holds it).
  void SetLiveShowPage(IkvLiveShowPage* page) { fLiveShowPage = page; }

  // Coder properties, for coders 1..4; other numbers: setters do nothing, getters give 0.
  // The value is set programmatically (no user-change report).
  void SetCoderProperties(int index, const QString& caption, bool displayTime, qint32 mini, qint32 maxi, qint32 step,
                          qint32 value);
  void SetCoderMini(int index, qint32 value);
  void SetCoderMaxi(int index, qint32 value);
  void SetCoderStep(int index, qint32 value);
  qint32 GetCoderMini(int index) const;
  qint32 GetCoderMaxi(int index) const;
  qint32 GetCoderStep(int index) const;
  qint32 GetCoderValue(int index) const;
  QString GetCoderCaption(int index) const;
  // Ignored unless value lies within the coder's minimum..maximum. By user, the change is
  // reported like a turn of the coder.
  void SetCoderValue(int index, qint32 value, bool byUser);
  // Shows or hides the coder's tuner and lights its selection key (Set1..Set4) or not.
  void SetCoderVisible(int index, bool visible);
  bool GetCoderVisible(int index) const;

  // Told the coder number (1..4) of every change the operator makes. Frames set it when
  // they are displayed and clear it (empty handler) when they are hidden.
  void SetOnCoderUserChange(std::function<void(int)> handler) {
    KvSetHandler(fOnCoderUserChange, std::move(handler), Q_FUNC_INFO);
  }

  // Starts a slide in or out, reverses a running one, or ends it (astNone).
  void setAnimationSlideTransition(TAnimationSlideTransition t);
  TAnimationSlideTransition GetNextSlideTransition() const { return animationSlide.GetTransition(); }
  const TAnimationSlide& GetAnimationSlide() const { return animationSlide; }
  TkvTunerCoder* Tuner(int index) const { return ValidIndex(index) ? coderList[index - 1] : nullptr; }

  void OnKeyboardEvent(QObject* sender, const TKeyboardEvent& event) override;
  void OnInternalTimerUpdate(QObject* sender, int interval) override;

 protected:
  void FormActivate() override;
  void FormShow() override;
  void hideEvent(QHideEvent* event) override;

 private:
  static bool ValidIndex(int index) { return index >= 1 && index <= kCoderCount; }
  void tunerCoderUserChange(TkvTunerCoder* sender);
  // The slide that ran has ended: the panel rests at its place, and is closed when out.
  void SlideEnded(TAnimationSlideTransition ended);
  void RepaintTuners();
  bool LiveProcessingDisabled() const;

  std::array<TkvTunerCoder*, kCoderCount> coderList{};
  std::array<QLabel*, kCoderCount> captionList{};
  std::function<void(int)> fOnCoderUserChange;
  IkvLiveShowPage* fLiveShowPage = nullptr;
  // The page that was active when the panel was shown, and whether it was enabled.
  QPointer<TkvForm> parentPage;
  bool parentEnable = false;
  qint64 lastEvent = 0;
  qint64 idleDuration = kIdleDurationMs;
  TAnimationSlide animationSlide;
};
