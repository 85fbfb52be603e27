// The console's web panel in a real browser: headless Chromium loads the panel of a running
// korva-sim console, and the test plays the console program on the other end of the
// pseudo-terminal. What the console is told shows in the page; what the page does arrives on
// the serial line as the console's own frames.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>
#include <memory>

#include "ConsoleLinkPcEnd.h"
#include "HeadlessChromium.h"
#include "IntelHex.h"
#include "KeyboardConsts.h"
#include "SimProcess.h"
#include "TestSupport.h"

namespace {

// Builds the CSS selector of the panel element whose data-key attribute is the key number; for
// example, 136 gives .key[data-key="136"].
QString KeySelector(int key) { return QStringLiteral(".key[data-key=\"%1\"]").arg(key); }

// One simulator, serial end and browser are shared by every test in the suite, and the simulator
// is not restarted between tests. Each test only reopens the panel page and drops pending frames.
class ConsolePanelBrowserTest : public ::testing::Test {
 protected:
  // Viewport for every page opened; the layout test also checks that each box fits inside it and
  // that the screenshot has this size.
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 800;

  // Starts the simulator, then the serial end, then the browser. The first failure is kept in
  // startError and reported by each test's SetUp, so every test shows why it failed.
  static void SetUpTestSuite() {
    // Without Chromium nothing is created, and the null browser pointer is what SetUp uses to
    // skip.
    if (THeadlessChromium::FindProgram().isEmpty()) return;  // each test says why it skips
    sim = new TSimProcess;
    pc = new TConsoleLinkPcEnd;
    browser = new THeadlessChromium;
    QString error;
    // The serial end can only be opened after StartConsole, because it opens the port the
    // simulator reports.
    if (!sim->StartConsole({QStringLiteral("--panel"), QStringLiteral("0")}))
      startError = QStringLiteral("korva-sim: %1").arg(sim->Error());
    else if (!pc->Open(sim->Port()))
      startError = QStringLiteral("cannot open %1").arg(sim->Port());
    else if (!browser->Start(&error))
      startError = error;
  }
  // Deletes in the reverse order of creation and clears the pointers. When Chromium was missing,
  // all three are null and the deletes do nothing.
  static void TearDownTestSuite() {
    delete browser;
    delete pc;
    delete sim;
    browser = nullptr;
    pc = nullptr;
    sim = nullptr;
  }

  void SetUp() override {
    // A null browser means SetUpTestSuite returned early because Chromium was not found.
    if (!browser) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it)";
    // Any start failure fails every test here rather than once for the suite.
    ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
    QString error;
    // OpenPage waits until the JavaScript condition holds: all 137 keys are built and the
    // connection element reads connected. Actions sent after that reach a live panel.
    ASSERT_TRUE(browser->OpenPage(sim->PanelUrl(), kWidth, kHeight,
                                  QStringLiteral("document.querySelectorAll('.key').length === 137 && "
                                                 "document.getElementById('connection').textContent === 'connected'"),
                                  &error))
        << error.toStdString();
    // Drops frames left over from earlier tests or from the page load, so each test counts only
    // its own.
    pc->Take();
  }

  static QString Origin() {
    const QUrl url(sim->PanelUrl());
    return QStringLiteral("http://%1:%2").arg(url.host()).arg(url.port());
  }
  // The token query item of the panel URL; it is empty when the URL has none.
  static QString Token() { return QUrlQuery(QUrl(sim->PanelUrl())).queryItemValue(QStringLiteral("token")); }

  // Formats frames as NAME ADDRESS HEXDATA joined by commas, with the KORVA_CMD_ prefix removed.
  // For example, a press of key 123 with data byte 01 becomes EVENT_KB 123 01.
  static QString ExpectedEvents(const QList<TIntelHexCommand>& events) {
    QStringList lines;
    for (const TIntelHexCommand& event : events)
      lines << QStringLiteral("%1 %2 %3")
                   .arg(KeyboardCommandName(event.CommandType).remove(QStringLiteral("KORVA_CMD_")))
                   .arg(event.Address)
                   .arg(QString::fromLatin1(event.Data.toHex().toUpper()));
    return lines.join(QLatin1Char(','));
  }

  // Inline static members, so the suite-wide objects need no definition outside the class.
  static inline TSimProcess* sim = nullptr;
  static inline TConsoleLinkPcEnd* pc = nullptr;
  static inline THeadlessChromium* browser = nullptr;
  static inline QString startError;
};

