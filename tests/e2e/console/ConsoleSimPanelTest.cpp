// The console simulator's web panel without a browser: what it sends of the console's state,
// what the operator's actions do on the line, and who may connect. The link is a writer that
// records the console's frames; browsers are QWebSocket clients on loopback.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QWebSocket>
#include <memory>

#include "ConsoleSimPanel.h"
#include "ConsoleSimPanelOperator.h"
#include "ConsoleSimPanelPicture.h"
#include "ConsoleSimulator.h"
#include "IntelHex.h"
#include "KeyboardConsts.h"
#include "TestSupport.h"

namespace {

// Encodes one frame followed by CR LF, the same bytes the PC end's Send writes.
QByteArray Frame(quint8 code, quint16 address, const QByteArray& data = {}) {
  return IntelHexCmdEncode(code, address, data) + "\r\n";
}

// Parses text into a JSON object; text that is not a JSON object gives an empty one.
QJsonObject Json(const char* text) { return QJsonDocument::fromJson(text).object(); }

// The console on a recording line.
class PanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Replaces the simulator's line. Each write is decoded with a fresh reader, and every complete
    // frame that is not an acknowledgement is appended to sent.
    simulator.SetWriter([this](const QByteArray& bytes, QString*) {
      TIntelHexFrameReader reader;
      reader.Append(bytes);
      QByteArray text;
      while (reader.NextFrame(text)) {
        TIntelHexCommand command;
        if (IntelHexCmdDecodeOk(text, command) && command.CommandType != KORVA_CMD_ACK) sent << command;
      }
      // Reports every write as gone out, so the simulator never sees a line failure.
      return true;
    });
  }

  // "EVENT_KB 136 1" for each frame the console sent since the last call.
  QStringList TakeSent() {
    QStringList lines;
    for (const TIntelHexCommand& command : sent)
      lines << QStringLiteral("%1 %2 %3")
                   .arg(KeyboardCommandName(command.CommandType).remove(QStringLiteral("KORVA_CMD_")))
                   .arg(command.Address)
                   .arg(QString::fromLatin1(command.Data.toHex().toUpper()));
    // Clearing means the next call returns only frames sent after this one.
    sent.clear();
    return lines;
  }

  TConsoleSimulator simulator;
  // Filled by the writer and emptied by TakeSent.
  QList<TIntelHexCommand> sent;
};

// ---- the picture ---------------------------------------------------------------------------

