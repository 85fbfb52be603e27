#pragma once
// TFakeShowSources: an open show's 48 sources, installed as the source context for the
// lifetime of a test; no matrix router, no answers from the current screen.

#include <optional>

#include "kvSource.h"
#include "kvSourceContext.h"

class TFakeShowSources : public IkvSourceContext {
 public:
  TFakeShowSources() { KvInstallSourceContext(this); }
  ~TFakeShowSources() override { KvInstallSourceContext(nullptr); }
  TFakeShowSources(const TFakeShowSources&) = delete;
  TFakeShowSources& operator=(const TFakeShowSources&) = delete;

  TkvSourceList* GetShowSources() const override { return const_cast<TkvSourceList*>(&Sources); }
  std::optional<QString> GetMatrixName(int) const override { return std::nullopt; }
  std::optional<bool> GetCurrentScreenFrameValid(int) const override { return std::nullopt; }
  std::optional<bool> GetCurrentScreenLogoValid(int) const override { return std::nullopt; }
  std::optional<TkvScreenCapacity> GetScreenCapacity(int) const override { return std::nullopt; }

  TkvSourceList Sources;
};
