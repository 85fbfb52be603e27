#pragma once
// Enumerations of the show files are stored by member name, so each enumeration
// carries one table of its member names. KV_ENUM declares the enumeration and its
// table from one member list, so the two can never disagree:
//
//   #define KV_SOURCE_TYPE(X) X(stBlack) X(stLive) X(stFrame) X(stLogo)
//   KV_ENUM(TkvSourceType, KV_SOURCE_TYPE)
//
// Members are numbered from 0 in list order. KV_ENUM is used at global scope.

#include <QString>
#include <QStringView>
#include <optional>

template <typename E>
struct TkvEnumNames;  // specialised by KV_ENUM

#define KV_ENUM_MEMBER_(name) name,
#define KV_ENUM_NAME_(name) #name,
#define KV_ENUM(Type, MEMBERS)                                        \
  enum Type : int { MEMBERS(KV_ENUM_MEMBER_) };                       \
  template <>                                                         \
  struct TkvEnumNames<Type> {                                         \
    static constexpr const char* Names[] = {MEMBERS(KV_ENUM_NAME_)}; \
    static constexpr int Count = int(sizeof(Names) / sizeof(Names[0])); \
  };

template <typename E>
constexpr int KvEnumCount() {
  return TkvEnumNames<E>::Count;
}

template <typename E>
constexpr bool KvEnumValid(int ordinal) {
  return ordinal >= 0 && ordinal < KvEnumCount<E>();
}

// The member name of a value; empty for a value outside the enumeration.
template <typename E>
QString KvEnumName(E value) {
  const int ordinal = static_cast<int>(value);
  return KvEnumValid<E>(ordinal) ? QString::fromLatin1(TkvEnumNames<E>::Names[ordinal]) : QString();
}

// The member of that name. Letter case does not matter, as for the run-time library
// that wrote the first show files; an exact match wins.
template <typename E>
std::optional<E> KvEnumFromName(QStringView name) {
  std::optional<E> caseless;
  for (int ordinal = 0; ordinal < KvEnumCount<E>(); ++ordinal) {
    const QLatin1String member(TkvEnumNames<E>::Names[ordinal]);
    if (name == member) return static_cast<E>(ordinal);
    if (!caseless && name.compare(member, Qt::CaseInsensitive) == 0) caseless = static_cast<E>(ordinal);
  }
  return caseless;
}

// A table of display texts, one per member:
//   constexpr TkvEnumTexts<TkvSourceType> kSourceTypeNames{{"Black", "Live Feed", ...}};
//   static_assert(kSourceTypeNames.Complete());
template <typename E>
struct TkvEnumTexts {
  const char* Texts[TkvEnumNames<E>::Count];
  // False when the table holds fewer texts than the enumeration has members.
  constexpr bool Complete() const {
    for (const char* text : Texts)
      if (text == nullptr) return false;
    return true;
  }
  // Empty for a value outside the enumeration.
  QString operator[](E value) const {
    const int ordinal = static_cast<int>(value);
    return KvEnumValid<E>(ordinal) ? QString::fromUtf8(Texts[ordinal]) : QString();
  }
};
