#pragma once
// Asking for a show name on the touch keyboard: a refused name is explained and asked
// again (the typed text proposed), until it is accepted or the question is cancelled.

#include <QString>

class IkvDialogs;
class TkvShowLibrary;

// The accepted name; empty when the operator cancelled (or there are no dialogs).
QString KvAskShowName(IkvDialogs* dialogs, const TkvShowLibrary& library, const QString& prompt,
                      const QString& proposal);

// Shows a library result that is not Done as its message; an open show with missing
// files is a warning, the other refusals errors.
void KvReportShowResult(IkvDialogs* dialogs, int result);
