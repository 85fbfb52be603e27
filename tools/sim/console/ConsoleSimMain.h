#pragma once
// korva-sim console: the console's micro-controller on a pseudo-terminal.

#include <QCoreApplication>
#include <QStringList>

// args are the arguments after "korva-sim console".
int RunConsoleSim(QCoreApplication& app, QStringList args);