TEST(ConsoleSimPanelPictureTest, KeysSitInTheirFrontPanelSectionWithShortLabels) {
  // Each case gives a key, the front-panel section it belongs to and its expected label.
  struct Case {
    int Key;
    int Section;
    const char* Label;
  } cases[] = {
      {kkSettingsHome, ksSETTINGS, "Home"},
      {kkSettingsLogoSize, ksSETTINGS, "LogoSize"},
      {kkScreen1, ksSCREEN, "1"},
      {kkScreenSelectMode, ksSCREEN, "SelectMode"},
      {kkSequenceShift, ksSEQUENCE, "Shift"},
      {kkPreset12, ksPRESET, "12"},
      {kkPresetSaveTo, ksPRESET, "SaveTo"},
      {kkPresetActual, ksPRESET, "Actual"},
      {kkPresetNext, ksPRESET, "Next"},
      {kkElementShift, ksELEMENT, "Shift"},
      {kkSource24, ksSOURCE, "24"},
      {kkTransitionFadeToBlack, ksTRANSITION, "FadeToBlack"},
      {kkTransitionTake, ksTRANSITION, "Take"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(KeyboardKeyName(c.Key).toStdString());
    EXPECT_EQ(ConsoleSimPanelKeySection(c.Key), c.Section);
    EXPECT_EQ(ConsoleSimPanelKeyLabel(c.Key), QLatin1String(c.Label));
  }
  // One past the last key belongs to no section, which gives -1.
  EXPECT_EQ(ConsoleSimPanelKeySection(kKeyboardKeyCount), -1);

  const QJsonObject layout = ConsoleSimPanelLayout();
  // The layout has one entry per key, and its sections begin with SETTINGS.
  EXPECT_EQ(layout[QLatin1String("keys")].toArray().size(), kKeyboardKeyCount);
  EXPECT_EQ(layout[QLatin1String("sections")].toArray().first().toString(), QLatin1String("SETTINGS"));
}

TEST_F(PanelFixture, ChangesCarryOnlyWhatTheConsoleWasToldSinceTheLastPicture) {
  const QJsonObject before = ConsoleSimPanelPicture(simulator.State(), false);
  // Two pictures of an unchanged state produce no changes.
  EXPECT_TRUE(ConsoleSimPanelPictureChanges(before, ConsoleSimPanelPicture(simulator.State(), false)).isEmpty());

  // Both frames go in one Receive call, as they would after a single read of the line.
  simulator.Receive(Frame(KORVA_CMD_KEY_LIGHT, kkTransitionTake, QByteArray::fromHex("FFFF0000")) +
                    Frame(KORVA_CMD_SECTION, ksPRESET, QByteArray::fromHex("EAEA")));
  QJsonObject changes = ConsoleSimPanelPictureChanges(before, ConsoleSimPanelPicture(simulator.State(), false));
  // Only the changed key and section appear, named k plus the key number and s plus the section
  // number: Take is 136 and PRESET is 3.
  EXPECT_EQ(changes.keys(), (QStringList{"k136", "s3"}));
  // The key entry holds the two 16-bit halves of the data FFFF0000: FFFF, then 0.
  EXPECT_EQ(changes[QLatin1String("k136")].toArray(), (QJsonArray{0xFFFF, 0}));

  // A shown bitmap travels as its bytes; the text it replaced goes.
  const QJsonObject withText = ConsoleSimPanelPicture(simulator.State(), false);
  // The bitmap expected below, F00F, is the load data without its first byte.
  simulator.Receive(Frame(KORVA_CMD_BITMAP_LOAD, 2 * 256 + 0, QByteArray::fromHex("01F00F")) +
                    Frame(KORVA_CMD_BITMAP_DISPLAY, 2 * 256 + 0));
  // The second picture is built with true rather than false, and that difference shows up as the
  // link entry in the changes.
  changes = ConsoleSimPanelPictureChanges(withText, ConsoleSimPanelPicture(simulator.State(), true));
  EXPECT_EQ(changes.keys(), (QStringList{"lcd0", "link"}));
  EXPECT_EQ(changes[QLatin1String("lcd0")].toObject()[QLatin1String("bitmap")].toString(), QLatin1String("F00F"));
}

// ---- operating it ----------------------------------------------------------------------------

TEST_F(PanelFixture, ActionsSendWhatTheControlCommandsSend) {
  // Every action comes from browser 1; an empty string means it was accepted.
  TConsoleSimPanelOperator hands(simulator);
  EXPECT_EQ(hands.Apply(1, Json(R"({"t":"key","key":136,"down":true})")), QString());
  EXPECT_EQ(hands.Apply(1, Json(R"({"t":"key","key":136,"down":false})")), QString());
  EXPECT_EQ(hands.Apply(1, Json(R"({"t":"tbar","pos":1024})")), QString());
  // Repeating the same T-bar position sends nothing, so the list below has one T-bar frame.
  EXPECT_EQ(hands.Apply(1, Json(R"({"t":"tbar","pos":1024})")), QString());  // no move, no frame
  // An axis position goes out as one byte, so 200 becomes C8.
  EXPECT_EQ(hands.Apply(1, Json(R"({"t":"axis","axis":1,"pos":200})")), QString());
  EXPECT_EQ(hands.Apply(1, Json(R"({"t":"button","down":true})")), QString());
  // Coder steps go out as a 16-bit word, -2 as FFFE and 1 as 0001. start chooses EVENT_CODER_START
  // over EVENT_CODER.
  EXPECT_EQ(hands.Apply(1, Json(R"({"t":"coder","coder":4,"steps":-2,"start":true})")), QString());
  EXPECT_EQ(hands.Apply(1, Json(R"({"t":"coder","coder":4,"steps":1,"start":false})")), QString());
  EXPECT_EQ(TakeSent(),
            (QStringList{"EVENT_KB 136 01", "EVENT_KB 136 00", "EVENT_TBAR 0 0400", "EVENT_JOYSTICK_AXIS 1 C8",
                         "EVENT_JOYSTICK_BUTTON 0 01", "EVENT_CODER_START 4 FFFE", "EVENT_CODER 4 0001"}));
}

TEST_F(PanelFixture, RefusesMalformedActionsWithoutTouchingTheLine) {
  TConsoleSimPanelOperator hands(simulator);
  // Each action is out of range, has the wrong JSON type, lacks a field or names an unknown kind.
  // The values probed are key 137, key -1, T-bar 1025, axis 3, axis position 256, coder 5, and
  // steps 0 and 65.
  const char* bad[] = {
      R"({"t":"key","key":137,"down":true})",
      R"({"t":"key","key":-1,"down":true})",
      R"({"t":"key","key":1.5,"down":true})",
      R"({"t":"key","key":"1","down":true})",
      R"({"t":"key","key":1})",
      R"({"t":"tbar","pos":1025})",
      R"({"t":"axis","axis":3,"pos":0})",
      R"({"t":"axis","axis":0,"pos":256})",
      R"({"t":"coder","coder":5,"steps":1,"start":true})",
      R"({"t":"coder","coder":0,"steps":0,"start":true})",
      R"({"t":"coder","coder":0,"steps":65,"start":true})",
      R"({"t":"button"})",
      R"({"t":"reboot"})",
      R"({})",
  };
  for (const char* action : bad) {
    SCOPED_TRACE(action);
    // A refused action returns a non-empty error text.
    EXPECT_FALSE(hands.Apply(1, Json(action)).isEmpty());
  }
  // None of the refused actions put a frame on the line.
  EXPECT_TRUE(TakeSent().isEmpty());
}

// Two browsers on one console: the key is down while either holds it; a browser that goes
// away lets go of its keys and button and the joystick springs back.
TEST_F(PanelFixture, SharedKeysAndBrowsersThatGoAway) {
  TConsoleSimPanelOperator hands(simulator);
  hands.Apply(1, Json(R"({"t":"key","key":133,"down":true})"));
  // Browser 2 pressing a key that browser 1 already holds sends no second press.
  hands.Apply(2, Json(R"({"t":"key","key":133,"down":true})"));
  hands.Apply(1, Json(R"({"t":"key","key":133,"down":true})"));  // a second finger of the same browser
  hands.Apply(1, Json(R"({"t":"key","key":13,"down":true})"));   // chord: Cancel + Fade to black
  // Two holders, not three: the repeated press from browser 1 counts once.
  EXPECT_EQ(hands.Holders(kkTransitionFadeToBlack), 2);
  EXPECT_EQ(TakeSent(), (QStringList{"EVENT_KB 133 01", "EVENT_KB 13 01"}));

  hands.Apply(2, Json(R"({"t":"key","key":13,"down":false})"));  // never pressed by 2: ignored
  hands.Apply(2, Json(R"({"t":"key","key":133,"down":false})"));
  // Browser 1 still holds key 133, so browser 2 letting go of it sends no release.
  EXPECT_TRUE(TakeSent().isEmpty());

  hands.Apply(1, Json(R"({"t":"button","down":true})"));
  hands.Apply(1, Json(R"({"t":"axis","axis":0,"pos":10})"));
  // Drops the button and axis frames so that only the releases remain.
  TakeSent();
  // Forgetting browser 1 releases its two keys and its button, and sends axis 0 back to 80 hex.
  hands.Forget(1);
  QStringList released = TakeSent();
  // The order of the releases is not fixed, so they are sorted before the comparison.
  released.sort();
  EXPECT_EQ(released, (QStringList{"EVENT_JOYSTICK_AXIS 0 80", "EVENT_JOYSTICK_BUTTON 0 00", "EVENT_KB 13 00",
                                   "EVENT_KB 133 00"}));
  EXPECT_EQ(hands.Holders(kkTransitionFadeToBlack), 0);
  // The browser's holds are already gone, so the second Forget sends nothing.
  hands.Forget(1);  // twice is harmless
  EXPECT_TRUE(TakeSent().isEmpty());
}

// ---- the server ------------------------------------------------------------------------------

TEST(ConsoleSimPanelAddressTest, ParsesListenAddresses) {
  // Each case gives the text, whether it must parse, and the address and port expected.
  struct Case {
    const char* Text;
    bool Ok;
    const char* Address;
    quint16 Port;
  } cases[] = {
      {"8080", true, "127.0.0.1", 8080}, {"0.0.0.0:80", true, "0.0.0.0", 80},
      {"[::1]:9000", true, "::1", 9000}, {"192.168.1.20:0", true, "192.168.1.20", 0},
      {"localhost:8080", false, "", 0},  {"8080x", false, "", 0},
      {"1.2.3.4:65536", false, "", 0},   {"", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    QHostAddress address;
    // The port starts at 1, so a parsed port of 0 shows that it was written.
    quint16 port = 1;
    ASSERT_EQ(TConsoleSimPanel::ParseListenAddress(QString::fromLatin1(c.Text), address, port, nullptr), c.Ok);
    // After a refusal, the address and port are not checked.
    if (!c.Ok) continue;
    EXPECT_EQ(address, QHostAddress(QString::fromLatin1(c.Address)));
    EXPECT_EQ(port, c.Port);
  }
}

// Adds a panel server for the fixture's simulator, listening on loopback.
class PanelServerTest : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    // Port 0 lets the system choose a free port, which is read back with GetPort.
    ASSERT_TRUE(panel.Listen(QHostAddress::LocalHost, 0, nullptr));
  }

  QString Origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(panel.GetPort()); }

  // A browser: connects with this token and origin, keeps every message it gets.
  std::unique_ptr<QWebSocket> Browser(const QString& token, const QString& origin, QList<QJsonObject>* messages) {
    // The origin given to the QWebSocket constructor is sent as the Origin header of the
    // handshake.
    auto socket = std::make_unique<QWebSocket>(origin);
    QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [messages](const QString& text) {
      messages->append(QJsonDocument::fromJson(text.toUtf8()).object());
    });
    // The token goes in the query string; with an empty token, nothing follows token=.
    socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?token=%2").arg(panel.GetPort()).arg(token)));
    return socket;
  }

  TConsoleSimPanel panel{simulator};
};

