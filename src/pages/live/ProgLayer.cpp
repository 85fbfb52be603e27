/*
 * Builds the layer programming frame: a title, one checkable button per programming mode, and
 * three panels (transition lists, window grid and size controls, border lists), of which
 * RefreshControls shows only the current mode's. Each control writes its choice into fProgrammer
 * and then RefreshControls reads the engine back, so what is shown is what the engine accepted.
 * fRefreshing marks updates made by the code, and change handlers then write nothing back.
 * RefreshCoders pushes the engine's coder table to the bound TFormCoder panel, and turns made by
 * the user come back through OnCoderUserChange.
 */
#include "ProgLayer.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include "FormCoder.h"
#include "kvButton.h"
#include "kvCheckBox.h"
#include "kvComboBox.h"
#include "kvVarioNumber.h"

namespace {
// Index in a list = the element's value.
constexpr std::array<const char*, 17> kTransitionInTexts{{
    "Cut",
    "Clean Cut",
    "Fading",
    "Slide (from left)",
    "Slide (from right)",
    "Slide (from bottom)",
    "Slide (from top)",
    "H.Wipe (from left)",
    "H.Wipe (from right)",
    "H.Wipe (to center)",
    "H.Wipe (from center)",
    "V.Wipe (from bottom)",
    "V.Wipe (from top)",
    "V.Wipe (to center)",
    "V.Wipe (from center)",
    "H&&V.Wipe (to center)",
    "H&&V.Wipe (from center)",
}};
// Same order as the in texts, each worded for leaving the screen, so one list of offered values
// serves both combo boxes.
constexpr std::array<const char*, 17> kTransitionOutTexts{{
    "Cut",
    "Clean Cut",
    "Fading",
    "Slide (to right)",
    "Slide (to left)",
    "Slide (to top)",
    "Slide (to bottom)",
    "H.Wipe (to right)",
    "H.Wipe (to left)",
    "H.Wipe (from center)",
    "H.Wipe (to center)",
    "V.Wipe (to top)",
    "V.Wipe (to bottom)",
    "V.Wipe (from center)",
    "V.Wipe (to center)",
    "H&&V.Wipe (from center)",
    "H&&V.Wipe (to center)",
}};
constexpr std::array<const char*, 5> kBorderTypeTexts{{
    "None",
    "Shadow",
    "Smooth",
    "Edge",
    "SmoothEdge",
}};
constexpr std::array<const char*, 4> kBorderPositionTexts{{
    "Top Left",
    "Top Right",
    "Bottom Right",
    "Bottom Left",
}};
// fSizeRatio is filled in full, so its row number is cast straight to TLayerSizeRatio.
constexpr std::array<const char*, 9> kLayerSizeRatioTexts{{
    "Source 1:1",
    "Full Screen",
    "Grid Block",
    "4:3",
    "5:4",
    "16:9",
    "16:10",
    "19:10",
    "21:9",
}};

// These break the build when an enum gains or loses a member without its text table following.
static_assert(kTransitionInTexts.size() == std::size_t(KvEnumCount<TTransitionType>()));
static_assert(kTransitionOutTexts.size() == std::size_t(KvEnumCount<TTransitionType>()));
static_assert(kBorderTypeTexts.size() == std::size_t(KvEnumCount<TBorderType>()));
static_assert(kBorderPositionTexts.size() == std::size_t(KvEnumCount<TKorvaElementBorderPosition>()));
static_assert(kLayerSizeRatioTexts.size() == std::size_t(kLayerSizeRatioCount));

// Index is the mode number; the buttons are built in this order and RefreshControls checks the one
// equal to GetMode().
constexpr std::array<const char*, kLayerProgModeCount> kModeCaptions{
    {"Transition", "Window", "Mask", "Border", "More"}};

// The transitions the lists offer, in list order; the others stay valid element values but
// cannot be chosen here.
QList<int> OfferedTransitions() {
  QList<int> offered;
  // Offered values come out in ascending enum order, which is the list row order: if 0, 1, 2 and 5
  // are offered, row 3 stands for value 5.
  for (int t = 0; t < int(KvEnumCount<TTransitionType>()); ++t)
    if (TkvLayerProgrammer::TransitionOffered(TTransitionType(t))) offered << t;
  return offered;
}

template <std::size_t N>
void Fill(TkvComboBox* list, const std::array<const char*, N>& texts, const QList<int>& shown) {
  // Row k of the list shows texts[shown[k]]; each value in shown must be below N.
  for (int i : shown) list->Add(QString::fromUtf8(texts[std::size_t(i)]));
}

// Identity mapping, for lists that offer every value: row i is value i.
QList<int> All(int count) {
  QList<int> all;
  for (int i = 0; i < count; ++i) all << i;
  return all;
}
}  // namespace

