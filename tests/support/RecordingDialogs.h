#pragma once
// TRecordingDialogs: message boxes, text questions and splashes that nobody sees. Every
// call is kept in one transcript, in order, and the operator's answers are scripted:
//
//   dialogs.AnswerTexts({"secret", std::nullopt});   // typed and accepted, then cancelled
//   dialogs.AnswerMessages({mrYes});
//   EXPECT_EQ(dialogs.Calls(), (QStringList{"AskText: Please enter password : (masked)", ...}));
//
// A question without a scripted answer counts as cancelled; a message without one answers
// mrOk.

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "kvDialogs.h"

class TRecordingDialogs : public IkvDialogs {
 public:
  using TTextAnswer = std::optional<QString>;

  void AnswerTexts(std::vector<TTextAnswer> answers) { fTextAnswers.assign(answers.begin(), answers.end()); }
  void AnswerMessages(std::vector<int> results) { fMessageAnswers.assign(results.begin(), results.end()); }
  // The scripted answers nobody asked for.
  int UnusedTextAnswers() const { return int(fTextAnswers.size()); }

  // "Message: caption", "AskText: prompt" (+ " (masked)"), "Splash: caption", "CloseSplash",
  // "ApplyThemeToAllForms".
  const QStringList& Calls() const { return fCalls; }
  void ClearCalls() { fCalls.clear(); }
  QStringList Messages() const { return Payloads(QStringLiteral("Message: ")); }
  QStringList Splashes() const { return Payloads(QStringLiteral("Splash: ")); }
  // The message types shown, in order.
  const std::vector<TkvMsgType>& MessageTypes() const { return fMessageTypes; }

  int ShowMessage(const QString& caption, TkvMsgType type, TkvMsgCtrls) override {
    fCalls << QStringLiteral("Message: ") + caption;
    fMessageTypes.push_back(type);
    if (fMessageAnswers.empty()) return 1;  // mrOk
    const int result = fMessageAnswers.front();
    fMessageAnswers.pop_front();
    return result;
  }
  bool AskText(const QString& prompt, QString& text, bool masked) override {
    fCalls << QStringLiteral("AskText: ") + prompt + (masked ? QStringLiteral(" (masked)") : QString());
    if (fTextAnswers.empty()) return false;
    const TTextAnswer answer = fTextAnswers.front();
    fTextAnswers.pop_front();
    if (!answer) return false;
    text = *answer;
    return true;
  }
  void ShowSplash(const QString& caption) override { fCalls << QStringLiteral("Splash: ") + caption; }
  void CloseSplash() override { fCalls << QStringLiteral("CloseSplash"); }
  void ApplyThemeToAllForms() override { fCalls << QStringLiteral("ApplyThemeToAllForms"); }

 private:
  QStringList Payloads(const QString& prefix) const {
    QStringList payloads;
    for (const QString& call : fCalls)
      if (call.startsWith(prefix)) payloads << call.mid(prefix.size());
    return payloads;
  }

  QStringList fCalls;
  std::vector<TkvMsgType> fMessageTypes;
  std::deque<TTextAnswer> fTextAnswers;
  std::deque<int> fMessageAnswers;
};
