#pragma once
// Small helpers shared by the test programs.

#include <QString>
#include <functional>

// Processes events until the condition holds or timeoutMs passes; returns the condition.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Folder of the build tree (programs such as korva-sim live there).
QString BuildDir();
// Folder of the source tree (fixtures).
QString SourceDir();
