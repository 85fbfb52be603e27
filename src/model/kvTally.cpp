/*
 * Stores each tally's name and trigger and builds the fixed list, naming entry i "Tally i+1";
 * Reset puts every trigger back to 0.
 */
#include "kvTally.h"

#include "kvXml.h"

void TkvTally::Assign(const TkvListItem& source) {
  // A copy from the same type takes the name and the trigger through copy assignment.
  if (const auto* other = dynamic_cast<const TkvTally*>(&source))
    *this = *other;
  else
    TkvListItem::Assign(source);
}

void TkvTally::WriteProperties(QDomElement element) const {
  const TkvPropertyNode node(element);
  KvWriteText(node, QStringLiteral("Name"), fName);
  KvWriteInt(node, QStringLiteral("Trigger"), fTrigger);
}

void TkvTally::ReadObject(const QDomElement& element) {
  const TkvPropertyNode node(element);
  // Missing keys give the name "Tally" and trigger 0.
  SetName(KvReadText(node, QStringLiteral("Name"), QStringLiteral("Tally")));
  fTrigger = KvReadInt(node, QStringLiteral("Trigger"), 0);
}

TkvTallyList::TkvTallyList() : TkvListOf(QStringLiteral("Tallys")) { CreateDefaultItems(); }

std::unique_ptr<TkvListItem> TkvTallyList::CreateDefaultItem(int index) const {
  auto tally = std::make_unique<TkvTally>();
  tally->SetName(QStringLiteral("Tally %1").arg(index + 1));
  return tally;
}

void TkvTallyList::Reset() {
  for (int i = 0; i < Count(); ++i) GetItem(i)->SetTrigger(0);
}
