/*
 * Looks up pixel sizes in the two static tables; anything they don't cover gives 0 x 0.
 */
#include "kvFormatTables.h"

QSize KvOutputFormatSize(TKorvaOutputFormat format) {
  if (!KvEnumValid<TKorvaOutputFormat>(format)) return {0, 0};
  const TkvFormatSize size = kOutputFormatSizes[int(format)].Size;
  return {size.Width, size.Height};
}

QSize KvTernFormatSize(int formatRate) {
  // Rate 13 lies in 12..15, giving 1400 x 1050.
  for (const TkvTernFormatRange& range : kTernFormatRanges)
    if (formatRate >= range.First && formatRate <= range.Last) return {range.Size.Width, range.Size.Height};
  return {0, 0};
}