TEST_F(PanelServerTest, RefusesTheHandshakeWithoutTheTokenOrFromAnotherOrigin) {
  struct Case {
    const char* Name;
    QString Token;
    QString Origin;
  } cases[] = {
      {"no token", QString(), Origin()},
      {"wrong token", QString(panel.GetToken()).replace(0, 1, panel.GetToken()[0] == QLatin1Char('a') ? "b" : "a"),
       Origin()},
      {"foreign origin", panel.GetToken(), QStringLiteral("http://evil.example")},
      {"a name pointed at us", panel.GetToken(), QStringLiteral("http://evil.example:%1").arg(panel.GetPort())},
      {"another port", panel.GetToken(), QStringLiteral("http://127.0.0.1:1")},
      {"no origin", panel.GetToken(), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QList<QJsonObject> messages;
    auto browser = Browser(c.Token, c.Origin, &messages);
    bool failed = false;
    // A refused handshake ends in disconnected, and the wait below looks for that.
    QObject::connect(browser.get(), &QWebSocket::disconnected, [&] { failed = true; });
    EXPECT_TRUE(WaitUntil([&] { return failed; }, 3000));
    EXPECT_NE(browser->state(), QAbstractSocket::ConnectedState);
    // A refused handshake is never counted as a client.
    EXPECT_EQ(panel.GetClientCount(), 0);
  }
}

TEST_F(PanelServerTest, SendsAFullPictureThenChangesAndReleasesWhatAGoneBrowserHeld) {
  QList<QJsonObject> messages;
  auto browser = Browser(panel.GetToken(), Origin(), &messages);
  // The first two messages are the layout, then the full picture.
  ASSERT_TRUE(WaitUntil([&] { return messages.size() >= 2; }));
  EXPECT_EQ(messages[0][QLatin1String("type")].toString(), QLatin1String("layout"));
  EXPECT_EQ(messages[1][QLatin1String("type")].toString(), QLatin1String("picture"));
  // The full picture has as many entries as a picture built directly from the simulator.
  EXPECT_EQ(messages[1][QLatin1String("state")].toObject().size(),
            ConsoleSimPanelPicture(simulator.State(), false).size());

  simulator.Receive(Frame(KORVA_CMD_KEY_LIGHT, kkTransitionTake, QByteArray::fromHex("FFFF0000")));
  ASSERT_TRUE(WaitUntil([&] { return messages.size() >= 3; }));
  EXPECT_EQ(messages[2][QLatin1String("type")].toString(), QLatin1String("changes"));
  // A key light sent after connecting arrives as a changes message that holds only k136.
  EXPECT_EQ(messages[2][QLatin1String("state")].toObject().keys(), QStringList{"k136"});

  // A bad action gets an answer; a good one reaches the line.
  browser->sendTextMessage(QStringLiteral("not json"));
  // The bad message goes first. Once the good one has reached the line, the error answer is
  // expected to be among the messages.
  browser->sendTextMessage(QStringLiteral(R"({"t":"key","key":136,"down":true})"));
  ASSERT_TRUE(WaitUntil([&] { return !sent.isEmpty(); }));
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                          [](const QJsonObject& m) { return m[QLatin1String("type")] == QLatin1String("error"); }));
  EXPECT_EQ(TakeSent(), QStringList{"EVENT_KB 136 01"});

  // Closing the socket makes the panel forget this browser. That releases key 136 with a 00 frame
  // and brings the client count back to 0.
  browser->close();
  ASSERT_TRUE(WaitUntil([&] { return !sent.isEmpty(); }));
  EXPECT_EQ(TakeSent(), QStringList{"EVENT_KB 136 00"});
  EXPECT_EQ(panel.GetClientCount(), 0);
}

}  // namespace
