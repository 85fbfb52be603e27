#pragma once
// The pages this version of the console does not have yet. Each keeps its place in the
// creation order and shows its title with "Not available yet."; a page that arrives
// replaces its line here by its own header in FormCreation.cpp.

#include "kvPendingForm.h"

KV_PENDING_FORM(TTernAudioSettings, QStringLiteral("Audio settings"))
KV_PENDING_FORM(TTernImageSettings, QStringLiteral("Image settings"))
KV_PENDING_FORM(TTernLiveImageSettings, QStringLiteral("Live image settings"))
KV_PENDING_FORM(TTernInputSettings, QStringLiteral("Input settings"))
KV_PENDING_FORM(TTernOutputSettings, QStringLiteral("Output settings"))
KV_PENDING_FORM(TScreenProperties, QStringLiteral("Screen properties"))
KV_PENDING_FORM(TMatrixList, QStringLiteral("Matrix routers"))
KV_PENDING_FORM(TMatrixProperties, QStringLiteral("Matrix router properties"))
KV_PENDING_FORM(TDeviceList, QStringLiteral("Devices"))
KV_PENDING_FORM(TDeviceProperties, QStringLiteral("Device properties"))
KV_PENDING_FORM(TEditRecord, QStringLiteral("Logo and frame recording"))
KV_PENDING_FORM(TEditOverlap, QStringLiteral("Overlap"))
KV_PENDING_FORM(TEditSEB, QStringLiteral("Soft edge"))
KV_PENDING_FORM(TEditSource, QStringLiteral("Source"))
KV_PENDING_FORM(TExtendedMain, QStringLiteral("Extended display"))
KV_PENDING_FORM(TOutputSettings, QStringLiteral("Output settings"))
KV_PENDING_FORM(TInputSettings, QStringLiteral("Input settings"))
KV_PENDING_FORM(TImageSettings, QStringLiteral("Image settings"))
KV_PENDING_FORM(TLiveImageSettings, QStringLiteral("Live image settings"))
KV_PENDING_FORM(TControlSettings, QStringLiteral("Control settings"))
KV_PENDING_FORM(TRecordingSettings, QStringLiteral("Recording settings"))