// Seven frames go out back to back without waiting; only some of the checks below wait for the
// page to catch up.
TEST_F(ConsolePanelBrowserTest, WhatTheConsoleIsToldShowsInThePage) {
  // The page is expected to draw this value as a steady red lamp, and the AAAAAAAA value on the
  // next line as both colours, blinking.
  pc->Send(KORVA_CMD_KEY_LIGHT, kkTransitionTake, QByteArray::fromHex("FFFF0000"));
  pc->Send(KORVA_CMD_KEY_LIGHT, kkPreset1, QByteArray::fromHex("AAAAAAAA"));
  pc->Send(KORVA_CMD_SECTION, ksTRANSITION, QByteArray::fromHex("FFFF"));
  pc->Send(KORVA_CMD_STRING_CURSOR, 0, QByteArray::fromHex("00020018"));
  pc->Send(KORVA_CMD_STRING_DISPLAY, 0, "H:12   V:34");
  pc->Send(KORVA_CMD_BARGRAPH_TYPE, 1, QByteArray(1, char(btBargraph)));
  pc->Send(KORVA_CMD_BARGRAPH_VALUE, 1, QByteArray(1, char(50)));
  // Waits for the first lamp. The plain Evaluate checks after it assume the earlier frames have
  // been drawn by then, and only the section light gets a wait of its own.
  EXPECT_TRUE(browser->WaitForTrue(QStringLiteral("(() => { const take = document.querySelector('%1'); return "
                                                  "take.dataset.lit === 'red' && take.classList.contains('lamp'); })()")
                                       .arg(KeySelector(kkTransitionTake))));
  EXPECT_EQ(browser->Evaluate(QStringLiteral("document.querySelector('%1').dataset.lit").arg(KeySelector(kkPreset1)))
                .toString(),
            QLatin1String("both"));
  // The section light with data-section 6 is the one expected to be on after the section frame
  // above.
  EXPECT_TRUE(browser->WaitForTrue(
      QStringLiteral("document.querySelector('.section-light[data-section=\"6\"]').classList.contains('on')")));
  EXPECT_EQ(browser->Evaluate(QStringLiteral("document.getElementById('lcd0').dataset.text")).toString(),
            QLatin1String("H:12   V:34"));
  // The bargraph is expected as the type and the value joined by a colon.
  EXPECT_EQ(browser->Evaluate(QStringLiteral("document.getElementById('lcd1').dataset.bargraph")).toString(),
            QLatin1String("0:50"));
  // The LCD shows the text in dark pixels on the line the cursor named.
  EXPECT_TRUE(
      browser
          ->Evaluate(QStringLiteral(
              "(() => { const d = document.getElementById('lcd0').getContext('2d').getImageData(0, 24, 140, 8).data;"
              " let dark = 0; for (let i = 0; i < d.length; i += 4) if (d[i + 2] < 100) ++dark; return dark > 20; "
              "})()"))
          .toBool());

  // Blinking: a 0xAAAA lamp is seen both on and off within a rhythm.
  const QJsonObject blink = browser->Command(
      QStringLiteral("Runtime.evaluate"),
      {{QStringLiteral("expression"),
        QStringLiteral("new Promise(done => { const key = document.querySelector('%1'); const seen = new Set();"
                       " const timer = setInterval(() => { seen.add(key.classList.contains('lamp'));"
                       " if (seen.size === 2) { clearInterval(timer); done(true); } }, 20);"
                       " setTimeout(() => { clearInterval(timer); done(false); }, 1500); })")
            .arg(KeySelector(kkPreset1))},
       {QStringLiteral("awaitPromise"), true},
       {QStringLiteral("returnByValue"), true}});
  // The promise samples the lamp class every 20 ms. It resolves true once both on and off have
  // been seen, and false after 1500 ms. awaitPromise makes Command return that outcome under
  // result.value.
  EXPECT_TRUE(blink[QLatin1String("result")].toObject()[QLatin1String("value")].toBool());
}

// A mouse press and release on Select mode must each send one keyboard event: key 123 with 01,
// then with 00.
TEST_F(ConsolePanelBrowserTest, AClickOnAKeyIsAPressAndARelease) {
  double x = 0, y = 0;
  ASSERT_TRUE(browser->Centre(KeySelector(kkTransitionSelectMode), x, y));
  browser->Mouse("mousePressed", x, y);
  // Waiting before the release checks that the press is sent on its own, not only when the click
  // completes.
  ASSERT_TRUE(pc->WaitForEvents(1));
  browser->Mouse("mouseReleased", x, y);
  ASSERT_TRUE(pc->WaitForEvents(2));
  // Take empties the queue, so the next test starts with no frames.
  EXPECT_EQ(ExpectedEvents(pc->Take()), QLatin1String("EVENT_KB 123 01,EVENT_KB 123 00"));
}

