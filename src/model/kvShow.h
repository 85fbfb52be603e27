#pragma once
// TkvShow, TkvShowList: a user's show library. The library is a folder with one
// sub-folder per show and the list file "Shows.xml"; a show's folder name is its name,
// so names that are not a safe path component never reach the disk. A show in the list
// holds its name, folder, format type and version; the screens, sources and matrix
// routers exist only while the show is open.

#include <QString>
#include <array>
#include <functional>

#include "kvList.h"
#include "kvEvent.h"

inline const QString kShowsFileName = QStringLiteral("Shows.xml");
inline const QString kShowFileType = QStringLiteral("SHOW_KV800");
inline constexpr qint32 kShowFileVersion = 13;

class TkvShow : public TkvListItem {
 public:
  TkvShow() : TkvShow(QStringLiteral("Show"), -1, QString()) {}
  TkvShow(const QString& name, qint32 fileVersion, const QString& fileType);

  void Assign(const TkvListItem& source) override;
  void ReadObject(const QDomElement& node) override;

  const QString& GetFullPath() const { return fFullPath; }
  void SetFullPath(const QString& value) { fFullPath = value; }
  const QString& GetFileType() const { return fFileType; }
  qint32 GetFileVersion() const { return fFileVersion; }
  // The show can be opened by this program.
  bool IsCompatible() const { return fFileType == kShowFileType && fFileVersion == kShowFileVersion; }

  // Run time: which screens take part in the next take.
  std::array<bool, 6> TakeScreens{};

 protected:
  void WriteProperties(QDomElement node) const override;

 private:
  QString fFullPath;
  QString fFileType;
  qint32 fFileVersion;
};

class TkvShowList : public TkvListOf<TkvShow> {
 public:
  TkvShowList() : TkvListOf<TkvShow>(QStringLiteral("Shows")) {}

  // Index of the first show of that name, letter case ignored; -1.
  int IndexOf(const QString& name) const;

  // Reads the list file; shows whose name cannot be a folder name are left out (and
  // reported), every remaining show gets its folder (created when missing). A list file
  // that exists but cannot be read is renamed to "Shows.xml.bad-<date>" and reported,
  // so that the next save never replaces it; the list is then empty.
  bool LoadFromFile(const QString& fileName) override;

  // Where the problems of the list file are reported (besides the program's output).
  void SetOnFileNotice(std::function<void(const QString& text)> handler) { KvSetHandler(fOnFileNotice, std::move(handler), Q_FUNC_INFO); }
  // Reloads the list file.
  bool Load();
  // Saves the list file, creates missing show folders and sets every show's folder.
  bool Save();
  // Removes the show's folder with everything below it, deletes the show from the list
  // and saves; no show is current afterwards.
  void DeleteShow(int index);

  // The library folder: the folder of the list file.
  QString GetLibraryFolder() const;

 private:
  void PlaceShows();
  void Notice(const QString& text) const;

  std::function<void(const QString& text)> fOnFileNotice;
};
