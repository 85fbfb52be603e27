/*
 * Two helpers that put the show library's name check and result codes in front of the operator
 * through the dialogs interface. KvAskShowName loops between the text question and
 * TkvShowLibrary::CheckNewName. KvReportShowResult turns a library result code into a message
 * whose kind and buttons depend on the code.
 */
#include "kvShowNames.h"

#include "kvDialogs.h"
#include "kvShowLibrary.h"

QString KvAskShowName(IkvDialogs* dialogs, const TkvShowLibrary& library, const QString& prompt,
                      const QString& proposal) {
  // With no dialogs nothing can be asked, so the answer is the same empty name as a cancel.
  if (!dialogs) return {};
  QString name = proposal;
  for (;;) {
    // The same name variable is given to each question, so a refused name is what the next
    // question shows.
    if (!dialogs->AskText(prompt, name, false)) return {};
    const TkvShowResult check = library.CheckNewName(name);
    if (check == TkvShowResult::Done) return name;
    // The refusal's text is shown and the loop asks again; only an accepted name or a cancel
    // leaves it.
    dialogs->ShowMessage(KvShowResultText(check), amtError, amcOk);
  }
}

void KvReportShowResult(IkvDialogs* dialogs, int result) {
  // The caller passes a plain int; Done, or no dialogs, shows nothing.
  const auto showResult = TkvShowResult(result);
  if (!dialogs || showResult == TkvShowResult::Done) return;
  switch (showResult) {
    // Missing files are the one warning, and it offers only Cancel.
    case TkvShowResult::FilesMissing:
      dialogs->ShowMessage(KvShowResultText(showResult), amtWarning, amcCancel);
      break;
    // Both incompatibility refusals share one error message style that offers OK and Cancel; every
    // other code gets a plain OK error.
    case TkvShowResult::NotCompatibleKV800:
    case TkvShowResult::NotCompatibleFirmware:
      dialogs->ShowMessage(KvShowResultText(showResult), amtError, amcOk | amcCancel);
      break;
    default:
      dialogs->ShowMessage(KvShowResultText(showResult), amtError, amcOk);
      break;
  }
}