// Without a pointer: Tab reaches the key with a visible focus ring, Space presses and releases it.
TEST_F(ConsolePanelBrowserTest, TheKeyboardFocusesAndPressesKeys) {
  // Dispatches one key event through the DevTools protocol, so the page receives it as keyboard
  // input rather than a script call.
  auto key = [&](const char* type, const char* name, const char* code, int virtualKey) {
    browser->Command(QStringLiteral("Input.dispatchKeyEvent"),
                     {{"type", type}, {"key", name}, {"code", code}, {"windowsVirtualKeyCode", virtualKey}});
  };
  // Focus starts on the Source Shift key, so one Tab is expected to land on Select mode.
  browser->Evaluate(QStringLiteral("document.querySelector('%1').focus(); true").arg(KeySelector(kkSourceShift)));
  key("rawKeyDown", "Tab", "Tab", 9);
  key("keyUp", "Tab", "Tab", 9);
  ASSERT_TRUE(
      browser->WaitForTrue(QStringLiteral("document.activeElement.dataset.key === '%1'").arg(kkTransitionSelectMode)));
  // A solid outline on the focused key is the visible focus ring the test requires.
  EXPECT_EQ(browser->Evaluate(QStringLiteral("getComputedStyle(document.activeElement).outlineStyle")).toString(),
            QLatin1String("solid"));
  // As with the mouse, the press frame must arrive before keyUp is sent.
  key("keyDown", " ", "Space", 32);
  ASSERT_TRUE(pc->WaitForEvents(1));
  key("keyUp", " ", "Space", 32);
  ASSERT_TRUE(pc->WaitForEvents(2));
  EXPECT_EQ(ExpectedEvents(pc->Take()), QLatin1String("EVENT_KB 123 01,EVENT_KB 123 00"));
}

// Cancel, key 13, goes down first, then Fade to black, key 133, joins it; both are then lifted
// together.
TEST_F(ConsolePanelBrowserTest, TwoFingersHoldAChord) {
  double cancelX = 0, cancelY = 0, blackX = 0, blackY = 0;
  ASSERT_TRUE(browser->Centre(KeySelector(kkSettingsCancel), cancelX, cancelY));
  ASSERT_TRUE(browser->Centre(KeySelector(kkTransitionFadeToBlack), blackX, blackY));
  // Sends one DevTools touch event; each event lists every point still on the screen.
  auto touch = [&](const char* type, const QJsonArray& points) {
    browser->Command(QStringLiteral("Input.dispatchTouchEvent"),
                     {{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("touchPoints"), points}});
  };
  const QJsonObject cancel{{"x", cancelX}, {"y", cancelY}, {"id", 1}};
  const QJsonObject black{{"x", blackX}, {"y", blackY}, {"id", 2}};
  // The second touchStart adds finger 2 while finger 1 stays down.
  touch("touchStart", {cancel});
  touch("touchStart", {cancel, black});
  ASSERT_TRUE(pc->WaitForEvents(2));
  // Both keys show the held class while the fingers stay down.
  EXPECT_TRUE(browser->WaitForTrue(QStringLiteral("document.querySelectorAll('.key.held').length === 2")));
  // An empty point list lifts both fingers at once, so the order of the two releases is not fixed.
  touch("touchEnd", {});
  ASSERT_TRUE(pc->WaitForEvents(4));
  QStringList events = ExpectedEvents(pc->Take()).split(QLatin1Char(','));
  // The presses keep the order of the fingers. The releases are sorted before the comparison
  // because either may come first.
  EXPECT_EQ(events.mid(0, 2), (QStringList{"EVENT_KB 13 01", "EVENT_KB 133 01"}));
  events = events.mid(2);
  events.sort();
  EXPECT_EQ(events, (QStringList{"EVENT_KB 13 00", "EVENT_KB 133 00"}));
}

