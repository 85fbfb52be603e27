#pragma once
// The source context a benchmark installs for its show's sources: every frame and logo
// counts as valid, no source is behind a router, and screens have no capacity limit, so
// the measured code takes its full path.

#include <optional>

#include "kvSourceContext.h"

class TBenchSources : public IkvSourceContext {
 public:
  explicit TBenchSources(TkvSourceList* sources) : fSources(sources) { KvInstallSourceContext(this); }
  ~TBenchSources() override { KvInstallSourceContext(nullptr); }
  TBenchSources(const TBenchSources&) = delete;
  TBenchSources& operator=(const TBenchSources&) = delete;

  TkvSourceList* GetShowSources() const override { return fSources; }
  std::optional<QString> GetMatrixName(int) const override { return std::nullopt; }
  std::optional<bool> GetCurrentScreenFrameValid(int) const override { return true; }
  std::optional<bool> GetCurrentScreenLogoValid(int) const override { return true; }
  std::optional<TkvScreenCapacity> GetScreenCapacity(int) const override { return std::nullopt; }

 private:
  TkvSourceList* fSources;
};
