#pragma once
// The release signing operations behind korva-sign. The secret half of the key pair only ever lives in
// the secret file (mode 0600) and in locked memory while a command runs; it is never
// printed, logged or copied elsewhere.

#include <QString>

struct TSignResult {
  int ExitCode = 0;   // 0 done, 1 refused or not valid, 2 bad use
  QString Message;    // one line for the operator; never holds key material
};

// Writes a new key pair: SECRET (the secret half in hex, created with mode 0600, never over an
// existing file) and PUBLIC (the public key in hex, the value of [UPDATE] Public_Key).
TSignResult SignKeygen(const QString& secretFile, const QString& publicFile);
// Writes FILE.sig, the 64-byte detached Ed25519 signature of FILE. The secret file must
// be a regular file that neither the group nor others may read or write.
TSignResult SignFile(const QString& secretFile, const QString& file);
// Checks FILE against FILE.sig with the public key given in hex.
TSignResult SignVerify(const QString& publicKeyHex, const QString& file);

// The command line: keygen SECRET PUBLIC | sign SECRET FILE | verify PUBLICHEX FILE.
TSignResult SignCommand(const QStringList& arguments);
