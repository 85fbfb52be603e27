// Compile-time checks of the Tern2 constants.
#include "Tern2Consts.h"

static_assert(Tern2Models.size() == 3 && ConvertDevsToTern2Gamme(71) == 1 && ConvertDevsToTern2Gamme(72) == 2);
static_assert(Tern2Model(ConvertDevsToTern2Gamme(71)).Supported, "the console drives the code 71 model");
static_assert(Tern2ConnectionInfoTexts.size() == 5, "one text per TConnectionInfo member");
static_assert(Tern2InputFormatTexts.size() == 41, "input-format codes 0..40");
static_assert(Tern2OutputFormatTexts.size() == 37, "output-format codes 0..36");