TProgLayer::TProgLayer(QWidget* parent) : TkvFrame(parent) {
  auto* root = new QVBoxLayout(this);
  fTitle = new QLabel(this);
  root->addWidget(fTitle);

  auto* modes = new QHBoxLayout;
  for (int m = 0; m < kLayerProgModeCount; ++m) {
    fModeButtons[m] = new TkvButton(QString::fromLatin1(kModeCaptions[m]), this);
    fModeButtons[m]->setCheckable(true);
    // Only the engine's mode changes here; the pressed state is set from the engine in
    // RefreshControls.
    fModeButtons[m]->SetOnClickAddon([this, m](TkvButton*) { SetMode(m); });
    modes->addWidget(fModeButtons[m]);
  }
  root->addLayout(modes);

  // Each transition handler captures its own copy of this mapping, which turns a list row back
  // into an element value.
  const QList<int> offered = OfferedTransitions();
  fTransitionPanel = new QWidget(this);
  auto* transitions = new QGridLayout(fTransitionPanel);
  fTransitionIn = new TkvComboBox(fTransitionPanel);
  fTransitionOut = new TkvComboBox(fTransitionPanel);
  Fill(fTransitionIn, kTransitionInTexts, offered);
  Fill(fTransitionOut, kTransitionOutTexts, offered);
  transitions->addWidget(fTransitionIn, 0, 0);
  transitions->addWidget(fTransitionOut, 0, 1);
  root->addWidget(fTransitionPanel);
  fTransitionIn->SetOnChange([this, offered](TkvComboBox*, int index) {
    // With the example above, row 3 sends value 5; a row outside the list maps to 0, the default
    // that QList::value returns.
    if (!fRefreshing) fProgrammer.SetTransitionIn(TTransitionType(offered.value(index)));
    RefreshControls();
  });
  fTransitionOut->SetOnChange([this, offered](TkvComboBox*, int index) {
    if (!fRefreshing) fProgrammer.SetTransitionOut(TTransitionType(offered.value(index)));
    RefreshControls();
  });

  fWindowPanel = new QWidget(this);
  auto* window = new QGridLayout(fWindowPanel);
  fGridStep = new TkvVarioNumber(fWindowPanel);
  // Step 1 to 4; the bars' range for a step comes from RefreshGrid.
  fGridStep->SetMin(1);
  fGridStep->SetMax(4);
  fGridStep->SetValue(1);
  fGridX = new QScrollBar(Qt::Horizontal, fWindowPanel);
  fGridY = new QScrollBar(Qt::Vertical, fWindowPanel);
  fSizeRatio = new TkvComboBox(fWindowPanel);
  Fill(fSizeRatio, kLayerSizeRatioTexts, All(kLayerSizeRatioCount));
  fExtendFlying = new TkvCheckBox(QStringLiteral("Extended Elt"), fWindowPanel);
  window->addWidget(new QLabel(QStringLiteral("Grid Step"), fWindowPanel), 0, 0);
  window->addWidget(fGridStep, 0, 1);
  window->addWidget(fGridX, 1, 0, 1, 2);
  window->addWidget(fGridY, 0, 2, 3, 1);
  window->addWidget(fSizeRatio, 2, 0);
  window->addWidget(fExtendFlying, 2, 1);
  root->addWidget(fWindowPanel);
  // A step change only re-ranges the bars; nothing is snapped until a bar moves.
  fGridStep->SetOnChange([this](TkvVarioNumber*) { RefreshGrid(); });
  // Either bar moving snaps both coordinates together, read from the current bar values.
  connect(fGridX, &QScrollBar::valueChanged, this, [this](int) { OnSnap(); });
  connect(fGridY, &QScrollBar::valueChanged, this, [this](int) { OnSnap(); });
  fSizeRatio->SetOnChange([this](TkvComboBox*, int index) {
    // The ratio is applied with the current grid step, so size and position use the same grid.
    if (!fRefreshing) fProgrammer.SnapSize(TLayerSizeRatio(index), fGridStep->GetValue());
    RefreshControls();
  });
  fExtendFlying->SetOnClickAddon([this](TkvCheckBox* box) {
    if (!fRefreshing) fProgrammer.SetExtendFlying(box->isChecked());
    // A refused change puts the box back.
    RefreshControls();
  });

  fBorderPanel = new QWidget(this);
  auto* border = new QHBoxLayout(fBorderPanel);
  fBorderType = new TkvComboBox(fBorderPanel);
  fBorderPosition = new TkvComboBox(fBorderPanel);
  Fill(fBorderType, kBorderTypeTexts, All(int(KvEnumCount<TBorderType>())));
  Fill(fBorderPosition, kBorderPositionTexts, All(int(KvEnumCount<TKorvaElementBorderPosition>())));
  border->addWidget(fBorderType);
  border->addWidget(fBorderPosition);
  root->addWidget(fBorderPanel);
  fBorderType->SetOnChange([this](TkvComboBox*, int index) {
    if (!fRefreshing) fProgrammer.SetBorderType(TBorderType(index));
    RefreshControls();
  });
  fBorderPosition->SetOnChange([this](TkvComboBox*, int index) {
    if (!fRefreshing) fProgrammer.SetBorderPosition(TKorvaElementBorderPosition(index));
    RefreshControls();
  });
  root->addStretch(1);

  // Changes the engine starts itself also reach the coder panel and the controls.
  fProgrammer.SetOnCodersChanged([this] {
    RefreshCoders();
    RefreshControls();
  });
  // Ranges are set before the first RefreshControls so the bars start on a valid grid.
  RefreshGrid();
  RefreshControls();
}

