#pragma once
// korva-sim devices: Tern, Pavo and Tern2 switchers on loopback TCP/UDP or pseudo-terminals.

#include <QCoreApplication>
#include <QStringList>

int RunDeviceSim(QCoreApplication& app, QStringList args);
