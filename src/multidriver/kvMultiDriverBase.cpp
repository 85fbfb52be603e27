/*
 * Implements TkvSendPlan. Add queues a word and its sender, Check throws on the first value
 * outside 0..kWordMax, and Send delivers every queued word in order.
 */
#include "kvMultiDriverBase.h"

void TkvSendPlan::Add(int deviceIndex, qint64 value, TSend send) {
  fWords.push_back(TWord{deviceIndex, value, std::move(send)});
}

void TkvSendPlan::Check(const QString& operation) const {
  for (const TWord& word : fWords) {
    if (FitsWord(word.value)) continue;
    throw EMultiDriverRangeError(QStringLiteral("%1: value %2 out of range 0..%3 for device %4, nothing sent")
                                     .arg(operation)
                                     .arg(word.value)
                                     .arg(kWordMax)
                                     .arg(word.deviceIndex));
  }
}

void TkvSendPlan::Send() const {
  // The quint16 narrowing is lossless only once Check has passed.
  for (const TWord& word : fWords) word.send(quint16(word.value));
}
