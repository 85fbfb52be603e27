/*
 * Turns command codes, key numbers and section numbers into their enum member names and back. It
 * uses tables built from the same definition lists as the enums, so names and values stay in step.
 */
#include "KeyboardConsts.h"

namespace {
struct TCommandRow {
  int code;
  const char* name;
};
// One row per KORVA_CMD entry, pairing the code with its stringized member name.
constexpr TCommandRow kCommandRows[] = {
#define KORVA_CMD(name, code) {code, #name},
#include "KeyboardCommands.def"
#undef KORVA_CMD
};

// Linear search with an exact, case-sensitive comparison; the first match wins, and -1 tells the
// callers the name is unknown.
template <size_t N>
int IndexOfName(const std::array<std::string_view, N>& names, QStringView name) {
  for (size_t i = 0; i < N; ++i)
    if (name == QLatin1StringView(names[i].data(), qsizetype(names[i].size()))) return int(i);
  return -1;
}
}  // namespace

// Linear scan of the command rows; a code with no row gives an empty string.
QString KeyboardCommandName(int code) {
  for (const auto& row : kCommandRows)
    if (row.code == code) return QString::fromLatin1(row.name);
  return {};
}

QString KeyboardKeyName(int key) {
  if (key < 0 || key >= kKeyboardKeyCount) return {};
  const auto name = kKeyboardKeyNames[size_t(key)];
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

bool KeyboardKeyFromName(QStringView name, TKeyboardKey& key) {
  const int index = IndexOfName(kKeyboardKeyNames, name);
  if (index < 0) return false;
  key = TKeyboardKey(index);
  return true;
}

QString KeyboardSectionName(int section) {
  if (section < 0 || section >= kKeyboardSectionCount) return {};
  const auto name = kKeyboardSectionNames[size_t(section)];
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

bool KeyboardSectionFromName(QStringView name, TKeyboardSection& section) {
  const int index = IndexOfName(kKeyboardSectionNames, name);
  if (index < 0) return false;
  section = TKeyboardSection(index);
  return true;
}
