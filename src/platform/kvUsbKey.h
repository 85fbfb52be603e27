#pragma once
// Where the USB key is, for the show library and the update page alike. The key is
// the folder [PATH] Usb_Root. With [PATH] Usb_Check_Mount on (the default) that folder
// counts only while something is mounted on it: an empty mount folder left behind
// when the key is pulled is no key.

#include <QString>

class TkvProgramSettings;

class TkvUsbKey {
 public:
  TkvUsbKey(QString root, bool checkMount) : fRoot(std::move(root)), fCheckMount(checkMount) {}
  static TkvUsbKey FromSettings(const TkvProgramSettings& settings);

  const QString& GetRoot() const { return fRoot; }
  bool GetCheckMount() const { return fCheckMount; }
  // The root is a folder (not a link) and, when checked, a mount point.
  bool IsPresent() const;

 private:
  QString fRoot;
  bool fCheckMount;
};
