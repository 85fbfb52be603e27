#pragma once
// A two-device screen made of plain lists, for the preset counts and checks: sources,
// elements and presets are set up by the tests, the devices' answers are fields of the
// screen content.

#include <gtest/gtest.h>

#include <ostream>

#include "TestSupport.h"
#include "kvPresetDeviceUse.h"

class ScreenContentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fScreen.DeviceNames = {QStringLiteral("Left"), QStringLiteral("Right")};
    ASSERT_EQ(fSources.Count(), TkvSourceList::kSourceCount);
    fScreen.Wall.DeviceCount = 2;
    fScreen.Wall.DeviceSize = {1024, 768};
    fScreen.Presets = &fPresets;
    fScreen.Elements = &fElements;
    fScreen.Sources = &fSources;
    fScreen.Inputs = &fInputs;
  }
  TkvSource& Source(int index, TkvSourceType kind, int value, int matrixId = -1) {
    TkvSource& source = *fSources.GetItem(index);
    source.SetSType(kind);
    source.SetValue(value);
    source.SetMatrixId(matrixId);
    return source;
  }
  TkvElement& Use(int element, int source, int preset = 0) {
    fPresets.GetItem(preset)->SetElementInPreset(element, true);
    fPresets.GetItem(preset)->SetSourceNumber(element, source);
    return *fElements.GetItem(element);
  }
  void Place(TkvElement& element, int hPos, int hSize) {
    element.SetHPos(hPos);
    element.SetHSize(hSize);
    element.SetVSize(255);
  }

  TkvPresetList fPresets;
  TkvElementList fElements;
  TkvSourceList fSources;
  TkvInputList fInputs;
  TkvScreenContent fScreen;
};
