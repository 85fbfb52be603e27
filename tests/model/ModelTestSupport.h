#pragma once
// Fixtures shared by the model tests: a temporary folder with file helpers, and a
// small item class with a free list and a fixed-size list of it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "FakeSourceContext.h"
#include "kvList.h"
#include "kvXml.h"

class TempFolder {
 public:
  QString Path(const QString& name) const { return fDir.filePath(name); }
  void Write(const QString& name, const QByteArray& text) const {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  QByteArray Read(const QString& name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private:
  QTemporaryDir fDir;
};

// The list file skeleton around some items.
inline QByteArray ListFile(const char* section, const QByteArray& items) {
  return "<?xml version=\"1.0\"?>\n<Korva><" + QByteArray(section) + ">" + items + "</" + QByteArray(section) +
         "></Korva>\n";
}

class TTestItem : public TkvListItem {
 public:
  explicit TTestItem(const QString& name = QStringLiteral("Thing"), qint32 number = 0)
      : TkvListItem(name), fNumber(number) {}
  void Assign(const TkvListItem& source) override {
    if (auto* other = dynamic_cast<const TTestItem*>(&source)) *this = *other;
  }
  void ReadObject(const QDomElement& node) override {
    SetName(KvReadText(node, QStringLiteral("Name"), QStringLiteral("Thing")));
    fNumber = KvReadInt(node, QStringLiteral("Number"), 0);
  }
  qint32 fNumber;

 protected:
  void WriteProperties(QDomElement node) const override {
    KvWriteText(node, QStringLiteral("Name"), fName);
    KvWriteInt(node, QStringLiteral("Number"), fNumber);
  }
};

class TTestList : public TkvListOf<TTestItem> {
 public:
  TTestList() : TkvListOf(QStringLiteral("Things")) {}
  void AddThing(const QString& name, qint32 number = 0) { Add(std::make_unique<TTestItem>(name, number)); }
};

class TFixedTestList : public TkvListOf<TTestItem> {
 public:
  static constexpr int kSize = 3;
  TFixedTestList() : TkvListOf(QStringLiteral("Things")) { CreateDefaultItems(); }

 protected:
  int GetFixedCount() const override { return kSize; }
  std::unique_ptr<TkvListItem> CreateDefaultItem(int index) const override {
    return std::make_unique<TTestItem>(QStringLiteral("Thing %1").arg(index + 1), 100 + index);
  }
};

// Saves a list, loads the file into a new list of the same class and saves that one:
// both files are the same exactly when every stored property was read back.
template <class TList>
void ExpectRoundTrip(TList& list, const TempFolder& folder) {
  ASSERT_TRUE(list.SaveToFile(folder.Path("first.xml")));
  TList loaded;
  ASSERT_TRUE(loaded.LoadFromFile(folder.Path("first.xml")));
  ASSERT_TRUE(loaded.SaveToFile(folder.Path("second.xml")));
  EXPECT_EQ(folder.Read("first.xml"), folder.Read("second.xml"));
}