// Drags the T-bar in ten steps from bottom to top, then turns coder 2's knob with the wheel.
TEST_F(ConsolePanelBrowserTest, DraggingTheFaderMovesTheTBarAndTheKnobTurnsACoder) {
  const QJsonValue box =
      browser->Evaluate(QStringLiteral("(() => { const r = document.getElementById('tbar').getBoundingClientRect(); "
                                       "return [r.left + r.width / 2, r.top, r.bottom]; })()"));
  // The T-bar's horizontal centre and its top and bottom edges, in viewport pixels.
  const double x = box.toArray()[0].toDouble(), top = box.toArray()[1].toDouble(), bottom = box.toArray()[2].toDouble();
  // The press starts one pixel above the bottom edge so that it lands inside the element.
  browser->Mouse("mousePressed", x, bottom - 1);
  for (int step = 1; step <= 10; ++step) {
    // For example, step 5 is at the bottom minus half the height, and step 10 reaches the top.
    browser->Mouse("mouseMoved", x, bottom - (bottom - top) * step / 10.0);
    // A condition that is never true turns WaitFor into a plain 20 ms pause.
    TSimProcess::WaitFor([] { return false; }, 20);  // one displayed frame between moves
  }
  browser->Mouse("mouseReleased", x, top);
  // At least three T-bar frames are required, not ten, because not every move has to produce a
  // frame.
  ASSERT_TRUE(pc->WaitForEvents(3));
  // After the three awaited frames, 200 ms more lets later positions arrive before Take.
  TSimProcess::WaitFor([] { return false; }, 200);  // the last position may follow
  QList<int> positions;
  for (const TIntelHexCommand& event : pc->Take()) {
    // Every frame from the drag must be a T-bar event, and its first data word is the position.
    ASSERT_EQ(event.CommandType, KORVA_CMD_EVENT_TBAR);
    positions << IntelHexExtractWord(event.Data, 0);
  }
  ASSERT_GE(positions.size(), 3);
  // The drag only moves up, so the positions must never fall; the count is printed if they do.
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << positions.size();
  // The top of the travel gives 1024, the highest position the operator accepts.
  EXPECT_EQ(positions.last(), 1024);

  double knobX = 0, knobY = 0;
  ASSERT_TRUE(browser->Centre(QStringLiteral(".knob[data-coder=\"2\"]"), knobX, knobY));
  // An upward wheel delta of 100 is expected to start coder 2 with a single step of +1, sent as
  // the data 0001.
  browser->Command(QStringLiteral("Input.dispatchMouseEvent"),
                   {{"type", "mouseWheel"}, {"x", knobX}, {"y", knobY}, {"deltaX", 0}, {"deltaY", -100}});
  ASSERT_TRUE(pc->WaitForEvents(1));
  EXPECT_EQ(ExpectedEvents(pc->Take()), QLatin1String("EVENT_CODER_START 2 0001"));
}

// The fetches run from the panel page and so carry its origin, which leaves the token as the only
// thing that differs between them.
TEST_F(ConsolePanelBrowserTest, RefusesRequestsWithoutTheTokenAndSocketsFromOtherPages) {
  auto status = [&](const QString& path) {
    const QJsonObject result =
        browser->Command(QStringLiteral("Runtime.evaluate"),
                         {{"expression", QStringLiteral("fetch('%1').then(r => r.status)").arg(path)},
                          {"awaitPromise", true},
                          {"returnByValue", true}});
    return result[QLatin1String("result")].toObject()[QLatin1String("value")].toInt();
  };
  // The panel's own script, requested with the right token, is served with 200.
  EXPECT_EQ(status(QStringLiteral("/panel.js?token=") + Token()), 200);
  // A request for the root without a token, a token with its first character changed to 0, and a
  // stylesheet without a token each get 403.
  EXPECT_EQ(status(QStringLiteral("/")), 403);
  EXPECT_EQ(status(QStringLiteral("/panel.js?token=0") + Token().mid(1)), 403);
  EXPECT_EQ(status(QStringLiteral("/panel.css")), 403);

  const QString socketOutcome = QStringLiteral(
      "new Promise(done => { const s = new WebSocket('ws://%1/ws?token=%2');"
      " s.onopen = () => { s.close(); done('open'); }; s.onclose = () => done('refused'); })");
  // host:port of the panel, which the WebSocket URL needs.
  const QString host = QUrl(sim->PanelUrl()).authority();
  // Resolves open if the socket connects, then closes it at once; resolves refused if the server
  // closes it first.
  auto outcome = [&](const QString& token) {
    const QJsonObject result = browser->Command(
        QStringLiteral("Runtime.evaluate"),
        {{"expression", socketOutcome.arg(host, token)}, {"awaitPromise", true}, {"returnByValue", true}});
    return result[QLatin1String("result")].toObject()[QLatin1String("value")].toString();
  };
  EXPECT_EQ(outcome(Token()), QLatin1String("open"));
  // An empty token is refused.
  EXPECT_EQ(outcome(QString()), QLatin1String("refused"));

  // Another page in the same browser (here a blank one) has the token but not the origin.
  QString error;
  // Opening about:blank replaces the panel page in the same browser, so scripts after this run
  // with a different origin.
  ASSERT_TRUE(browser->OpenPage(QStringLiteral("about:blank"), kWidth, kHeight, QString(), &error))
      << error.toStdString();
  // The same token is refused when it comes from the blank page, because the origin no longer
  // matches.
  EXPECT_EQ(outcome(Token()), QLatin1String("refused"));
  // With no panel page left, the lit lamp must not make the console send anything back; Take
  // already leaves out acknowledgements.
  pc->Send(KORVA_CMD_KEY_LIGHT, kkSource1, QByteArray::fromHex("FFFFFFFF"));
  EXPECT_TRUE(pc->Take().isEmpty());
}

