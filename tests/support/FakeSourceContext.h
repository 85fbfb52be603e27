#pragma once
// TFakeSourceContext: an open show as the sources, presets and screens see it, installed for
// its lifetime. Header-only: it reaches the model through the test that includes it.

#include <QString>
#include <map>
#include <optional>

#include "kvSourceContext.h"

class TFakeSourceContext : public IkvSourceContext {
 public:
  TFakeSourceContext() { KvInstallSourceContext(this); }
  ~TFakeSourceContext() override { KvInstallSourceContext(nullptr); }
  TFakeSourceContext(const TFakeSourceContext&) = delete;
  TFakeSourceContext& operator=(const TFakeSourceContext&) = delete;

  TkvSourceList* GetShowSources() const override { return Sources; }
  std::optional<QString> GetMatrixName(int matrixId) const override {
    const auto it = Matrices.find(matrixId);
    if (it == Matrices.end()) return std::nullopt;
    return it->second;
  }
  std::optional<bool> GetCurrentScreenFrameValid(int frame) const override {
    if (!CurrentScreenInitialized) return std::nullopt;
    return frame >= 1 && frame <= ValidFrames;
  }
  std::optional<bool> GetCurrentScreenLogoValid(int logo) const override {
    if (!CurrentScreenInitialized) return std::nullopt;
    return logo >= 1 && logo <= ValidLogos;
  }
  std::optional<TkvScreenCapacity> GetScreenCapacity(int screen) const override {
    if (screen < 0 || screen > 5) return std::nullopt;
    return Capacity;
  }

  TkvSourceList* Sources = nullptr;  // null: no show open
  std::map<int, QString> Matrices;
  bool CurrentScreenInitialized = true;
  int ValidFrames = 8;
  int ValidLogos = 8;
  TkvScreenCapacity Capacity;
};
