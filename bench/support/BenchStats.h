#pragma once
// Order statistics of a benchmark's samples.

#include <algorithm>
#include <cstddef>
#include <vector>

// The sample at that fraction of the sorted samples (0.5 the median, 1.0 the largest); the
// samples need not be sorted. There must be at least one.
inline double Percentile(std::vector<double> samples, double fraction) {
  std::sort(samples.begin(), samples.end());
  const std::size_t index = std::min(samples.size() - 1, std::size_t(fraction * double(samples.size())));
  return samples[index];
}
