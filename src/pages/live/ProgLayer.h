#pragma once
// TProgLayer: the frame of the live page in which the operator programs the current layer
// element of a preset with the console's four coders. It shows the programming engine's
// state (mode, coders, lists, grid) and hands it every coder turn and list choice; the
// device sequences are the engine's. While displayed it owns the coder panel's callback.

#include <QPointer>
#include <array>

#include "kvFrame.h"
#include "kvLayerProgrammer.h"

class QLabel;
class QScrollBar;
class TFormCoder;
class TkvButton;
class TkvCheckBox;
class TkvComboBox;
class TkvVarioNumber;

class TProgLayer : public TkvFrame {
  Q_OBJECT
 public:
  explicit TProgLayer(QWidget* parent = nullptr);
  // The panel outlives the frame: it must not keep calling into it.
  ~TProgLayer() override;

  // The coder panel the four coders are shown on (not owned; none: coders are not shown).
  void SetCoderPanel(TFormCoder* panel);
  TkvLayerProgrammer& Programmer() { return fProgrammer; }

  // Edits an element of a preset of a screen (none: nothing is edited).
  void Edit(TkvScreen* screen, int preset, int element);
  void SetMode(int mode) { fProgrammer.SetMode(mode); }
  // Takes the coder panel's callback while displayed and gives it back when hidden.
  void SetDisplayedAndBound(bool displayed);

  // The controls, for the page and the tests.
  TkvButton* ModeButton(int mode) const { return fModeButtons[mode]; }
  TkvComboBox* TransitionInList() const { return fTransitionIn; }
  TkvComboBox* TransitionOutList() const { return fTransitionOut; }
  TkvComboBox* BorderTypeList() const { return fBorderType; }
  TkvComboBox* BorderPositionList() const { return fBorderPosition; }
  TkvComboBox* SizeRatioList() const { return fSizeRatio; }
  TkvCheckBox* ExtendFlyingBox() const { return fExtendFlying; }
  TkvVarioNumber* GridStep() const { return fGridStep; }
  QScrollBar* GridX() const { return fGridX; }
  QScrollBar* GridY() const { return fGridY; }
  QString GetTitle() const;

 private:
  // Shows the engine's state: title, pressed mode button, lists, coders.
  void RefreshControls();
  void RefreshCoders();
  void RefreshGrid();
  void OnCoderUserChange(int coder);
  void OnSnap();

  TkvLayerProgrammer fProgrammer;
  QPointer<TFormCoder> fCoderPanel;
  bool fBound = false;
  bool fRefreshing = false;
  QLabel* fTitle = nullptr;
  std::array<TkvButton*, kLayerProgModeCount> fModeButtons{};
  TkvComboBox* fTransitionIn = nullptr;
  TkvComboBox* fTransitionOut = nullptr;
  TkvComboBox* fBorderType = nullptr;
  TkvComboBox* fBorderPosition = nullptr;
  TkvComboBox* fSizeRatio = nullptr;
  TkvCheckBox* fExtendFlying = nullptr;
  TkvVarioNumber* fGridStep = nullptr;
  QScrollBar* fGridX = nullptr;
  QScrollBar* fGridY = nullptr;
  QWidget* fTransitionPanel = nullptr;
  QWidget* fWindowPanel = nullptr;
  QWidget* fBorderPanel = nullptr;
};
