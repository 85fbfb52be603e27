#pragma once
// One screen's list files filled as a busy show fills them: every preset holds a quarter of
// the elements with their sources and depths. Shared by the model and multi-driver benchmarks.

#include <QTemporaryDir>

#include "kvElement.h"
#include "kvInput.h"
#include "kvOutput.h"
#include "kvPreset.h"
#include "kvTally.h"

// The five list files of one screen (the device file belongs to the multi-driver).
struct TScreenFiles {
  TkvPresetList Presets;
  TkvElementList Elements;
  TkvInputList Inputs;
  TkvOutputList Outputs;
  TkvTallyList Tallys;

  TScreenFiles() {
    Elements.Reset(astTern2);
    for (int i = 0; i < Presets.Count(); ++i) {
      TkvPreset* preset = Presets.GetItem(i);
      for (int element = i % 4; element < 52; element += 4) {
        preset->SetElementInPreset(element, true);
        preset->SetSourceNumber(element, element % 48);
        preset->GetLiveElementDepth().Add(element);
      }
      preset->SetDuration(10 * i);
    }
  }
  bool Save(const QTemporaryDir& folder) {
    return Presets.SaveToFile(folder.filePath("Presets.xml")) && Elements.SaveToFile(folder.filePath("Elements.xml")) &&
           Inputs.SaveToFile(folder.filePath("Inputs.xml")) && Outputs.SaveToFile(folder.filePath("Outputs.xml")) &&
           Tallys.SaveToFile(folder.filePath("Tallys.xml"));
  }
  bool Load(const QTemporaryDir& folder) {
    return Presets.LoadFromFile(folder.filePath("Presets.xml")) &&
           Elements.LoadFromFile(folder.filePath("Elements.xml")) &&
           Inputs.LoadFromFile(folder.filePath("Inputs.xml")) && Outputs.LoadFromFile(folder.filePath("Outputs.xml")) &&
           Tallys.LoadFromFile(folder.filePath("Tallys.xml"));
  }
};

