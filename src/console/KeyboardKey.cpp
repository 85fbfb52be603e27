/*
 * Names a key state; any value other than ksPressed reads as ksReleased.
 */
#include "KeyboardKey.h"

QString KeyStateName(TKeyState state) { return state == ksPressed ? "ksPressed" : "ksReleased"; }