TProgLayer::~TProgLayer() {
  // Unbinds only when this frame holds the callback; QPointer reads null once the panel is
  // destroyed.
  if (fBound && fCoderPanel) fCoderPanel->SetOnCoderUserChange(nullptr);
}

void TProgLayer::SetCoderPanel(TFormCoder* panel) {
  // Releases the old panel first, so it does not keep calling into this frame after the switch.
  if (fBound) SetDisplayedAndBound(false);
  fCoderPanel = panel;
}

void TProgLayer::Edit(TkvScreen* screen, int preset, int element) {
  // The engine is pointed at the new element first; both refreshes then read its state.
  fProgrammer.Edit(screen, preset, element);
  RefreshCoders();
  RefreshControls();
}

void TProgLayer::SetDisplayedAndBound(bool displayed) {
  SetDisplayed(displayed);
  // Hiding lets the engine check its pending change before the panel is given back.
  if (!displayed) fProgrammer.CheckChange();
  // No panel, or already in the requested state: nothing to bind or release.
  if (!fCoderPanel || displayed == fBound) return;
  fBound = displayed;
  // One frame at a time holds the panel: binding over another frame is reported.
  if (!displayed) {
    fCoderPanel->SetOnCoderUserChange(nullptr);
    return;
  }
  fCoderPanel->SetOnCoderUserChange([this](int coder) { OnCoderUserChange(coder); });
  // RefreshCoders does nothing until fBound is set, so it must come after the assignment above.
  RefreshCoders();
}

QString TProgLayer::GetTitle() const { return fTitle->text(); }

