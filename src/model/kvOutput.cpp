/*
 * Copies, resets, writes and reads one output's settings, and builds the output list with a named
 * default item per position. Reading takes each fallback from a default-constructed output, so a
 * missing or bad value gets the value a new output has; ResetSettings reuses a default output the
 * same way but keeps the name. The list's Reset applies ResetSettings to every item.
 */
#include "kvOutput.h"

#include "kvXml.h"

void TkvOutput::Assign(const TkvListItem& source) {
  // A TkvOutput source is copied whole, name and selection flag included; any other item gives
  // only its name.
  if (const auto* other = dynamic_cast<const TkvOutput*>(&source))
    *this = *other;
  else
    TkvListItem::Assign(source);
}

void TkvOutput::ResetSettings() {
  // Assigning a default TkvOutput would also set the name to "Output" and clear the selection, so
  // the name is saved first and put back.
  const QString name = fName;
  *this = TkvOutput();
  fName = name;
}

void TkvOutput::WriteProperties(QDomElement element) const {
  // These keys must match the ones ReadObject reads, including the shortened SigType keys; a value
  // written under any other key reads back as its default.
  const TkvPropertyNode node(element);
  KvWriteText(node, QStringLiteral("Name"), fName);
  KvWriteEnum(node, QStringLiteral("Format"), fFormat);
  KvWriteEnum(node, QStringLiteral("Rate"), fRate);
  KvWriteEnum(node, QStringLiteral("SigTypeAnalog"), fSignalTypeAnalog);
  KvWriteEnum(node, QStringLiteral("SigTypeDigital"), fSignalTypeDigital);
  KvWriteEnum(node, QStringLiteral("RecordingMode"), fRecordingMode);
  KvWriteEnum(node, QStringLiteral("Reference"), fReference);
  KvWriteEnum(node, QStringLiteral("ReferenceFactor"), fReferenceFactor);
  KvWriteInt(node, QStringLiteral("TernFormatRate"), fTernFormatRate);
  KvWriteInt(node, QStringLiteral("TernReference"), fTernReference);
  KvWriteInt(node, QStringLiteral("TernSynchroType"), fTernSynchroType);
  KvWriteInt(node, QStringLiteral("TernAspectRatio"), fTernAspectRatio);
}

void TkvOutput::ReadObject(const QDomElement& element) {
  const TkvPropertyNode node(element);
  const TkvOutput defaults;
  SetName(KvReadText(node, QStringLiteral("Name"), defaults.fName));
  fFormat = KvReadEnum(node, QStringLiteral("Format"), defaults.fFormat);
  fRate = KvReadEnum(node, QStringLiteral("Rate"), defaults.fRate);
  fSignalTypeAnalog = KvReadEnum(node, QStringLiteral("SigTypeAnalog"), defaults.fSignalTypeAnalog);
  fSignalTypeDigital = KvReadEnum(node, QStringLiteral("SigTypeDigital"), defaults.fSignalTypeDigital);
  fRecordingMode = KvReadEnum(node, QStringLiteral("RecordingMode"), defaults.fRecordingMode);
  fReference = KvReadEnum(node, QStringLiteral("Reference"), defaults.fReference);
  fReferenceFactor = KvReadEnum(node, QStringLiteral("ReferenceFactor"), defaults.fReferenceFactor);
  fTernFormatRate = KvReadInt(node, QStringLiteral("TernFormatRate"), defaults.fTernFormatRate);
  fTernReference = KvReadInt(node, QStringLiteral("TernReference"), defaults.fTernReference);
  fTernSynchroType = KvReadInt(node, QStringLiteral("TernSynchroType"), defaults.fTernSynchroType);
  fTernAspectRatio = KvReadInt(node, QStringLiteral("TernAspectRatio"), defaults.fTernAspectRatio);
}

// CreateDefaultItems runs here, in the most derived constructor, so its virtual calls reach this
// class's GetFixedCount and CreateDefaultItem.
TkvOutputList::TkvOutputList() : TkvListOf(QStringLiteral("Outputs")) { CreateDefaultItems(); }

std::unique_ptr<TkvListItem> TkvOutputList::CreateDefaultItem(int index) const {
  auto output = std::make_unique<TkvOutput>();
  // Index 0 becomes "Output 1", index 2 "Output 3".
  output->SetName(QStringLiteral("Output %1").arg(index + 1));
  return output;
}

void TkvOutputList::Reset() {
  // GetItem cannot give none here, since i stays below Count.
  for (int i = 0; i < Count(); ++i) GetItem(i)->ResetSettings();
}
