// Compile-time checks of the Tern constants.
#include "TernConsts.h"

// Code 39, the last mapped code, must land on the last model row.
static_assert(TernModels.size() == 8 && ConvertDevsToTernGamme(39) == 7);
static_assert(TernConnectionInfoTexts.size() == 5, "one text per TConnectionInfo member");
static_assert(TernInputTypeTexts.size() == 14 && TernInputStandardTexts.size() == 5);
static_assert(TernOutputResolutionTexts.size() == 16 && TernOutputRateTexts.size() == 8);
// The mode texts must cover every TTernMode value up to the last.
static_assert(TernOutputSyncTexts.size() == 3 && TernModeTexts.size() == mEMBEDDED_SOFTEDGE + 1);
