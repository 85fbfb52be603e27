/*
 * Builds a test page for the console: a brightness tuner, three joystick gauges and a T-bar gauge.
 * Every gauge is a small widget whose painting is a lambda that reads the page's fields, so a
 * gauge changes by updating a field and then calling update(). OnKeyboardEvent feeds those fields
 * from joystick and T-bar events and toggles key lights on presses, while the page is displayed
 * and visible. Calibrate takes a new joystick neutral from the keyboard driver and sets the
 * deviations back to zero. Showing the page reads the T-bar's position, and hiding it turns the
 * lights off.
 */
#include "KeyboardSettings.h"

#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <cmath>
#include <functional>

#include "ConsoleOutput.h"
#include "KeyboardDriverHard.h"
#include "KeyboardEvents.h"
#include "kvButton.h"
#include "kvCoreVars.h"
#include "kvFormConfig.h"
#include "kvTunerCoder.h"

namespace {
constexpr int kGaugeWidth = 40;
constexpr int kGaugeHeight = 256;
constexpr int kGaugeCentre = 128;
const QColor kSkyBlue(0x87, 0xCE, 0xEB);

// A gauge panel drawn by its owner's painter function.
class TGauge : public QWidget {
 public:
  // Every gauge is 40 by 256 pixels, and the painter function gets its size for drawing.
  TGauge(QWidget* parent, std::function<void(QPainter&, const QSize&)> paint) : QWidget(parent), fPaint(std::move(paint)) {
    resize(kGaugeWidth, kGaugeHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The background and frame are drawn before the owner's painting, so the bars appear over
    // them.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, width() - 1, height() - 1);
    fPaint(painter, size());
  }

 private:
  std::function<void(QPainter&, const QSize&)> fPaint;
};

// Draws a bar from the centre line: up for a positive deviation and down for a negative one. With
// deviation 100 the length is 110, so the bar runs from y 18 to 128; with -100 it runs from 128 to
// 238.
void PaintJoystickGauge(QPainter& painter, const QSize& size, int deviation, int neutral) {
  if (deviation != 0) {
    const int length = TKeyboardSettings::JoystickBarLength(deviation);
    const int top = deviation > 0 ? kGaugeCentre - length : kGaugeCentre;
    painter.fillRect(QRect(QPoint(1, top), QPoint(size.width() - 2, top + length)), kSkyBlue);
  }
  painter.setPen(Qt::black);
  // The black line marks the centre, and the blue line is drawn at the neutral value taken as a y
  // coordinate.
  painter.drawLine(0, kGaugeCentre, size.width() - 1, kGaugeCentre);
  painter.setPen(Qt::blue);
  painter.drawLine(1, neutral, size.width() - 2, neutral);
}
}  // namespace

int TKeyboardSettings::JoystickBarLength(int deviation) {
  // The square root makes small deviations show clearly: deviation 4 gives 22 pixels, and 400
  // gives 220.
  return int(std::lround(std::sqrt(double(std::abs(deviation))) * 11.0));
}

int TKeyboardSettings::TBarBarHeight(int position, int height) {
  // The bar is scaled to the gauge's height less the two frame pixels: position 512 with height
  // 256 gives 512 x 254 / 1024 = 127.
  return int(std::lround(double(position) * (height - 2) / 1024.0));
}

// The Calibrate button is created without a parent and placed in the joystick group below.
TKeyboardSettings::TKeyboardSettings(QWidget* parent)
    : TkvFrame(parent),
      coderKeyboardBrightness(new TkvTunerCoder(this)),
      BtnJoystickCalibrate(new TkvButton(QStringLiteral("Calibrate"))) {
  setObjectName(QStringLiteral("KeyboardSettings"));
  resize(600, 480);

  auto* keyboard = new QGroupBox(QStringLiteral("Keyboard"), this);
  keyboard->setGeometry(10, 10, 270, 200);
  auto* help = new QLabel(QStringLiteral("A key should toggle ON or OFF\nwhen you press it.\nNote that ENTER and EXIT keys\n"
                                         "will close the page."),
                          keyboard);
  help->setGeometry(10, 25, 250, 90);
  coderKeyboardBrightness->setParent(this);
  coderKeyboardBrightness->setObjectName(QStringLiteral("coderKeyboardBrightness"));
  coderKeyboardBrightness->setGeometry(10, 220, 270, 80);
  coderKeyboardBrightness->SetCoderNumber(1);
  // The brightness runs from 1 to 7 and starts at the top value.
  coderKeyboardBrightness->SetMini(1);
  coderKeyboardBrightness->SetMaxi(7);
  coderKeyboardBrightness->SetValue(7);
  // The console shows the brightness at once; the setup keeps it only on OK.
  coderKeyboardBrightness->SetOnChange([this](TkvTunerCoder* tuner) {
    // Coder changes do nothing until core services and a keyboard are set.
    if (fCoreVars && fCoreVars->GetKeyboard()) fCoreVars->GetKeyboard()->SetColorIntensity(0, tuner->GetValue(), false);
  });

  auto* joystick = new QGroupBox(QStringLiteral("Joystick"), this);
  joystick->setGeometry(290, 10, 220, 460);
  auto* steps = new QLabel(QStringLiteral("1° Move the joystick around\n2° Bring it back to neutral\n3° Press Calibrate"), joystick);
  steps->setGeometry(10, 25, 200, 60);
  BtnJoystickCalibrate->setParent(joystick);
  BtnJoystickCalibrate->setObjectName(QStringLiteral("BtnJoystickCalibrate"));
  BtnJoystickCalibrate->setGeometry(10, 90, 200, 40);
  BtnJoystickCalibrate->SetOnClickAddon([this](TkvButton*) { Calibrate(); });
  pbGaugeJoyX = new TGauge(joystick, [this](QPainter& p, const QSize& s) { PaintJoystickGauge(p, s, fJoystickModPoint.x, joystickNeutral.x); });
  pbGaugeJoyY = new TGauge(joystick, [this](QPainter& p, const QSize& s) { PaintJoystickGauge(p, s, fJoystickModPoint.y, joystickNeutral.y); });
  pbGaugeJoyZ = new TGauge(joystick, [this](QPainter& p, const QSize& s) { PaintJoystickGauge(p, s, fJoystickModPoint.z, joystickNeutral.z); });
  const char* names[] = {"pbGaugeJoyX", "pbGaugeJoyY", "pbGaugeJoyZ"};
  const char* captions[] = {"X", "Y", "Z"};
  QWidget* gauges[] = {pbGaugeJoyX, pbGaugeJoyY, pbGaugeJoyZ};
  for (int i = 0; i < 3; ++i) {
    gauges[i]->setObjectName(QString::fromLatin1(names[i]));
    // The gauges sit 65 pixels apart, at x 20, 85 and 150; their captions start at y 420, just
    // below the gauges' 256-pixel height from y 160.
    gauges[i]->move(20 + 65 * i, 160);
    auto* caption = new QLabel(QString::fromLatin1(captions[i]), joystick);
    caption->setGeometry(20 + 65 * i, 420, kGaugeWidth, 20);
    caption->setAlignment(Qt::AlignCenter);
  }

  auto* tbar = new QGroupBox(QStringLiteral("TBar"), this);
  tbar->setGeometry(520, 10, 70, 460);
  pbGaugeTBar = new TGauge(tbar, [this](QPainter& painter, const QSize& size) {
    const int bar = TBarBarHeight(fTBarModValue, size.height());
    // The T-bar bar grows up from the bottom frame line.
    painter.fillRect(QRect(QPoint(1, size.height() - 1 - bar), QPoint(size.width() - 2, size.height() - 1)), kSkyBlue);
  });
  pbGaugeTBar->setObjectName(QStringLiteral("pbGaugeTBar"));
  pbGaugeTBar->move(15, 160);
}

void TKeyboardSettings::showEvent(QShowEvent* event) {
  TkvFrame::showEvent(event);
  // The gauge shows the T-bar's present position each time the page appears, not only its last
  // event.
  if (fCoreVars && fCoreVars->GetKeyboard()) fTBarModValue = fCoreVars->GetKeyboard()->GetTBarPosition(0);
  pbGaugeTBar->update();
}

void TKeyboardSettings::hideEvent(QHideEvent* event) {
  TkvFrame::hideEvent(event);
  // The tested keys' lights go out with the page.
  if (fCoreVars)
    if (IkvConsoleOutput* output = fCoreVars->GetConsoleOutput()) KvSetLightsOff(*output);
}

void TKeyboardSettings::OnKeyboardEvent(QObject* sender, const TKeyboardEvent& event) {
  TkvFrame::OnKeyboardEvent(sender, event);
  // The base class handles the event first; the gauges and lights react only while this page is
  // the displayed one and visible.
  if (!GetDisplayed() || !isVisible()) return;
  switch (event.EventType) {
    case evJoystickPos: {
      const auto& joystick = static_cast<const TKeyboardEventJoystickPos&>(event);
      const int position = joystick.Position;
      // X and Z count positive with the position above neutral; Y counts the other way, so pushing
      // the stick up draws its bar upward.
      if (joystick.AxisNumber == jaX) fJoystickModPoint.x = position - joystickNeutral.x;
      else if (joystick.AxisNumber == jaY) fJoystickModPoint.y = joystickNeutral.y - position;  // up is positive
      else fJoystickModPoint.z = position - joystickNeutral.z;
      RepaintJoystickGauges();
      break;
    }
    case evKey: {
      const auto& key = static_cast<const TKeyboardEventKey&>(event);
      // Only presses count, and Enter and Exit are left alone since they close the page.
      if (key.KeyState != ksPressed || key.KeyNumber == kkSettingsExit || key.KeyNumber == kkSettingsEnter) break;
      IkvConsoleOutput* output = fCoreVars ? fCoreVars->GetConsoleOutput() : nullptr;
      if (!output) break;
      // A lit key goes dark with an empty light; a dark key gets the test light.
      const TKeyLight light = output->CheckKeyLightOn(key.KeyNumber) ? TKeyLight{} : TKeyLight{kKeyTestRed, kKeyTestGreen};
      output->SetKeyLight(key.KeyNumber, light, false);
      break;
    }
    case evTBar:
      // The T-bar event's position is stored and painted as-is; the gauge scales it.
      fTBarModValue = static_cast<const TKeyboardEventTBar&>(event).Position;
      pbGaugeTBar->update();
      break;
    default:
      break;
  }
}

void TKeyboardSettings::Calibrate() {
  // Without a keyboard the previous neutral stays, but the deviations are still reset.
  if (fCoreVars && fCoreVars->GetKeyboard()) joystickNeutral = fCoreVars->GetKeyboard()->CalibrateJoystick(0);
  // The deviations were measured from the old neutral, so they restart at zero until new joystick
  // events arrive.
  fJoystickModPoint = TJoystickVector{0, 0, 0};
  RepaintJoystickGauges();
}

void TKeyboardSettings::RepaintJoystickGauges() {
  pbGaugeJoyX->update();
  pbGaugeJoyY->update();
  pbGaugeJoyZ->update();
}
