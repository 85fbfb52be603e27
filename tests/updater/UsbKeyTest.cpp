#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "kvProgramSettings.h"
#include "kvUsbKey.h"

namespace {

TEST(UsbKey, FolderMustExistAndBeMountedWhenChecked) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("usb");
  EXPECT_FALSE(TkvUsbKey(folder, false).IsPresent());
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_TRUE(TkvUsbKey(folder, false).IsPresent());
  EXPECT_TRUE(TkvUsbKey(folder + "/", false).IsPresent());
  // An ordinary folder is where a key would be mounted, not a key.
  EXPECT_FALSE(TkvUsbKey(folder, true).IsPresent());
  EXPECT_TRUE(TkvUsbKey("/", true).IsPresent());
  // A link in place of the mount folder is refused either way.
  ASSERT_TRUE(QFile::link("/", dir.filePath("link")));
  EXPECT_FALSE(TkvUsbKey(dir.filePath("link"), false).IsPresent());
  EXPECT_FALSE(TkvUsbKey(QString(), false).IsPresent());
}

TEST(UsbKey, SettingsNameTheRootAndTheMountCheck) {
  const TkvUsbKey defaults = TkvUsbKey::FromSettings(TkvProgramSettings());
  EXPECT_EQ(defaults.GetRoot(), "/media/usb");
  EXPECT_TRUE(defaults.GetCheckMount());
  const TkvUsbKey set = TkvUsbKey::FromSettings(
      TkvProgramSettings::FromText("[path]\nUsb_Root=/mnt/key/\nusb_check_mount=false\n", "/"));
  EXPECT_EQ(set.GetRoot(), "/mnt/key");
  EXPECT_FALSE(set.GetCheckMount());
}

}  // namespace
