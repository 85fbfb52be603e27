#pragma once
// Signing an update as the release tool does, with the test-only key pair of
// tests/data/update-key.

#include <sodium.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "TestSupport.h"

inline QByteArray ReadTestKeyFile(const QString& name) {
  QFile file(SourceDir() + "/tests/data/update-key/" + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// The public half, as [UPDATE] Public_Key holds it.
inline QString TestUpdatePublicKey() { return QString::fromLatin1(ReadTestKeyFile(QStringLiteral("public.hex"))); }

// Writes path + ".sig"; false when the key or the file could not be read.
inline bool SignWithTestKey(const QString& path) {
  if (sodium_init() < 0) return false;
  const QByteArray keySeed = QByteArray::fromHex(ReadTestKeyFile(QStringLiteral("secret.hex")));
  if (keySeed.size() != crypto_sign_SEEDBYTES) return false;
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES], secretKey[crypto_sign_SECRETKEYBYTES];
  crypto_sign_seed_keypair(publicKey, secretKey, reinterpret_cast<const unsigned char*>(keySeed.constData()));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray message = file.readAll();
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.constData()),
                       message.size(), secretKey);
  QFile out(path + ".sig");
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return out.write(reinterpret_cast<const char*>(signature), crypto_sign_BYTES) == crypto_sign_BYTES;
}