void TProgLayer::OnCoderUserChange(int coder) {
  if (!fCoderPanel) return;
  // The panel's raw value goes to the engine, which decides whether to take it.
  fProgrammer.SetCoderUserValue(coder, fCoderPanel->GetCoderValue(coder));
  // Accepted or put back, the panel shows what the element now holds.
  RefreshCoders();
}

void TProgLayer::RefreshCoders() {
  // Coders are written only while this frame holds the panel.
  if (!fCoderPanel || !fBound) return;
  const TkvCoderTable& coders = fProgrammer.GetCoders();
  for (int i = 0; i < kLayerCoderCount; ++i) {
    const TkvCoderSetting& c = coders[i];
    // Panel coders are numbered from 1 and the table from 0: table entry 0 is panel coder 1.
    fCoderPanel->SetCoderProperties(i + 1, c.Caption, c.DisplayTime, c.Mini, c.Maxi, c.Step, c.Value);
    fCoderPanel->SetCoderVisible(i + 1, c.Visible);
  }
}

void TProgLayer::RefreshGrid() {
  // n cells give n + 1 places: 0 and n align the edges.
  const int cells = KvGridCells(fGridStep->GetValue());
  // A new range is no operator's move.
  const bool refreshing = fRefreshing;
  fRefreshing = true;
  // setRange may clamp a bar's value and emit valueChanged; the flag keeps OnSnap from treating
  // that as a snap. The saved value is restored so a call made while already refreshing stays
  // guarded.
  for (QScrollBar* bar : {fGridX, fGridY}) {
    bar->setRange(0, cells);
    bar->setPageStep(1);
  }
  fRefreshing = refreshing;
}

void TProgLayer::OnSnap() {
  // Bar moves caused by a re-range are not snapped.
  if (fRefreshing) return;
  // The grid step is passed along with the bar positions; the positions only make sense on that
  // step's grid.
  fProgrammer.SnapPosition(fGridStep->GetValue(), fGridX->value(), fGridY->value());
  RefreshCoders();
  RefreshControls();
}

void TProgLayer::RefreshControls() {
  // Guards against re-entry: if setting a list index fires its change handler, that handler finds
  // fRefreshing set, writes nothing, and its RefreshControls call returns here.
  if (fRefreshing) return;
  fRefreshing = true;
  const TLayerProgMode mode = fProgrammer.GetMode();
  const TkvLayerCtrlFilter& filter = fProgrammer.GetCtrlFilter();
  const TkvElement* element = fProgrammer.GetElement();
  fTitle->setText(fProgrammer.GetTitle());
  for (int m = 0; m < kLayerProgModeCount; ++m) fModeButtons[m]->setChecked(m == mode);
  // Each mode button is enabled only when the filter allows at least one control of that mode;
  // Transition and More are never disabled here.
  fModeButtons[lpmWindow]->setEnabled(filter[lcPosition] || filter[lcSize]);
  fModeButtons[lpmMask]->setEnabled(filter[lcMaskPosition] || filter[lcMaskSize]);
  fModeButtons[lpmBorder]->setEnabled(filter[lcBorder]);
  fTransitionPanel->setVisible(mode == lpmTransition);
  fWindowPanel->setVisible(mode == lpmWindow);
  fBorderPanel->setVisible(mode == lpmBorder);
  // With no element, the lists keep their previous selections.
  if (element) {
    const QList<int> offered = OfferedTransitions();
    // Element value to list row; indexOf gives -1 for a transition not in the offered list.
    fTransitionIn->SetItemIndex(int(offered.indexOf(element->GetTransitionIn())));
    fTransitionOut->SetItemIndex(int(offered.indexOf(element->GetTransitionOut())));
    fBorderType->SetItemIndex(element->GetBorderType());
    fBorderPosition->SetItemIndex(element->GetBorderPosition());
    // The position list is shown only for the shadow border type.
    fBorderPosition->setVisible(element->GetBorderType() == boShadow);
    fExtendFlying->setChecked(element->GetExtendFlying());
  }
  fRefreshing = false;
}
