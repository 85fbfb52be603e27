#pragma once
// TkvOpenShow: the lists of the one open show, its six screens, its 48 sources and its
// matrix routers, with their files in the show folder. While a show is open it answers
// the sources and inputs (the source context) and feeds the screens with what only the
// show knows: whether a router is ready, switching a router, and where the screens'
// status messages go.

#include <QString>
#include <QStringList>
#include <memory>

#include "MatrixMultiDriver.h"
#include "kvScreen.h"
#include "kvSource.h"
#include "kvSourceContext.h"

class TLogCommander;

inline const QString kSourcesFileName = QStringLiteral("Sources.xml");

class TkvOpenShow : public IkvSourceContext {
 public:
  // Without a log commander nothing logs; Status receives every screen's status messages
  // (none: they are dropped).
  explicit TkvOpenShow(TLogCommander* logCommander = nullptr, TkvScreen::TStatusMessage status = {});
  ~TkvOpenShow() override;
  TkvOpenShow(const TkvOpenShow&) = delete;
  TkvOpenShow& operator=(const TkvOpenShow&) = delete;

  // Creates whichever of the three lists is missing: the routers (none), six screens
  // wired to the routers, 48 sources.
  void CreateLists();
  // Frees the three lists (routers closed, screens' devices closed).
  void FlushLists();
  bool HasLists() const { return fScreens != nullptr; }

  // Reads "Matrices.xml", "Sources.xml" and the screens from Folder, always all three.
  // True only when every file loaded; then the presets' empty depth lists are rebuilt.
  // A missing file leaves its list with the creation defaults.
  bool LoadShow(const QString& folder);
  // Nothing (false) without a folder; otherwise writes every file of the show. True
  // when all were written.
  bool SaveShow();
  // "Screens.xml", that screen's folder and "Sources.xml"; false for a screen 0..5 out
  // of range or without a folder.
  bool SaveScreen(int index);
  bool SaveMatrices();

  const QString& GetFullPath() const { return fFullPath; }
  TMatrixMultiDriver* GetMatrices() const { return fMatrices.get(); }
  TkvScreenList* GetScreens() const { return fScreens.get(); }
  TkvSourceList* GetSources() const { return fSources.get(); }
  TkvScreen* GetCurrentScreen() const { return fScreens ? fScreens->GetCurrent() : nullptr; }
  TkvSource* GetCurrentSource() const { return fSources ? fSources->GetCurrent() : nullptr; }

  // The remote addresses of screen 0..5's devices, and of the routers.
  QStringList ScreenDeviceAddresses(int screen) const;
  QStringList MatrixAddresses() const;
  // The router with that identifier exists and is connected.
  bool IsMatrixReady(int matrixId) const;

  // IkvSourceContext
  TkvSourceList* GetShowSources() const override { return fSources.get(); }
  std::optional<QString> GetMatrixName(int matrixId) const override;
  std::optional<bool> GetCurrentScreenFrameValid(int frame) const override;
  std::optional<bool> GetCurrentScreenLogoValid(int logo) const override;
  std::optional<TkvScreenCapacity> GetScreenCapacity(int screen) const override;

 private:
  void WireScreens();
  TkvScreen* InitializedCurrentScreen() const;

  TLogCommander* fLogCommander;
  TkvScreen::TStatusMessage fStatus;
  QString fFullPath;
  std::unique_ptr<TMatrixMultiDriver> fMatrices;
  std::unique_ptr<TkvScreenList> fScreens;
  std::unique_ptr<TkvSourceList> fSources;
};