// The page at the README's size: everything on screen and nothing overlapping, the LCDs on
// top, the front panel's rows in order (settings, presets, sources with the controls beside
// them), every key big enough to hit, and a lit key drawn red.
TEST_F(ConsolePanelBrowserTest, PictureHasTheConsoleLayout) {
  // Lights Take so that the screenshot has a lit key, whose colour is checked at the end.
  pc->Send(KORVA_CMD_KEY_LIGHT, kkTransitionTake, QByteArray::fromHex("FFFF0000"));
  ASSERT_TRUE(browser->WaitForTrue(
      QStringLiteral("document.querySelector('%1').classList.contains('lamp')").arg(KeySelector(kkTransitionTake))));
  // Maps each section's aria-label, and the ids lcds and controls, to its box as left, top, right
  // and bottom.
  const QJsonObject boxes =
      browser
          ->Evaluate(QStringLiteral("Object.fromEntries([...document.querySelectorAll('#lcds, .section, "
                                    "#controls')].map(e => { const r = e.getBoundingClientRect();"
                                    " return [e.classList.contains('section') ? e.getAttribute('aria-label') : e.id, "
                                    "[r.left, r.top, r.right, r.bottom]]; }))"))
          .toObject();
  // A different count lists the names that were found.
  ASSERT_EQ(boxes.size(), 9) << boxes.keys().join(QLatin1Char(' ')).toStdString();  // LCDs, seven sections, controls
  auto rect = [&](const char* name) {
    const QJsonArray r = boxes[QLatin1String(name)].toArray();
    return QRectF(QPointF(r[0].toDouble(), r[1].toDouble()), QPointF(r[2].toDouble(), r[3].toDouble()));
  };
  const QStringList names = boxes.keys();
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QRectF box = rect(name.toLatin1().constData());
    // Each box lies within the 1280 by 800 viewport.
    EXPECT_TRUE(QRectF(0, 0, kWidth, kHeight).contains(box));
    // Every box must start at or below the bottom of the LCDs. For the LCD box itself, its own
    // height is added so that the check holds.
    EXPECT_LE(rect("lcds").bottom(), box.top() + (name == QLatin1String("lcds") ? box.height() : 0));
    for (const QString& other : names) {
      if (other == name) continue;
      // Each box is shrunk by one pixel on every side before the test, so boxes whose edges merely
      // touch still pass.
      EXPECT_FALSE(box.adjusted(1, 1, -1, -1).intersects(rect(other.toLatin1().constData()))) << other.toStdString();
    }
  }
  // Rows top to bottom: settings, then presets, then sources; the controls sit to the right of the
  // sources.
  EXPECT_LT(rect("SETTINGS").bottom(), rect("PRESET").top());
  EXPECT_LT(rect("PRESET").bottom(), rect("SOURCE").top());
  EXPECT_LT(rect("SOURCE").right(), rect("controls").left());
  // No key may be under 24 pixels wide or high.
  EXPECT_EQ(
      browser
          ->Evaluate(QStringLiteral(
              "[...document.querySelectorAll('.key')].filter(k => k.offsetWidth < 24 || k.offsetHeight < 24).length"))
          .toInt(),
      0);

  const QImage picture = browser->Screenshot();
  ASSERT_EQ(picture.size(), QSize(kWidth, kHeight));
  // The screenshot is also written to panel-pictures/panel.png under the build directory.
  QDir().mkpath(BuildDir() + QStringLiteral("/panel-pictures"));
  picture.save(BuildDir() + QStringLiteral("/panel-pictures/panel.png"));
  double x = 0, y = 0;
  ASSERT_TRUE(browser->Centre(KeySelector(kkTransitionTake), x, y));
  // Samples the pixel 8 below the Take key's centre; a red lamp must give red above 150 and green
  // below 120.
  const QColor lit = picture.pixelColor(int(x), int(y) + 8);
  EXPECT_GT(lit.red(), 150);
  EXPECT_LT(lit.green(), 120);
}

}  // namespace
