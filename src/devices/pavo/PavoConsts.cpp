// Compile-time checks of the Pavo constants.
#include "PavoConsts.h"

// The table has 13 models, and code 70 maps to its last index, 12.
static_assert(PavoModels.size() == 13 && ConvertDevsToPavoGamme(70) == 12);
static_assert(PavoConnectionInfoTexts.size() == 5, "one text per TConnectionInfo member");
static_assert(PavoInputTypeTexts.size() == 11 && PavoInputStandardTexts.size() == 5);
static_assert(PavoOutputSyncTexts.size() == 3 && PavoOutputResolutionTexts.size() == 10);
// The effect count has to match the enum, with efCleanFade as its last member.
static_assert(PavoOutputRateTexts.size() == 4 && efCleanFade + 1 == kPavoEffectCount);
